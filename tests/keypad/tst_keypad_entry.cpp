/*
 * Checks the keypad's entry rules as plain functions on text, with no keypad window. The keys
 * table feeds a start text and a list of key captions through press(), which hands each result on
 * to the next key. The confirmation table passes a finished entry to confirm() together with a
 * SaleLine holding a real catalogue item, because the outcome depends on that item's minimum price
 * and price field. The catalogue is imported once, before the first test, and each confirmation
 * row opens it in a SaleLine of its own.
 */
#include "keypad/keypad_entry.h"
#include "sale/sale_line.h"
#include "support/catalogue_fixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace KeypadEntry;

namespace
{

// Presses keys by caption on an entry text: "<-", ",", "C", digits, "10", "0", "00", "000".
QString press(QString text, const QString &keys)
{
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Whole captions are compared before the leading zero is looked at. "10" begins with 1, so
        // it goes to pressDigit, while "0", "00" and "000" go to pressZeros.
        if (key == QLatin1String("<-"))
            text = pressBackspace(text);
        else if (key == QLatin1String(","))
            text = pressComma(text);
        else if (key.startsWith(QLatin1Char('0')))
            text = pressZeros(text, key);
        else
            text = pressDigit(text, key);
    }
    return text;
}

} // namespace

class TstKeypadEntry : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by initTestCase and only read afterwards; the rows of confirmation() depend on it.
    QString m_stock;
  private slots:
    void initTestCase()
    {
        m_stock = Fixture::importInto(m_dir, LocalCatalogue::File::Stock,
                                      Fixture::data(QStringLiteral("small/Stok.Mdb")));
    }

    // clang-format off
    void keys_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("5") << "" << "5" << "5";
        QTest::newRow("0") << "" << "0" << "0";
        QTest::newRow("000") << "" << "000" << "0";
        QTest::newRow("10") << "" << "10" << "10";
        QTest::newRow("comma on empty") << "" << "," << "0,";
        QTest::newRow("<- on empty") << "" << "<-" << "";
        // A lone 0 is replaced by the next digit, not extended, so no leading zero is left.
        QTest::newRow("0 then 5") << "" << "0 5" << "5";
        QTest::newRow("0 then 0") << "" << "0 0" << "0";
        QTest::newRow("0 then 10") << "" << "0 10" << "10";
        QTest::newRow("5 then 000") << "" << "5 000" << "5000";
        QTest::newRow("00 then 7") << "" << "00 7" << "7";
        QTest::newRow("decimals") << "" << ", 5" << "0,5";
        QTest::newRow("second comma refused") << "" << ", 5 ," << "0,5";
        // Only the 5 goes. The comma stays in the text, which is why the next row's second comma
        // is still refused.
        QTest::newRow("<- keeps comma") << "" << ", 5 <-" << "0,";
        QTest::newRow("comma still refused") << "" << ", 5 <- ," << "0,";
        QTest::newRow("12,5") << "" << "1 2 , 5" << "12,5";
        // A caption word is replaced by the first digit, whereas the number in the next row is
        // extended.
        QTest::newRow("digit after caption word") << "Fiyat" << "7" << "7";
        QTest::newRow("digit after other text") << "12,5" << "3" << "12,53";
        QTest::newRow("pre-filled price grows") << "12,5" << "0" << "12,50";
        // Seventeen digits are pressed and the last two are dropped.
        QTest::newRow("fifteen at most") << "" << "1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8" << "123456789123456";
        // Fourteen characters plus two would make sixteen, so the key adds nothing; it is not cut
        // down to a single zero.
        QTest::newRow("zeros past the limit") << "12345678901234" << "00" << "12345678901234";
    }
    // clang-format on
    void keys()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QCOMPARE(press(start, keys), expected);
    }

    void tamamAndTyping()
    {
        QVERIFY(!canConfirm(QStringLiteral("0")));
        QVERIFY(!canConfirm(QStringLiteral("  ")));
        // Only a bare "0" is turned down here; with a comma after it the entry may be confirmed.
        QVERIFY(canConfirm(QStringLiteral("0,")));
        QVERIFY(canConfirm(QStringLiteral("5")));
        QVERIFY(isExitText(QStringLiteral("Exit")));
        QVERIFY(!isExitText(QStringLiteral("exit")));
        // The "?" fallback makes a refused character show up as a failed comparison.
        QCOMPARE(filterTyped(QLatin1Char('.')).value_or(QLatin1Char('?')), QLatin1Char(','));
        QCOMPARE(filterTyped(QLatin1Char('7')).value_or(QLatin1Char('?')), QLatin1Char('7'));
        QVERIFY(!filterTyped(QLatin1Char('a')));
        QVERIFY(!filterTyped(QLatin1Char('-')));
    }

    // clang-format off
    void confirmation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("entryAfter");
        QTest::addColumn<QString>("writeBack"); // "-" = nothing
        QTest::addColumn<QString>("outcome");   // refused / close / price
        // The price must exceed the minimum: 110 against 110 is refused, and the entry then shows
        // the minimum.
        QTest::newRow("price equal to minimum") << "110" << 1 << 10.0 << "110" << "-" << "refused";
        QTest::newRow("price below minimum") << "100,5" << 1 << 10.0 << "110" << "-" << "refused";
        QTest::newRow("price above minimum") << "111" << 1 << 10.0 << "" << "111" << "close";
        // Checked as the field will print it, at two decimals.
        QTest::newRow("rounds to minimum") << "110,004" << 1 << 10.0 << "110" << "-" << "refused";
        // Compared as 110,01, which is above 110, yet written back just as typed.
        QTest::newRow("rounds above minimum") << "110,005" << 1 << 10.0 << "" << "110,005" << "close";
        QTest::newRow("no check at 0 %") << "5" << 1 << 0.0 << "" << "5" << "close";
        // Field 0 is the quantity: 3 is written without a minimum check, and the entry takes over
        // the price field's 12,5.
        QTest::newRow("quantity not checked") << "3" << 0 << 10.0 << "12,5" << "3" << "price";
        QTest::newRow("blanks trimmed") << " 111 " << 1 << 10.0 << "" << "111" << "close";
        QTest::newRow("lone comma price") << "," << 1 << 10.0 << "" << "-" << "close";
        QTest::newRow("letters quantity") << "abc" << 0 << 0.0 << "12,5" << "-" << "price";
    }
    // clang-format on
    void confirmation()
    {
        QFETCH(QString, text);
        QFETCH(int, field);
        QFETCH(double, percent);
        QFETCH(QString, entryAfter);
        QFETCH(QString, writeBack);
        QFETCH(QString, outcome);
        // An item whose gFiyat is 100: a minimum of 110 at 10 %; its price field at 12,5.
        SharedState shared;
        shared.setMinSalePercent(percent);
        SaleLine sale(shared);
        QVERIFY(sale.openItems(m_stock, nullptr));
        QVERIFY(sale.selectRow(sale.itemNames().indexOf(QStringLiteral("ıhlamur desen perde"))));
        sale.setField(SaleLine::Price, QStringLiteral("12,5"));
        const Confirmation c = confirm(text, field, sale);
        // The three flags are compared in every row, so a row also proves that the other two
        // outcomes did not occur.
        QCOMPARE(c.refused, outcome == QLatin1String("refused"));
        QCOMPARE(c.close, outcome == QLatin1String("close"));
        QCOMPARE(c.moveToPrice, outcome == QLatin1String("price"));
        QCOMPARE(c.entryText, entryAfter);
        // An empty optional reads as "-", which keeps "nothing written" distinct from writing an
        // empty text.
        QCOMPARE(c.writeBack.value_or(QStringLiteral("-")), writeBack);
    }
};

QTEST_GUILESS_MAIN(TstKeypadEntry)
#include "tst_keypad_entry.moc"

/*
 * Pins down how numbers are read and written with a decimal comma and a grouping dot, whatever
 * locale the process has. The tables pair a text or value with its exact result, and a global
 * table repeats the tests under four C locales. Reading gives an optional that is empty for text
 * that is no number; the formatting functions return fixed layouts. Some tests send written text
 * back through the reader, so a change to either side has to keep the two in step.
 */
#include "common/turkish_number.h"

#include <QTest>
#include <clocale>

using namespace TurkishNumber;

class TstTurkishNumber : public QObject
{
    Q_OBJECT
  private slots:
    // Every case runs under each desktop locale a shop may have: two with a decimal comma,
    // two with a decimal point. The station's numbers must not follow any of them.
    void initTestCase_data()
    {
        // A data table on initTestCase is global in Qt Test: the test functions, with their own
        // rows, are run once for each row here, so four times in all.
        QTest::addColumn<QByteArray>("locale");
        for (const char *name : {"tr_TR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "C.UTF-8"})
            QTest::newRow(name) << QByteArray(name);
    }
    void init()
    {
        // init runs before each row, so the locale is set anew every time. setlocale acts on the
        // whole process and returns null for a locale that is not installed; the check then fails
        // and Qt Test leaves out the test itself.
        QFETCH_GLOBAL(QByteArray, locale);
        QVERIFY2(std::setlocale(LC_ALL, locale.constData()),
                 qPrintable("locale " + locale + " is not on this machine (scripts/install-deps)"));
    }

    // clang-format off
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("comma decimal") << "1234,5" << true << 1234.5;
        QTest::newRow("grouped") << "1.234,5" << true << 1234.5;
        // Dots before the comma are dropped without asking whether three digits follow, so "1.5"
        // becomes 15, not one and a half.
        QTest::newRow("dot is grouping") << "1.5" << true << 15.0;
        QTest::newRow("trailing comma") << "12," << true << 12.0;
        // Digits may be missing on one side of the comma but not on both: "12," and ",5" are
        // numbers, "," is not.
        QTest::newRow("leading comma") << ",5" << true << 0.5;
        QTest::newRow("leading zeros") << "0012" << true << 12.0;
        QTest::newRow("negative") << "-3,25" << true << -3.25;
        QTest::newRow("blanks around") << "  7 " << true << 7.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        QTest::newRow("dot after comma") << "1,2.3" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("comma only") << "," << false << 0.0;
        QTest::newRow("inner blank") << "1 2" << false << 0.0;
        QTest::newRow("exponent") << "1e5" << false << 0.0;
        QTest::newRow("Exit") << "Exit" << false << 0.0;
    }
    // clang-format on
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> read = TurkishNumber::read(text);
        QCOMPARE(read.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*read, value);
    }

    // clang-format off
    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upTo2 grouped") << "#,##0.##" << 1234.5 << "1.234,5";
        QTest::newRow("upTo2 keeps comma") << "#,##0.##" << 12.0 << "12,";
        QTest::newRow("upTo2 trims zero") << "#,##0.##" << 0.5 << "0,5";
        QTest::newRow("upTo2 rounds") << "#,##0.##" << 1.234 << "1,23";
        QTest::newRow("upTo2 half away") << "#,##0.##" << 1.235 << "1,24";
        QTest::newRow("upTo2 negative half") << "#,##0.##" << -1.235 << "-1,24";
        QTest::newRow("upTo2 million") << "#,##0.##" << 1234567.891 << "1.234.567,89";
        QTest::newRow("whole") << "#####0" << 12.0 << "12";
        QTest::newRow("whole big") << "#####0" << 1234.0 << "1234";
        QTest::newRow("whole half away") << "#####0" << 2.5 << "3";
        QTest::newRow("amount") << "#,##0.00" << 25.0 << "25,00";
        QTest::newRow("amount grouped") << "#,##0.00" << 2500.0 << "2.500,00";
        QTest::newRow("amount third decimal half") << "#,##0.00" << 19.995 << "20,00";
        QTest::newRow("amount zero") << "#,##0.00" << 0.0 << "0,00";
        // The value rounds to zero and the sign goes with it, giving "0,00" and not "-0,00".
        QTest::newRow("amount tiny negative") << "#,##0.00" << -0.001 << "0,00";
        QTest::newRow("bare below one") << "#.00" << 0.5 << ",50";
        QTest::newRow("bare") << "#.00" << 1234.5 << "1234,50";
        QTest::newRow("grouped whole") << "#,##0" << 1234567.0 << "1.234.567";
        QTest::newRow("grouped whole zero") << "#,##0" << 0.0 << "0";
    }
    // clang-format on
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QString got;
        // Maps each pattern to its function. The last branch takes whatever is left, at present
        // "#,##0", so a new pattern needs a branch of its own or it is formatted as a grouped
        // whole number.
        if (pattern == QLatin1String("#,##0.##"))
            got = formatUpTo2(value);
        else if (pattern == QLatin1String("#####0"))
            got = formatWhole(value);
        else if (pattern == QLatin1String("#,##0.00"))
            got = formatAmount(value);
        else if (pattern == QLatin1String("#.00"))
            got = formatTwoDecimalsBare(value);
        else
            got = formatGroupedWhole(value);
        QCOMPARE(got, expected);
    }

    // clang-format off
    void fieldReformatting_data()
    {
        // Typed into a field -> shown: a comma selects "#,##0.##", else "#####0".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouping added") << "1234,5" << "1.234,5";
        QTest::newRow("comma kept for decimals") << "12," << "12,";
        QTest::newRow("trailing zero dropped") << "0,50" << "0,5";
        QTest::newRow("third decimal rounded") << "1,234" << "1,23";
        QTest::newRow("leading zeros") << "0012" << "12";
        QTest::newRow("dots read as grouping") << "1.234" << "1234";
        QTest::newRow("dot typed in quantity") << "1.5" << "15";
    }
    // clang-format on
    void fieldReformatting()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const double value = *read(typed);
        // The choice follows the typed text, not the value: "12," and "12" are the same number,
        // but they come out as "12," and "12".
        const QString got =
            typed.contains(QLatin1Char(',')) ? formatUpTo2(value) : formatWhole(value);
        QCOMPARE(got, shown);
        // A second pass finds the text already in its format.
        const QString again =
            got.contains(QLatin1Char(',')) ? formatUpTo2(*read(got)) : formatWhole(*read(got));
        QCOMPARE(again, got);
    }

    void amounts()
    {
        QCOMPARE(formatAmount(*read(QStringLiteral("2")) * *read(QStringLiteral("12,5"))),
                 QStringLiteral("25,00"));
        QCOMPARE(formatAmount(*read(QStringLiteral("1000")) * *read(QStringLiteral("2,5"))),
                 QStringLiteral("2.500,00"));
    }

    // clang-format off
    void sixDigits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected"); // "" = cannot be built
        // The result counts hundredths, padded with zeros to six digits: 1,5 is 150 hundredths,
        // hence "000150".
        QTest::newRow("1,5") << "1,5" << "000150";
        QTest::newRow("0,5") << "0,5" << "000050";
        QTest::newRow("1234,5") << "1234,5" << "123450";
        QTest::newRow("0") << "0" << "000000";
        QTest::newRow("2,5") << "2,5" << "000250";
        QTest::newRow("12,5") << "12,5" << "001250";
        QTest::newRow("largest") << "9999,99" << "999999";
        // Rounding comes before the range check. 9999,994 is 999999.4 hundredths and rounds to
        // 999999, which fits; 9999,995 rounds up to 1000000, which needs a seventh digit, so there
        // is no result.
        QTest::newRow("rounds into range") << "9999,994" << "999999";
        QTest::newRow("rounds out of range") << "9999,995" << "";
        QTest::newRow("10000") << "10000" << "";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("not a number") << "abc" << "";
    }
    // clang-format on
    void sixDigits()
    {
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const std::optional<QString> got = six(field);
        // An empty expected text means no value at all, not an empty string. value_or supplies a
        // text in both branches, so a wrong result fails with a message and no empty optional is
        // dereferenced.
        if (expected.isEmpty())
            QVERIFY2(!got, qPrintable(got.value_or(QString())));
        else
            QCOMPARE(got.value_or(QStringLiteral("<none>")), expected);
    }

    void twoDigitsAndPlain()
    {
        QCOMPARE(formatTwoDigits(7), QStringLiteral("07"));
        QCOMPARE(formatTwoDigits(-1), QStringLiteral("-01"));
        QCOMPARE(formatTwoDigits(12), QStringLiteral("12"));
        QCOMPARE(plain(12.5), QStringLiteral("12,5"));
        QCOMPARE(plain(110), QStringLiteral("110"));
        QCOMPARE(plain(0.1 + 0.2), QStringLiteral("0,3")); // 15 significant digits
        QCOMPARE(*read(plain(12.5)), 12.5);
    }

    // Written out in full at any size, so the reader takes back what was written.
    // clang-format off
    void plainNeverUsesExponents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("tiny") << 0.00001 << "0,00001";
        // The 15 digits are counted from the first nonzero one, so the nine zeros after the comma
        // use none of them up.
        QTest::newRow("tiny, 15 digits") << 1.23456789012345678e-10 << "0,000000000123456789012346";
        QTest::newRow("huge") << 1e20 << "100000000000000000000";
        QTest::newRow("huge, rounded to 15") << 123456789012345678.0 << "123456789012346000";
        QTest::newRow("negative tiny") << -0.0000025 << "-0,0000025";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("whole") << 1000000.0 << "1000000";
        QTest::newRow("fraction") << 19.995 << "19,995";
    }
    // clang-format on
    void plainNeverUsesExponents()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(plain(value), text);
        const std::optional<double> back = read(text);
        QVERIFY(back);
        // The text holds 15 digits, so the number read back may differ from value in its last
        // bits. qFuzzyCompare is relative and of little use near zero; adding 1 to both sides
        // moves them away from it.
        QVERIFY(qFuzzyCompare(1 + *back, 1 + value) || qFuzzyCompare(*back, value));
    }

    void rounding()
    {
        // A half goes to the even neighbour: 30000.5 goes down to 30000, 30001.5 up to 30002.
        // Rounding away from zero would make the first 30001.
        QCOMPARE(roundHalfEven(30000.5), 30000.0);
        QCOMPARE(roundHalfEven(30001.5), 30002.0);
        // Rounding by the exact stored value would give 2.67; the result has to follow the decimal
        // as it is written.
        QCOMPARE(roundHalfAway(2.675, 2), 2.68); // 2.675 is 2.67499.. in binary
        QCOMPARE(roundHalfAway(-2.5, 0), -3.0);
    }
};

QTEST_APPLESS_MAIN(TstTurkishNumber)
#include "tst_turkish_number.moc"

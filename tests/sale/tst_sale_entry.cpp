/*
 * Plays the operator at the sale screen with synthetic clicks, keys and field changes, then reads
 * back the fields, the amount, the barcode data, the state of the print button and the stored
 * settings. Each test builds its own Station, so a sale, a percentage or an open keyboard in one
 * test does not reach the next. Settings and dialog answers a test depends on go in before the
 * station is started; items are then chosen through the list or the search, and the later checks
 * build on the item chosen last.
 */
#include "app/keyboard_window.h"
#include "app/keypad_window.h"
#include "support/station_fixture.h"
#include "widgets/barcode_view.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace
{

QListView *list(Station &s)
{
    return s.child<QListView>("List1");
}

// Gives the first row whose text equals the name exactly, case included, or -1 when none does.
// Where two items share a name, the second cannot be reached this way.
int rowOf(Station &s, const QString &name)
{
    QAbstractItemModel *m = list(s)->model();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toString() == name)
            return i;
    return -1;
}

// The name must be in the list: a -1 from rowOf makes an invalid index, and the click would then
// land on no item.
void touchItem(Station &s, const QString &name)
{
    const QModelIndex index = list(s)->model()->index(rowOf(s, name), 0);
    // Scrolling comes before the click because visualRect is in viewport coordinates: a row
    // further down would have its centre outside the visible area.
    list(s)->scrollTo(index);
    QTest::mouseClick(list(s)->viewport(), Qt::LeftButton, {}, list(s)->visualRect(index).center());
}

QString field(Station &s, const char *name)
{
    return s.child<QLineEdit>(name)->text();
}

// The search: a touch opens the keyboard, the typed text, a second touch searches.
void search(Station &s, const QString &typed)
{
    // Works from either state of the keyboard. When it is already open the first click is left
    // out, since that click would itself run the search, on the old text. The text is set between
    // the two clicks so that the second one finds it.
    auto *text2 = s.child<QLineEdit>("Text2");
    if (!s.form->KeyboardOpen())
        QTest::mouseClick(text2, Qt::LeftButton);
    text2->setText(typed);
    QTest::mouseClick(text2, Qt::LeftButton);
}

} // namespace

class TstSaleEntry : public QObject
{
    Q_OBJECT
  private slots:
    // One sale as the operator makes it: salesperson, item, quantity and price on the keypad.
    void wholeSale()
    {
        Station s;
        s.startAndActivate();
        auto *combo = s.child<QComboBox>("Combo1");
        combo->setCurrentIndex(2);
        // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the
        // user, so the test emits it by hand.
        emit combo->activated(2);
        QCOMPARE(s.settings.ReadSetting(SettingKeys::ChosenSalesperson), QStringLiteral("2"));
        QCOMPARE(s.form->focusWidget(), list(s));

        touchItem(s, QStringLiteral("ŞİFON EŞARP"));
        QCOMPARE(field(s, "Text2"), QStringLiteral("ŞİFON EŞARP"));
        // A fresh item comes with its own price but quantity 0, so the amount is 0,00 and printing
        // stays off until a quantity is entered.
        QCOMPARE(field(s, "Text1(0)"), QStringLiteral("0"));
        QCOMPARE(field(s, "Text1(1)"), QStringLiteral("12,5"));
        QCOMPARE(s.child<QLabel>("Label1(3)")->text(), QStringLiteral("0,00"));
        QVERIFY(!s.child<QPushButton>("Command1")->isEnabled());
        QCOMPARE(s.form->focusWidget(), s.child<QLineEdit>("Text1(0)"));

        QTest::mouseClick(s.child<QLineEdit>("Text1(0)"), Qt::LeftButton);
        KeypadWindow *keypad = s.form->keypad();
        QVERIFY(keypad);
        // The keypad may be hidden or deleted once the entry is finished. The guarded pointer
        // turns null on deletion, so the last check of this test can accept either.
        QPointer<KeypadWindow> alive(keypad);
        // The keys are pressed only once the keypad is really on show; clicks sent to hidden
        // buttons would prove nothing.
        QVERIFY(QTest::qWaitFor([keypad] {
            return keypad->findChild<QPushButton *>(QStringLiteral("Tamam"))->isVisible();
        }));
        auto press = [keypad](const char *key) {
            QTest::mouseClick(keypad->findChild<QPushButton *>(QString::fromUtf8(key)),
                              Qt::LeftButton);
        };
        // The first Tamam takes the quantity 2 and moves on to the price. Cmdc then clears the
        // proposed price, so that 1, 2, point, 5 makes 12,5 and is not added to what stood there.
        // The second Tamam ends the entry.
        press("cmd(2)");
        press("Tamam");
        press("Cmdc");
        for (const char *key : {"cmd(1)", "cmd(2)", "cmdpoint", "cmd(5)", "Tamam"})
            press(key);

        QCOMPARE(field(s, "Text1(0)"), QStringLiteral("2"));
        QCOMPARE(field(s, "Text1(1)"), QStringLiteral("12,5"));
        QCOMPARE(s.child<QLabel>("Label1(3)")->text(), QStringLiteral("25,00"));
        QVERIFY(s.child<QPushButton>("Command1")->isEnabled());
        auto *barcode = s.child<BarcodeView>("BarCode1");
        // Thirteen digits of item barcode, then six each for quantity and price, both in
        // hundredths: 2 becomes 000200 and 12,5 becomes 001250.
        QCOMPARE(barcode->data(), QStringLiteral("8690001000165000200001250"));
        QVERIFY(barcode->hasSymbol());
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    // Two items of the same name: each touch sells the one touched.
    void sameNameItemsStayApart()
    {
        Station s;
        s.startAndActivate();
        const int first = rowOf(s, QStringLiteral("TİŞÖRT PAMUK BİSİKLET YAKA"));
        QVERIFY(first >= 0);
        // Relies on the two items standing next to each other in the list; the check of the name
        // below fails if the test data ever changes that.
        const QModelIndex second = list(s)->model()->index(first + 1, 0);
        QCOMPARE(second.data().toString(), QStringLiteral("TİŞÖRT PAMUK BİSİKLET YAKA"));
        list(s)->scrollTo(second);
        QTest::mouseClick(list(s)->viewport(), Qt::LeftButton, {},
                          list(s)->visualRect(second).center());
        // The name cannot tell the two apart, so the price and the item barcode do: 169,9 and
        // 8690001000127 belong to the second, 149,9 to the first.
        QCOMPARE(field(s, "Text1(1)"), QStringLiteral("169,9"));
        s.child<QLineEdit>("Text1(0)")->setText(QStringLiteral("1"));
        QVERIFY(
            s.child<BarcodeView>("BarCode1")->data().startsWith(QStringLiteral("8690001000127")));
        touchItem(s, QStringLiteral("TİŞÖRT PAMUK BİSİKLET YAKA")); // the first of the two
        QCOMPARE(field(s, "Text1(1)"), QStringLiteral("149,9"));
    }

    void searching()
    {
        Station s;
        s.startAndActivate();
        search(s, QString()); // touch, nothing typed, touch: the first record
        QCOMPARE(list(s)->currentIndex().row(), 0);
        QCOMPARE(field(s, "Text2"), QStringLiteral("BERE ÖRME"));
        QVERIFY(!s.form->KeyboardOpen());

        // Capital İ has to match small i, the Turkish pairing, for this item to be found.
        search(s, QStringLiteral("İPEK"));
        QCOMPARE(field(s, "Text2"), QStringLiteral("ipek eşarp"));
        QCOMPARE(field(s, "Text1(1)"), QStringLiteral("450"));
        const int row = list(s)->currentIndex().row();
        QCOMPARE(list(s)->indexAt(QPoint(5, 5)).row(), row); // scrolled to the top
        QCOMPARE(s.form->focusWidget(), s.child<QLineEdit>("Text1(0)"));

        // The apostrophe is part of the name and has to pass through the search as an ordinary
        // character.
        search(s, QStringLiteral("LEVI'S"));
        QCOMPARE(field(s, "Text2"), QStringLiteral("LEVI'S KOT PANTOLON"));
        // A leading star lets the text match further inside a name: ÇOCUK KAZAK does not begin
        // with KAZAK.
        search(s, QStringLiteral("*KAZAK"));
        QCOMPARE(field(s, "Text2"), QStringLiteral("ÇOCUK KAZAK"));

        // Nothing found: text, selection and fields stay; the keyboard shows again.
        s.child<QLineEdit>("Text1(0)")->setText(QStringLiteral("3"));
        const int before = list(s)->currentIndex().row();
        search(s, QStringLiteral("YOKBÖYLE"));
        QCOMPARE(field(s, "Text2"), QStringLiteral("YOKBÖYLE"));
        QCOMPARE(list(s)->currentIndex().row(), before);
        QCOMPARE(field(s, "Text1(0)"), QStringLiteral("3"));
        // The flag is already false when the search returns, while the keyboard window may take a
        // moment to show, hence the waiting check after it.
        QVERIFY(!s.form->KeyboardOpen());
        QTRY_VERIFY(s.form->keyboard() && s.form->keyboard()->isVisible());
    }

    // A double tap is one tap: from idle it opens the keyboard and changes nothing else;
    // the search runs on the next tap.
    void doubleTapOnSearchIsOneTap()
    {
        Station s;
        s.startAndActivate();
        touchItem(s, QStringLiteral("ŞİFON EŞARP"));
        s.child<QLineEdit>("Text1(0)")->setText(QStringLiteral("3"));
        // The row and the quantity 3 are the witnesses: touching an item puts the quantity back to
        // 0, so a 3 that stays shows the item was not chosen again.
        const int row = list(s)->currentIndex().row();
        auto *text2 = s.child<QLineEdit>("Text2");
        // A double tap as Qt delivers one: press, release, press, double click, release.
        QTest::mouseClick(text2, Qt::LeftButton);
        QTest::mousePress(text2, Qt::LeftButton);
        QTest::mouseDClick(text2, Qt::LeftButton);
        QTest::mouseRelease(text2, Qt::LeftButton);
        QVERIFY(s.form->KeyboardOpen());
        QTRY_VERIFY(s.form->keyboard() && s.form->keyboard()->isVisible());
        QCOMPARE(list(s)->currentIndex().row(), row);
        QCOMPARE(field(s, "Text1(0)"), QStringLiteral("3"));
        QCOMPARE(field(s, "Text1(1)"), QStringLiteral("12,5"));

        text2->setText(QStringLiteral("KRAVAT"));
        QTest::mouseClick(text2, Qt::LeftButton);
        QVERIFY(!s.form->KeyboardOpen());
        QCOMPARE(field(s, "Text2"), QStringLiteral("KRAVAT İPEK"));
    }

    void fieldFormatsAndPrintButton()
    {
        Station s;
        s.startAndActivate();
        touchItem(s, QStringLiteral("ŞİFON EŞARP"));
        auto *quantity = s.child<QLineEdit>("Text1(0)");
        quantity->setText(QStringLiteral("1234,5"));
        QCOMPARE(quantity->text(), QStringLiteral("1.234,5"));
        // 1234,5 times 12,5 is 15431,25. In the code the same quantity is 123450, which just fills
        // its six digits.
        QCOMPARE(s.child<QLabel>("Label1(3)")->text(), QStringLiteral("15.431,25"));
        QVERIFY(s.child<BarcodeView>("BarCode1")->hasSymbol());
        QVERIFY(s.child<BarcodeView>("BarCode1")->data().endsWith(QStringLiteral("123450001250")));
        // A comma at the end is kept, otherwise the decimals could never be typed after it.
        quantity->setText(QStringLiteral("12,"));
        QCOMPARE(quantity->text(), QStringLiteral("12,"));
        // In text set as a whole the dot counts as a thousands separator and is dropped, giving
        // 15. A dot typed by key is another case, covered in limitsHoldOnEveryPath.
        quantity->setText(QStringLiteral("1.5"));
        QCOMPARE(quantity->text(), QStringLiteral("15"));
        QVERIFY(s.child<QPushButton>("Command1")->isEnabled());
        quantity->setText(QStringLiteral("0"));
        QCOMPARE(s.child<QLabel>("Label1(3)")->text(), QStringLiteral("0,00"));
        QVERIFY(!s.child<QPushButton>("Command1")->isEnabled());
        quantity->setText(QString());
        QCOMPARE(quantity->text(), QStringLiteral("0"));

        // Typed on a physical keyboard and not a number: left as typed, amount 0.
        QTest::keyClicks(quantity, QStringLiteral("x"));
        // Plain 0 marks text that is not a number; a real quantity of zero shows 0,00, as checked
        // above.
        QCOMPARE(s.child<QLabel>("Label1(3)")->text(), QStringLiteral("0"));
        QVERIFY(!s.child<QPushButton>("Command1")->isEnabled());
        QVERIFY(!s.child<BarcodeView>("BarCode1")->hasSymbol());

        // A quantity that does not fit the barcode's six digits: no symbol, no failure.
        quantity->setText(QStringLiteral("10000"));
        // 10000 is 1000000 in hundredths, seven digits; 9.999,99 is the most that six can hold.
        QVERIFY(!s.child<BarcodeView>("BarCode1")->hasSymbol());
    }

    void minimumPrice()
    {
        Station s;
        // Written before the start, because the test is about a percentage the station finds
        // already stored.
        s.settings.WriteSetting(SettingKeys::MinimumSalePercent, QStringLiteral("10"));
        s.startAndActivate();
        QCOMPARE(s.shared.MinSalePercent(), 10.0);
        // The first item already used the stored percentage: BERE ÖRME, gFiyat 45.
        QCOMPARE(s.session->sale().MinSalePrice(), 49.5);
        touchItem(s, QStringLiteral("KAZAK YÜN V YAKA")); // gFiyat 280
        QCOMPARE(s.session->sale().MinSalePrice(), 308.0);
        touchItem(s, QStringLiteral("İNDİRİMLİ ATKI")); // gFiyat 0
        QCOMPARE(s.session->sale().MinSalePrice(), 0.0);
        touchItem(s, QStringLiteral("NUMUNE KUMAŞ")); // no price at all
        QCOMPARE(field(s, "Text1(1)"), QStringLiteral("0"));
        QCOMPARE(s.session->sale().MinSalePrice(), 0.0);
    }

    // The label's rules hold for a number however it reached the line: a dot typed on a
    // keyboard is the decimal comma; a price typed straight into Fiyat at the minimum is
    // refused at the press and said; a new percentage holds for the item already chosen;
    // a number the code cannot carry leaves Yazdır off.
    void limitsHoldOnEveryPath()
    {
        Station s;
        s.settings.WriteSetting(SettingKeys::MinimumSalePercent, QStringLiteral("10"));
        std::optional<QString> percent = QStringLiteral("5");
        s.dialogs.inputBox = [&](const QString &, const QString &, const QString &,
                                 std::optional<QPoint>) { return percent; };
        s.startAndActivate();
        touchItem(s, QStringLiteral("KAZAK YÜN V YAKA")); // gFiyat 280: at least 308
        auto *quantity = s.child<QLineEdit>("Text1(0)");
        auto *price = s.child<QLineEdit>("Text1(1)");
        auto *print = s.child<QPushButton>("Command1");
        auto *note = s.child<QLabel>("ScanNote");
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("2.5"));
        QCOMPARE(quantity->text(), QStringLiteral("2,5"));
        price->setFocus();
        price->selectAll();
        // The field is emptied before typing. An emptied quantity field falls back to 0, so this
        // also shows that no such zero is left in front of 308.
        QTest::keyClick(price, Qt::Key_Backspace);
        QTest::keyClicks(price, QStringLiteral("308"));
        QCOMPARE(price->text(), QStringLiteral("308"));
        // The button looks only at whether the label can be made, not at the minimum price; that
        // is checked at the press.
        QVERIFY(print->isEnabled());
        QTest::mouseClick(print, Qt::LeftButton);
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().contains(QStringLiteral("en düşük satış fiyatının (308,00)")),
                 qPrintable(note->text()));

        s.child<QAction>("MinYüzde")->trigger();
        // 280 and 5% give 294, with no new touch on the item.
        QCOMPARE(s.session->sale().MinSalePrice(), 294.0);

        // 12500 needs seven digits in hundredths, so the price alone turns the button off; 300
        // turns it on again.
        price->setText(QStringLiteral("12500"));
        QVERIFY(!print->isEnabled());
        price->setText(QStringLiteral("300"));
        QVERIFY(print->isEnabled());
        quantity->setText(QStringLiteral("10000"));
        price->setText(QStringLiteral("300"));
        // Both numbers have to fit: a good price does not make up for the quantity 10000.
        QVERIFY(!print->isEnabled());
    }

    void minimumPercentageBox()
    {
        Station s;
        QStringList asked;
        std::optional<QString> answer = QStringLiteral("12,5");
        s.dialogs.inputBox = [&](const QString &prompt, const QString &title,
                                 const QString &proposed, std::optional<QPoint>) {
            asked << prompt << title << proposed;
            return answer;
        };
        s.start();
        auto *item = s.child<QAction>("MinYüzde");
        item->trigger();
        // Comparing the whole list also proves the box was shown exactly once, with the current
        // percentage, 0, as its proposal.
        QCOMPARE(asked, (QStringList{"Lütfen En Az Satış Yüzdesi Girin.\nSatış Yüzdesi",
                                     "Velmora Vovarid", "0"}));
        QCOMPARE(s.shared.MinSalePercent(), 12.5);
        QCOMPARE(s.settings.ReadSetting(SettingKeys::MinimumSalePercent), QStringLiteral("12,5"));
        answer = QStringLiteral("yüzde");
        item->trigger(); // not a number: nothing changes
        QCOMPARE(s.shared.MinSalePercent(), 12.5);
        answer = std::nullopt;
        item->trigger(); // cancelled
        // Cancelling is not the same as a wrong answer: text that is no number keeps 12,5, while a
        // cancel sets the percentage to 0 and stores that too.
        QCOMPARE(s.shared.MinSalePercent(), 0.0);
        QCOMPARE(s.settings.ReadSetting(SettingKeys::MinimumSalePercent), QStringLiteral("0"));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstSaleEntry)
#include "tst_sale_entry.moc"

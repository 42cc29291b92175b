#include "app/keyboard_window.h"
#include "app/keypad_window.h"
#include "support/fake_window_system.h"
#include "support/station_fixture.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace
{

// Takes object names, not captions, and the two can mislead: "cmd(0)" is the key that shows 10,
// and "cmd(10)" is the backspace key.
void press(KeypadWindow *keypad, const QStringList &keys)
{
    for (const QString &key : keys)
        QTest::mouseClick(keypad->findChild<QPushButton *>(key), Qt::LeftButton);
}

QString styleOf(Station &s, const char *field)
{
    return s.child<QLineEdit>(field)->styleSheet();
}

// The main window, active, with the keypad opened on the quantity field.
KeypadWindow *openKeypad(Station &s)
{
    s.startAndActivate();
    QTest::mouseClick(s.child<QLineEdit>("Text1(0)"), Qt::LeftButton);
    KeypadWindow *keypad = s.form->keypad();
    // Tamam becomes visible with the first activation, so waiting for it keeps a test from
    // clicking too early. A timeout only warns and still returns the keypad; callers check the
    // pointer for null themselves.
    if (keypad && !QTest::qWaitFor([keypad] {
            return keypad->findChild<QPushButton *>(QStringLiteral("Tamam"))->isVisible();
        }))
        qWarning("keypad not activated");
    return keypad;
}

} // namespace

class TstKeypadWindow : public QObject
{
    Q_OBJECT
  private slots:
    void layout()
    {
        Station s;
        KeypadWindow *keypad = openKeypad(s);
        QVERIFY(keypad);
        QCOMPARE(keypad->windowTitle(), QStringLiteral(" Miktar Girişi"));
        QCOMPARE(keypad->parentWidget(), s.form.get()); // owned by the main window
        const QStringList grid = {"cmd(1)", "cmd(2)",  "cmd(3)",   "Comonlu(0)",
                                  "cmd(4)", "cmd(5)",  "cmd(6)",   "Comonlu(1)",
                                  "cmd(7)", "cmd(8)",  "cmd(9)",   "Comonlu(2)",
                                  "cmd(0)", "cmd(10)", "cmdpoint", "Cmdc"};
        // Four rows of four square keys, left to right, top to bottom.
        for (int i = 0; i < grid.size(); ++i) {
            const QRect g = keypad->findChild<QPushButton *>(grid[i])->geometry();
            // Integer division finds the first key of the row: for i = 6, (6 / 4) * 4 is 4, which
            // is "cmd(4)".
            const QRect first = keypad->findChild<QPushButton *>(grid[(i / 4) * 4])->geometry();
            QCOMPARE(g.top(), first.top());
            // The first key of a row has no left neighbour to compare with.
            if (i % 4)
                QVERIFY(g.left() >
                        keypad->findChild<QPushButton *>(grid[i - 1])->geometry().left());
            QCOMPARE(g.width(), g.height());
        }
        QCOMPARE(keypad->findChild<QPushButton *>(QStringLiteral("cmd(0)"))->text(),
                 QStringLiteral("10"));
        QCOMPARE(keypad->findChild<QPushButton *>(QStringLiteral("cmd(10)"))->text(),
                 QStringLiteral("<-"));
        auto *tamam = keypad->findChild<QPushButton *>(QStringLiteral("Tamam"));
        QVERIFY(tamam->isVisible()); // shown by the first activation
        QVERIFY(!tamam->isEnabled());
        QVERIFY(keypad->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void quantityThenPriceThenClose()
    {
        Station s;
        KeypadWindow *keypad = openKeypad(s);
        QVERIFY(keypad);
        QPointer<KeypadWindow> alive(keypad);
        s.shared.setMinSalePercent(10);
        s.session->selectItem(s.session->sale().itemNames().indexOf(
            QStringLiteral("ıhlamur desen perde"))); // gFiyat 100: a minimum of 110
        s.child<QLineEdit>("Text1(1)")->setText(QStringLiteral("12,5"));
        QCOMPARE(s.shared.EditFieldIndex(), 0);

        press(keypad, {"cmd(2)", "Tamam"});
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("2"));
        QCOMPARE(keypad->entryText(), QStringLiteral("12,5")); // on to the price, pre-filled
        QCOMPARE(s.shared.EditFieldIndex(), 1);
        QVERIFY(styleOf(s, "Text1(1)").contains(QStringLiteral("#ffff00")));
        QVERIFY(styleOf(s, "Text1(0)").contains(QStringLiteral("#ffffff")));

        press(keypad, {"Cmdc"}); // "C" writes 0 into the price at once
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("0"));
        QCOMPARE(keypad->entryText(), QString());

        press(keypad, {"cmd(1)", "cmd(1)", "Comonlu(0)", "Tamam"}); // 110: refused
        QCOMPARE(keypad->entryText(), QStringLiteral("110"));
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("0"));
        QVERIFY(keypad->isVisible());

        // More than the label's code carries: refused and said, the field unchanged.
        press(keypad, {"cmd(10)", "cmd(10)", "cmd(10)", "cmd(1)", "cmd(2)", "cmd(5)", "Comonlu(0)",
                       "Comonlu(0)", "Tamam"}); // 12.500
        QCOMPARE(keypad->entryText(), QStringLiteral("12500"));
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("0"));
        QVERIFY(s.child<QLabel>("ScanNote")
                    ->text()
                    .startsWith(QStringLiteral("Fiyat en çok 9.999,99 olabilir")));
        press(keypad, {"cmd(10)", "cmd(10)", "cmd(10)", "cmd(10)", "cmd(10)", "cmd(1)", "cmd(1)",
                       "Comonlu(0)"}); // back to 110

        press(keypad, {"cmd(10)", "cmd(1)", "Tamam"}); // 111: written, closed
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("111"));
        QVERIFY(styleOf(s, "Text1(1)").contains(QStringLiteral("#ffffff")));
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    void typingAndTextThatIsNoNumber()
    {
        Station s;
        KeypadWindow *keypad = openKeypad(s);
        QVERIFY(keypad);
        s.child<QLineEdit>("Text1(0)")->setText(QStringLiteral("7"));
        auto *entry = keypad->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QTest::keyClicks(entry, QStringLiteral("1a.5"));
        QCOMPARE(entry->text(), QStringLiteral("1,5")); // "." is the comma, letters refused
        entry->clear();
        QTest::keyClicks(entry, QStringLiteral(","));
        // A lone comma is no number, so the quantity keeps its 7, but the keypad still moves on to
        // the price.
        press(keypad, {"Tamam"});
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("7")); // not written
        QCOMPARE(s.shared.EditFieldIndex(), 1);

        // A right press on a key opens the pop-up and enters nothing.
        entry->setText(QStringLiteral("4"));
        QTest::mousePress(keypad->findChild<QPushButton *>(QStringLiteral("cmd(5)")),
                          Qt::RightButton);
        auto *popup = keypad->findChild<QMenu *>(QStringLiteral("Mnpop"));
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->title(), QStringLiteral("PopUpMenu"));
        popup->close();
        QCOMPARE(entry->text(), QStringLiteral("4"));

        QPointer<KeypadWindow> alive(keypad);
        // F8 closes the keypad without Tamam; the 4 left in the entry does not reach the quantity.
        QTest::keyClick(entry, Qt::Key_F8);
        QTRY_VERIFY(!alive || !alive->isVisible());
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("7"));
    }

    void snapAndKeepOnScreen()
    {
        Station s;
        KeypadWindow *keypad = openKeypad(s);
        QVERIFY(keypad);
        // A double click near the bottom left corner docks the keypad to the right edge of the
        // main window, level with its top, at its design size.
        QTest::mouseDClick(keypad, Qt::LeftButton, {}, QPoint(1, keypad->height() - 1));
        const QRect main = s.form->frameGeometry();
        QCOMPARE(keypad->pos(), QPoint(main.x() + main.width(), main.y()));
        QCOMPARE(keypad->size(), QSize(keypad->px(3945), keypad->px(6030)));

        const QRect screen = keypad->screen()->geometry();
        // Half of the keypad now hangs below the screen, so the pointer move near its lower edge
        // has something to correct.
        keypad->move(20, screen.height() - keypad->height() / 2);
        QTest::mouseMove(keypad, QPoint(1, keypad->height() - 2));
        // The keypad is lifted until its bottom is 400 twips above the screen's. The sum is done
        // in twips and converted to pixels once, at the comparison, so that rounding does not add
        // up.
        const double expectedTop =
            keypad->twips(screen.height()) - keypad->twips(keypad->height()) - 400;
        QCOMPARE(keypad->y(), keypad->px(expectedTop));
    }

    // What the keypad asks of the desktop's window system, on a fake one (no X server):
    // typed as a palette before it is mapped, tied to the main window and put above it
    // once it stands on the screen, its frame locked with the layout's; its frame reckoned
    // with the frame the window manager says it puts round the main window.
    void keypadOnTheWindowSystem()
    {
        Station s;
        FakeWindowSystem windows;
        windows.frame = QMargins(6, 27, 6, 6);
        // Must be set before openKeypad starts the station, so that the main window's own request,
        // "locked Form1", is recorded too.
        s.windowSystem = &windows;
        KeypadWindow *keypad = openKeypad(s);
        QVERIFY(keypad);
        // Waits for the last expected request before comparing the list. The comparison is exact,
        // so an extra, repeated or reordered request fails the test.
        QTRY_VERIFY(windows.asked.contains(QStringLiteral("locked MiktarFrm")));
        QCOMPARE(windows.asked,
                 (QStringList{QStringLiteral("locked Form1"), QStringLiteral("palette MiktarFrm"),
                              QStringLiteral("tied MiktarFrm"), QStringLiteral("topmost MiktarFrm"),
                              QStringLiteral("locked MiktarFrm")}));
        // Before its first showing a pad's frame is the main window's, as the window
        // system says it.
        KeypadWindow unshown(s.shared, windows, DesignScale(), *s.form, s.form.get());
        // The margins add 6 + 6 = 12 pixels to the width and 27 + 6 = 33 to the height.
        QCOMPARE(unshown.expectedFrameGeometry().size(), unshown.size().grownBy(windows.frame));
    }

    void lockedKeypadStaysPut()
    {
        Station s;
        KeypadWindow *keypad = openKeypad(s);
        QVERIFY(keypad);
        // No unlock setting is written in this test, so the layout is locked: no minimise button,
        // and equal minimum and maximum sizes leave nothing to resize.
        QVERIFY(!(keypad->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(keypad->minimumSize(), keypad->maximumSize());
        const QPoint before = keypad->pos();
        // The same key moves the keypad in the unlocked test; here it must have no effect.
        QTest::keyClick(keypad->findChild<QLineEdit *>(QStringLiteral("Text1")), Qt::Key_Right,
                        Qt::ControlModifier);
        QCOMPARE(keypad->pos(), before);
    }

    void unlockedKeypadFollowsTheKeys()
    {
        Station s;
        s.settings.WriteSetting(SettingKeys::LayoutUnlockedFlag, QStringLiteral("True"));
        KeypadWindow *keypad = openKeypad(s);
        QVERIFY(keypad);
        QVERIFY(keypad->minimumSize() != keypad->maximumSize());
        keypad->move(100, 100);
        auto *entry = keypad->findChild<QLineEdit *>(QStringLiteral("Text1"));
        const QSize size = keypad->size();
        QTest::keyClick(entry, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(keypad->pos(), QPoint(100 + keypad->px(30), 100));
        QTest::keyClick(entry, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(keypad->size(), QSize(size.width(), size.height() + keypad->px(30)));
        // The keys and the entry field grow with the window; the field keeps the design's
        // bold Agency FB.
        QCOMPARE(entry->font().family(), QStringLiteral("Agency FB"));
        QVERIFY(entry->font().bold());
        const double entryPoints = entry->font().pointSizeF();
        QCOMPARE(entryPoints, 27.75);
        keypad->resize(size * 1.5);
        QVERIFY(keypad->findChild<QPushButton *>(QStringLiteral("cmd(1)"))->width() >
                keypad->px(885) * 1.4);
        QVERIFY(entry->font().pointSizeF() > entryPoints * 1.4);
        QCOMPARE(entry->font().family(), QStringLiteral("Agency FB"));
        // The narrow face itself, whichever of its foundries' files ("[urw]") is drawn.
        const QString drawn = QFontInfo(entry->font()).family();
        QVERIFY2(drawn.startsWith(QStringLiteral("Nimbus Sans Narrow")), qPrintable(drawn));
    }

    void closingTheMainWindowClosesBoth()
    {
        Station s;
        KeypadWindow *keypad = openKeypad(s);
        QVERIFY(keypad);
        // Opens the keyboard while the keypad is still up, so that both windows are there when the
        // main window closes.
        QTest::mouseClick(s.child<QLineEdit>("Text2"), Qt::LeftButton);
        QPointer<QWidget> keyboard(s.form->keyboard());
        QPointer<QWidget> pad(keypad);
        QVERIFY(keyboard && keyboard->isVisible());
        // Closing only has to hide the two windows; they may still exist until the main window
        // itself is destroyed.
        s.form->close(); // "Kapat" or the close box
        QVERIFY(!keyboard || !keyboard->isVisible());
        QVERIFY(!pad || !pad->isVisible());
        // Destroying the main window must delete both pads, which the guarded pointers show by
        // turning null.
        s.form.reset(); // and with the main window they are gone
        QVERIFY(!keyboard);
        QVERIFY(!pad);
    }
};

QTEST_MAIN(TstKeypadWindow)
#include "tst_keypad_window.moc"

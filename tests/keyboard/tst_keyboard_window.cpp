#include "app/keyboard_window.h"
#include "support/station_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace
{

// The main window with the keyboard opened by a touch on the search field.
KeyboardWindow *openKeyboard(Station &s)
{
    if (!s.form)
        s.startAndActivate();
    // A keyboard closed by the test itself (not by its key) leaves the field in typing
    // state: that touch searches, the next one opens it.
    if (s.form->KeyboardOpen())
        QTest::mouseClick(s.child<QLineEdit>("Text2"), Qt::LeftButton);
    QTest::mouseClick(s.child<QLineEdit>("Text2"), Qt::LeftButton);
    KeyboardWindow *keyboard = s.form->keyboard();
    // The first activation of an opening runs as soon as the window is on screen.
    if (keyboard && !QTest::qWaitFor([keyboard] {
            return keyboard->findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled();
        }))
        qWarning("keyboard not activated");
    return keyboard;
}

QLabel *key(KeyboardWindow *keyboard, int index)
{
    return keyboard->findChild<QLabel *>(QStringLiteral("Label1(%1)").arg(index));
}

void touch(KeyboardWindow *keyboard, int index)
{
    QTest::mouseClick(key(keyboard, index), Qt::LeftButton);
}

// The pointer moving over a key.
void hover(QWidget *w)
{
    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

QColor colourOf(QWidget *w)
{
    return w->property("colour").value<QColor>();
}

} // namespace

class TstKeyboardWindow : public QObject
{
    Q_OBJECT
  private slots:
    void typesIntoTheSearchField()
    {
        Station s;
        s.startAndActivate();
        auto *search = s.child<QLineEdit>("Text2");
        search->setText(QStringLiteral("eski"));
        KeyboardWindow *keyboard = openKeyboard(s);
        QVERIFY(keyboard);
        QCOMPARE(search->text(), QString()); // the touch emptied it
        QVERIFY(s.form->KeyboardOpen());
        QCOMPARE(keyboard->windowTitle(), QStringLiteral(" Velmora  Klavye"));
        QCOMPARE(keyboard->findChildren<QLabel *>().size(), 49);

        for (int index : {13, 0, 14, 5}) // K A L E
            touch(keyboard, index);
        QTRY_COMPARE(search->text(), QStringLiteral("KALE"));
        QCOMPARE(s.form->focusWidget(), search); // the keyboard does not keep the focus
        touch(keyboard, 33);                     // Geri Al
        QTRY_COMPARE(search->text(), QStringLiteral("KAL"));
        touch(keyboard, 34); // " Boşluk": one blank, never the word
        QTRY_COMPARE(search->text(), QStringLiteral("KAL "));
        touch(keyboard, 8); // Ğ, a letter without a key code of its own
        touch(keyboard, 48);
        QTRY_COMPARE(search->text(), QStringLiteral("KAL Ğ*"));
        touch(keyboard, 46); // Sil
        QCOMPARE(search->text(), QString());
    }

    void caseKeyAndCapsLock()
    {
        Station s;
        KeyboardWindow *keyboard = openKeyboard(s);
        QVERIFY(keyboard);
        QLabel *caseKey = key(keyboard, 47);
        QCOMPARE(caseKey->text(), QStringLiteral("ab"));
        touch(keyboard, 47);
        QCOMPARE(caseKey->text(), QStringLiteral("AB"));
        QVERIFY(s.capsLock.isOn());
        touch(keyboard, 47);
        QCOMPARE(caseKey->text(), QStringLiteral("ab"));
        QVERIFY(!s.capsLock.isOn());

        // Closed while "AB" shows: the next opening starts at "ab" with Caps Lock off.
        touch(keyboard, 47);
        QVERIFY(s.capsLock.isOn());
        QPointer<KeyboardWindow> old(keyboard);
        QTest::mouseClick(keyboard->findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QTRY_VERIFY(!old);
        KeyboardWindow *again = openKeyboard(s);
        QVERIFY(again);
        QCOMPARE(key(again, 47)->text(), QStringLiteral("ab"));
        QVERIFY(!again->upperCaseOn());
        QVERIFY(!s.capsLock.isOn());
        touch(again, 47);
        QCOMPARE(key(again, 47)->text(), QStringLiteral("AB"));
    }

    void placeIsRemembered()
    {
        Station s;
        KeyboardWindow *keyboard = openKeyboard(s);
        QVERIFY(keyboard);
        // Nothing stored yet; on this 800-pixel screen the keyboard is wider than the
        // screen and has no place clear of the search field: it keeps to the corner.
        QCOMPARE(keyboard->pos(), QPoint(0, 0));
        keyboard->move(keyboard->px(1200), keyboard->px(3000));
        QPointer<KeyboardWindow> old(keyboard);
        keyboard->close();
        QTRY_VERIFY(!old);
        QCOMPARE(s.settings.ReadSetting(SettingKeys::KeyboardLeft), QStringLiteral("1200"));
        QCOMPARE(s.settings.ReadSetting(SettingKeys::KeyboardTop), QStringLiteral("3000"));
        KeyboardWindow *again = openKeyboard(s);
        QVERIFY(again);
        // At the stored height, pulled left as far as the screen needs.
        const QRect screen = again->screen()->availableGeometry();
        const int left =
            std::min(again->px(1200), std::max(0, screen.right() + 1 - again->width()));
        QCOMPARE(again->pos(), QPoint(left, again->px(3000)));

        // A stored place that is not a number counts as 0.
        s.settings.WriteSetting(SettingKeys::KeyboardLeft, QStringLiteral("sol"));
        QPointer<KeyboardWindow> second(again);
        again->close();
        QTRY_VERIFY(!second);
        s.settings.WriteSetting(SettingKeys::KeyboardLeft, QStringLiteral("sol"));
        KeyboardWindow *third = openKeyboard(s);
        QVERIFY(third);
        QCOMPARE(third->pos(), QPoint(0, third->px(3000)));
    }

    void highlightFollowsThePointer()
    {
        Station s;
        KeyboardWindow *keyboard = openKeyboard(s);
        QVERIFY(keyboard);
        auto *close = keyboard->findChild<QPushButton *>(QStringLiteral("Command1"));
        QVERIFY(close->isEnabled());
        hover(key(keyboard, 0)); // A
        QCOMPARE(colourOf(key(keyboard, 0)), QColor(255, 255, 0));
        hover(key(keyboard, 21)); // S
        QCOMPARE(colourOf(key(keyboard, 0)), QColor(0, 255, 255));
        QCOMPARE(colourOf(key(keyboard, 21)), QColor(255, 255, 0));
        QCOMPARE(keyboard->highlightIndex(), 21);
        hover(close);
        QCOMPARE(colourOf(key(keyboard, 21)), QColor(0, 255, 255));
        QCOMPARE(colourOf(close), QColor(255, 255, 0));
        QTest::mouseRelease(close, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(colourOf(close), QColor(0, 255, 255));
    }

    // A name typed and the keyboard closed by its own key: no search, the field names the
    // current item again, and the label is that item's, name and code alike (it came out
    // with the typed name over the current item's barcode); the next touch opens the
    // keyboard anew.
    void closeKeyGivesUpTheSearch()
    {
        Station s;
        KeyboardWindow *keyboard = openKeyboard(s);
        QVERIFY(keyboard);
        const SaleLine &line = s.form->saleLine();
        QVERIFY(line.hasItem());
        const QString current = line.itemName();
        auto *search = s.child<QLineEdit>("Text2");
        search->setText(QStringLiteral("HAVLU"));
        QPointer<KeyboardWindow> alive(keyboard);
        QTest::mouseClick(keyboard->findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QTRY_VERIFY(!alive || !alive->isVisible());
        QVERIFY(!s.form->KeyboardOpen());
        QCOMPARE(search->text(), current);
        QCOMPARE(line.itemName(), current);
        QCOMPARE(line.labelInputs().item, current);
        QCOMPARE(line.labelInputs().barkod, line.barkod());
        QVERIFY(openKeyboard(s));
        QVERIFY(s.form->KeyboardOpen());
    }

    void secondTouchClosesTheKeyboard()
    {
        Station s;
        KeyboardWindow *keyboard = openKeyboard(s);
        QVERIFY(keyboard);
        QPointer<KeyboardWindow> alive(keyboard);
        QTest::mouseClick(s.child<QLineEdit>("Text2"), Qt::LeftButton);
        QVERIFY(!s.form->KeyboardOpen());
        QTRY_VERIFY(!alive || !alive->isVisible());
    }
};

QTEST_MAIN(TstKeyboardWindow)
#include "tst_keyboard_window.moc"

// Caps Lock through the case key, against the desktop's real Caps Lock where there is
// one (run under Xvfb) and against the remembered state where there is none (offscreen).
#include "app/keyboard_window.h"
#include "platform/x11/system_caps_lock.h"
#include "support/station_fixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <X11/XKBlib.h>

namespace
{

// Reads Caps Lock over a connection of its own, so the check does not trust the adapter.
std::optional<bool> serverCapsLock()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    XCloseDisplay(display);
    return (state.locked_mods & LockMask) != 0;
}

} // namespace

class TstCapsLock : public QObject
{
    Q_OBJECT
  private slots:
    void caseKeySwitchesCapsLock()
    {
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        std::unique_ptr<ToggleKey> system = systemCapsLock();
        Station s;
        s.caps = system.get();
        s.startAndActivate();
        QTest::mouseClick(s.child<QLineEdit>("Text2"), Qt::LeftButton);
        KeyboardWindow *keyboard = s.form->keyboard();
        QVERIFY(keyboard);
        QVERIFY(QTest::qWaitFor([keyboard] {
            return keyboard->findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled();
        }));
        auto *caseKey = keyboard->findChild<QLabel *>(QStringLiteral("Label1(47)"));

        QCOMPARE(system->isOn(), false); // switched off at the first activation
        QTest::mouseClick(caseKey, Qt::LeftButton);
        QCOMPARE(caseKey->text(), QStringLiteral("AB"));
        QCOMPARE(system->isOn(), true);
        if (x11)
            QCOMPARE(serverCapsLock(), std::optional<bool>(true));

        QTest::mouseClick(caseKey, Qt::LeftButton);
        QCOMPARE(caseKey->text(), QStringLiteral("ab"));
        QCOMPARE(system->isOn(), false);
        if (x11)
            QCOMPARE(serverCapsLock(), std::optional<bool>(false));
    }
};

QTEST_MAIN(TstCapsLock)
#include "tst_caps_lock.moc"

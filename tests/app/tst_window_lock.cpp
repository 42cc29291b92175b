// Locked windows under a real window manager (openbox on a virtual screen): a move or
// resize asked for from outside the station does not hold; the station's own moves do.
// Putting a shown window into the top band or locking it never takes it off the screen.
#include "app/keyboard_window.h"
#include "app/keypad_window.h"
#include "platform/x11/x11_window_system.h"
#include "support/station_fixture.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{

// What another program asks of the window manager: move the window there.
void moveFromOutside(QWidget *window, const QPoint &to)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowmove"), QString::number(window->winId()),
                       QString::number(to.x()), QString::number(to.y())});
}

void resizeFromOutside(QWidget *window, const QSize &to)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowsize"), QString::number(window->winId()),
                       QString::number(to.width()), QString::number(to.height())});
}

// A property of the window as the X server holds it: its values (32-bit items, as longs).
QList<long> windowProperty(QWidget *window, const char *name, long length)
{
    Display *display = XOpenDisplay(nullptr);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QList<long> values;
    if (XGetWindowProperty(display, window->winId(), XInternAtom(display, name, False), 0, length,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        const long *items = reinterpret_cast<const long *>(data);
        values = QList<long>(items, items + count);
    }
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return values;
}

// The Motif function bits the window offers the window manager; -1 when none are set.
long motifFunctions(QWidget *window)
{
    const QList<long> hints = windowProperty(window, "_MOTIF_WM_HINTS", 5);
    return hints.size() >= 2 && (hints[0] & 1) ? hints[1] : -1;
}

// Where the X server has the window's inside, on the screen.
QPoint serverPlace(QWidget *window)
{
    Display *display = XOpenDisplay(nullptr);
    int x = -1, y = -1;
    Window child = 0;
    XTranslateCoordinates(display, window->winId(), DefaultRootWindow(display), 0, 0, &x, &y,
                          &child);
    XCloseDisplay(display);
    return {x, y};
}

// The window manager has taken the window (it has put its frame's extents on it) and Qt
// has seen where it put it. (Qt's own frame geometry follows only some time later, now
// and then not at all.)
bool managed(QWidget *window)
{
    return QTest::qWaitFor(
        [window] {
            return windowProperty(window, "_NET_FRAME_EXTENTS", 4).size() == 4 &&
                   window->geometry().topLeft() == serverPlace(window);
        },
        10000);
}

// Where the window manager put the window's frame: the inside less the frame's extents.
QPoint framePlace(QWidget *window)
{
    const QList<long> extents = windowProperty(window, "_NET_FRAME_EXTENTS", 4);
    if (extents.size() != 4)
        return {-1, -1};
    return window->geometry().topLeft() - QPoint(int(extents[0]), int(extents[2]));
}

// Whether the window manager holds the window in the state `name` (_NET_WM_STATE).
bool inState(QWidget *window, const char *name)
{
    Display *display = XOpenDisplay(nullptr);
    const long state = long(XInternAtom(display, name, False));
    XCloseDisplay(display);
    return windowProperty(window, "_NET_WM_STATE", 16).contains(state);
}

// How often a window left the screen (was unmapped or destroyed) since this watch began,
// seen on a connection of the test's own.
class UnmapWatch
{
  public:
    explicit UnmapWatch(QWidget *window) : m_display(XOpenDisplay(nullptr))
    {
        XSelectInput(m_display, window->winId(), StructureNotifyMask);
        XSync(m_display, False);
    }
    ~UnmapWatch() { XCloseDisplay(m_display); }
    int count()
    {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == UnmapNotify || event.type == DestroyNotify)
                ++m_count;
        }
        return m_count;
    }

  private:
    Display *m_display;
    int m_count = 0;
};

} // namespace

class TstWindowLock : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager (tests/scripts/with-window-manager)");
    }

    void lockedMainWindowStaysPut()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        QVERIFY(managed(&form));
        QTRY_COMPARE(motifFunctions(&form), 32L); // close only
        const QRect kept = form.geometry();

        moveFromOutside(&form, kept.topLeft() + QPoint(200, 150));
        QTest::qWait(500);
        QTRY_COMPARE(form.geometry(), kept);
        resizeFromOutside(&form, kept.size() / 2);
        QTest::qWait(500);
        QTRY_COMPARE(form.geometry(), kept);

        // The station's own move holds.
        form.move(kept.topLeft() + QPoint(40, 30));
        QTest::qWait(500);
        QTRY_COMPARE(form.pos(), kept.topLeft() + QPoint(40, 30));
    }

    void lockedKeypadStaysPutButSnaps()
    {
        Station s;
        s.startAndActivate();
        QTest::mouseClick(s.child<QLineEdit>("Text1(0)"), Qt::LeftButton);
        KeypadWindow *keypad = s.form->keypad();
        QVERIFY(keypad);
        QTRY_VERIFY(keypad->findChild<QPushButton *>(QStringLiteral("Tamam"))->isVisible());
        QVERIFY(managed(keypad));
        QTRY_COMPARE(motifFunctions(keypad), 32L);
        const QRect kept = keypad->geometry();
        moveFromOutside(keypad, kept.topLeft() + QPoint(120, 80));
        QTest::qWait(500);
        QTRY_COMPARE(keypad->geometry(), kept);

        // A double click on its background puts it beside the main window.
        QTest::mouseDClick(keypad, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::qWait(500);
        QTRY_VERIFY(keypad->x() != kept.x() || keypad->y() != kept.y());
        const QPoint snapped = keypad->pos();
        QTest::qWait(300);
        QCOMPARE(keypad->pos(), snapped);
    }

    // Withdrawing a window and mapping it again at once (Qt's way of changing the flags
    // of a shown window) can leave it unmapped for good when the window manager runs
    // late: then a keypad Qt holds shown never comes back at a touch.
    void bandAndLockKeepTheWindowOnScreen()
    {
        QWidget window(nullptr, Qt::Tool);
        window.resize(240, 180);
        window.show();
        QVERIFY(managed(&window));
        const WId id = window.winId();
        UnmapWatch watch(&window);

        X11WindowSystem().lockFrame(&window, {});
        QTRY_COMPARE(motifFunctions(&window), 32L);
        QTest::qWait(300);
        QCOMPARE(watch.count(), 0);

        X11WindowSystem().SetTopmost(&window, true);
        QTRY_VERIFY(inState(&window, "_NET_WM_STATE_ABOVE"));
        QTest::qWait(300);
        QCOMPARE(watch.count(), 0);
        QCOMPARE(motifFunctions(&window), 32L); // still close only
        X11WindowSystem().SetTopmost(&window, false);
        QTRY_VERIFY(!inState(&window, "_NET_WM_STATE_ABOVE"));
        QTest::qWait(300);
        QCOMPARE(watch.count(), 0);
        QCOMPARE(window.winId(), id);
        QVERIFY(window.isVisible());
    }

    // The keyboard's frame stands where its stored place says, opening after opening.
    void keyboardReopensWhereItWasLeft()
    {
        Station s;
        s.settings.WriteSetting(SettingKeys::KeyboardLeft, QStringLiteral("1500"));
        s.settings.WriteSetting(SettingKeys::KeyboardTop, QStringLiteral("3000"));
        s.startAndActivate();
        for (int opening = 0; opening < 2; ++opening) {
            auto *field = s.child<QLineEdit>("Text2");
            if (s.form->KeyboardOpen()) // closed by hand: that touch would search
                QTest::mouseClick(field, Qt::LeftButton);
            QTest::mouseClick(field, Qt::LeftButton);
            QPointer<KeyboardWindow> keyboard = s.form->keyboard();
            QVERIFY(keyboard);
            QTRY_VERIFY(
                keyboard->findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled());
            QVERIFY(managed(keyboard));
            const QPoint stored(keyboard->px(1500), keyboard->px(3000));
            QTRY_COMPARE(framePlace(keyboard), stored);
            QTest::qWait(300);
            QCOMPARE(framePlace(keyboard), stored);
            keyboard->close();
            QTRY_VERIFY(!keyboard);
            QCOMPARE(s.settings.ReadSetting(SettingKeys::KeyboardTop), QStringLiteral("3000"));
            QCOMPARE(s.settings.ReadSetting(SettingKeys::KeyboardLeft), QStringLiteral("1500"));
        }
    }

    void unlockedWindowMoves()
    {
        Station s;
        s.settings.WriteSetting(SettingKeys::LayoutUnlockedFlag, QStringLiteral("True"));
        MainWindow &form = s.startAndActivate();
        QVERIFY(managed(&form));
        const QPoint target = form.pos() + QPoint(100, 60);
        moveFromOutside(&form, target);
        QTRY_VERIFY(form.pos() != QPoint(0, 0));
        QTest::qWait(300);
        QVERIFY(form.pos() != QPoint(0, 0));
    }
};

QTEST_MAIN(TstWindowLock)
#include "tst_window_lock.moc"

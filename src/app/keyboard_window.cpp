#include "keyboard_window.h"

#include "common/design.h"
#include "keyboard/keyboard_layout.h"
#include "keyboard_host.h"
#include "platform/keys/key_injection.h"
#include "platform/toggle_key.h"
#include "platform/window_system.h"
#include "station/station_choices.h"
#include "widgets/twips_place.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace
{
const QColor &kCyan = Design::kCyan;
const QColor &kYellow = Design::kYellow;
} // namespace

KeyboardWindow::KeyboardWindow(const SharedState &shared, StationChoices &choices,
                               ToggleKey &capsLock, WindowSystem &windowSystem, DesignScale scale,
                               KeyboardHost &host, QWidget *owner)
    : FloatingWindow(shared, windowSystem, scale, owner), m_choices(choices), m_capsLock(capsLock),
      m_host(host)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral(" Velmora  Klavye"));
    TwipsPlace::paintBackground(this, Qt::black);
    setFocusPolicy(Qt::NoFocus);
    resize(px(KeyboardLayout::kClientWidth), px(KeyboardLayout::kClientHeight));
    // The place the operator left it, set before the window exists: a window manager
    // takes the place of a window already on the screen but not yet in its frame as the
    // place of its inside, and the frame would stand a title bar higher each opening.
    move(openingPlace());

    for (const KeyboardLayout::Key &k : KeyboardLayout::keys()) {
        auto *key = new QLabel(k.caption, this);
        key->setObjectName(QStringLiteral("Label1(%1)").arg(k.index));
        key->setAlignment(Qt::AlignCenter);
        key->setFont(m_scale.font(Design::kTimesNewRoman,
                                  k.index == KeyboardLayout::kCaseKey ? 36 : 48, true));
        key->setGeometry(px(k.left), px(k.top), px(k.width), px(k.height));
        key->setMouseTracking(true);
        key->installEventFilter(this);
        paint(key, kCyan);
        m_keys.push_back(key);
    }

    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Command1"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_close->setIconSize(QSize(px(700), px(700)));
    m_close->setGeometry(px(KeyboardLayout::kCloseLeft), px(KeyboardLayout::kCloseTop),
                         px(KeyboardLayout::kCloseWidth), px(KeyboardLayout::kCloseHeight));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setEnabled(false); // enabled by the first activation of each opening
    m_close->setMouseTracking(true);
    m_close->installEventFilter(this);
    paint(m_close, kCyan);
    m_close->setFocusPolicy(Qt::NoFocus); // a key typed on the counter's keyboard types
    connect(m_close, &QPushButton::clicked, this, [this] { m_host.closeKeyTouched(); });
}

void KeyboardWindow::paint(QWidget *key, const QColor &colour)
{
    key->setStyleSheet(QStringLiteral("background: %1; color: black;").arg(colour.name()));
    key->setProperty("colour", colour);
}

void KeyboardWindow::touchKey(int index)
{
    QWidget *field = m_host.focusSearchField();
    const KeyboardLayout::Action action = KeyboardLayout::actionOf(index);
    switch (action.kind) {
    case KeyboardLayout::Action::Clear:
        m_host.clearSearchField();
        break;
    case KeyboardLayout::Action::ToggleCase:
        m_upperCaseOn = !m_upperCaseOn;
        m_keys[KeyboardLayout::kCaseKey]->setText(KeyboardLayout::caseCaption(m_upperCaseOn));
        SetCapsLock(m_capsLock, m_upperCaseOn);
        break;
    case KeyboardLayout::Action::Backspace:
        sendKeys(field, QStringLiteral("{Backspace}"));
        break;
    case KeyboardLayout::Action::Type:
        sendKeys(field, action.text);
        break;
    }
}

// The counter's own keyboard (a USB one, on the desktop's layout) types into the search
// field as these keys do, while this window has the focus the opening gave it.
void KeyboardWindow::keyPressEvent(QKeyEvent *event)
{
    const bool character = event->text().size() == 1 && event->text().front().isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!character && event->key() != Qt::Key_Backspace) {
        FloatingWindow::keyPressEvent(event);
        return;
    }
    QWidget *field = m_host.focusSearchField();
    QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), event->text(),
                    event->isAutoRepeat(), event->count());
    QCoreApplication::sendEvent(field, &typed);
}

void KeyboardWindow::pointerOver(int index)
{
    if (index < 0) {
        if (m_close->property("colour").value<QColor>() != kYellow) {
            paint(m_keys[m_highlight], kCyan);
            paint(m_close, kYellow);
        }
        return;
    }
    if (m_keys[index]->property("colour").value<QColor>() != kYellow) {
        paint(m_close, kCyan);
        paint(m_keys[m_highlight], kCyan);
        paint(m_keys[index], kYellow);
    }
    m_highlight = index;
}

bool KeyboardWindow::eventFilter(QObject *watched, QEvent *event)
{
    const int index = static_cast<int>(m_keys.indexOf(static_cast<QLabel *>(watched)));
    if (watched == m_close) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            pointerOver(-1);
        else if (event->type() == QEvent::MouseButtonRelease)
            paint(m_close, kCyan);
    } else if (index >= 0) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            pointerOver(index);
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
                 m_keys[index]->rect().contains(
                     static_cast<QMouseEvent *>(event)->position().toPoint()))
            touchKey(index);
    }
    return FloatingWindow::eventFilter(watched, event);
}

// Once an opening is on screen; the close key being enabled marks it done.
void KeyboardWindow::firstActivation()
{
    if (m_close->isEnabled())
        return;
    m_close->setEnabled(true);
    // Placed before it was shown; moved again only where the frame did not land there
    // (moving the window again while the window manager frames it would put the inside
    // there instead), and only where the window manager says where its frames are.
    if (const QPoint place = openingPlace(); m_windowSystem.reportsFrames() && pos() != place)
        move(place);
    m_windowSystem.SetTopmost(this, true);
    lockUnlessUnlocked();
    SetCapsLock(m_capsLock, false);
}

// The stored place, unless it would put the keyboard off the screen or over the search
// field (another screen, another resolution, the first opening).
QPoint KeyboardWindow::openingPlace() const
{
    const QWidget *field = m_host.searchField();
    const QScreen *screen = field->screen();
    if (!screen)
        return storedPlace();
    return padPlace(storedPlace(), expectedFrameGeometry().size(), screen->availableGeometry(),
                    QRect(field->mapToGlobal(QPoint(0, 0)), field->size()),
                    field->window()->frameGeometry());
}

// A stored place that is not a number counts as 0.
QPoint KeyboardWindow::storedPlace() const
{
    const QPointF twips = m_choices.keyboardPlace();
    return {px(twips.x()), px(twips.y())};
}

void KeyboardWindow::closeEvent(QCloseEvent *event)
{
    m_choices.storeKeyboardPlace({twips(x()), twips(y())});
    setWindowFlag(Qt::WindowStaysOnTopHint, false); // out of the band as it goes
    event->accept();
}

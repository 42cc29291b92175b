#include "scanner_keys.h"

#include "common/logging.h"
#include "platform/keys/us_key_codes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace
{

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The character a scanner meant by this key: the US keyboard's where the key is known
// (the desktop's layout may have put another character on it), else the text it typed.
QChar codeCharacter(const QKeyEvent *key)
{
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    if (const std::optional<QChar> us = usKeyCharacter(key->nativeScanCode(), shift))
        return *us;
    return key->text().size() == 1 ? key->text().front() : QChar();
}

bool isPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::TouchBegin ||
           type == QEvent::TabletPress;
}

bool isShift(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Shift;
}

// A key that can be part of a code: a printable character without Ctrl or Alt.
bool isCodeKey(const QKeyEvent *key)
{
    return key->text().size() == 1 && key->text().front().isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A run starts with a code's key the hand did not hold down. Within a run a key marked as
// repeated is the scanner's own: the toolkit marks a key pressed again in the millisecond
// its release came (a fast scanner's "00", or keys a busy window system stamps together)
// as repeated, and a scanner holds no key down.
bool mayStartCode(const QKeyEvent *key)
{
    return !key->isAutoRepeat() && isCodeKey(key);
}

} // namespace

ScannerKeys::ScannerKeys(QObject *parent, std::function<qint64()> now)
    : QObject(parent), m_now(std::move(now))
{
    m_clock.start();
    if (!m_now)
        m_now = [this] { return m_clock.elapsed(); };
    m_handOn.setSingleShot(true);
    connect(&m_handOn, &QTimer::timeout, this,
            [this] { handOn("no next key", m_now() - m_heldAt); });
    qApp->installEventFilter(this);
}

ScannerKeys::~ScannerKeys()
{
    qApp->removeEventFilter(this);
}

// Keys are taken where the window system hands them to a window, before Qt passes them
// to the focused control; keys that the station sends itself are left alone.
bool ScannerKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (m_replaying || !event->spontaneous())
        return false;
    if (isPress(event->type())) {
        if (!m_held.empty())
            handOn("a touch", 0); // the keys before the touch, where they were going
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *window = qobject_cast<QWindow *>(watched);
    if (!window)
        return false;
    return take(window, static_cast<QKeyEvent *>(event));
}

bool ScannerKeys::take(QWindow *window, QKeyEvent *key)
{
    // The window system's time of the key where it gives one: keys that waited in the
    // queue while the window thread was busy keep the pace they were typed at.
    const qint64 now = key->timestamp() ? qint64(key->timestamp()) : m_now();
    const bool press = key->type() == QEvent::KeyPress;
    // A pause ends a run that is not yet a code's length (a hand's pace, late to be told);
    // a code's length at a scanner's pace is a scan, which a pause does not end (a
    // scanner sends in bursts, a busy window system stamps its keys late): only its Enter,
    // another key, a touch or a long silence do.
    if (!m_held.empty() && now - m_last > kMaxGapMs && m_code.size() < kMinLength)
        handOn("a pause between keys", now - m_last);
    // In a dialog too: a scan's characters and its Enter must never answer it.
    if (m_held.empty() && (!press || !mayStartCode(key)))
        return false; // a run starts only with a code's character
    if (press && isEnter(key)) {
        if (m_code.size() < kMinLength) {
            handOn("Enter after too few keys", 0);
            return false; // Enter after them
        }
        const QString code = m_code;
        m_held.clear();
        m_code.clear();
        m_handOn.stop();
        emit scanned(code);
        return true;
    }
    // Shift (a scanner's capitals) and releases go with the run; any other key ends it.
    if (press && !isCodeKey(key) && !isShift(key)) {
        handOn("a key no code has", 0);
        return false;
    }
    m_held.push_back({window, std::unique_ptr<QKeyEvent>(key->clone())});
    if (press && !isShift(key)) {
        m_code += codeCharacter(key);
        m_last = now;
        m_heldAt = m_now();
        m_handOn.start(m_code.size() >= kMinLength ? kScanEndMs : kHandOnMs);
    }
    return true;
}

// The held keys were typed, not scanned: each goes to its window now, in its order.
void ScannerKeys::handOn(const char *why, qint64 ms)
{
    // A fast run handed on is a scan taken for typing, or a hand rolling two keys over:
    // the log says which rule decided, for whoever sees codes reach a field.
    if (m_code.size() >= 2)
        qCInfo(lcApp, "Fast keys handed on as typed (%lld characters): %s (%lld ms)",
               qint64(m_code.size()), why, ms);
    m_handOn.stop();
    std::vector<HeldKey> held;
    held.swap(m_held);
    m_code.clear();
    m_replaying = true;
    for (HeldKey &key : held)
        if (key.window)
            QCoreApplication::sendEvent(key.window, key.event.get());
    m_replaying = false;
}

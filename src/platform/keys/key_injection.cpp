/*
 * Types a string into a widget by queueing a key press and release for each character or
 * {Backspace} mark, delivered once the event loop runs.
 */
#include "key_injection.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace
{

const QString kBackspace = QStringLiteral("{Backspace}");

// Qt's key code for a character where it has one (Latin letters, digits, Latin-1).
int keyCode(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    // 'ş' uppercases to U+015E, past 0xFF, so it gets Key_unknown and only the event's text
    // carries it.
    if (u >= 0x20 && u <= 0xFF && u != 0xD7 && u != 0xF7)
        return u;
    return Qt::Key_unknown;
}

void post(QWidget *target, int key, const QString &text)
{
    // The event queue deletes posted events, so they must come from new.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

} // namespace

void sendKeys(QWidget *target, const QString &sequence)
{
    if (!target)
        return;
    for (qsizetype i = 0; i < sequence.size();) {
        // Near the end mid() returns fewer characters, so a cut-off mark goes out as plain text.
        if (sequence.mid(i, kBackspace.size()).compare(kBackspace, Qt::CaseInsensitive) == 0) {
            post(target, Qt::Key_Backspace, QString());
            i += kBackspace.size();
            continue;
        }
        const QChar c = sequence.at(i++);
        post(target, keyCode(c), QString(c));
    }
}

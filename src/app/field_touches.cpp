#include "field_touches.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace
{

// A focus the operator or the station gave a field (a touch, a key, the item selection),
// not the one Qt hands back to the focused field when the window becomes active again
// or a menu closes: only the former chooses the field the keypad writes.
bool isGivenFocus(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

bool isLeftRelease(QEvent *event)
{
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}

} // namespace

FieldTouches::FieldTouches(QLineEdit *const (&fields)[2], QLineEdit *searchField, Handlers handlers,
                           QObject *parent)
    : QObject(parent), m_fields{fields[0], fields[1]}, m_searchField(searchField),
      m_handlers(std::move(handlers))
{
    for (QLineEdit *field : m_fields)
        field->installEventFilter(this);
    m_searchField->installEventFilter(this);
}

bool FieldTouches::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i)
        if (watched == m_fields[i]) {
            if (typedDecimalPoint(m_fields[i], event))
                return true;
            fieldEvent(i, event);
        }
    if (watched == m_searchField)
        searchFieldEvent(event);
    return false;
}

// A dot typed on a keyboard (the number pad's too) is the decimal comma in a number field,
// as on the keypad: "2.5" is 2,5, never 25 read with a thousands separator.
bool FieldTouches::typedDecimalPoint(QLineEdit *field, QEvent *event)
{
    if (event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent *>(event)->text() != QLatin1String("."))
        return false;
    field->insert(QStringLiteral(","));
    return true;
}

void FieldTouches::fieldEvent(int index, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && isGivenFocus(static_cast<QFocusEvent *>(event))) {
        m_handlers.focused(index);
        QMetaObject::invokeMethod(m_fields[index], &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (isLeftRelease(event)) {
        m_handlers.fieldTouched();
    }
}

void FieldTouches::searchFieldEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_inDoubleTap = true;
    } else if (isLeftRelease(event)) {
        if (m_inDoubleTap)
            m_inDoubleTap = false;
        else
            m_handlers.searchTouched();
    }
}

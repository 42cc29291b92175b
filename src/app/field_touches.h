#pragma once

#include <QObject>
#include <functional>

class QLineEdit;

// The main window's text fields as the operator touches them. The quantity and price
// fields: the one given the focus is the one the keypad writes (its text selected), and a
// touch on either opens the keypad. The search field: a tap opens the keyboard or
// searches; a double tap is one tap (the release that ends it does nothing).
class FieldTouches : public QObject
{
  public:
    struct Handlers {
        std::function<void(int field)> focused;
        std::function<void()> fieldTouched;
        std::function<void()> searchTouched;
    };

    FieldTouches(QLineEdit *const (&fields)[2], QLineEdit *searchField, Handlers handlers,
                 QObject *parent);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    static bool typedDecimalPoint(QLineEdit *field, QEvent *event);
    void fieldEvent(int index, QEvent *event);
    void searchFieldEvent(QEvent *event);

    QLineEdit *m_fields[2];
    QLineEdit *m_searchField;
    Handlers m_handlers;
    bool m_inDoubleTap = false;
};

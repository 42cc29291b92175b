#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class SaleLine;

// What the keypad uses of the main window: its quantity (0) and price (1) fields, the
// sale line behind them, and
// where it stands (for the snap beside it).
class KeypadHost
{
  public:
    virtual ~KeypadHost() = default;
    // The line the fields belong to: it says what a price may be.
    virtual const SaleLine &sale() const = 0;
    // Goes through the field's own change handling (reformatting, amount).
    virtual void setFieldText(int index, const QString &text) = 0;
    virtual void setFieldBackground(int index, const QColor &colour) = 0;
    // The keypad writes field `index` from now on.
    virtual void editField(int index) = 0;
    virtual QRect mainWindowFrame() const = 0;
    // A word to the operator on the main window's note (a refused number, say).
    virtual void tell(const QString &text) = 0;
};

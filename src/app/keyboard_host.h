#pragma once

class QWidget;

// What the keyboard uses of the main window: its search field.
class KeyboardHost
{
  public:
    virtual ~KeyboardHost() = default;
    // Gives the search field the focus (the main window becomes active) and returns it.
    virtual QWidget *focusSearchField() = 0;
    virtual void clearSearchField() = 0;
    // The search field, which the keyboard must not cover.
    virtual const QWidget *searchField() const = 0;
    // The keyboard's own close key: the search is given up, and the search field names
    // the current item again (never a typed name over another item's barcode).
    virtual void closeKeyTouched() = 0;
};

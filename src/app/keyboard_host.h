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
    // The keyboard's own close key: the typed text is searched for, as a second touch on
    // the search field does, so that the list never stays on another item than the field
    // names.
    virtual void closeKeyTouched() = 0;
};

#pragma once

// The values a whole run shares between the session, the main window, the keypad and the
// keyboard. The station's assembly owns the one instance; the windows read it through a
// const reference, and each value has the writers named beside it.
class SharedState
{
  public:
    // Markup over gFiyat at or below which a price is refused; the sale line works out
    // each item's minimum from it. Written by the first activation (the stored
    // percentage) and the "Min Satış Yüzdesi" menu.
    double MinSalePercent() const { return m_minSalePercent; }
    void setMinSalePercent(double percent) { m_minSalePercent = percent; }

    // The field the keypad writes: 0 quantity, 1 unit price. Written by the session as a
    // field gets the focus (the keypad moving on to the price goes through it too).
    int EditFieldIndex() const { return m_editFieldIndex; }
    void setEditFieldIndex(int field) { m_editFieldIndex = field; }

    // Whether the operator may move and resize the windows. Written by the start-up (the
    // stored mark) and the session's hold gesture; read by every window.
    bool LayoutUnlocked() const { return m_layoutUnlocked; }
    void setLayoutUnlocked(bool unlocked) { m_layoutUnlocked = unlocked; }

  private:
    double m_minSalePercent = 0;
    int m_editFieldIndex = 0;
    bool m_layoutUnlocked = false;
};

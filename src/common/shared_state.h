#pragma once

// The values a whole run shares between the session, the main window, the keypad and the
// keyboard. The station's assembly owns the one instance; the windows read it through a
// const reference, and each value has the writers named beside it.
class SharedState
{
  public:
    // Markup over gFiyat below which the keypad refuses a price. Written by the first
    // activation (the stored percentage) and the "Min Satış Yüzdesi" menu.
    double MinSalePercent() const { return m_minSalePercent; }
    void setMinSalePercent(double percent) { m_minSalePercent = percent; }

    // The current item's gFiyat, the base of its minimum. Written by the sale line as it
    // takes an item.
    double MinSaleBase() const { return m_minSaleBase; }
    void setMinSaleBase(double gFiyat) { m_minSaleBase = gFiyat; }

    // The minimum unit price of the current item: its base raised by the percentage as it
    // stands now (a new percentage holds for the item already chosen); 0 when either is
    // 0 or less. Read by every check of a price.
    double MinSalePrice() const { return minimumOf(m_minSalePercent, m_minSaleBase); }
    static double minimumOf(double percent, double base)
    {
        return percent <= 0 || base == 0 ? 0 : base + percent * base / 100;
    }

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
    double m_minSaleBase = 0;
    int m_editFieldIndex = 0;
    bool m_layoutUnlocked = false;
};

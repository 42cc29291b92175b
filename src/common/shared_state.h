#pragma once

// The values a whole run shares between the main window, the keypad and the keyboard.
// One instance lives in main() and is handed by reference to whoever needs it.
struct SharedState {
    double MinSalePercent = 0; // markup over gFiyat below which the keypad refuses a price
    double MinSalePrice = 0;   // minimum unit price of the current item
    int EditFieldIndex = 0;    // field the keypad writes: 0 quantity, 1 unit price
    bool LayoutUnlocked = false;
};

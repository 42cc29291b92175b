/*
 * Holds the keyboard as a table in display order and turns it once into a list ordered by key
 * number, which both drawing data and key actions are read from. A touched key's number goes to
 * actionOf, which only reports what to do. Whether upper case is on is kept by the caller.
 */
#include "keyboard_layout.h"

namespace KeyboardLayout
{
namespace
{

constexpr double kRowTops[4] = {150, 1380, 2640, 3900};
constexpr double kColumns[16] = {75,   1230,  2370,  3540,  4710,  5880,  7050,  8220,
                                 9390, 10560, 11730, 12900, 14070, 15240, 16410, 17580};
// Columns are mostly 1170 apart, so a key of 1110 leaves a gap of 60.
constexpr double kKeyWidth = 1110, kKeyHeight = 1155;

// Row and column pick entries of the tables above. A wide key covers the columns after it, which
// then have no cell: "Geri Al" starts at 10560 and ends at 14010, just before column 12 at 14070.
struct Cell {
    int row, column, index;
    const char *caption;
    double width;
};

// Rows as the keyboard shows them; index is the key's number.
constexpr Cell kCells[] = {
    {0, 0, 30, "Q", kKeyWidth},   {0, 1, 29, "W", kKeyWidth},  {0, 2, 5, "E", kKeyWidth},
    {0, 3, 20, "R", kKeyWidth},   {0, 4, 23, "T", kKeyWidth},  {0, 5, 27, "Y", kKeyWidth},
    {0, 6, 24, "U", kKeyWidth},   {0, 7, 10, "I", kKeyWidth},  {0, 8, 17, "O", kKeyWidth},
    {0, 9, 19, "P", kKeyWidth},   {0, 10, 8, "Ğ", kKeyWidth},  {0, 11, 25, "Ü", kKeyWidth},
    {0, 12, 39, "7", kKeyWidth},  {0, 13, 38, "8", kKeyWidth}, {0, 14, 37, "9", kKeyWidth},
    {0, 15, 46, "Sil", 1230},

    {1, 0, 0, "A", kKeyWidth},    {1, 1, 21, "S", kKeyWidth},  {1, 2, 4, "D", kKeyWidth},
    {1, 3, 6, "F", kKeyWidth},    {1, 4, 7, "G", kKeyWidth},   {1, 5, 9, "H", kKeyWidth},
    {1, 6, 12, "J", kKeyWidth},   {1, 7, 13, "K", kKeyWidth},  {1, 8, 14, "L", kKeyWidth},
    {1, 9, 22, "Ş", kKeyWidth},   {1, 10, 11, "İ", kKeyWidth}, {1, 11, 48, "*", kKeyWidth},
    {1, 12, 42, "4", kKeyWidth},  {1, 13, 41, "5", kKeyWidth}, {1, 14, 40, "6", kKeyWidth},
    {1, 15, 47, "ab", 1230},

    {2, 0, 28, "Z", kKeyWidth},   {2, 1, 31, "X", kKeyWidth},  {2, 2, 2, "C", kKeyWidth},
    {2, 3, 26, "V", kKeyWidth},   {2, 4, 1, "B", kKeyWidth},   {2, 5, 16, "N", kKeyWidth},
    {2, 6, 15, "M", kKeyWidth},   {2, 7, 18, "Ö", kKeyWidth},  {2, 8, 3, "Ç", kKeyWidth},
    {2, 9, 33, "Geri Al", 3450},  {2, 12, 45, "1", kKeyWidth}, {2, 13, 44, "2", kKeyWidth},
    {2, 14, 43, "3", kKeyWidth},

    {3, 0, 34, " Boşluk", 13950}, {3, 12, 36, "0", kKeyWidth}, {3, 13, 35, ".", kKeyWidth},
    {3, 14, 32, ",", kKeyWidth},
};

} // namespace

const QVector<Key> &keys()
{
    static const QVector<Key> all = [] {
        QVector<Key> byIndex(kKeyCount);
        // The cells must use each number from 0 to 48 once: a missing one would leave a blank key,
        // and a larger one would write past the list.
        for (const Cell &c : kCells)
            byIndex[c.index] = Key{c.index,
                                   QString::fromUtf8(c.caption),
                                   kColumns[c.column],
                                   kRowTops[c.row],
                                   c.width,
                                   kKeyHeight};
        return byIndex;
    }();
    return all;
}

Action actionOf(int index)
{
    switch (index) {
    case kClear:
        return {Action::Clear, {}};
    case kCaseKey:
        return {Action::ToggleCase, {}};
    case kBackspace:
        return {Action::Backspace, {}};
    // The space key's caption is a word, so its text is given here instead of being taken from the
    // caption.
    case kSpace:
        return {Action::Type, QStringLiteral(" ")};
    default:
        // Letters come out in upper case, as captioned. A number outside the list gives an empty
        // text, because value() returns a default key.
        return {Action::Type, keys().value(index).caption};
    }
}

QString caseCaption(bool upperCaseOn)
{
    return upperCaseOn ? QStringLiteral("AB") : QStringLiteral("ab");
}

} // namespace KeyboardLayout

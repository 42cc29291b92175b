#pragma once

#include <QString>
#include <QVector>

// The on-screen keyboard's 49 keys (Turkish letters, digits, "Sil", the case key,
// "Geri Al", " Boşluk") with their places in twips.
namespace KeyboardLayout
{

inline constexpr int kKeyCount = 49;
inline constexpr int kBackspace = 33; // "Geri Al"
inline constexpr int kSpace = 34;     // " Boşluk"
inline constexpr int kClear = 46;     // "Sil"
inline constexpr int kCaseKey = 47;   // "ab" / "AB"

struct Key {
    int index;
    QString caption;
    double left, top, width, height;
};

// All keys, by index.
const QVector<Key> &keys();

// The close key's place.
inline constexpr double kCloseLeft = 17580, kCloseTop = 2640, kCloseWidth = 1230,
                        kCloseHeight = 2445;
inline constexpr double kClientWidth = 18915, kClientHeight = 5205;

// What touching a key does.
struct Action {
    enum Kind { Clear, ToggleCase, Backspace, Type } kind;
    QString text; // for Type: the characters to type
};
Action actionOf(int index);

QString caseCaption(bool upperCaseOn); // "AB" or "ab"

} // namespace KeyboardLayout

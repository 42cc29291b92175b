#include "us_key_codes.h"

#include <array>
#include <cstddef>

namespace
{

// The keys of a US keyboard by their X key code: unshifted and shifted characters of one
// row of keys that begins at `first`.
struct KeyRow {
    quint32 first;
    const char *plain;
    const char *shifted;
};

constexpr std::array<KeyRow, 8> kRows = {{
    {10, "1234567890-=", "!@#$%^&*()_+"},
    {24, "qwertyuiop[]", "QWERTYUIOP{}"},
    {38, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {51, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {63, "*", "*"},
    {65, " ", " "},
    {79, "789-456+1230.", "789-456+1230."}, // the number pad
    {106, "/", "/"},
}};

} // namespace

std::optional<QChar> usKeyCharacter(quint32 keyCode, bool shift)
{
    for (const KeyRow &row : kRows) {
        const char *keys = shift ? row.shifted : row.plain;
        const std::size_t count = std::char_traits<char>::length(keys);
        if (keyCode >= row.first && keyCode < row.first + count)
            return QLatin1Char(keys[keyCode - row.first]);
    }
    return std::nullopt;
}

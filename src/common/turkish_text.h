#pragma once

#include <string>
#include <string_view>

// Letter case and alphabetical order of Turkish text, on UTF-8 bytes so that the
// database can call them per row without building QStrings.
namespace TurkishText
{

// Small letters under Turkish rules: I -> ı, İ -> i, Ç -> ç, Ğ -> ğ, Ö -> ö, Ş -> ş,
// Ü -> ü, and the ordinary pairs of the Latin, Greek and Cyrillic letters.
std::string fold(std::string_view utf8);

// Orders two texts in the Turkish alphabet (a b c ç d e f g ğ h ı i j k l m n o ö p r s ş
// t u ü v y z, with q w x in their Latin places): blanks first, then punctuation, digits,
// letters. Letter case and accents only break ties. Returns <0, 0 or >0; 0 only for
// identical bytes.
int compare(std::string_view a, std::string_view b);

// True when `text` matches `pattern` with letter case ignored (Turkish rules); in the
// pattern "*" stands for any run of characters, none included, and every other
// character only for itself.
bool matchesPattern(std::string_view text, std::string_view pattern);

} // namespace TurkishText

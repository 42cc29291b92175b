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

// fold(utf8) appended to `out`: the item list folds every name once.
void appendFolded(std::string &out, std::string_view utf8);

// fold() of UTF-16 text (a QString's), appended to `out` as UTF-8; a lone surrogate reads
// as U+FFFD. The item list folds every name once: this skips the UTF-8 copy in between.
void appendFolded(std::string &out, const char16_t *text, size_t length);

// Orders two texts in the Turkish alphabet (a b c ç d e f g ğ h ı i j k l m n o ö p r s ş
// t u ü v y z, with q w x in their Latin places): blanks first, then punctuation, digits,
// letters. Letter case and accents only break ties. Returns <0, 0 or >0; 0 only for
// identical bytes.
int compare(std::string_view a, std::string_view b);

// A byte string whose plain byte order (memcmp, shorter first) is the order of compare()
// up to its last step: base letters, then accents, then letter case. Texts it calls equal
// differ only in bytes that weigh the same (a tab and a blank); compare() puts those in
// byte order, so a full order is (sortKey, text). Any SQLite tool can index it.
std::string sortKey(std::string_view utf8);

// The base-letter part of sortKey() without its end mark: a text that begins with
// `prefix` (letter case and accents aside) has primaryKey(prefix) as its key's beginning.
std::string primaryKey(std::string_view utf8);

// compare() of the base letters alone: the order of primaryKey().
int comparePrimary(std::string_view a, std::string_view b);

// True when `text` matches `pattern` with letter case ignored (Turkish rules); in the
// pattern "*" stands for any run of characters, none included, and every other
// character only for itself.
bool matchesPattern(std::string_view text, std::string_view pattern);

} // namespace TurkishText

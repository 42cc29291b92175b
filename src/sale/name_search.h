#pragma once

#include "catalogue/text_column.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The listed item names, kept for the search field: the first name, in the list's order,
// that begins with a typed text, letter case ignored under Turkish rules, "*" in the text
// standing for any run of characters.
//
// The list is in Turkish alphabetical order, whose first level is the names' base letters
// (TurkishText::primaryKey): the names that can begin with a text are one stretch of the
// list, found by halving, and its first name that really begins with the text is the
// answer. So a search reads a few dozen names however long the list; only a text that
// begins with "*" reads them all. A list out of that order (names edited behind the
// station's back) is searched name by name.
class NameSearch
{
  public:
    NameSearch() = default;
    explicit NameSearch(const TextColumn &names);

    int size() const { return static_cast<int>(m_starts.size()) - 1; }
    // Whether the names are in the order a search by stretch needs.
    bool searchesByStretch() const { return inOrder(); }
    // The row of the first name matching `typed` followed by "*"; -1 when none does.
    int findFirst(const QString &typed) const;

  private:
    std::string_view folded(int row) const;
    bool matches(std::string_view name, const std::vector<std::string_view> &parts) const;
    int scan(int from, int to, const std::vector<std::string_view> &parts) const;
    bool inOrder() const;

    std::string m_folded;              // every name in small letters, one after the other
    std::vector<uint32_t> m_starts{0}; // row n is m_folded[m_starts[n], m_starts[n + 1])
    mutable std::optional<bool> m_inOrder;
};

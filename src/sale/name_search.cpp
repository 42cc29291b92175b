#include "name_search.h"

#include "common/turkish_text.h"

#include <algorithm>

NameSearch::NameSearch(const TextColumn &names)
{
    m_starts.reserve(static_cast<size_t>(names.size()) + 1);
    size_t bytes = 0;
    for (int row = 0; row < names.size(); ++row)
        bytes += names.utf8(row).size();
    m_folded.reserve(bytes + bytes / 8);
    for (int row = 0; row < names.size(); ++row) {
        TurkishText::appendFolded(m_folded, names.utf8(row));
        m_starts.push_back(static_cast<uint32_t>(m_folded.size()));
    }
    inOrder(); // now, not at the first search
}

std::string_view NameSearch::folded(int row) const
{
    const auto n = static_cast<size_t>(row);
    return std::string_view(m_folded).substr(m_starts[n], m_starts[n + 1] - m_starts[n]);
}

// Folded texts compare letter by letter as their bytes do, and a "*"-free part of the
// pattern can only match at a letter's first byte; the pattern ends with "*", so taking
// each part at its first place is enough.
bool NameSearch::matches(std::string_view name, const std::vector<std::string_view> &parts) const
{
    if (name.substr(0, parts.front().size()) != parts.front())
        return false;
    size_t at = parts.front().size();
    for (size_t i = 1; i < parts.size(); ++i) {
        const size_t found = name.find(parts[i], at);
        if (found == std::string_view::npos)
            return false;
        at = found + parts[i].size();
    }
    return true;
}

int NameSearch::scan(int from, int to, const std::vector<std::string_view> &parts) const
{
    for (int row = from; row < to; ++row)
        if (matches(folded(row), parts))
            return row;
    return -1;
}

// Neighbours in the list mostly share their first letters; equal bytes weigh the same,
// so only what follows the shared start (from a letter's first byte) is compared.
static int comparePrimaryAfterCommonStart(std::string_view a, std::string_view b)
{
    const size_t shorter = std::min(a.size(), b.size());
    size_t common = static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin())
            .first -
        a.begin());
    auto continues = [](std::string_view s, size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    while (common > 0 && (continues(a, common) || continues(b, common)))
        --common;
    return TurkishText::comparePrimary(a.substr(common), b.substr(common));
}

bool NameSearch::inOrder() const
{
    if (!m_inOrder) {
        m_inOrder = true;
        for (int row = 1; row < size() && *m_inOrder; ++row)
            m_inOrder = comparePrimaryAfterCommonStart(folded(row - 1), folded(row)) <= 0;
    }
    return *m_inOrder;
}

int NameSearch::findFirst(const QString &typed) const
{
    std::string pattern;
    TurkishText::appendFolded(pattern, reinterpret_cast<const char16_t *>(typed.utf16()),
                              static_cast<size_t>(typed.size()));
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t star = pattern.find('*', at);
        parts.push_back(std::string_view(pattern).substr(at, star - at));
        if (star == std::string::npos)
            break;
        at = star + 1;
    }
    const std::string_view head = parts.front();
    if (head.empty() || !inOrder())
        return scan(0, size(), parts);

    // The stretch of names whose base letters begin as the head's do.
    const std::string wanted = TurkishText::primaryKey(head);
    auto beginning = [&](int row) {
        const std::string key = TurkishText::primaryKey(folded(row));
        return std::string_view(key).substr(0, wanted.size()).compare(wanted);
    };
    int low = 0, high = size();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (beginning(mid) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    int end = low;
    for (int upper = size(); end < upper;) {
        const int mid = end + (upper - end) / 2;
        if (beginning(mid) <= 0)
            end = mid + 1;
        else
            upper = mid;
    }
    return scan(low, end, parts);
}

#include "turkish_text.h"

#include <vector>

namespace TurkishText
{
namespace
{

constexpr char32_t kInvalid = 0xFFFD;

// Decodes one code point and advances `i`; malformed bytes read as U+FFFD one at a time.
char32_t next(std::string_view s, size_t &i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return kInvalid;
    }
    if (i + extra >= s.size()) {
        ++i;
        return kInvalid;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

void append(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t lower(char32_t c)
{
    if (c == U'I')
        return U'ı';
    if (c == U'İ')
        return U'i';
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    // Latin Extended-A: capital at the even code point, small at the odd one, except
    // the stretches where the pairs start on an odd code point.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddCapitals)
            return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32; // Greek
    if (c >= 0x410 && c <= 0x42F)
        return c + 32; // Cyrillic
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

bool isUpper(char32_t c)
{
    return lower(c) != c;
}

bool isLetter(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))
        return true;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return false;
    return c < 0x2000 || c >= 0x3000; // U+2000..U+2FFF: punctuation, symbols, arrows
}

// Letters of the Turkish alphabet (with q, w, x) in order, as small letters.
constexpr char32_t kAlphabet[] = {U'a', U'b', U'c', U'ç', U'd', U'e', U'f', U'g', U'ğ', U'h', U'ı',
                                  U'i', U'j', U'k', U'l', U'm', U'n', U'o', U'ö', U'p', U'q', U'r',
                                  U's', U'ş', U't', U'u', U'ü', U'v', U'w', U'x', U'y', U'z'};

// An accented letter that is not a letter of its own in Turkish sorts with its base.
char32_t baseLetter(char32_t small, bool &accented)
{
    accented = true;
    switch (small) {
    case U'à':
    case U'á':
    case U'â':
    case U'ã':
    case U'ä':
    case U'å':
        return U'a';
    case U'è':
    case U'é':
    case U'ê':
    case U'ë':
        return U'e';
    case U'ì':
    case U'í':
    case U'î':
    case U'ï':
        return U'i';
    case U'ò':
    case U'ó':
    case U'ô':
    case U'õ':
        return U'o';
    case U'ù':
    case U'ú':
    case U'û':
        return U'u';
    case U'ñ':
        return U'n';
    case U'ý':
    case U'ÿ':
        return U'y';
    default:
        accented = false;
        return small;
    }
}

struct Weight {
    unsigned primary;
    unsigned char secondary; // 1 for an accent
    unsigned char tertiary;  // 1 for a capital letter
};

Weight computeWeight(char32_t c);

// Weights of the Latin letters and punctuation come from a table built once: sorting the
// item list compares names millions of times.
constexpr char32_t kTableSize = 0x250;

const Weight *weightTable()
{
    static const std::vector<Weight> table = [] {
        std::vector<Weight> t(kTableSize);
        for (char32_t c = 0; c < kTableSize; ++c)
            t[c] = computeWeight(c);
        return t;
    }();
    return table.data();
}

Weight weigh(char32_t c)
{
    return c < kTableSize ? weightTable()[c] : computeWeight(c);
}

Weight computeWeight(char32_t c)
{
    const char32_t small = lower(c);
    bool accented = false;
    const char32_t base = baseLetter(small, accented);
    Weight w{0, static_cast<unsigned char>(accented ? 1 : 0),
             static_cast<unsigned char>(isUpper(c) ? 1 : 0)};
    for (unsigned k = 0; k < sizeof kAlphabet / sizeof kAlphabet[0]; ++k) {
        if (kAlphabet[k] == base) {
            w.primary = 0x30000 + k;
            return w;
        }
    }
    if (c == U' ' || c == U'\t' || c == 0xA0 || c == U'\r' || c == U'\n')
        w.primary = 0x100;
    else if (c >= U'0' && c <= U'9')
        w.primary = 0x20000 + (c - U'0');
    else if (isLetter(c))
        w.primary = 0x40000 + small; // other letters, after the Latin ones
    else
        w.primary = 0x1000 + c; // punctuation and symbols
    return w;
}

// One base-letter weight in a prefix-free code whose byte order is the weights' order:
// the first byte names a stretch of weights (in their order), the rest is the weight's
// place in it. The letters, digits and the blank, nearly every character of a name, take
// one byte.
void appendPrimary(std::string &out, unsigned weight)
{
    auto bytes = [&out](unsigned char lead, unsigned value, int count) {
        out += static_cast<char>(lead);
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    };
    if (weight <= 0x100)
        out += '\x01'; // blanks
    else if (weight < 0x1100)
        bytes(0x02, weight, 2); // punctuation of the first 256 characters
    else if (weight < 0x20000)
        bytes(0x03, weight, 3);
    else if (weight < 0x2000A)
        out += static_cast<char>(0x10 + (weight - 0x20000)); // digits
    else if (weight < 0x30000)
        bytes(0x1A, weight, 3);
    else if (weight < 0x30020)
        out += static_cast<char>(0x20 + (weight - 0x30000)); // the alphabet
    else
        bytes(0x40, weight, 3);
}

// Flags, one per character, packed eight to a byte from the highest bit: equal counts of
// characters compare as the flags do.
void appendFlags(std::string &out, const std::vector<bool> &flags)
{
    for (size_t i = 0; i < flags.size(); i += 8) {
        unsigned char byte = 0;
        for (size_t k = 0; k < 8 && i + k < flags.size(); ++k)
            if (flags[i + k])
                byte |= static_cast<unsigned char>(0x80 >> k);
        out += static_cast<char>(byte);
    }
}

} // namespace

std::string sortKey(std::string_view utf8)
{
    std::string key;
    key.reserve(utf8.size() + 8);
    thread_local std::vector<bool> accents, capitals;
    accents.clear();
    capitals.clear();
    for (size_t i = 0; i < utf8.size();) {
        const Weight w = weigh(next(utf8, i));
        appendPrimary(key, w.primary);
        accents.push_back(w.secondary != 0);
        capitals.push_back(w.tertiary != 0);
    }
    key += '\0'; // below every weight: a shorter text first
    appendFlags(key, accents);
    appendFlags(key, capitals);
    return key;
}

std::string primaryKey(std::string_view utf8)
{
    std::string key;
    key.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        appendPrimary(key, weigh(next(utf8, i)).primary);
    return key;
}

void appendFolded(std::string &out, std::string_view utf8)
{
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80 && byte != 'I') {
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            ++i;
            continue;
        }
        append(out, lower(next(utf8, i)));
    }
}

void appendFolded(std::string &out, const char16_t *text, size_t length)
{
    // Written through a pointer into room for the longest result (three bytes a unit):
    // the item list folds millions of letters at start-up.
    const size_t start = out.size();
    out.resize(start + 3 * length);
    char *to = out.data() + start;
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80 && unit != u'I') {
            *to++ = static_cast<char>(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
            continue;
        }
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            cp = kInvalid;
        }
        std::string bytes;
        append(bytes, lower(cp));
        to = std::copy(bytes.begin(), bytes.end(), to);
    }
    out.resize(static_cast<size_t>(to - out.data()));
}

std::string fold(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size())
        append(out, lower(next(utf8, i)));
    return out;
}

namespace
{

int compareLevels(std::string_view a, std::string_view b, int levels)
{
    // A pass over the whole text per level: base letters, then accents, then case.
    for (int level = 0; level < levels; ++level) {
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            const Weight wa = weigh(next(a, i));
            const Weight wb = weigh(next(b, j));
            const unsigned va = level == 0 ? wa.primary : level == 1 ? wa.secondary : wa.tertiary;
            const unsigned vb = level == 0 ? wb.primary : level == 1 ? wb.secondary : wb.tertiary;
            if (va != vb)
                return va < vb ? -1 : 1;
        }
        if (level == 0 && (i < a.size() || j < b.size()))
            return i < a.size() ? 1 : -1;
    }
    if (levels < 3)
        return 0;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

} // namespace

int compare(std::string_view a, std::string_view b)
{
    return compareLevels(a, b, 3);
}

int comparePrimary(std::string_view a, std::string_view b)
{
    return compareLevels(a, b, 1);
}

namespace
{

// The common search, a plain beginning followed by "*": compared as it is decoded, so a
// name that differs in its first letter costs one letter.
bool matchesPrefix(std::string_view text, std::string_view prefix)
{
    size_t ti = 0, pi = 0;
    while (pi < prefix.size()) {
        if (ti >= text.size())
            return false;
        if (lower(next(text, ti)) != lower(next(prefix, pi)))
            return false;
    }
    return true;
}

} // namespace

bool matchesPattern(std::string_view text, std::string_view pattern)
{
    const size_t firstStar = pattern.find('*');
    if (firstStar != std::string_view::npos &&
        pattern.find_first_not_of('*', firstStar) == std::string_view::npos)
        return matchesPrefix(text, pattern.substr(0, firstStar));

    // Called once per row while searching: keep the buffers between calls.
    thread_local std::vector<char32_t> t, p;
    t.clear();
    p.clear();
    for (size_t i = 0; i < text.size();)
        t.push_back(lower(next(text, i)));
    for (size_t i = 0; i < pattern.size();)
        p.push_back(lower(next(pattern, i)));

    // Greedy glob with backtracking to the last star: linear in practice.
    size_t ti = 0, pi = 0, starP = std::string::npos, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == U'*') {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (starP != std::string::npos) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

} // namespace TurkishText

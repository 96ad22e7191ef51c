/*
 * Finds every place where a needle occurs in UTF-8 text and gives each as a line, a 16-bit column
 * and a length. The search goes in stages: a fast scan stops at bytes that could begin a match,
 * the characters from there are decoded and compared one by one, and only a real match has its
 * place counted. The needle and the text pass through the same folding, so the two compare as
 * plain numbers. Matches come out in ascending order of their start, which both the place counting
 * and the stepping from match to match rely on.
 */
#include "views/find/text_search.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "views/text_view/text_offsets.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace views {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The bytes searched between two looks at the cancel flag.
constexpr std::size_t kCancelCheckBytes = 1 << 20;

// One character of UTF-8 at `p`, which moves past it; a byte that does not
// begin a well-formed character is one U+FFFD.
char32_t decode(const unsigned char*& p, const unsigned char* end) {
    const unsigned lead = *p;
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    int follow = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        follow = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        follow = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        follow = 3, c = lead & 0x07, least = 0x10000;
    } else {
        ++p;
        return kReplacement;
    }
    // The lead and its `follow` bytes must all lie before `end`; this check keeps the loop below
    // from reading past it.
    if (end - p <= follow) {
        ++p;
        return kReplacement;
    }
    for (int i = 1; i <= follow; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return kReplacement;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms, values past Unicode's end and surrogates. C0 80 decodes to 0, below
    // the least value 0x80 for two bytes, so it is not taken for a null character.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++p;
        return kReplacement;
    }
    p += follow + 1;
    return c;
}

// The first byte of the character's UTF-8 form. The Kelvin sign, U+212A, takes three bytes: 0xE0 |
// (0x212A >> 12) is 0xE2.
unsigned char leadByteOf(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c < 0x800) return static_cast<unsigned char>(0xC0 | (c >> 6));
    if (c < 0x10000) return static_cast<unsigned char>(0xE0 | (c >> 12));
    return static_cast<unsigned char>(0xF0 | (c >> 18));
}

// Compares characters as the query asks: folded, unless case matters.
class Folding {
public:
    // Folds ASCII once into a table, so that the commonest characters cost a lookup and not a call
    // into Qt.
    explicit Folding(bool matchCase) : matchCase_(matchCase) {
        for (char32_t c = 0; c < 0x80; ++c) ascii_[c] = matchCase ? c : QChar::toCaseFolded(c);
    }
    char32_t operator()(char32_t c) const {
        if (c < 0x80) return ascii_[c];
        return matchCase_ ? c : QChar::toCaseFolded(c);
    }
    bool matchCase() const { return matchCase_; }

private:
    bool matchCase_;
    std::array<char32_t, 0x80> ascii_{};
};

// The bytes a match may begin with: those that begin a character folding
// to the needle's first one (for "k": k, K and the Kelvin sign's lead).
std::vector<unsigned char> leadBytesFor(char32_t first, const Folding& fold) {
    std::array<bool, 256> lead{};
    if (fold.matchCase()) {
        lead[leadByteOf(first)] = true;
    } else {
        // Qt offers no way back from a folded character to those that fold to it, so every code
        // point is tried, once per search. Surrogates are skipped, having no UTF-8 form.
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c == 0xD800) c = 0xE000;
            if (fold(c) == first) lead[leadByteOf(c)] = true;
        }
    }
    if (first == kReplacement) {
        // A byte that begins no character shows as U+FFFD.
        for (unsigned b = 0x80; b < 0xC2; ++b) lead[b] = true;
        for (unsigned b = 0xF5; b < 0x100; ++b) lead[b] = true;
    }
    std::vector<unsigned char> bytes;
    for (unsigned b = 0; b < 256; ++b) {
        if (lead[b]) bytes.push_back(static_cast<unsigned char>(b));
    }
    return bytes;
}

// Finds the next byte from `from` that is one of `leads`, or `end`.
class LeadScanner {
public:
    explicit LeadScanner(std::vector<unsigned char> leads) : leads_(std::move(leads)) {
        for (unsigned char b : leads_) table_[b] = true;
    }

    const unsigned char* next(const unsigned char* from, const unsigned char* end) const {
#if defined(__SSE2__)
        // Up to four leads are compared sixteen bytes at a time; with more, the table loop below
        // does all the work. There must be at least one lead, as the last one is repeated to fill
        // the spare places.
        if (leads_.size() <= 4) {
            __m128i wanted[4];
            for (std::size_t i = 0; i < 4; ++i) {
                wanted[i] = _mm_set1_epi8(static_cast<char>(leads_[std::min(i, leads_.size() - 1)]));
            }
            // Loads only whole blocks of sixteen, so nothing past `end` is read; the table loop
            // takes the rest.
            while (end - from >= 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
                const __m128i hit = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(block, wanted[0]), _mm_cmpeq_epi8(block, wanted[1])),
                    _mm_or_si128(_mm_cmpeq_epi8(block, wanted[2]), _mm_cmpeq_epi8(block, wanted[3])));
                const int mask = _mm_movemask_epi8(hit);
                // Bit i of the mask stands for byte i, so the lowest set bit is the earliest hit:
                // 0b101000 gives from + 3.
                if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
                from += 16;
            }
        }
#endif
        while (from < end && !table_[*from]) ++from;
        return from;
    }

private:
    std::vector<unsigned char> leads_;
    std::array<bool, 256> table_{};
};

// Whether the needle matches at `at`; if so, where the match ends.
const unsigned char* matchAt(const unsigned char* at, const unsigned char* end, const std::vector<char32_t>& needle,
                             const Folding& fold) {
    const unsigned char* p = at;
    for (char32_t wanted : needle) {
        // Stopping at a line feed keeps a match within one line, and the check against `end` is
        // what decode() needs before it reads.
        if (p >= end || *p == '\n') return nullptr;
        if (fold(decode(p, end)) != wanted) return nullptr;
    }
    return p;
}

// Turns byte places in one part into lines and 16-bit columns. Matches come
// in order, so the line and the column counted so far go forward only.
class PlaceCounter {
public:
    PlaceCounter(const LineText& text, int firstLine) : text_(text), firstLine_(firstLine) {}

    TextMatch matchOf(std::size_t from, std::size_t to) {
        const std::string_view bytes = text_.bytes();
        // The line breaks between the place counted last and this one.
        const char* const end = bytes.data() + from;
        for (const char* at = bytes.data() + countedTo_;;) {
            const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            if (found == nullptr) break;
            at = static_cast<const char*>(found) + 1;
            ++line_;
            countedTo_ = static_cast<std::size_t>(at - bytes.data());
            column_ = 0;
        }
        column_ += utf16LengthOf(bytes.substr(countedTo_, from - countedTo_));
        // Counted up to the match's start and not its end, as the next match may overlap this one.
        countedTo_ = from;
        const auto length = utf16LengthOf(bytes.substr(from, to - from));
        return TextMatch{firstLine_ + line_, static_cast<int>(column_), static_cast<int>(length)};
    }

private:
    const LineText& text_;
    int firstLine_;
    int line_ = 0;
    std::size_t countedTo_ = 0;
    qsizetype column_ = 0;
};

}  // namespace

std::optional<std::vector<TextMatch>> findMatches(const std::vector<LineText>& parts, const SearchQuery& query,
                                                  const std::atomic<bool>& cancelled) {
    std::vector<TextMatch> matches;
    // No match rather than no result, and it must come before needle.front() below, which needs a
    // character.
    if (query.needle.isEmpty()) return matches;
    const Folding fold(query.matchCase);
    std::vector<char32_t> needle;
    for (char32_t c : query.needle.toUcs4()) needle.push_back(fold(c));
    const LeadScanner scanner(leadBytesFor(needle.front(), fold));

    int firstLine = 0;
    for (const LineText& part : parts) {
        const std::string_view bytes = part.bytes();
        const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* end = begin + bytes.size();
        PlaceCounter places(part, firstLine);
        for (const unsigned char* block = begin; block < end;) {
            // Relaxed order is enough: the flag guards no other data, and a late look costs one
            // more block at most. The matches found so far are dropped, so a caller can tell a
            // stopped search from one that found nothing.
            if (cancelled.load(std::memory_order_relaxed)) return std::nullopt;
            const unsigned char* blockEnd = end - block > static_cast<std::ptrdiff_t>(kCancelCheckBytes)
                                                ? block + kCancelCheckBytes
                                                : end;
            for (const unsigned char* at = scanner.next(block, blockEnd); at < blockEnd;
                 at = scanner.next(at + 1, blockEnd)) {
                // Given the part's end, not the block's, so a match may run on into the next
                // block. It cannot run into the next part.
                if (const unsigned char* matchEnd = matchAt(at, end, needle, fold)) {
                    matches.push_back(places.matchOf(static_cast<std::size_t>(at - begin),
                                                     static_cast<std::size_t>(matchEnd - begin)));
                }
            }
            block = blockEnd;
        }
        firstLine += part.lineCount();
    }
    return matches;
}

// Needs the matches in order of their start, for the binary search. Forward takes a match that
// starts right at `from`, backward only one before it. With starts 0:2, 0:5 and 3:0, going from
// 0:5 gives index 1 forward and 0 backward; from 3:1 forward goes round to 0, and from 0:2
// backward to 2.
int matchFrom(const std::vector<TextMatch>& matches, TextPoint from, bool forward) {
    if (matches.empty()) return -1;
    const auto after = std::lower_bound(matches.begin(), matches.end(), from,
                                        [](const TextMatch& m, TextPoint p) { return m.start() < p; });
    if (forward) return after == matches.end() ? 0 : static_cast<int>(after - matches.begin());
    return after == matches.begin() ? static_cast<int>(matches.size()) - 1
                                    : static_cast<int>(after - matches.begin()) - 1;
}

}  // namespace views

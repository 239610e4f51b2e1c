#include "tagreader.h"

#include "filebytes.h"

#include "../rx/numbertext.h"
#include "../rx/utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hostdxf {

namespace {
// Several scans below look at eight bytes at once, in one word.
constexpr std::size_t kWord = sizeof(std::uint64_t);
constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
static_assert(std::endian::native == std::endian::little, "the first byte in memory is the lowest of a word");

// Flags (the high bit of a byte) the bytes of `low` that lie in [lo, hi]; every byte of
// `low` is below 0x80, so that no sum carries into the next byte.
constexpr std::uint64_t rangeFlags(std::uint64_t low, unsigned lo, unsigned hi) {
    return (low + kOnes * (0x80 - lo)) & ~(low + kOnes * (0x7F - hi)) & kHighs;
}

constexpr ValueKind kindOfCode(int code) {
    if (code >= 10 && code <= 59) return ValueKind::Real;
    if (code >= 60 && code <= 99) return ValueKind::Integer;
    if (code == 105) return ValueKind::Handle;
    if (code >= 110 && code <= 149) return ValueKind::Real;
    if (code >= 160 && code <= 179) return ValueKind::Integer;
    if (code >= 210 && code <= 239) return ValueKind::Real;
    if (code >= 270 && code <= 299) return ValueKind::Integer;
    if (code >= 310 && code <= 319) return ValueKind::Binary;
    if (code >= 320 && code <= 369) return ValueKind::Handle;
    if (code >= 370 && code <= 389) return ValueKind::Integer;
    if (code >= 390 && code <= 399) return ValueKind::Handle;
    if (code >= 400 && code <= 409) return ValueKind::Integer;
    if (code >= 420 && code <= 429) return ValueKind::Integer;
    if (code >= 440 && code <= 459) return ValueKind::Integer;
    if (code >= 460 && code <= 469) return ValueKind::Real;
    if (code == 480 || code == 481) return ValueKind::Handle;
    if (code == 1004) return ValueKind::Binary;
    if (code == 1005) return ValueKind::Handle;
    if (code >= 1010 && code <= 1059) return ValueKind::Real;
    if (code >= 1060 && code <= 1071) return ValueKind::Integer;
    return ValueKind::Text;
}

constexpr int kFirstCode = -5, kLastCode = 1071;

// The kind of every code, worked out once: the tag reader asks for each group.
constexpr auto kKinds = [] {
    std::array<ValueKind, kLastCode - kFirstCode + 1> kinds{};
    for (int code = kFirstCode; code <= kLastCode; ++code) kinds[static_cast<std::size_t>(code - kFirstCode)] = kindOfCode(code);
    return kinds;
}();

// Group codes are small integers padded with spaces; parsed by hand, as this runs for
// every group of the file.
bool parseGroupCode(std::string_view s, int& code) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    const bool negative = i < n && s[i] == '-';
    if (negative) ++i;
    const std::size_t firstDigit = i;
    while (i + 1 < n && s[i] == '0' && s[i + 1] >= '0' && s[i + 1] <= '9') ++i;
    int value = 0;
    const std::size_t digitsFrom = i;
    while (i < n && s[i] >= '0' && s[i] <= '9' && i - digitsFrom < 5) value = value * 10 + (s[i++] - '0');
    if (i == firstDigit) return false;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i != n) return false;
    code = negative ? -value : value;
    return code >= kFirstCode && code <= kLastCode;
}
}  // namespace

ValueKind valueKind(int code) {
    return code < kFirstCode || code > kLastCode ? ValueKind::Text : kKinds[static_cast<std::size_t>(code - kFirstCode)];
}

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

bool parseReal(std::string_view text, double& value) { return hostrx::parseNumber(text, value); }

bool parseInteger(std::string_view text, long long& value) {
    if (hostrx::parseInteger(text, value)) return true;
    // Some writers put reals where integers belong ("1.0"); accept a whole number that
    // fits (2^63 bounds the range, and converting a double outside it is undefined).
    double d = 0.0;
    constexpr double limit = 9223372036854775808.0;
    if (parseReal(text, d) && d >= -limit && d < limit && d == std::trunc(d)) {
        value = static_cast<long long>(d);
        return true;
    }
    return false;
}

namespace {
// The four bytes that eight hexadecimal digits spell, worked out a word at a time; false
// (four untouched) when any of them is no such digit, which the caller then finds.
bool hexWord(const char* digits, std::uint32_t& four) {
    std::uint64_t w = 0;
    std::memcpy(&w, digits, sizeof w);
    const std::uint64_t low = w & ~kHighs;
    const std::uint64_t digit = rangeFlags(low, '0', '9'), letter = rangeFlags(low | kOnes * 0x20, 'a', 'f');
    if (((digit | letter) & ~w) != kHighs) return false;
    // '0'-'9' keep their low four bits; 'A'-'F' and 'a'-'f' (bit 6 set) add nine to theirs.
    const std::uint64_t nibbles = (w & kOnes * 0x0F) + ((w >> 6) & kOnes) * 9;
    // Each even byte takes its nibble as the high half and the next byte's as the low.
    std::uint64_t packed = ((nibbles << 4) | (nibbles >> 8)) & 0x00FF00FF00FF00FFULL;
    packed = (packed | (packed >> 8)) & 0x0000FFFF0000FFFFULL;
    packed = (packed | (packed >> 16)) & 0x00000000FFFFFFFFULL;
    four = static_cast<std::uint32_t>(packed);
    return true;
}

#if defined(__SSE2__)
// The eight bytes that sixteen hexadecimal digits spell, in one vector; false (eight
// untouched) when any of them is no such digit.
bool hexSixteen(const char* digits, std::uint64_t& eight) {
    __m128i c;
    std::memcpy(&c, digits, sizeof c);  // an unaligned load
    const __m128i folded = _mm_or_si128(c, _mm_set1_epi8(0x20));
    // Signed comparisons: a byte from 0x80 up is below every digit and letter.
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1)));
    const __m128i letter =
        _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(folded, _mm_set1_epi8('f' + 1)));
    if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF) return false;
    const __m128i nibbles = _mm_add_epi8(_mm_and_si128(c, _mm_set1_epi8(0x0F)), _mm_and_si128(letter, _mm_set1_epi8(9)));
    // Each pair of digits, the first in the low byte of its 16-bit lane, makes one byte.
    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4), _mm_srli_epi16(nibbles, 8));
    eight = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
    return true;
}
#endif
}  // namespace

bool appendHexBytes(std::string_view hex, std::vector<std::uint8_t>& bytes) {
    // Preview icons run to megabytes in a library drawing: a table, not a chain of tests.
    static constexpr auto nibbles = [] {
        std::array<std::int8_t, 256> table{};
        table.fill(-1);
        for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
        return table;
    }();
    const std::size_t first = bytes.size();
    bytes.resize(first + hex.size() / 2);
    std::size_t i = 0;
#if defined(__SSE2__)
    for (std::uint64_t eight = 0; i + 16 <= hex.size() && hexSixteen(hex.data() + i, eight); i += 16)
        std::memcpy(bytes.data() + first + i / 2, &eight, sizeof eight);
#endif
    for (std::uint32_t four = 0; i + 8 <= hex.size() && hexWord(hex.data() + i, four); i += 8)
        std::memcpy(bytes.data() + first + i / 2, &four, sizeof four);
    for (; i + 1 < hex.size(); i += 2) {
        const int hi = nibbles[static_cast<unsigned char>(hex[i])], lo = nibbles[static_cast<unsigned char>(hex[i + 1])];
        if (hi < 0 || lo < 0) {
            bytes.resize(first + i / 2);
            return false;
        }
        bytes[first + i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return hex.size() % 2 == 0;
}

TagReader::TagReader(std::string_view data, std::size_t firstLine) : m_data(data), m_line(firstLine - 1) {
    // A byte-order mark is not part of the first group code.
    if (m_data.starts_with("\xEF\xBB\xBF")) m_pos = 3;
}

void TagReader::setCodePage(std::string_view page, bool decodeEscapes) {
    m_decoder = std::make_unique<CodePageDecoder>(page);
    m_decodeEscapes = decodeEscapes;
}

namespace {
// Offset of the first newline at or after pos, or size. Most lines are short (a group
// code, a number): their first sixteen bytes are looked at eight at a time, where a
// library search would pay its start-up cost per line. A longer line (the hexadecimal
// text of a preview icon, hundreds of bytes) is left to the library's wider search.
std::size_t findNewline(const char* data, std::size_t pos, std::size_t size) {
    constexpr int kShortWords = 2;
    for (int w = 0; w < kShortWords && pos + sizeof(std::uint64_t) <= size; ++w) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + pos, sizeof word);
        const std::uint64_t x = word ^ (kOnes * '\n');
        // Flags each zero byte of x; the lowest flag is always a true one.
        const std::uint64_t zeros = (x - kOnes) & ~x & kHighs;
        if (zeros) return pos + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
        pos += sizeof word;
    }
    if (pos >= size) return size;
    const void* found = std::memchr(data + pos, '\n', size - pos);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
}
}  // namespace

// readLine and quickCodeLine run for every group: inlined into read(), they cost no call.
[[gnu::always_inline]] inline bool TagReader::readLine(std::string_view& line) {
    const std::size_t size = m_data.size();
    if (m_pos >= size) return false;
    const char* base = m_data.data();
    const std::size_t end = findNewline(base, m_pos, size);
    std::size_t stop = end;
    if (stop > m_pos && base[stop - 1] == '\r') --stop;
    line = std::string_view(base + m_pos, stop - m_pos);
    m_pos = end < size ? end + 1 : size;
    ++m_line;
    return true;
}

namespace {
// A NUL would end the text early once it is a string of the database, so that what is
// saved differs from what was read (a name read as "\0X" saves as ""); it counts as a
// character that is not valid in the encoding.
bool replaceNul(std::string& text) {
    bool any = false;
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
        text.replace(at, 1, "\xEF\xBF\xBD");
        any = true;
    }
    return any;
}
}  // namespace

namespace {
// Whether every byte is ASCII and none is NUL, eight at a time: nearly all text of a
// drawing is, and it is then taken as it stands, whatever the encoding.
bool plainAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & kHighs) != 0 || ((word - kOnes) & ~word & kHighs) != 0) return false;
    }
    for (; i < text.size(); ++i)
        if (text[i] == '\0' || static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}
}  // namespace

std::string_view TagReader::decodeText(std::string_view raw) {
    if (plainAscii(raw) && !(m_decoder && m_decodeEscapes && hasUnicodeEscape(raw))) return raw;
    const bool hasNul = raw.find('\0') != std::string_view::npos;
    std::string out;
    if (m_decoder) {
        if (!m_decoder->decode(raw, out)) m_invalidText = true;
        if (m_decodeEscapes && hasUnicodeEscape(out)) out = decodeUnicodeEscapes(out);
    } else {
        if (!hasNul && hostrx::isValidUtf8(raw)) return raw;
        if (!hostrx::isValidUtf8(raw)) m_invalidText = true;
        out = hostrx::repairUtf8(raw);
    }
    if (replaceNul(out)) m_invalidText = true;
    return m_storage.emplace_back(std::move(out));
}

namespace {
// Flags (the high bit of a byte) the bytes of w that equal c, every one of them exactly.
std::uint64_t byteFlags(std::uint64_t w, char c) {
    const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
    const std::uint64_t nonZero = (((x & ~kHighs) + ~kHighs) | x) & kHighs;
    return ~nonZero & kHighs;
}

// Flags the bytes of w that are not decimal digits.
std::uint64_t nonDigitFlags(std::uint64_t w) { return ~(rangeFlags(w & ~kHighs, '0', '9') & ~w) & kHighs; }

// The lowest n bytes of a word.
std::uint64_t bytesOf(std::size_t n) { return n >= kWord ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1; }

// Whether the first `length` bytes of first and second (in this order, up to sixteen)
// have the usual shape of a number: digits with an optional leading minus and, for a
// real, one point with digits on both sides. The number parsers take every such line,
// so a reader that only checks the file need not parse it; anything else (blanks, an
// exponent) is theirs to judge.
bool plainNumberShape(std::uint64_t first, std::uint64_t second, std::size_t length, bool real) {
    if (length == 0 || length > 2 * kWord) return false;
    std::uint64_t oddFirst = nonDigitFlags(first) & bytesOf(length);
    const std::uint64_t oddSecond = length > kWord ? nonDigitFlags(second) & bytesOf(length - kWord) : 0;
    std::size_t digitsFrom = 0;
    if ((first & 0xFF) == '-') {
        oddFirst &= ~std::uint64_t{0x80};
        digitsFrom = 1;
    }
    if (length == digitsFrom) return false;
    if ((oddFirst | oddSecond) == 0) return true;
    if (!real || (oddFirst && oddSecond)) return false;
    const std::uint64_t odd = oddFirst ? oddFirst : oddSecond;
    if (odd & (odd - 1)) return false;
    const int bit = std::countr_zero(odd) - 7;  // the lowest bit of the odd byte
    const std::size_t at = static_cast<std::size_t>(bit / 8) + (oddFirst ? 0 : kWord);
    return (((oddFirst ? first : second) >> bit) & 0xFF) == '.' && at > digitsFrom && at + 1 < length;
}
}  // namespace

// The usual code line, spaces and up to four digits ("  0", " 10", "1001") ending within
// the next eight bytes, taken a word at a time. Anything else is left to the general
// path, which also words the errors.
[[gnu::always_inline]] inline bool TagReader::quickCodeLine(int& code) {
    if (m_pos + kWord > m_data.size()) return false;
    std::uint64_t w = 0;
    std::memcpy(&w, m_data.data() + m_pos, kWord);
    const std::uint64_t newline = byteFlags(w, '\n');
    if (!newline) return false;
    const std::size_t next = static_cast<std::size_t>(std::countr_zero(newline)) / 8 + 1;
    std::size_t end = next - 1;
    if (end > 0 && ((w >> (8 * (end - 1))) & 0xFF) == '\r') --end;
    const std::uint64_t line = bytesOf(end) & kHighs;
    const std::uint64_t digits = ~nonDigitFlags(w) & line;
    if (!digits) return false;
    const std::size_t firstDigit = static_cast<std::size_t>(std::countr_zero(digits)) / 8;
    const std::uint64_t blanks = bytesOf(firstDigit) & kHighs;
    if (end - firstDigit > 4 || digits != (line & ~blanks) || (byteFlags(w, ' ') & blanks) != blanks) return false;
    // The digits' values with the last one in byte 3, then added up in pairs and pairs
    // of pairs: (10 d0 + d1) 100 + (10 d2 + d3).
    const std::uint64_t values = w & (kOnes * 0x0F) & ((digits >> 7) * 0xFF);
    std::uint32_t four = static_cast<std::uint32_t>(end >= 4 ? values >> (8 * (end - 4)) : values << (8 * (4 - end)));
    four = (four * 10 + (four >> 8)) & 0x00FF00FFU;
    four = (four * 100 + (four >> 16)) & 0xFFFFU;
    if (four > kLastCode) return false;
    m_pos += next;
    m_tagLine = ++m_line;
    code = static_cast<int>(four);
    return true;
}

namespace {
// The next line, where it ends within sixteen bytes: its bytes in two words, in order,
// its length without a carriage return before the newline, and the offset past it.
struct ShortLine {
    std::uint64_t first = 0, second = 0;
    std::size_t length = 0, next = 0;
};

bool shortLineAt(const char* at, std::size_t available, ShortLine& line) {
    if (available < 2 * kWord) return false;
    std::memcpy(&line.first, at, kWord);
    std::memcpy(&line.second, at + kWord, kWord);
    std::size_t end = 0;
    if (const std::uint64_t inFirst = byteFlags(line.first, '\n')) {
        end = static_cast<std::size_t>(std::countr_zero(inFirst)) / 8;
    } else if (const std::uint64_t inSecond = byteFlags(line.second, '\n')) {
        end = kWord + static_cast<std::size_t>(std::countr_zero(inSecond)) / 8;
    } else {
        return false;
    }
    line.next = end + 1;
    if (end > 0 && at[end - 1] == '\r') --end;
    line.length = end;
    return true;
}
}  // namespace

[[gnu::always_inline]] inline void TagReader::takeShortLine(std::size_t length, std::size_t next, std::string_view& line) {
    line = std::string_view(m_data.data() + m_pos, length);
    m_pos += next;
    ++m_line;
}

// A line of plain ASCII without NUL that ends within the next sixteen bytes, taken whole:
// the usual text, handle and name; `trimmed`, one that starts and ends with no blank as
// well. False, with nothing taken, for any other line.
[[gnu::always_inline]] inline bool TagReader::quickPlainLine(std::string_view& line, bool trimmed) {
    const char* const at = m_data.data() + m_pos;
    ShortLine l;
    if (!shortLineAt(at, m_data.size() - m_pos, l)) return false;
    const std::uint64_t oddFirst = (l.first | byteFlags(l.first, '\0')) & bytesOf(l.length);
    const std::uint64_t oddSecond = l.length > kWord ? (l.second | byteFlags(l.second, '\0')) & bytesOf(l.length - kWord) : 0;
    if ((oddFirst | oddSecond) & kHighs) return false;  // a byte past ASCII, or a NUL
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (trimmed && l.length > 0 && (blank(at[0]) || blank(at[l.length - 1]))) return false;
    takeShortLine(l.length, l.next, line);
    return true;
}

// A number line of the usual shape (plainNumberShape) that ends within the next sixteen
// bytes, taken whole: for a reader that only checks. False, with nothing taken, for any
// other line.
[[gnu::always_inline]] inline bool TagReader::quickNumberLine(bool real, std::string_view& line) {
    ShortLine l;
    if (!shortLineAt(m_data.data() + m_pos, m_data.size() - m_pos, l) || !plainNumberShape(l.first, l.second, l.length, real))
        return false;
    takeShortLine(l.length, l.next, line);
    return true;
}

namespace {
// Bytes are handed back in steps of this size, this far behind the reader: a step costs
// a call into the system, and a record longer than the distance is rare.
constexpr std::size_t kReleaseStep = std::size_t{4} << 20, kReleaseDistance = std::size_t{1} << 20;
}  // namespace

void TagReader::releaseBehind(const FileBytes& bytes) {
    m_releasing = &bytes;
    m_released = 0;
    m_nextRelease = kReleaseStep + kReleaseDistance;
}

void TagReader::releaseRead() {
    const std::size_t to = m_pos - kReleaseDistance;
    m_releasing->release(m_released, to);
    m_released = to;
    m_nextRelease = m_pos + kReleaseStep;
}

void TagReader::pushBack(const Tag& tag) { m_pushed = Pushed{tag, m_tagLine, m_tagOffset}; }

bool TagReader::next(Tag& tag) { return read<true>(tag); }

bool TagReader::check(Tag& tag) { return read<false>(tag); }

template <bool Convert>
bool TagReader::read(Tag& tag) {
    if (m_pushed) {
        tag = m_pushed->tag;
        m_tagLine = m_pushed->line;
        m_tagOffset = m_pushed->offset;
        m_pushed.reset();
        return true;
    }
    std::string_view valueLine;
    m_tagOffset = m_pos;
    int code = 0;
    if (!quickCodeLine(code)) {
        std::string_view codeLine;
        if (!readLine(codeLine)) return false;
        m_tagLine = m_line;
        if (!parseGroupCode(codeLine, code)) {
            m_error = "line " + std::to_string(m_tagLine) + ": \"" + std::string(codeLine.substr(0, 40)) +
                      "\" is not a group code";
            return false;
        }
    }
    const ValueKind kind = kKinds[static_cast<std::size_t>(code - kFirstCode)];
    const bool number = kind == ValueKind::Real || kind == ValueKind::Integer;
    // A value taken whole by a quick path is as the general path would make it.
    bool taken = false;
    if constexpr (!Convert) taken = number && quickNumberLine(kind == ValueKind::Real, valueLine);
    if (!number && !m_decoder) taken = quickPlainLine(valueLine, kind != ValueKind::Text);
    if (!taken && !readLine(valueLine)) {
        m_error = "line " + std::to_string(m_tagLine) + ": the file ends after group code " + std::to_string(code);
        return false;
    }
    if (m_pos >= m_nextRelease) releaseRead();
    tag.code = code;
    if (taken) {
        tag.value = valueLine;
        return true;
    }
    if (kind == ValueKind::Text) {
        tag.value = decodeText(valueLine);
        return true;
    }
    bool ok = true;
    if (number) {
        // A reader that only checks reads into these, so the tag keeps its values.
        double real = 0.0;
        long long integer = 0;
        double& realTo = Convert ? tag.real : real;
        long long& integerTo = Convert ? tag.integer : integer;
        ok = kind == ValueKind::Real ? parseReal(valueLine, realTo) : parseInteger(valueLine, integerTo);
    }
    if (!ok) {
        m_error = "line " + std::to_string(m_line) + ": \"" + std::string(valueLine.substr(0, 40)) + "\" is not " +
                  (kind == ValueKind::Real ? "a number" : "a whole number") + " (group code " +
                  std::to_string(code) + ")";
        return false;
    }
    tag.value = trim(valueLine);
    if (!number && tag.value.find('\0') != std::string_view::npos) {
        // Handles and binary data are kept as they are where the host does not model
        // them; a NUL in them would make the saved file look binary.
        std::string kept(tag.value);
        replaceNul(kept);
        m_invalidText = true;
        tag.value = m_storage.emplace_back(std::move(kept));
    }
    return true;
}

}  // namespace hostdxf

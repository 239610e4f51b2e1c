/*
 * Moves file names between bytes and wide text without loss. nameText decodes well-formed UTF-8
 * and turns every other byte into one escape character in U+DC80..U+DCFF, and nameBytes reverses
 * this. shownName writes escapes as \xHH for a reader, and storedName does the same for storage.
 * nameFromStored parses the stored form back to bytes and reruns nameText.
 */
#include "pathtext.h"

#include "utf8.h"

namespace hostrx {

namespace {

constexpr wchar_t kFirstByte = 0xDC80;  // the escape of byte 0x80
constexpr wchar_t kLastByte = 0xDCFF;   // ... and of 0xFF

bool isByteEscape(wchar_t c) { return c >= kFirstByte && c <= kLastByte; }
// Example: U+DCE9 gives 0xE9.
unsigned char byteOf(wchar_t c) { return static_cast<unsigned char>(c - kFirstByte + 0x80); }

// The length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
std::size_t sequenceAt(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Maps the lead byte to its sequence length; a continuation byte or an invalid lead byte gives
    // 0 and becomes an escape.
    const std::size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    // Validating just this sequence rejects bad continuations, overlong forms and surrogates. In
    // that case only the lead byte is escaped, and the following bytes are scanned again.
    return isValidUtf8(text.substr(i, len)) ? len : 0;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte written \xHH at stored[i], or -1.
int escapedByteAt(std::string_view stored, std::size_t i) {
    // Needs four characters from i, with a lowercase x; hex digits may be either case.
    if (i + 3 >= stored.size() || stored[i] != '\\' || stored[i + 1] != 'x') return -1;
    const int high = hexDigit(stored[i + 2]), low = hexDigit(stored[i + 3]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void appendHexByte(std::wstring& out, unsigned char b) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    out += L"\\x";
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
}

}  // namespace

std::wstring nameText(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t n = sequenceAt(bytes, i)) {
            out += utf8ToWide(bytes.substr(i, n));
            i += n;
        } else {
            // ASCII always decodes, so this byte is 0x80 or above and the escape stays in range.
            // Latin-1 "caf\xE9" gives "caf" followed by U+DCE9.
            out += static_cast<wchar_t>(kFirstByte + (static_cast<unsigned char>(bytes[i]) - 0x80));
            ++i;
        }
    }
    return out;
}

std::string nameBytes(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // i runs up to size so the last run is flushed: "a", U+DCE9, "b" gives the bytes 'a', 0xE9,
    // 'b'.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isByteEscape(text[i])) continue;
        out += wideToUtf8(text.substr(from, i - from));
        if (i < text.size()) out += static_cast<char>(byteOf(text[i]));
        from = i + 1;
    }
    return out;
}

std::wstring shownName(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        if (isByteEscape(c)) appendHexByte(out, byteOf(c));
        else out += c;
    }
    return out;
}

std::string storedName(std::wstring_view text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t c : text) {
        // The backslash is doubled first, so a name that holds the text "\xE9" is stored as
        // "\\xE9" and does not read back as a byte.
        if (c == L'\\') escaped += L"\\\\";
        else if (isByteEscape(c)) appendHexByte(escaped, byteOf(c));
        else escaped += c;
    }
    return wideToUtf8(escaped);
}

std::wstring nameFromStored(std::string_view stored) {
    std::string bytes;
    bytes.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (const int b = escapedByteAt(stored, i); b >= 0x80) {
            bytes += static_cast<char>(b);
            i += 3;
        } else {
            bytes += stored[i];
        }
    }
    // nameText escapes again the bytes that are not UTF-8, giving back the text storedName started
    // from.
    return nameText(bytes);
}

}  // namespace hostrx

#pragma once

#include <string>
#include <string_view>

// A file name on this system is bytes: most often UTF-8, but a name copied from an older
// system or an archive may hold Latin-1 or any other bytes. The host's text is wide. The
// bytes of a name that are not UTF-8 ride in wide text as U+DC80..U+DCFF, one for each
// byte: lone surrogates, which no well-formed text holds, so that a name goes from bytes
// to text and back unchanged however it is spelled.
namespace hostrx {

std::wstring nameText(std::string_view bytes);
// The inverse of nameText; other text becomes UTF-8 (surrogates outside the byte range
// and values past U+10FFFF as U+FFFD).
std::string nameBytes(std::wstring_view text);

// The name as a person reads it: each byte that is not UTF-8 written as \xE9.
std::wstring shownName(std::wstring_view text);

// The name as UTF-8 text to store (a cache, a history, the settings), read back to the
// same bytes by nameFromStored: a byte that is not UTF-8 is written \xE9 and a backslash
// \\. A stored text holding a backslash before anything else reads as it stands.
std::string storedName(std::wstring_view text);
std::wstring nameFromStored(std::string_view stored);

}  // namespace hostrx

// UTF-8 and UTF-16 conversions for the edges of the library: tools, files, messages and
// toolkits that speak UTF-8. The control itself works in UTF-16 throughout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mkvorn {

/// `text` in UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
/// `text` in UTF-16; every malformed sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view text);

/// Whether `byte` continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
constexpr bool continuesUtf8(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}
/// The characters (code points) of UTF-8 `text`: its bytes that do not continue a sequence.
size_t utf8Length(std::string_view text);
/// Whether `text` is well-formed UTF-8: no stray or missing continuation byte, no overlong form,
/// no surrogate, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

/// UTF-8 `text` as it may be shown on a terminal: every control character (U+0000 to U+001F,
/// U+007F to U+009F) and every character that reorders text (U+200E, U+200F, U+202A to U+202E,
/// U+2066 to U+2069) is written as "\u001b", and each byte that is no part of well-formed UTF-8
/// as "\xff", so that nothing in it can move the cursor, retitle or clear the screen.
std::string printableText(std::string_view text);

}  // namespace mkvorn

#include "mkvorn/host/locale.h"

#include <algorithm>
#include <array>

namespace mkvorn::host {

namespace {

/// A range of characters, both ends included.
struct CharRange {
  char16_t First;
  char16_t Last;
};

// The blanks, punctuation and symbols of ASCII and Latin-1 (no letter, digit, fraction or
// superscript among them), and the spaces and punctuation that number formats use beyond them.
// A digit or a letter would be taken for part of the value, and "#", "?" and "_" mean input
// positions in a mask.
constexpr std::array<CharRange, 23> kSeparatorChars{{
    {0x20, 0x22},      // space ! "
    {0x24, 0x2F},      // $ % & ' ( ) * + , - . /
    {0x3A, 0x3E},      // : ; < = >
    {0x40, 0x40},      // @
    {0x5B, 0x5E},      // [ \ ] ^
    {0x60, 0x60},      // `
    {0x7B, 0x7E},      // { | } ~
    {0xA0, 0xA9},      // no-break space, ¡ ¢ £ ¤ ¥ ¦ § ¨ ©
    {0xAB, 0xB1},      // « ¬ soft hyphen ® ¯ ° ±
    {0xB4, 0xB4},      // ´
    {0xB6, 0xB8},      // ¶ · ¸
    {0xBB, 0xBB},      // »
    {0xBF, 0xBF},      // ¿
    {0xD7, 0xD7},      // ×
    {0xF7, 0xF7},      // ÷
    {0x060C, 0x060C},  // Arabic comma
    {0x066B, 0x066C},  // Arabic decimal and thousands separators
    {0x2000, 0x200A},  // the typographic spaces
    {0x2010, 0x2027},  // dashes, quotation marks, bullets, ellipsis
    {0x202F, 0x205E},  // narrow no-break space, per mille, primes, more punctuation
    {0x205F, 0x205F},  // medium mathematical space
    {0x20A0, 0x20C0},  // currency signs
    {0x3000, 0x3003},  // ideographic space, comma and full stop
}};

}  // namespace

bool isSeparatorChar(char16_t ch) {
  return std::any_of(kSeparatorChars.begin(), kSeparatorChars.end(), [ch](const CharRange& range) {
    return ch >= range.First && ch <= range.Last;
  });
}

}  // namespace mkvorn::host

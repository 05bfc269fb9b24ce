/*
 * Converts text between UTF-16 and UTF-8, counts and checks UTF-8, and escapes it for a terminal.
 * toUtf8 joins each surrogate pair into one code point and writes it as one to four bytes.
 * fromUtf8 decodes by the lead byte's pattern and its continuation bytes, then splits code points
 * above U+FFFF back into pairs. isValidUtf8 and printableText share the stricter sequenceAt, which
 * also refuses overlong forms, surrogates and values past U+10FFFF. printableText escapes a byte
 * that starts no such sequence and moves on by that one byte.
 */
#include "mkvorn/host/utf.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace mkvorn {

std::string toUtf8(std::u16string_view text) {
  std::string out;
  // Each UTF-16 unit yields at least one byte, so ASCII text needs no further growth.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the low half is used up
      // here.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00U);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // A lone surrogate has no UTF-8 form.
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // Only a joined pair reaches the four-byte form, so cp lies in U+10000 to U+10FFFF.
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // A lead byte that fits no pattern (a continuation byte, or 0xF8 and up) keeps extra at 0,
    // which makes valid false below.
    uint32_t cp = 0xFFFD;
    size_t extra = 0;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1FU;
      extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0FU;
      extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07U;
      extra = 3;
    }
    // All continuation bytes must lie inside the text, so a sequence cut off at the end becomes
    // U+FFFD.
    bool valid = (b0 < 0x80 || extra > 0) && i + extra < text.size();
    for (size_t k = 1; valid && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if (!continuesUtf8(text[i + k])) {
        valid = false;
      } else {
        cp = (cp << 6) | (b & 0x3FU);
      }
    }
    if (!valid) {
      out.push_back(u'\uFFFD');
      // Only the lead byte is consumed, so the next byte is tried as a start: "\xE2" then "A"
      // gives U+FFFD and "A".
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else if (cp <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // A four-byte form above U+10FFFF, e.g. F4 90 80 80 (0x110000), has no UTF-16 form.
      out.push_back(u'\uFFFD');
    }
  }
  return out;
}

size_t utf8Length(std::string_view text) {
  // A stray or malformed byte that is no continuation byte counts as one character.
  return static_cast<size_t>(
      std::ranges::count_if(text, [](char ch) { return !continuesUtf8(ch); }));
}

namespace {

// The C0 and C1 controls with DEL, and the bidirectional marks, embeddings, overrides and
// isolates.
bool mustBeEscaped(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

void appendHex(std::string& out, uint32_t value, int digits) {
  constexpr std::string_view kHex = "0123456789abcdef";
  // Writes the lowest `digits` nibbles, most significant first: 0x1B with four digits gives
  // "001b".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out.push_back(kHex[(value >> shift) & 0xFU]);
  }
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point; a
// length of 0 when there is none.
std::pair<size_t, uint32_t> sequenceAt(std::string_view text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) {
    return {1, b0};
  }
  size_t extra = 0;
  uint32_t cp = 0;
  uint32_t smallest = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1FU;
    smallest = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0FU;
    smallest = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07U;
    smallest = 0x10000;
  } else {
    return {0, 0};
  }
  // The text is shorter than the sequence its lead byte announces.
  if (extra >= text.size()) {
    return {0, 0};
  }
  for (size_t k = 1; k <= extra; ++k) {
    if (!continuesUtf8(text[k])) {
      return {0, 0};
    }
    cp = (cp << 6) | (static_cast<unsigned char>(text[k]) & 0x3FU);
  }
  // The smallest value for each length refuses overlong forms: C0 80 decodes to 0, below 0x80.
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {0, 0};
  }
  return {extra + 1, cp};
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    // Each pass removes one whole sequence, so empty text is valid.
    const size_t length = sequenceAt(text).first;
    if (length == 0) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto [length, cp] = sequenceAt(text);
    if (length == 0) {
      out += "\\x";
      // The offending byte shows as two hex digits and only it is skipped, so a following valid
      // character still appears.
      appendHex(out, static_cast<unsigned char>(text[0]), 2);
      text.remove_prefix(1);
      continue;
    }
    if (mustBeEscaped(cp)) {
      out += "\\u";
      appendHex(out, cp, 4);
    } else {
      // Characters that need no escape are copied byte for byte.
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace mkvorn

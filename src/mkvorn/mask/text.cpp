/*
 * Implements the text helpers. left and right clamp the count to the text's length and return
 * views into the caller's text, so the result lives only as long as that text. trim removes U+0020
 * alone. The separator tests read a State's locale separators through SeparatorChars, so a
 * separator whose length is not one matches nothing.
 */
#include "mkvorn/mask/text.h"

#include "mkvorn/mask/state.h"

#include <algorithm>

namespace mkvorn::mask {

std::u16string_view left(std::u16string_view text, int64_t n) {
  if (n <= 0) {
    return {};
  }
  return text.substr(0, static_cast<size_t>(std::min(n, len(text))));
}

std::u16string_view right(std::u16string_view text, int64_t n) {
  if (n <= 0) {
    return {};
  }
  const int64_t count = std::min(n, len(text));
  // With "abcde" and n = 2, count is 2 and the view starts at index 3, giving "de".
  return text.substr(static_cast<size_t>(len(text) - count));
}

std::u16string_view trim(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) {
    return {};
  }
  const size_t last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

std::u16string ReverseString(std::u16string_view text) {
  return {text.rbegin(), text.rend()};
}

namespace {
// Reads the separators anew on each call, once per character in StripSeparators.
bool isSeparator(const State& state, char16_t ch) {
  return SeparatorChars::of(state).isSeparator(ch);
}
}  // namespace

std::u16string StripSeparators(const State& state, std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t ch : text) {
    if (!isSeparator(state, ch)) {
      out.push_back(ch);
    }
  }
  return out;
}

bool IsSeparatorAt(const State& state, std::u16string_view text, int64_t pos) {
  const std::u16string_view ch = charAt(text, pos);
  return !ch.empty() && isSeparator(state, ch[0]);
}

bool IsMaskSeparatorAt(std::u16string_view text, int64_t pos) {
  const std::u16string_view ch = charAt(text, pos);
  // Compares with literal mask characters, not the locale's separators.
  return ch == u"." || ch == u",";
}

}  // namespace mkvorn::mask

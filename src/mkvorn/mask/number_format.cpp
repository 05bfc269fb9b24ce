#include "mask/number_format.h"

#include "mask/state.h"
#include "mask/text.h"

#include <algorithm>
#include <cstddef>

namespace mkvorn::mask {

namespace {

// A separator is one character; a separator of any other length matches nothing.
bool isOneChar(const std::u16string& sep, char16_t ch) {
  return sep.size() == 1 && ch == sep[0];
}

bool isSeparator(const State& state, char16_t ch) {
  return isOneChar(state.DecimalSep, ch) || isOneChar(state.ThousandsSep, ch);
}

}  // namespace

std::u16string FormatNumber(const State& state, std::u16string_view text) {
  // Nothing but blanks is the value zero.
  if (trim(text).empty()) {
    return ReverseString(state.Template);
  }

  // Blanks inside the text are no digits: drop them, unless a blank is one of the separators.
  const bool blankIsSeparator = isSeparator(state, u' ');
  const auto places = static_cast<size_t>(std::max<int16_t>(state.DecimalPlaces, 0));
  std::u16string work;
  work.reserve(text.size() + state.DecimalSep.size() + places);
  for (const char16_t ch : text) {
    if (ch != u' ' || blankIsSeparator) {
      work.push_back(ch);
    }
  }

  // Bring the decimal part to exactly DecimalPlaces characters: surplus is cut, never rounded;
  // a text without a decimal separator is whole units.
  if (places > 0) {
    const size_t found =
        state.DecimalSep.empty() ? std::u16string::npos : work.find(state.DecimalSep);
    size_t decimals = 0;
    size_t sepEnd = 0;  // Characters up to and including the separator's first character.
    if (found == std::u16string::npos) {
      work += state.DecimalSep;
    } else {
      sepEnd = found + 1;
      decimals = work.size() - sepEnd;
    }
    if (found != std::u16string::npos && decimals > places) {
      work.resize(sepEnd + places);
    } else {
      work.append(places - decimals, u'0');
    }
  }

  // The digits from the least significant one on, without separators.
  std::u16string digits;
  digits.reserve(work.size());
  for (auto it = work.rbegin(); it != work.rend(); ++it) {
    if (!isSeparator(state, *it)) {
      digits.push_back(*it);
    }
  }

  // Lay the digits into the mask from its right end; a mask separator is written only when a
  // digit follows it, and digits beyond the mask's left end go on without separators.
  const std::u16string& reversedMask = state.ReversedMask;
  const std::u16string& zeroTemplate = state.Template;
  std::u16string result;
  result.reserve(digits.size() + reversedMask.size() + zeroTemplate.size());
  size_t j = 0;
  for (size_t k = 0; j < digits.size(); ++k) {
    if (k < reversedMask.size() && isSeparator(state, reversedMask[k])) {
      result.push_back(reversedMask[k]);
    } else {
      result.push_back(digits[j]);
      ++j;
    }
  }

  // Complete the left side from the zero display (both are still written backwards).
  while (result.size() < zeroTemplate.size()) {
    result.push_back(zeroTemplate[result.size()]);
  }
  std::reverse(result.begin(), result.end());

  // Drop leading zeros down to the zero display's length, each with a separator right after it.
  // A zero just before the decimal separator stays, so values below one keep their units digit.
  size_t p = 0;
  while (p < result.size() && result[p] == u'0' && result.size() - p > zeroTemplate.size() &&
         !(p + 1 < result.size() && isOneChar(state.DecimalSep, result[p + 1]))) {
    ++p;
    if (p < result.size() && isSeparator(state, result[p])) {
      ++p;
    }
  }
  result.erase(0, p);
  return result;
}

}  // namespace mkvorn::mask

/*
 * Turns a mask state and the box's display into what a screen reader says. inputClassAt sorts each
 * display position into a kind or a literal. enteredData and spokenValue use it to trim the
 * display down to the data entered. spokenFormat words a numeric mask's decimals or a plain
 * entry's length limit; for a character mask it goes through characterFormat, which counts
 * positions by kind and how many are filled.
 */
#include "mkvorn/hosts/box/spoken_field.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mkvorn::box {

namespace {

/// The kinds of input position, in the words a description uses for them.
enum class Kind : uint8_t { Digit, Letter, Any };

// The singular and plural words for a kind, and the character that stands for it in the spoken
// form. kKindWords is indexed by the Kind's value, so its rows must follow the enum's order.
struct KindWords {
  std::u16string_view One;
  std::u16string_view Many;
  char16_t Form;
};

constexpr std::array<KindWords, 3> kKindWords = {{
    {u"digit", u"digits", u'9'},
    {u"letter", u"letters", u'?'},
    {u"character", u"characters", u'X'},
}};

const KindWords& wordsOf(Kind kind) {
  return kKindWords[static_cast<size_t>(kind)];
}

/// The kind of input position `i` of a character mask; none for a literal.
std::optional<Kind> inputKindAt(const mask::State& state, size_t i) {
  switch (inputClassAt(state, i)) {
    case mask::ClassDigit:
      return Kind::Digit;
    case mask::ClassLetter:
      return Kind::Letter;
    case mask::ClassAny:
      return Kind::Any;
    case mask::ClassLiteral:
      break;
  }
  return std::nullopt;
}

bool isCharacterMask(const mask::State& state) {
  // Plain entry has an empty template, and a numeric mask is told apart by NumericMode.
  return !state.NumericMode && !state.Template.empty();
}

void appendNumber(std::u16string& out, int64_t number) {
  const std::string digits = std::to_string(number);
  out.append(digits.begin(), digits.end());
}

/// "8 digits", "1 letter".
void appendCount(std::u16string& out, int64_t count, Kind kind) {
  appendNumber(out, count);
  out.push_back(u' ');
  out.append(count == 1 ? wordsOf(kind).One : wordsOf(kind).Many);
}

std::u16string characterFormat(const mask::State& state, std::u16string_view display) {
  // The kinds in the order they first appear, with their counts.
  std::array<int64_t, kKindWords.size()> counts{};
  std::array<Kind, kKindWords.size()> order{};
  size_t kinds = 0;
  int64_t filled = 0;
  std::u16string form;
  form.reserve(state.Template.size());
  for (size_t i = 0; i < state.Template.size(); ++i) {
    const std::optional<Kind> kind = inputKindAt(state, i);
    if (!kind) {
      form.push_back(state.Template[i]);
      continue;
    }
    form.push_back(wordsOf(*kind).Form);
    if (counts[static_cast<size_t>(*kind)]++ == 0) {
      order[kinds++] = *kind;
    }
    // A display shorter than the template leaves the remaining positions unfilled.
    if (i < display.size() && display[i] != u'_') {
      ++filled;
    }
  }
  if (kinds == 0) {
    return {};
  }
  std::u16string words;
  int64_t total = 0;
  for (size_t k = 0; k < kinds; ++k) {
    if (k > 0) {
      // Three kinds join as "A, B and C", two as "A and B".
      words.append(k + 1 == kinds ? u" and " : u", ");
    }
    const int64_t count = counts[static_cast<size_t>(order[k])];
    appendCount(words, count, order[k]);
    total += count;
  }
  words.append(u", as ");
  words.append(form);
  // A password box must not reveal how much was typed, so the count is left out.
  if (state.PasswordChar.empty()) {
    words.append(u", ");
    appendNumber(words, filled);
    words.append(u" of ");
    appendNumber(words, total);
    words.append(u" entered");
  }
  return words;
}

}  // namespace

mask::MaskClass inputClassAt(const mask::State& state, size_t i) {
  if (state.NumericMode || !mask::isInputPosition(state.Template, state.MappedMask, i)) {
    return mask::ClassLiteral;
  }
  // MaskCharClass takes a 1-based position, hence i + 1.
  return mask::MaskCharClass(state.MappedMask, static_cast<int64_t>(i) + 1);
}

std::u16string enteredData(const mask::State& state, std::u16string_view display) {
  if (!isCharacterMask(state)) {
    return std::u16string(display);
  }
  size_t end = 0;
  // end ends up one past the last filled input position: 10 for 24/__/2025, 0 when nothing is
  // filled.
  for (size_t i = 0; i < display.size(); ++i) {
    if (display[i] != u'_' && inputKindAt(state, i)) {
      end = i + 1;
    }
  }
  std::u16string entered;
  entered.reserve(end);
  for (size_t i = 0; i < end; ++i) {
    // Blanks of empty input positions are dropped and literals kept, so 24/__/2025 gives 24//2025.
    if (display[i] != u'_' || !inputKindAt(state, i)) {
      entered.push_back(display[i]);
    }
  }
  return entered;
}

std::u16string spokenValue(const mask::State& state, std::u16string_view display) {
  if (!state.PasswordChar.empty()) {
    return {};
  }
  return enteredData(state, display);
}

std::u16string spokenFormat(const mask::State& state, std::u16string_view display) {
  if (state.NumericMode) {
    // Zero or negative DecimalPlaces both read as no decimals.
    if (state.DecimalPlaces <= 0) {
      return u"amount without decimals";
    }
    std::u16string words = u"amount with ";
    appendNumber(words, state.DecimalPlaces);
    words.append(state.DecimalPlaces == 1 ? u" decimal" : u" decimals");
    return words;
  }
  if (isCharacterMask(state)) {
    return characterFormat(state, display);
  }
  // Plain entry: a mask of X's limits the length.
  if (state.Mask.empty()) {
    return {};
  }
  std::u16string words = u"up to ";
  // MaxLen is the count, and a count of 1 gives the singular: "up to 1 character".
  appendCount(words, state.MaxLen, Kind::Any);
  return words;
}

}  // namespace mkvorn::box

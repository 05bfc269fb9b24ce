#include "mkvorn/mask/compile.h"

#include "mkvorn/host/error.h"
#include "mkvorn/mask/number_format.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"
#include "mkvorn/mask/value.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace mkvorn::mask {

namespace {

MaskClass classOf(char16_t ch) {
  switch (ch) {
    case u'0':
    case u'#':
      return ClassDigit;
    case u'X':
    case u'x':
      return ClassAny;
    case u'?':
      return ClassLetter;
    default:
      return ClassLiteral;
  }
}

// The length of `mask` without its leading and trailing blanks; the positions that count are
// the first ones of the mask itself, so a leading blank takes part in the tests.
size_t trimmedLength(std::u16string_view mask) {
  return trim(mask).size();
}

// Numeric mode: the reversed mask, the decimal places, the zero display and the capacity.
void compileNumeric(CompiledMask& compiled, const Separators& separators) {
  compiled.ReversedMask = ReverseString(compiled.MappedMask);
  const std::u16string& reversed = compiled.ReversedMask;

  const size_t decimalAt = separators.decimal().size() == 1 ? reversed.find(separators.decimal()[0])
                                                            : std::u16string::npos;
  compiled.DecimalPlaces = decimalAt == std::u16string::npos
                               ? int16_t{0}
                               : toInt16Checked(static_cast<int64_t>(decimalAt));

  // The zero display is the rightmost run of "0" positions, with the "." or "," right after each
  // of them (read from the right). Only the mask's own "." and "," count here, whatever the
  // locale's separators are.
  int64_t d = 1;
  while (charAt(reversed, d) == u"0") {
    ++d;
    if (IsMaskSeparatorAt(reversed, d)) {
      ++d;
    }
  }
  compiled.ZeroDisplay = ReverseString(left(reversed, d - 1));

  // The largest value the mask shows: every position a "9", the mask's "." and "," kept.
  compiled.Capacity.reserve(compiled.MappedMask.size());
  for (const char16_t ch : compiled.MappedMask) {
    compiled.Capacity.push_back(ch == u'.' || ch == u',' ? ch : u'9');
  }
}

// A mask read with its escapes: "\" makes the next character a literal shown as it stands,
// whatever it would mean otherwise ("\." a dot on every locale, "\9" a nine, "\\" a
// backslash); a backslash at the end stands for itself. `Fixed` marks the positions of the
// mapped mask that hold such a literal; it is empty for a mask without escapes.
struct Unescaped {
  std::u16string Mapped;
  std::vector<bool> Fixed;
};

Unescaped mapWithEscapes(const Separators& separators, std::u16string_view mask) {
  if (mask.find(u'\\') == std::u16string_view::npos) {
    return {MapMask(separators, mask), {}};
  }
  Unescaped out;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'\\' && i + 1 < mask.size()) {
      out.Mapped.push_back(mask[++i]);
      out.Fixed.resize(out.Mapped.size(), false);
      out.Fixed.back() = true;
    } else {
      out.Mapped += MapMask(separators, mask.substr(i, 1));
    }
  }
  out.Fixed.resize(out.Mapped.size(), false);
  return out;
}

// Character mode: the display template, when the mask has any position that is not a free one
// (a fixed literal is never free).
void compileCharacter(CompiledMask& compiled, const std::vector<bool>& fixed) {
  if (fixed.empty() && !NeedsTemplate(compiled.MappedMask)) {
    return;
  }
  compiled.DisplayTemplate.reserve(compiled.MappedMask.size());
  for (size_t i = 0; i < compiled.MappedMask.size(); ++i) {
    const char16_t ch = compiled.MappedMask[i];
    const bool literal = (!fixed.empty() && fixed[i]) || classOf(ch) == ClassLiteral;
    compiled.DisplayTemplate.push_back(literal ? ch : u'_');
  }
}

}  // namespace

CompiledMask compileMask(std::u16string_view mask, const Separators& separators) {
  CompiledMask compiled;
  compiled.Mask.assign(mask);
  // Mask positions are 16-bit: a longer mask goes no further, with a message that says so.
  if (mask.size() > static_cast<size_t>(kMaxMaskLength)) {
    throw Error(kErrOverflow, "Overflow: a mask holds at most 32,767 characters, this one " +
                                  std::to_string(mask.size()));
  }
  Unescaped unescaped = mapWithEscapes(separators, mask);
  compiled.MappedMask = std::move(unescaped.Mapped);
  // A fixed literal makes a character mask.
  compiled.NumericMode = unescaped.Fixed.empty() && IsNumericMask(separators, compiled.MappedMask);
  compiled.MaxLen =
      compiled.MappedMask.empty() ? int16_t{255} : toInt16Checked(len(compiled.MappedMask));
  if (compiled.NumericMode) {
    compileNumeric(compiled, separators);
  } else {
    compileCharacter(compiled, unescaped.Fixed);
  }
  return compiled;
}

std::u16string MapMask(const Separators& separators, std::u16string_view mask) {
  std::u16string mapped;
  mapped.reserve(mask.size());
  for (const char16_t ch : mask) {
    switch (ch) {
      case u'Z':
        mapped.push_back(u'#');
        break;
      case u'9':
        mapped.push_back(u'0');
        break;
      case u',':
        mapped += separators.decimal();
        break;
      case u'.':
        mapped += separators.thousands();
        break;
      default:
        mapped.push_back(ch);
        break;
    }
  }
  return mapped;
}

bool IsNumericMask(const Separators& separators, std::u16string_view mask) {
  const size_t n = trimmedLength(mask);
  for (size_t i = 0; i < n; ++i) {
    const char16_t ch = mask[i];
    if (ch != u'0' && ch != u'#' && !separators.isSeparator(ch)) {
      return false;
    }
  }
  return n > 0;
}

MaskClass MaskCharClass(std::u16string_view mask, int64_t pos) {
  const std::u16string_view ch = charAt(mask, pos);
  return ch.empty() ? ClassLiteral : classOf(ch[0]);
}

bool AcceptsKey(std::u16string_view mask, int64_t pos, int16_t KeyAscii) {
  switch (MaskCharClass(mask, pos)) {
    case ClassLiteral:
      return true;
    case ClassDigit:
      return KeyAscii >= 48 && KeyAscii <= 57;
    case ClassLetter:
      return (KeyAscii >= 65 && KeyAscii <= 90) || (KeyAscii >= 97 && KeyAscii <= 122);
    case ClassAny:
      // Negative codes are the double-byte characters of a code page.
      return KeyAscii < 0 || (KeyAscii >= 32 && KeyAscii <= 255 && KeyAscii != 127);
  }
  return false;
}

bool NeedsTemplate(std::u16string_view mask) {
  const size_t n = trimmedLength(mask);
  for (size_t i = 0; i < n; ++i) {
    if (classOf(mask[i]) != ClassAny) {
      return true;
    }
  }
  return false;
}

void writeMask(Control& ctl, std::u16string_view NewMask) {
  ctl.Mask = std::u16string(NewMask);
  CompiledMask compiled = compileMask(NewMask, ctl.separators());

  ctl.NumericMode = compiled.NumericMode;
  // A new mask starts with a fresh display, so no decimal entry is in progress.
  ctl.DecimalEntry = false;
  ctl.MappedMask = std::move(compiled.MappedMask);
  ctl.MaxLen = compiled.MaxLen;
  ctl.txtText.setMaxLength(ctl.MaxLen);
  ctl.txtNumber.setMaxLength(ctl.MaxLen);

  if (ctl.NumericMode) {
    // The reversed mask and the decimal places of the last numeric mask stay while a character
    // mask is in force; nothing reads them then.
    ctl.ReversedMask = std::move(compiled.ReversedMask);
    ctl.DecimalPlaces = compiled.DecimalPlaces;
    const SeparatorChars seps = SeparatorChars::of(ctl);
    const std::u16string_view mapped = ctl.MappedMask;
    const auto integerEnd = static_cast<ptrdiff_t>(seps.integerEnd(mapped));
    ctl.IntegerPlaces =
        toInt16Checked(std::count_if(mapped.begin(), mapped.begin() + integerEnd,
                                     [&seps](char16_t ch) { return !seps.isSeparator(ch); }));
    ctl.Template = ReverseString(compiled.ZeroDisplay);
    ctl.StableDisplays = displaysAreStable(ctl);
    // The box still shows the old display here; an empty box leaves ValMax as it is.
    if (!readText(ctl).empty()) {
      ctl.ValMax = ctl.LocaleService.parseNumber(compiled.Capacity);
      ctl.reportChange(u"ValMax");
    }
  } else {
    ctl.ValMax = 0;
    ctl.reportChange(u"ValMax");
    ctl.ValMin = 0;
    ctl.reportChange(u"ValMin");
    ctl.Template = std::move(compiled.DisplayTemplate);
  }

  showEmptyDisplay(ctl, compiled.NumericMode ? compiled.ZeroDisplay : ctl.Template);

  ctl.txtNumber.setEnabled(ctl.NumericMode);
  ctl.txtNumber.setVisible(ctl.NumericMode);
  ctl.txtText.setEnabled(!ctl.NumericMode);
  ctl.txtText.setVisible(!ctl.NumericMode);
  // The box in use is masked while a numeric mask or a character mask with a template is in
  // force: it pastes and cuts through the key handlers.
  ctl.txtNumber.setMasked(ctl.NumericMode);
  ctl.txtText.setMasked(!ctl.NumericMode && !ctl.Template.empty());

  ctl.UserControl.repaint();
  ctl.reportChange(u"Mask");
}

}  // namespace mkvorn::mask

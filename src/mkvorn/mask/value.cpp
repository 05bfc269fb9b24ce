#include "mkvorn/mask/value.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/mask/compile.h"
#include "mkvorn/mask/number_format.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <utility>

namespace mkvorn::mask {

namespace {

bool isOneChar(const std::u16string& sep, char16_t ch) {
  return sep.size() == 1 && ch == sep[0];
}

// Puts EditBuffer into `box`. The box runs its change handler before returning, and that handler
// may rewrite EditBuffer, so the box is given its own copy.
void showEditBuffer(const Control& ctl, host::EditBox& box) {
  const std::u16string shown = ctl.EditBuffer;
  box.setText(shown);
}

// A raw value (digits only, no more than the mask has digit positions, as checkSetText made
// sure): its last DecimalPlaces digits are the decimals.
void setNumericText(Control& ctl, std::u16string_view sText) {
  const auto isDecimalSep = [&](char16_t ch) { return isOneChar(ctl.DecimalSep, ch); };
  const auto isThousandsSep = [&](char16_t ch) { return isOneChar(ctl.ThousandsSep, ch); };
  std::u16string value(sText);
  const int64_t places = ctl.DecimalPlaces;
  if (places > 0) {
    if (len(value) < places) {
      value.insert(0, static_cast<size_t>(places - len(value)), u'0');
    }
    if (len(value) == places) {
      value.insert(0, ctl.DecimalSep);
      value.insert(0, 1, u'0');
    } else {
      value.insert(static_cast<size_t>(len(value) - places), ctl.DecimalSep);
    }
  }

  const std::u16string& zeroTemplate = ctl.Template;
  if (value.size() < zeroTemplate.size()) {
    // Complete the left side from the zero display: its separators where it has them, "0"
    // elsewhere.
    std::u16string completed = ReverseString(value);
    completed.reserve(zeroTemplate.size());
    for (size_t pos = completed.size(); pos < zeroTemplate.size(); ++pos) {
      const char16_t ch = zeroTemplate[pos];
      completed.push_back(isDecimalSep(ch) || isThousandsSep(ch) ? ch : u'0');
    }
    ctl.EditBuffer = ReverseString(completed);
  } else if (!zeroTemplate.empty()) {
    ctl.EditBuffer = FormatNumber(ctl, value);
  } else {
    ctl.EditBuffer = std::move(value);
  }
  showEditBuffer(ctl, ctl.txtNumber);
}

// A character mask's value in the raw form: its characters fill the input positions from the
// left; a blank or "_" leaves one empty.
std::u16string fromRawForm(const Control& ctl, std::u16string_view raw) {
  std::u16string filled = ctl.Template;
  size_t next = 0;
  for (size_t i = 0; i < filled.size() && next < raw.size(); ++i) {
    if (isInputPosition(ctl.Template, ctl.MappedMask, i)) {
      const char16_t ch = raw[next++];
      filled[i] = ch == u' ' ? u'_' : ch;
    }
  }
  return filled;
}

// Whether `ch` may stand at the 0-based input position `i` of a character mask: a character the
// mask accepts there, or a blank or "_" that leaves it empty.
bool fitsInput(const Control& ctl, size_t i, char16_t ch) {
  if (ch == u'_' || ch == u' ') {
    return true;
  }
  const int64_t pos = static_cast<int64_t>(i) + 1;
  if (MaskCharClass(ctl.MappedMask, pos) == ClassAny) {
    // Any character that text may hold, in the code page or not.
    return host::isTypableChar(ch);
  }
  // Digit and letter positions hold ASCII digits and letters alone.
  return ch < 0x80 && AcceptsKey(ctl.MappedMask, pos, static_cast<int16_t>(ch));
}

// The display form of a character mask: the template's literals where it has them, an input
// position's character elsewhere; possibly shorter than the template.
bool isDisplayForm(const Control& ctl, std::u16string_view value) {
  const std::u16string& tmpl = ctl.Template;
  if (value.size() > tmpl.size()) {
    return false;
  }
  for (size_t i = 0; i < value.size(); ++i) {
    if (isInputPosition(tmpl, ctl.MappedMask, i) ? !fitsInput(ctl, i, value[i])
                                                 : value[i] != tmpl[i]) {
      return false;
    }
  }
  return true;
}

// The raw form of a character mask, GetText's: one character for each input position from the
// left, possibly fewer.
bool isRawForm(const Control& ctl, std::u16string_view value) {
  const std::u16string& tmpl = ctl.Template;
  size_t next = 0;
  for (size_t i = 0; i < tmpl.size() && next < value.size(); ++i) {
    if (isInputPosition(tmpl, ctl.MappedMask, i) && !fitsInput(ctl, i, value[next++])) {
      return false;
    }
  }
  return next == value.size();
}

// An amount in the display form: digits, the locale's thousands separators in the integer part,
// at most one decimal separator, no more integer digits (leading zeros aside) than the mask's
// integer positions and no more decimals than its places.
bool isAmountDisplay(const Control& ctl, std::u16string_view value) {
  const SeparatorChars seps = SeparatorChars::of(ctl);
  size_t integerDigits = 0;
  size_t decimals = 0;
  bool inDecimals = false;
  for (const char16_t ch : value) {
    if (seps.isDecimal(ch) && !inDecimals) {
      inDecimals = true;
    } else if (seps.isSeparator(ch) && !inDecimals) {
      continue;
    } else if (ch < u'0' || ch > u'9') {
      return false;
    } else if (inDecimals) {
      ++decimals;
    } else if (integerDigits > 0 || ch != u'0') {
      ++integerDigits;
    }
  }
  return integerDigits <= static_cast<size_t>(std::max<int16_t>(ctl.IntegerPlaces, 0)) &&
         decimals <= static_cast<size_t>(std::max<int16_t>(ctl.DecimalPlaces, 0));
}

void setMaskedText(Control& ctl, std::u16string_view sText) {
  if (ctl.Template.empty()) {
    ctl.EditBuffer = std::u16string(sText);
  } else if (!isDisplayForm(ctl, sText)) {
    ctl.EditBuffer = fromRawForm(ctl, sText);
  } else {
    // Each input position takes the character at the same position of sText; a blank leaves it
    // unfilled and literal positions keep the template's character.
    std::u16string filled = ctl.Template;
    const size_t count = std::min(sText.size(), filled.size());
    for (size_t i = 0; i < count; ++i) {
      if (isInputPosition(ctl.Template, ctl.MappedMask, i) && sText[i] != u' ') {
        filled[i] = sText[i];
      }
    }
    ctl.EditBuffer = std::move(filled);
  }
  showEditBuffer(ctl, ctl.txtText);
}

}  // namespace

std::u16string readText(const Control& ctl) {
  return std::u16string(trim(ctl.activeBox().text()));
}

void checkText(const Control& ctl, std::u16string_view NewText) {
  const std::u16string_view value = trim(NewText);
  const bool shown = ctl.NumericMode        ? isAmountDisplay(ctl, value)
                     : ctl.Template.empty() ? true
                                            : isDisplayForm(ctl, value) || isRawForm(ctl, value);
  if (!shown) {
    raiseError(kErrInvalidPropertyValue);
  }
}

void checkSetText(const Control& ctl, std::u16string_view sText) {
  bool shown = true;
  if (ctl.NumericMode) {
    const auto positions = static_cast<size_t>(std::max<int16_t>(ctl.IntegerPlaces, 0)) +
                           static_cast<size_t>(std::max<int16_t>(ctl.DecimalPlaces, 0));
    shown = sText.size() <= positions && std::all_of(sText.begin(), sText.end(), [](char16_t ch) {
              return ch >= u'0' && ch <= u'9';
            });
  } else if (!ctl.Template.empty()) {
    shown = isDisplayForm(ctl, sText) || isRawForm(ctl, sText);
  }
  if (!shown) {
    raiseError(kErrInvalidPropertyValue);
  }
}

namespace {

// EditBuffer shown in the active box; the empty text also resets the selection and the caret.
// Reports "Text".
void showText(Control& ctl, bool resetsSelection) {
  showEditBuffer(ctl, ctl.activeBox());
  if (resetsSelection) {
    host::EditBox& box = ctl.activeBox();
    box.setSelLength(0);
    box.setSelStart(0);
    ctl.CaretPos = 0;
  }
  ctl.reportChange(u"Text");
}

}  // namespace

void writeText(Control& ctl, std::u16string_view NewText) {
  checkText(ctl, NewText);
  // NewText may view the control's own strings, which the writes below replace.
  const bool resetsSelection = NewText.empty();
  const std::u16string_view value = trim(NewText);
  if (ctl.NumericMode) {
    ctl.EditBuffer = FormatNumber(ctl, value);
  } else if (!ctl.Template.empty() && !isDisplayForm(ctl, value)) {
    ctl.EditBuffer = fromRawForm(ctl, value);
  } else {
    ctl.EditBuffer = std::u16string(value);
  }
  showText(ctl, resetsSelection);
}

void showEmptyDisplay(Control& ctl, std::u16string_view display) {
  const bool resetsSelection = display.empty();
  ctl.EditBuffer = std::u16string(display);
  showText(ctl, resetsSelection);
}

std::u16string GetText(const Control& ctl) {
  if (ctl.NumericMode) {
    // Every digit of the display, also of one written longer than the mask.
    return StripSeparators(ctl, ctl.txtNumber.text());
  }
  std::u16string shown = ctl.txtText.text();
  if (ctl.Template.empty()) {
    return shown;
  }
  std::u16string raw;
  raw.reserve(ctl.Template.size());
  const size_t count = std::min(shown.size(), ctl.Template.size());
  for (size_t i = 0; i < count; ++i) {
    if (isInputPosition(ctl.Template, ctl.MappedMask, i)) {
      raw.push_back(shown[i] == u'_' ? u' ' : shown[i]);
    }
  }
  return raw;
}

void SetText(Control& ctl, std::u16string_view sText) {
  checkSetText(ctl, sText);
  if (ctl.NumericMode) {
    setNumericText(ctl, sText);
  } else {
    setMaskedText(ctl, sText);
  }
}

std::optional<double> numericValue(const Control& ctl) {
  if (!ctl.NumericMode) {
    return std::nullopt;
  }
  std::string digits;
  for (const char16_t ch : GetText(ctl)) {
    if (ch >= u'0' && ch <= u'9') {
      digits.push_back(static_cast<char>(ch));
    }
  }
  const auto places = static_cast<size_t>(std::max<int16_t>(ctl.DecimalPlaces, 0));
  if (digits.size() <= places) {
    digits.insert(0, places + 1 - digits.size(), '0');
  }
  digits.insert(digits.size() - places, 1, '.');
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

namespace {

// `digits` (a run of decimal digits) plus one in its last place; "99" gives "100".
void incrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

void writeNumericValue(Control& ctl, double value) {
  if (!ctl.NumericMode || !std::isfinite(value) || value < 0) {
    raiseError(kErrInvalidPropertyValue);
  }
  // The shortest decimal text that reads back as `value`, rounded as it is written: 2.675 to two
  // places is 2.68, as a person rounds the number they see.
  std::array<char, 400> buffer{};
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  const std::string_view text(buffer.data(), static_cast<size_t>(written.ptr - buffer.data()));
  const size_t point = text.find('.');
  std::string integer(text.substr(0, point));
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  const auto places = static_cast<size_t>(std::max<int16_t>(ctl.DecimalPlaces, 0));
  std::string digits = integer + std::string(fraction.substr(0, places));
  digits.append(places - std::min(places, fraction.size()), '0');
  if (fraction.size() > places && fraction[places] >= '5') {
    incrementDigits(digits);
  }
  const size_t firstSignificant = std::min(digits.find_first_not_of('0'), digits.size());
  const size_t integerDigits =
      digits.size() - places > firstSignificant ? digits.size() - places - firstSignificant : 0;
  if (integerDigits > static_cast<size_t>(std::max<int16_t>(ctl.IntegerPlaces, 0))) {
    raiseError(kErrInvalidPropertyValue);
  }
  std::u16string raw(digits.begin(), digits.end());
  SetText(ctl, raw);
}

Validity validity(const Control& ctl) {
  if (!isComplete(ctl)) {
    return Validity::Incomplete;
  }
  // ValMin and ValMax both 0, as a new control has them, set no range.
  const bool ranged = ctl.ValMin <= ctl.ValMax && (ctl.ValMin != 0 || ctl.ValMax != 0);
  if (ctl.NumericMode && ranged) {
    const double value = numericValue(ctl).value_or(0);
    if (value < ctl.ValMin) {
      return Validity::BelowMinimum;
    }
    if (value > ctl.ValMax) {
      return Validity::AboveMaximum;
    }
  }
  return Validity::Valid;
}

bool isValid(const Control& ctl) {
  return validity(ctl) == Validity::Valid;
}

bool isComplete(const Control& ctl) {
  if (ctl.NumericMode || ctl.Template.empty()) {
    return true;
  }
  const std::u16string shown = ctl.txtText.text();
  for (size_t i = 0; i < ctl.Template.size(); ++i) {
    if (isInputPosition(ctl.Template, ctl.MappedMask, i) &&
        (i >= shown.size() || shown[i] == u'_')) {
      return false;
    }
  }
  return true;
}

}  // namespace mkvorn::mask

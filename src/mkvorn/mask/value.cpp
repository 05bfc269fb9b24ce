#include "mkvorn/mask/value.h"

#include "mkvorn/host/error.h"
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

// A numeric value in display form: its thousands separators go, and its integer part keeps no
// more digits than the mask has in front of its decimal part. The decimal part is aligned with
// the mask's by FormatNumber, which also cuts surplus decimals.
std::u16string displayFormValue(const Control& ctl, std::u16string_view value, size_t decimalAt,
                                int64_t digitPositions) {
  const int64_t integerRoom = std::max<int64_t>(digitPositions - ctl.DecimalPlaces, 0);
  std::u16string out(left(value.substr(0, decimalAt), integerRoom));
  if (ctl.DecimalPlaces > 0) {
    out.append(value.substr(decimalAt));
  }
  return out;
}

void setNumericText(Control& ctl, std::u16string_view sText) {
  const int64_t digitPositions = len(StripSeparators(ctl, ctl.MappedMask));
  const auto isDecimalSep = [&](char16_t ch) { return isOneChar(ctl.DecimalSep, ch); };
  const auto isThousandsSep = [&](char16_t ch) { return isOneChar(ctl.ThousandsSep, ch); };

  std::u16string value(sText);
  if (std::any_of(value.begin(), value.end(),
                  [&](char16_t ch) { return isDecimalSep(ch) || isThousandsSep(ch); })) {
    value.erase(std::remove_if(value.begin(), value.end(), isThousandsSep), value.end());
    const auto decimalAt = std::find_if(value.begin(), value.end(), isDecimalSep);
    if (decimalAt != value.end()) {
      ctl.EditBuffer = FormatNumber(
          ctl, displayFormValue(ctl, value, static_cast<size_t>(decimalAt - value.begin()),
                                digitPositions));
      showEditBuffer(ctl, ctl.txtNumber);
      return;
    }
  }

  // A raw value: digits only, cut to the mask's digit positions, its last DecimalPlaces digits
  // being the decimals.
  if (len(value) > digitPositions) {
    value.resize(static_cast<size_t>(std::max<int64_t>(digitPositions, 0)));
  }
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

void setMaskedText(Control& ctl, std::u16string_view sText) {
  if (ctl.Template.empty()) {
    ctl.EditBuffer = std::u16string(sText);
  } else {
    // Each input position takes the character at the same position of sText; a blank leaves it
    // unfilled and literal positions keep the template's character.
    std::u16string filled = ctl.Template;
    const size_t count = std::min(sText.size(), filled.size());
    for (size_t i = 0; i < count; ++i) {
      if (ctl.Template[i] == u'_' && sText[i] != u' ') {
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

void writeText(Control& ctl, std::u16string_view NewText) {
  // NewText may view the control's own strings, which the writes below replace.
  const bool resetsSelection = NewText.empty();
  if (ctl.NumericMode) {
    ctl.EditBuffer = FormatNumber(ctl, trim(NewText));
    showEditBuffer(ctl, ctl.txtNumber);
  } else {
    ctl.EditBuffer = std::u16string(trim(NewText));
    showEditBuffer(ctl, ctl.txtText);
  }
  if (resetsSelection) {
    host::EditBox& box = ctl.activeBox();
    box.setSelLength(0);
    box.setSelStart(0);
    ctl.CaretPos = 0;
  }
  ctl.reportChange(u"Text");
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
    if (ctl.Template[i] == u'_') {
      raw.push_back(shown[i] == u'_' ? u' ' : shown[i]);
    }
  }
  return raw;
}

void SetText(Control& ctl, std::u16string_view sText) {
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

// The integer digit positions of the numeric mask: its "0" and "#" before the decimal separator.
size_t integerPositions(const Control& ctl) {
  const Separators separators = ctl.separators();
  size_t count = 0;
  for (const char16_t ch : ctl.MappedMask) {
    if (separators.isDecimal(ch)) {
      break;
    }
    count += ch == u'0' || ch == u'#' ? 1 : 0;
  }
  return count;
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
  if (integerDigits > integerPositions(ctl)) {
    raiseError(kErrInvalidPropertyValue);
  }
  std::u16string raw(digits.begin(), digits.end());
  SetText(ctl, raw);
}

bool isComplete(const Control& ctl) {
  if (ctl.NumericMode || ctl.Template.empty()) {
    return true;
  }
  const std::u16string shown = ctl.txtText.text();
  for (size_t i = 0; i < ctl.Template.size(); ++i) {
    if (ctl.Template[i] == u'_' && (i >= shown.size() || shown[i] == u'_')) {
      return false;
    }
  }
  return true;
}

}  // namespace mkvorn::mask

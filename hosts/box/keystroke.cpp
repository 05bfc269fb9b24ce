#include "mkvorn/hosts/box/keystroke.h"

#include "mkvorn/host/events.h"

#include <algorithm>
#include <array>

namespace mkvorn::box {

namespace keys = host::keys;

Keystroke keyForChar(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') {
    return {static_cast<int16_t>(ch), 0, std::nullopt};
  }
  if (ch >= u'A' && ch <= u'Z') {
    return {static_cast<int16_t>(ch), keys::kShiftMask, std::nullopt};
  }
  if (ch >= u'a' && ch <= u'z') {
    return {static_cast<int16_t>(ch - u'a' + u'A'), 0, std::nullopt};
  }
  switch (ch) {
    case u' ':
      return pressing(keys::kSpace, 0);
    case u',':
      return pressing(keys::kComma, 0);
    case u'-':
      return pressing(keys::kMinus, 0);
    case u'.':
      return pressing(keys::kPeriod, 0);
    case u'/':
      return pressing(keys::kSlash, 0);
    case u'\b':
      return pressing(keys::kBack, 0);
    case u'\r':
      return pressing(keys::kReturn, 0);
    case keys::kCtrlA:
      return pressing(static_cast<int16_t>(u'A'), keys::kCtrlMask);
    case keys::kCtrlC:
      return pressing(static_cast<int16_t>(u'C'), keys::kCtrlMask);
    case keys::kCtrlV:
      return pressing(static_cast<int16_t>(u'V'), keys::kCtrlMask);
    case keys::kCtrlX:
      return pressing(static_cast<int16_t>(u'X'), keys::kCtrlMask);
    case keys::kCtrlY:
      return pressing(static_cast<int16_t>(u'Y'), keys::kCtrlMask);
    case keys::kCtrlZ:
      return pressing(static_cast<int16_t>(u'Z'), keys::kCtrlMask);
    default:
      return {};
  }
}

Keystroke typing(char32_t ch, const host::Locale& locale) {
  if (ch >= U'0' && ch <= U'9') {
    // A digit, the commonest key of a masked box: its key code is its character.
    const auto digit = static_cast<int16_t>(ch);
    return {digit, 0, locale.codeFromChar(static_cast<char16_t>(ch)), ch};
  }
  if (ch > 0xFFFF) {
    return {0, 0, int16_t{u'?'}, host::isTypableChar(ch) ? ch : 0};
  }
  const auto unit = static_cast<char16_t>(ch);
  Keystroke stroke = keyForChar(unit);
  stroke.KeyAscii = locale.codeFromChar(unit);
  // Printable ASCII, the common case, is typable without the whole test.
  const bool typable = ch < 0x7F ? ch >= 0x20 : host::isTypableChar(ch);
  stroke.Char = typable ? ch : 0;
  return stroke;
}

namespace {

// The zero of every run of ten decimal digits (general category Nd) beyond ASCII, in code point
// order, as of Unicode 15.0; each run holds the digits 0 to 9 in order.
constexpr std::array<char32_t, 67> kDigitZeros = {
    0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,
    0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,
    0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,
    0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0,
    0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950,
    0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2,
    0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

}  // namespace

int decimalDigitValue(char32_t ch) {
  if (ch >= U'0' && ch <= U'9') {
    return static_cast<int>(ch - U'0');
  }
  // The last zero at or before `ch`; `ch` is its digit when it lies within the zero's run.
  const auto* after = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), ch);
  if (after == kDigitZeros.begin()) {
    return -1;
  }
  const char32_t zero = *(after - 1);
  return ch - zero < 10 ? static_cast<int>(ch - zero) : -1;
}

char32_t maskedFormOf(char32_t ch) {
  if (ch < 0x80) {
    return ch;
  }
  switch (ch) {
    case U'\uFF0C':  // Full-width comma.
      return U',';
    case U'\uFF0D':  // Full-width hyphen-minus.
      return U'-';
    case U'\uFF0E':  // Full-width full stop.
      return U'.';
    case U'\uFF0F':  // Full-width solidus.
      return U'/';
    default:
      break;
  }
  const int digit = decimalDigitValue(ch);
  return digit >= 0 ? U'0' + static_cast<char32_t>(digit) : ch;
}

}  // namespace mkvorn::box

#include "mkvorn/hosts/box/keystroke.h"

#include "mkvorn/host/events.h"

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

Keystroke typing(char16_t ch, const host::Locale& locale) {
  Keystroke stroke = keyForChar(ch);
  stroke.KeyAscii = locale.codeFromChar(ch);
  return stroke;
}

}  // namespace mkvorn::box

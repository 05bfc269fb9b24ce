// Typing into a control on the reference host, key by key through the box's whole keystroke
// pipeline, for the keystroke tests of both boxes.
#pragma once

#include "mkvorn/host/events.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contract/key_script.h"

namespace mkvorn::testing_keys {

/// Keys without a character of their own, written into key strings as private-use characters.
using contract::kDel;
using contract::kLeft;
/// Keys with a character: typed like any other character.
inline constexpr char16_t kBs = u'\b';
inline constexpr char16_t kEnter = u'\r';

/// A readable name of a key for failure messages.
inline std::string keyName(char16_t key) {
  switch (key) {
    case kDel:
      return "DEL";
    case kLeft:
      return "LEFT";
    case kBs:
      return "BS";
    case kEnter:
      return "ENTER";
    default:
      return mkvorn::toUtf8(std::u16string_view(&key, 1));
  }
}

/// One control on a reference host under fixed separators, started as a container starts it.
class Keyboard {
 public:
  explicit Keyboard(std::u16string_view decimalSep = u",", std::u16string_view thousandsSep = u".")
      : m_locale(std::u16string(decimalSep), std::u16string(thousandsSep)), m_instance(m_locale) {}

  maskVorn& control() { return m_instance.control(); }
  reference::Host& host() { return m_instance.host(); }
  /// The box that the control's state names active.
  reference::EditBox& box() { return m_instance.activeBox(); }
  const mask::State& state() { return control().state(); }

  /// Assigns the mask and forgets the events that the assignment raised.
  void setMask(std::u16string_view mask) {
    control().Mask(mask);
    take();
  }

  /// The display a keystroke starts from: the mask, then `text` written to Text (unless empty),
  /// then the selection; the events all that raised are forgotten.
  void prepare(std::u16string_view mask, std::u16string_view text, int32_t start, int32_t length) {
    setMask(mask);
    if (!text.empty()) {
      control().Text(text);
    }
    select(start, length);
    take();
  }

  /// The user places the caret and selects; the control sees nothing of it.
  void select(int32_t start, int32_t length) {
    box().setSelStart(start);
    box().setSelLength(length);
  }

  /// One keystroke of `key` into the active box.
  void press(char16_t key) {
    switch (key) {
      case kDel:
        box().pressKey(host::keys::kDelete);
        return;
      case kLeft:
        box().pressKey(host::keys::kLeft);
        return;
      default:
        box().typeChar(key);
        return;
    }
  }
  void type(std::u16string_view keys) {
    for (const char16_t key : keys) {
      press(key);
    }
  }

  /// The events the control raised since the last call.
  std::vector<std::string> take() { return host().UserControl.recorder().take(); }

 private:
  box::FixedLocale m_locale;
  reference::Instance m_instance;
};

}  // namespace mkvorn::testing_keys

// `mkvorn play` on the headless host: each key goes into the box's keystroke pipeline as the
// keystroke a keyboard's key makes.
#include "mkvorn/hosts/box/headless_host.h"
#include "mkvorn/hosts/box/instance.h"
#include "mkvorn/hosts/box/keystroke.h"
#include "tools/play_host.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace mkvorn::tools {

namespace {

namespace keys = host::keys;

/// The keystroke of a key= chord. Tab has none: it moves the focus.
box::Keystroke keystrokeOf(const KeyChord& chord) {
  const int16_t shift = static_cast<int16_t>((chord.Shift ? keys::kShiftMask : 0) |
                                             (chord.Ctrl ? keys::kCtrlMask : 0));
  const auto command = [](char16_t code) {
    box::Keystroke stroke = box::keyForChar(code);
    stroke.KeyAscii = static_cast<int16_t>(code);
    return stroke;
  };
  switch (chord.Key) {
    case PlayKey::Backspace:
      return {keys::kBack, shift, keys::kBack};
    case PlayKey::Enter:
      return {keys::kReturn, shift, keys::kReturn};
    case PlayKey::Delete:
      return box::pressing(keys::kDelete, shift);
    case PlayKey::Left:
      return box::pressing(keys::kLeft, shift);
    case PlayKey::Right:
      return box::pressing(keys::kRight, shift);
    case PlayKey::Home:
      return box::pressing(keys::kHome, shift);
    case PlayKey::End:
      return box::pressing(keys::kEnd, shift);
    case PlayKey::A:
      return command(keys::kCtrlA);
    case PlayKey::C:
      return command(keys::kCtrlC);
    case PlayKey::V:
      return command(keys::kCtrlV);
    case PlayKey::X:
      return command(keys::kCtrlX);
    case PlayKey::Y:
      return command(keys::kCtrlY);
    case PlayKey::Z:
      return command(keys::kCtrlZ);
    case PlayKey::Tab:
      break;
  }
  return {};
}

class HeadlessPlayHost final : public PlayHost {
 public:
  HeadlessPlayHost(const host::Locale& locale, bool design)
      : m_controls{
            std::make_unique<box::Instance>(locale, box::InstanceOptions{.UserMode = !design}),
            std::make_unique<box::Instance>(locale, box::InstanceOptions{.UserMode = !design})} {
    takeEvents();
  }

  maskVorn& control() override { return first().control(); }

  ShownBox shownBox() override {
    const box::EditBox& box = first().activeBox();
    // A password box shows one password character for each unit of its text.
    std::u16string text = box.text();
    if (!box.passwordChar().empty()) {
      std::fill(text.begin(), text.end(), box.passwordChar().front());
    }
    return ShownBox{&box == &first().host().txtNumber, std::move(text), box.selStart(),
                    box.selLength(), box.maxLength()};
  }

  std::vector<std::string> takeEvents() override {
    return first().host().UserControl.recorder().take();
  }

  void setMask(std::u16string_view mask) override { control().Mask(mask); }
  void setText(std::u16string_view text) override { control().Text(text); }
  void callSetText(std::u16string_view text) override { control().SetText(text); }
  void setEnabled(bool enabled) override { control().Enabled(enabled); }
  void setLocked(bool locked) override { control().Locked(locked); }
  void setPasswordChar(std::u16string_view passwordChar) override {
    control().PasswordChar(passwordChar);
  }
  void setBackColor(host::Colour colour) override { control().BackColor(colour); }
  void setValMin(double value) override { control().ValMin(value); }
  void setValMax(double value) override { control().ValMax(value); }
  void setSelStart(int16_t start) override { control().SelStart(start); }
  void setSelLength(int16_t length) override { control().SelLength(length); }

  void type(std::u16string_view character) override {
    // A character beyond U+FFFF is one keystroke, of code 63 as no code page has it.
    char32_t ch = character.front();
    if (character.size() == 2) {
      ch = 0x10000 + ((ch - 0xD800) << 10U) + (character[1] - 0xDC00);
    }
    focusedBox().keystroke(box::typing(ch, focusedBox().locale()));
  }

  void press(const KeyChord& chord) override {
    if (chord.Key == PlayKey::Tab) {
      moveFocus();
      return;
    }
    focusedBox().keystroke(keystrokeOf(chord));
  }

  void placeSelection(int32_t start, const int32_t* length) override {
    box::EditBox& box = first().activeBox();
    box.setSelStart(start);
    if (length != nullptr) {
      box.setSelLength(*length);
    }
  }

  void click(int32_t position) override {
    box::EditBox& box = first().activeBox();
    if (box.enabled() && box.visible() && m_focused != 0) {
      m_controls[0]->host().clipboard.Text = m_controls[m_focused]->host().clipboard.Text;
      m_focused = 0;
    }
    // The headless box has no font: the mouse is at the top left, which play does not show.
    box.clickAt(position, 0, 0);
  }

  void setClipboard(std::u16string_view text) override {
    // Both controls stand on one host: they share its clipboard.
    for (const std::unique_ptr<box::Instance>& instance : m_controls) {
      instance->host().clipboard.Text = std::u16string(text);
    }
  }

 private:
  box::Instance& first() { return *m_controls[0]; }
  box::EditBox& focusedBox() { return m_controls[m_focused]->activeBox(); }

  /// Tab and Shift+Tab: of two controls, the other one is both the next and the previous. A
  /// box that cannot take the focus keeps it where it is; one that takes it selects its text.
  void moveFocus() {
    if (!focusedBox().enabled() || !focusedBox().visible()) {
      return;
    }
    const size_t next = 1 - m_focused;
    box::EditBox& box = m_controls[next]->activeBox();
    if (!box.enabled() || !box.visible()) {
      return;
    }
    // One clipboard serves the host's controls: the one that had the focus may have changed it.
    m_controls[next]->host().clipboard.Text = m_controls[m_focused]->host().clipboard.Text;
    m_focused = next;
    box.setSelStart(0);
    box.setSelLength(static_cast<int32_t>(box.text().size()));
  }

  // The control the lines report, and after it a control without a mask in the focus chain.
  std::array<std::unique_ptr<box::Instance>, 2> m_controls;
  size_t m_focused = 0;
};

}  // namespace

std::unique_ptr<PlayHost> makeHeadlessPlayHost(const host::Locale& locale, bool design) {
  return std::make_unique<HeadlessPlayHost>(locale, design);
}

}  // namespace mkvorn::tools

// The host that `mkvorn play` drives its control on. The command reads and checks the script and
// prints what the control did; a host carries each action to the control its own way: the
// headless host calls the box's keystroke pipeline, the Qt host sends real key events to a
// shown widget. Both print the same lines for the same script.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/shell/mask_vorn.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::tools {

/// A key of the key= action, as a keyboard has it.
enum class PlayKey : uint8_t {
  Backspace,
  Delete,
  Enter,
  Tab,
  Left,
  Right,
  Home,
  End,
  A,
  C,
  V,
  X,
  Y,
  Z
};

/// A key and the modifier keys held down while it is pressed.
struct KeyChord {
  PlayKey Key = PlayKey::Enter;
  bool Shift = false;
  bool Ctrl = false;
};

/// What an action's line shows of the box the control types into.
struct ShownBox {
  bool IsNumberBox = false;
  std::u16string Text;
  int32_t SelStart = 0;
  int32_t SelLength = 0;
  int32_t MaxLength = 0;
};

/// One control on one host, as `mkvorn play` drives it. Each operation raises the control's
/// errors as mkvorn::Error, ending the action at the step that failed; an action that the host
/// cannot carry raises error 5 "Invalid procedure call or argument" with a description that says
/// so. Typing and keys go to the control that has the focus: the host has a second control, with
/// no mask, after the first one, which Tab and Shift+Tab move the focus to and back.
class PlayHost {
 public:
  virtual ~PlayHost() = default;

  /// The control that the lines report.
  virtual maskVorn& control() = 0;
  /// What the host shows of the control's box in use.
  virtual ShownBox shownBox() = 0;
  /// The events the control raised since the last call, oldest first.
  virtual std::vector<std::string> takeEvents() = 0;

  // The control's properties and methods, through the host's own face where it has one.
  virtual void setMask(std::u16string_view mask) = 0;
  virtual void setText(std::u16string_view text) = 0;
  virtual void callSetText(std::u16string_view text) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void setLocked(bool locked) = 0;
  virtual void setPasswordChar(std::u16string_view passwordChar) = 0;
  virtual void setBackColor(host::Colour colour) = 0;
  virtual void setValMin(double value) = 0;
  virtual void setValMax(double value) = 0;
  virtual void setSelStart(int16_t start) = 0;
  virtual void setSelLength(int16_t length) = 0;

  // The user's actions.
  /// Types `character`, one character (a surrogate pair for one beyond U+FFFF), as one keystroke.
  virtual void type(std::u16string_view character) = 0;
  virtual void press(const KeyChord& chord) = 0;
  /// The box in use's selection start := `start`, then its length := `length` when given, as
  /// code sets them: no control events.
  virtual void placeSelection(int32_t start, const int32_t* length) = 0;
  /// A press and release of the left mouse button on character `position` of the reported
  /// control's box in use (before the first character when negative, after the last when past
  /// it): the control takes the focus, when it can, and the box places the caret.
  virtual void click(int32_t position) = 0;
  /// Puts `text` on the host's clipboard.
  virtual void setClipboard(std::u16string_view text) = 0;
};

/// The control on the headless host, started as a container starts a newly placed one;
/// `design` runs it as in a designer (ambient user mode False). `locale` must outlive the host.
std::unique_ptr<PlayHost> makeHeadlessPlayHost(const host::Locale& locale, bool design);

/// The control in a shown, focused Qt widget on Qt's offscreen platform, driven by real key
/// events sent through the application. Defined only in a tool built with the Qt host
/// (MKVORN_TOOL_QT).
std::unique_ptr<PlayHost> makeQtPlayHost(std::shared_ptr<const host::Locale> locale, bool design);

}  // namespace mkvorn::tools

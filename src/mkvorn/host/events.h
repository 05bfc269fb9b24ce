// The nine notifications that an edit box gives its owner and that the control gives its
// container. Every argument is passed by reference: a value that a receiver stores into an
// argument is what the sender sees when the call returns.
#pragma once

#include <cstdint>

namespace mkvorn::host {

/// Receives the notifications of an edit box, or the events of the control.
class EventSink {
 public:
  virtual ~EventSink() = default;

  virtual void Change() = 0;
  virtual void KeyDown(int16_t& KeyCode, int16_t& Shift) = 0;
  /// Setting `KeyAscii` to 0 discards the character.
  virtual void KeyPress(int16_t& KeyAscii) = 0;
  virtual void KeyUp(int16_t& KeyCode, int16_t& Shift) = 0;
  virtual void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) = 0;
  virtual void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) = 0;
  virtual void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) = 0;
  virtual void Click() = 0;
  virtual void DblClick() = 0;

 protected:
  EventSink() = default;
  EventSink(const EventSink&) = default;
  EventSink& operator=(const EventSink&) = default;
  EventSink(EventSink&&) = default;
  EventSink& operator=(EventSink&&) = default;
};

/// A sink that ignores everything; a base for receivers that want only a few notifications.
class NullEventSink : public EventSink {
 public:
  void Change() override {}
  void KeyDown(int16_t& /*KeyCode*/, int16_t& /*Shift*/) override {}
  void KeyPress(int16_t& /*KeyAscii*/) override {}
  void KeyUp(int16_t& /*KeyCode*/, int16_t& /*Shift*/) override {}
  void MouseDown(int16_t& /*Button*/, int16_t& /*Shift*/, float& /*X*/, float& /*Y*/) override {}
  void MouseMove(int16_t& /*Button*/, int16_t& /*Shift*/, float& /*X*/, float& /*Y*/) override {}
  void MouseUp(int16_t& /*Button*/, int16_t& /*Shift*/, float& /*X*/, float& /*Y*/) override {}
  void Click() override {}
  void DblClick() override {}
};

/// Key codes of the keys the control and its hosts know.
namespace keys {
inline constexpr int16_t kBack = 8;
inline constexpr int16_t kReturn = 13;
inline constexpr int16_t kSpace = 32;
inline constexpr int16_t kEnd = 35;
inline constexpr int16_t kHome = 36;
inline constexpr int16_t kLeft = 37;
inline constexpr int16_t kRight = 39;
inline constexpr int16_t kDelete = 46;
inline constexpr int16_t kComma = 188;
inline constexpr int16_t kMinus = 189;
inline constexpr int16_t kPeriod = 190;
inline constexpr int16_t kSlash = 191;
/// Shift mask bits.
inline constexpr int16_t kShiftMask = 1;
inline constexpr int16_t kCtrlMask = 2;
inline constexpr int16_t kAltMask = 4;
/// Character codes of the editing keys: select all, the clipboard keys, undo and redo.
inline constexpr int16_t kCtrlA = 1;
inline constexpr int16_t kCtrlC = 3;
inline constexpr int16_t kCtrlV = 22;
inline constexpr int16_t kCtrlX = 24;
inline constexpr int16_t kCtrlY = 25;
inline constexpr int16_t kCtrlZ = 26;
}  // namespace keys

}  // namespace mkvorn::host

// A record of the events a control raises, as the tools and the demos show them.
#pragma once

#include "mkvorn/host/events.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::box {

/// Records every event the control raises, as "Name(args)" ("Change", "Click", "DblClick"
/// without parentheses), and passes it on to a connected container sink by reference.
class EventRecorder final : public host::EventSink {
 public:
  /// The record of an event whose arguments are hidden: "KeyPress(•)".
  static constexpr std::string_view kHiddenArguments = "(\u2022)";

  void connect(host::EventSink* container);
  /// With `hide` set, the events recorded from now on show kHiddenArguments in place of their
  /// arguments, so that the keys of a field that hides its text (their character codes) and the
  /// mouse positions over it cannot be read off a screen or a log. The container still receives
  /// the real arguments.
  void setHideArguments(bool hide);
  bool hidesArguments() const { return m_hideArguments; }
  const std::vector<std::string>& events() const;
  /// Returns the events recorded so far and starts a new record.
  std::vector<std::string> take();

  void Change() override;
  void KeyDown(int16_t& KeyCode, int16_t& Shift) override;
  void KeyPress(int16_t& KeyAscii) override;
  void KeyUp(int16_t& KeyCode, int16_t& Shift) override;
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void Click() override;
  void DblClick() override;

 private:
  std::string withArguments(std::string_view name, std::string_view arguments) const;

  host::EventSink* m_container = nullptr;
  std::vector<std::string> m_events;
  bool m_hideArguments = false;
};

}  // namespace mkvorn::box

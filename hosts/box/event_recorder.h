// A record of the events a control raises, as the tools and the demos show them.
#pragma once

#include "mkvorn/host/events.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkvorn::box {

/// Records every event the control raises, as "Name(args)" ("Change", "Click", "DblClick"
/// without parentheses), and passes it on to a connected container sink by reference.
class EventRecorder final : public host::EventSink {
 public:
  void connect(host::EventSink* container);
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
  host::EventSink* m_container = nullptr;
  std::vector<std::string> m_events;
};

}  // namespace mkvorn::box

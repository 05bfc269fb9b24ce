// The control's events by dispatch identifier, in both directions: a C++ event sink whose events
// leave as dispatch calls with by-reference arguments, and dispatch calls that arrive as the
// events of a C++ sink. Identifiers and argument types come from the interface description.
#pragma once

#include "mkvorn/host/events.h"
#include "mkvorn/hosts/automation/runtime.h"

#include <cstdint>

namespace mkvorn::automation {

/// A C++ event sink that turns each event into one call of `deliver` with the event's dispatch
/// identifier and its arguments by reference; what a receiver stores into them is what the
/// raiser sees when the event returns.
class EventForwarder : public host::EventSink {
 public:
  void Change() override;
  void KeyDown(int16_t& KeyCode, int16_t& Shift) override;
  void KeyPress(int16_t& KeyAscii) override;
  void KeyUp(int16_t& KeyCode, int16_t& Shift) override;
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void Click() override;
  void DblClick() override;

 protected:
  /// Hands one event on; `args` are by-reference variants.
  virtual void deliver(int32_t dispId, MkvVariant* args, uint32_t argCount) = 0;
};

/// Raises event `dispId` on `sink` with `args` (by reference, or by value of the parameter's
/// kind). Throws CallFailure: DISP_E_MEMBERNOTFOUND for an unknown event, DISP_E_BADPARAMCOUNT,
/// DISP_E_TYPEMISMATCH naming the argument. What the sink stores is written back through
/// by-reference arguments.
void raiseEvent(host::EventSink& sink, int32_t dispId, MkvVariant* args, uint32_t argCount);

}  // namespace mkvorn::automation

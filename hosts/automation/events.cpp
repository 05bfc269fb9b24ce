/*
 * Joins the C++ event sink to the event table in both directions. The static_asserts check at
 * compile time that each described event has the parameter types of the matching sink method.
 * EventForwarder wraps the caller's own variables as by-reference variants and passes them to
 * deliver. raiseEvent goes the other way: it finds the event by dispatch identifier, checks the
 * argument count and each argument's type, fills a Slot per argument and calls the raiser found
 * under the event's name.
 */
#include "mkvorn/hosts/automation/events.h"

#include "mkvorn/hosts/automation/interface_info.h"
#include "mkvorn/hosts/automation/object.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mkvorn::automation {

namespace {

// Matches names exactly, letter case included. In a constant expression such as the static_asserts
// below, the throw turns an unknown name into a compile error.
constexpr const EventInfo& eventNamed(std::string_view name) {
  for (const EventInfo& e : kEvents) {
    if (e.Name == name) {
      return e;
    }
  }
  throw "no such event";
}

// True only when the count and every type match, in order; the ByRef flags are not compared.
constexpr bool paramsAre(std::string_view name, std::initializer_list<ValueType> types) {
  const EventInfo& e = eventNamed(name);
  if (e.Params.size() != types.size()) {
    return false;
  }
  size_t i = 0;
  for (ValueType t : types) {
    if (e.Params[i++].Type != t) {
      return false;
    }
  }
  return true;
}

constexpr ValueType kI16 = ValueType::Int16;
constexpr ValueType kF32 = ValueType::Single;

// The C++ event interface and the described events must agree, argument for argument.
static_assert(paramsAre("Change", {}) && paramsAre("Click", {}) && paramsAre("DblClick", {}));
static_assert(paramsAre("KeyDown", {kI16, kI16}) && paramsAre("KeyUp", {kI16, kI16}));
static_assert(paramsAre("KeyPress", {kI16}));
static_assert(paramsAre("MouseDown", {kI16, kI16, kF32, kF32}) &&
              paramsAre("MouseMove", {kI16, kI16, kF32, kF32}) &&
              paramsAre("MouseUp", {kI16, kI16, kF32, kF32}));

// The variant holds the address of `value`, so it is only usable while `value` lives, and a
// receiver that writes through it changes the caller's variable.
MkvVariant byRef(int16_t& value) {
  MkvVariant v{};
  v.Type = MKV_VT_INT16 | MKV_VT_BYREF;
  v.Value.PInt16 = &value;
  return v;
}

MkvVariant byRef(float& value) {
  MkvVariant v{};
  v.Type = MKV_VT_SINGLE | MKV_VT_BYREF;
  v.Value.PSingle = &value;
  return v;
}

// The slot of one argument of an event: the caller's variable when passed by reference, a local
// copy when passed by value.
struct Slot {
  // The pointers start at the slot's own members, so a by-value argument is read from the local
  // copy. raiseEvent repoints them at the caller's variable for a by-reference argument.
  int16_t Int16 = 0;
  float Single = 0;
  int16_t* PInt16 = &Int16;
  float* PSingle = &Single;
};

using Slots = std::array<Slot, 4>;

// Looked up by exact event name; nullptr when no raiser has that name.
void (*raiserOf(std::string_view name))(host::EventSink&, Slots&) {
  struct Raiser {
    std::string_view Name;
    void (*Raise)(host::EventSink&, Slots&);
  };
  static constexpr auto kRaisers = std::to_array<Raiser>({
      {"Change", [](host::EventSink& s, Slots&) { s.Change(); }},
      {"KeyDown", [](host::EventSink& s, Slots& a) { s.KeyDown(*a[0].PInt16, *a[1].PInt16); }},
      {"KeyPress", [](host::EventSink& s, Slots& a) { s.KeyPress(*a[0].PInt16); }},
      {"KeyUp", [](host::EventSink& s, Slots& a) { s.KeyUp(*a[0].PInt16, *a[1].PInt16); }},
      {"MouseDown",
       [](host::EventSink& s, Slots& a) {
         s.MouseDown(*a[0].PInt16, *a[1].PInt16, *a[2].PSingle, *a[3].PSingle);
       }},
      {"MouseMove",
       [](host::EventSink& s, Slots& a) {
         s.MouseMove(*a[0].PInt16, *a[1].PInt16, *a[2].PSingle, *a[3].PSingle);
       }},
      {"MouseUp",
       [](host::EventSink& s, Slots& a) {
         s.MouseUp(*a[0].PInt16, *a[1].PInt16, *a[2].PSingle, *a[3].PSingle);
       }},
      {"Click", [](host::EventSink& s, Slots&) { s.Click(); }},
      {"DblClick", [](host::EventSink& s, Slots&) { s.DblClick(); }},
  });
  // Only the counts are compared here; each of the nine names in kEvents also appears in kRaisers.
  static_assert(std::size(kRaisers) == std::size(kEvents), "one raiser per event");
  for (const Raiser& r : kRaisers) {
    if (r.Name == name) {
      return r.Raise;
    }
  }
  return nullptr;
}

}  // namespace

// An event without arguments passes nullptr with a count of 0.
void EventForwarder::Change() {
  deliver(eventNamed("Change").DispId, nullptr, 0);
}

void EventForwarder::KeyDown(int16_t& KeyCode, int16_t& Shift) {
  // Both variants point at the caller's references, so a value the receiver stores, for example a
  // new KeyCode, is what the raiser sees on return.
  std::array args = {byRef(KeyCode), byRef(Shift)};
  deliver(eventNamed("KeyDown").DispId, args.data(), 2);
}

void EventForwarder::KeyPress(int16_t& KeyAscii) {
  std::array args = {byRef(KeyAscii)};
  deliver(eventNamed("KeyPress").DispId, args.data(), 1);
}

void EventForwarder::KeyUp(int16_t& KeyCode, int16_t& Shift) {
  std::array args = {byRef(KeyCode), byRef(Shift)};
  deliver(eventNamed("KeyUp").DispId, args.data(), 2);
}

void EventForwarder::MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  std::array args = {byRef(Button), byRef(Shift), byRef(X), byRef(Y)};
  deliver(eventNamed("MouseDown").DispId, args.data(), 4);
}

void EventForwarder::MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  std::array args = {byRef(Button), byRef(Shift), byRef(X), byRef(Y)};
  deliver(eventNamed("MouseMove").DispId, args.data(), 4);
}

void EventForwarder::MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  std::array args = {byRef(Button), byRef(Shift), byRef(X), byRef(Y)};
  deliver(eventNamed("MouseUp").DispId, args.data(), 4);
}

void EventForwarder::Click() {
  deliver(eventNamed("Click").DispId, nullptr, 0);
}

void EventForwarder::DblClick() {
  deliver(eventNamed("DblClick").DispId, nullptr, 0);
}

void raiseEvent(host::EventSink& sink, int32_t dispId, MkvVariant* args, uint32_t argCount) {
  const EventInfo* event = findEvent(dispId);
  if (event == nullptr) {
    throw CallFailure(DISP_E_MEMBERNOTFOUND,
                      "There is no event with dispatch identifier " + std::to_string(dispId));
  }
  if (argCount != event->Params.size()) {
    throw CallFailure(DISP_E_BADPARAMCOUNT, "The event '" + std::string(event->Name) + "' has " +
                                                std::to_string(event->Params.size()) +
                                                " argument(s), not " + std::to_string(argCount));
  }
  // Checked after the count, so nullptr stays valid for a zero-argument event.
  if (argCount > 0 && args == nullptr) {
    throw CallFailure(E_POINTER, "The arguments are missing");
  }
  Slots slots;
  for (uint32_t i = 0; i < argCount; ++i) {
    const MkvVariant& arg = args[i];
    // Any type other than Int16 is handled as Single; every described event parameter is one of
    // these two.
    const bool isInt16 = event->Params[i].Type == ValueType::Int16;
    const uint16_t kind = isInt16 ? MKV_VT_INT16 : MKV_VT_SINGLE;
    // A by-reference argument needs the exact kind|BYREF tag and a non-null pointer. A null
    // pointer also fails the by-value test and is reported as a type mismatch.
    if (arg.Type == (kind | MKV_VT_BYREF) && arg.Value.PInt16 != nullptr) {
      if (isInt16) {
        slots[i].PInt16 = arg.Value.PInt16;
      } else {
        slots[i].PSingle = arg.Value.PSingle;
      }
    } else if (arg.Type == kind) {
      // A by-value argument is copied into the slot, so anything the sink stores into it is
      // dropped.
      slots[i].Int16 = isInt16 ? arg.Value.Int16 : int16_t{0};
      slots[i].Single = isInt16 ? 0.0F : arg.Value.Single;
    } else {
      // The index passed on is zero-based, while the message counts from one: i = 1 gives
      // "Argument 2".
      throw CallFailure(DISP_E_TYPEMISMATCH,
                        "Argument " + std::to_string(i + 1) + " of the event '" +
                            std::string(event->Name) + "' must be " +
                            (isInt16 ? "a 16-bit integer" : "a 32-bit float"),
                        kErrTypeMismatch, i);
    }
  }
  // Not null here, because findEvent succeeded and every event name in the table has a raiser.
  raiserOf(event->Name)(sink, slots);
}

}  // namespace mkvorn::automation

// The control's face towards its container as data: the type library, the class, the default
// dispatch interface with its members and dispatch identifiers, the event interface and the
// design-time attributes. The dispatch, the events, the type information and the registration
// of the control library all read this one table; the control itself never needs it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace mkvorn::automation {

/// Types that cross the control's interface.
enum class ValueType : uint8_t { Void, String, Double, Boolean, Int16, Single, Colour, Font };

enum class MemberKind : uint8_t { Property, Method };

/// A parameter of a method or an event.
struct ParamInfo {
  std::string_view Name;
  ValueType Type;
  /// Passed by reference: what the receiver stores into it is what the caller sees afterwards.
  bool ByRef;
};

/// An interface of the type library.
struct InterfaceInfo {
  std::string_view Name;
  std::string_view Guid;
  /// Dual (callable through dispatch and directly); false for a dispatch-only interface.
  bool Dual;
  /// Hidden from object browsers.
  bool Hidden;
};

/// A member of the default interface. A property has a getter and a setter in its place; the
/// setter takes one value named `SetterParam` (by value; the font by a plain put).
struct MemberInfo {
  std::string_view Name;
  int32_t DispId;
  MemberKind Kind;
  /// The property's type, or the method's result type (Void for none).
  ValueType Type;
  /// Hidden from property browsers (set in code only).
  bool Hidden;
  std::string_view SetterParam;
  std::string_view HelpString;
  std::string_view Category;
  std::string_view PropertyPage;
  std::span<const ParamInfo> Params;
};

/// An event of the event interface; every argument is passed by reference.
struct EventInfo {
  std::string_view Name;
  int32_t DispId;
  std::span<const ParamInfo> Params;
};

inline constexpr std::string_view kTypeLibraryName = "mkVorn";
inline constexpr std::string_view kClassName = "maskVorn";
inline constexpr std::string_view kDefaultInterfaceName = "_maskVorn";
inline constexpr std::string_view kEventInterfaceName = "__maskVorn";
/// File and product version.
inline constexpr std::string_view kVersion = "1.0.0.3";
inline constexpr std::array<uint16_t, 4> kVersionParts = {1, 0, 0, 3};
/// Type library version (major.minor).
inline constexpr std::array<uint16_t, 2> kTypeLibraryVersion = {1, 0};

/// Identifiers chosen once and kept.
inline constexpr std::string_view kTypeLibraryGuid = "{AAC77887-8140-498F-AA36-AE45DA4757BC}";
inline constexpr std::string_view kClassGuid = "{BDD65BD8-A8B0-4DE2-9A81-DD907FF4ED3E}";
inline constexpr std::string_view kDefaultInterfaceGuid = "{735625D8-F214-4436-A696-D38A6D368EC3}";
inline constexpr std::string_view kEventInterfaceGuid = "{A9E089EA-D9FD-4DF2-A01A-6BB14D66622E}";

/// The property pages the control offers.
inline constexpr std::array<std::string_view, 2> kPropertyPages = {"StandardFont", "StandardColor"};

/// The dispatch identifier of the default member.
inline constexpr int32_t kDispIdDefault = 0;
/// The standard dispatch identifier of an Enabled property.
inline constexpr int32_t kDispIdEnabled = -514;

/// The control's default interface and its event interface. The class implements the first as its
/// default interface and the second as its default source of events.
inline constexpr InterfaceInfo kDefaultInterface = {kDefaultInterfaceName, kDefaultInterfaceGuid,
                                                    true, true};
inline constexpr InterfaceInfo kEventInterface = {kEventInterfaceName, kEventInterfaceGuid, false,
                                                  true};

inline constexpr auto kSetTextParams =
    std::to_array<ParamInfo>({{"sText", ValueType::String, false}});

/// Members of the default interface, in interface order.
// clang-format off
inline constexpr auto kMembers = std::to_array<MemberInfo>({
    // Name, DispId, Kind, Type, Hidden, SetterParam, HelpString, Category, PropertyPage, Params
    {"Text", kDispIdDefault, MemberKind::Property, ValueType::String, false, "NewText", {}, {}, {}, {}},
    {"Mask", 0x68030008, MemberKind::Property, ValueType::String, false, "NewMask", {}, {}, {}, {}},
    {"ValMin", 0x68030007, MemberKind::Property, ValueType::Double, true, "dValMin", {}, {}, {}, {}},
    {"Enabled", kDispIdEnabled, MemberKind::Property, ValueType::Boolean, false, "bNewValue",
     "Returns/sets a value that determines whether an objects can respond to user-generatd events.",
     "Behavior", {}, {}},
    {"Font", 0x68030006, MemberKind::Property, ValueType::Font, false, "fFont", {}, "Font",
     "StandardFont", {}},
    {"Locked", 0x68030005, MemberKind::Property, ValueType::Boolean, false, "bLocked", {}, {}, {}, {}},
    {"BackColor", 0x68030004, MemberKind::Property, ValueType::Colour, false, "oBackColor", {}, {}, {}, {}},
    {"SelStart", 0x68030003, MemberKind::Property, ValueType::Int16, true, "iSelStart", {}, {}, {}, {}},
    {"SelLength", 0x68030002, MemberKind::Property, ValueType::Int16, true, "iSelLength", {}, {}, {}, {}},
    {"PasswordChar", 0x68030001, MemberKind::Property, ValueType::String, false, "sPasswordChar", {}, {}, {}, {}},
    {"ValMax", 0x68030000, MemberKind::Property, ValueType::Double, true, "dValMax", {}, {}, {}, {}},
    {"SetFocus", 0x6003002b, MemberKind::Method, ValueType::Void, false, {}, {}, {}, {}, {}},
    {"Refresh", 0x6003002d, MemberKind::Method, ValueType::Void, false, {}, {}, {}, {}, {}},
    {"GetText", 0x6003002e, MemberKind::Method, ValueType::String, false, {}, {}, {}, {}, {}},
    {"SetText", 0x6003002f, MemberKind::Method, ValueType::Void, false, {}, {}, {}, {}, kSetTextParams},
});
// clang-format on

inline constexpr auto kKeyParams = std::to_array<ParamInfo>(
    {{"KeyCode", ValueType::Int16, true}, {"Shift", ValueType::Int16, true}});
inline constexpr auto kKeyPressParams =
    std::to_array<ParamInfo>({{"KeyAscii", ValueType::Int16, true}});
inline constexpr auto kMouseParams = std::to_array<ParamInfo>({{"Button", ValueType::Int16, true},
                                                               {"Shift", ValueType::Int16, true},
                                                               {"X", ValueType::Single, true},
                                                               {"Y", ValueType::Single, true}});

/// Events of the event interface, in interface order.
inline constexpr auto kEvents = std::to_array<EventInfo>({
    {"Change", 1, {}},
    {"KeyDown", 2, kKeyParams},
    {"KeyPress", 3, kKeyPressParams},
    {"KeyUp", 4, kKeyParams},
    {"MouseDown", 5, kMouseParams},
    {"MouseMove", 6, kMouseParams},
    {"MouseUp", 7, kMouseParams},
    {"Click", 8, {}},
    {"DblClick", 9, {}},
});

/// The member with dispatch identifier `dispId`, or nullptr.
constexpr const MemberInfo* findMember(int32_t dispId) {
  for (const MemberInfo& m : kMembers) {
    if (m.DispId == dispId) {
      return &m;
    }
  }
  return nullptr;
}

/// The event with dispatch identifier `dispId`, or nullptr.
constexpr const EventInfo* findEvent(int32_t dispId) {
  for (const EventInfo& e : kEvents) {
    if (e.DispId == dispId) {
      return &e;
    }
  }
  return nullptr;
}

}  // namespace mkvorn::automation

/*
 * Carries a dispatch call on the control's default interface through to the control.
 * memberIdOfName maps a name to its identifier, ignoring case. invokeMember checks the kind of
 * call, finds the member and checks the argument count, then converts each argument with convertTo
 * under the caller's locale. It finally calls the member's entry in kBindings. A static_assert
 * ties that table to kMembers at compile time, which lets invokeMember use bindingOf's result
 * without a null check. Failures leave as CallFailure, carrying a dispatch status, a message and,
 * for arguments, their position.
 */
#include "mkvorn/hosts/automation/dispatch.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/automation/object.h"

#include <array>
#include <string>
#include <vector>

namespace mkvorn::automation {

namespace {

template <class T>
const T& as(const host::Variant& v) {
  return std::get<T>(v.storage());
}

// How each member of the default interface reaches the control. A property has a getter and a
// setter that receives its value already converted to the property's type; a method has a call
// that receives its arguments converted to their parameter types.
struct Binding {
  std::string_view Name;
  host::Variant (*Get)(maskVorn&);
  void (*Put)(maskVorn&, const host::Variant&);
  host::Variant (*Call)(maskVorn&, std::span<const host::Variant>);
};

using Args = std::span<const host::Variant>;

// Names must match kMembers exactly, because bindingOf compares them with case.
constexpr auto kBindings = std::to_array<Binding>({
    {"Text", [](maskVorn& c) -> host::Variant { return c.Text(); },
     [](maskVorn& c, const host::Variant& v) { c.Text(as<std::u16string>(v)); }, nullptr},
    {"Mask", [](maskVorn& c) -> host::Variant { return std::u16string(c.Mask()); },
     [](maskVorn& c, const host::Variant& v) { c.Mask(as<std::u16string>(v)); }, nullptr},
    {"ValMin", [](maskVorn& c) -> host::Variant { return c.ValMin(); },
     [](maskVorn& c, const host::Variant& v) { c.ValMin(as<double>(v)); }, nullptr},
    {"Enabled", [](maskVorn& c) -> host::Variant { return c.Enabled(); },
     [](maskVorn& c, const host::Variant& v) { c.Enabled(as<bool>(v)); }, nullptr},
    {"Font", [](maskVorn& c) -> host::Variant { return c.Font(); },
     [](maskVorn& c, const host::Variant& v) { c.Font(as<host::FontRef>(v)); }, nullptr},
    {"Locked", [](maskVorn& c) -> host::Variant { return c.Locked(); },
     [](maskVorn& c, const host::Variant& v) { c.Locked(as<bool>(v)); }, nullptr},
    {"BackColor", [](maskVorn& c) -> host::Variant { return c.BackColor(); },
     [](maskVorn& c, const host::Variant& v) { c.BackColor(as<host::Colour>(v)); }, nullptr},
    {"SelStart", [](maskVorn& c) -> host::Variant { return c.SelStart(); },
     [](maskVorn& c, const host::Variant& v) { c.SelStart(as<int16_t>(v)); }, nullptr},
    {"SelLength", [](maskVorn& c) -> host::Variant { return c.SelLength(); },
     [](maskVorn& c, const host::Variant& v) { c.SelLength(as<int16_t>(v)); }, nullptr},
    {"PasswordChar", [](maskVorn& c) -> host::Variant { return std::u16string(c.PasswordChar()); },
     [](maskVorn& c, const host::Variant& v) { c.PasswordChar(as<std::u16string>(v)); }, nullptr},
    {"ValMax", [](maskVorn& c) -> host::Variant { return c.ValMax(); },
     [](maskVorn& c, const host::Variant& v) { c.ValMax(as<double>(v)); }, nullptr},
    {"SetFocus", nullptr, nullptr,
     [](maskVorn& c, Args) -> host::
                               Variant {
                                 c.SetFocus();
                                 return {};
                               }},
    {"Refresh", nullptr, nullptr,
     [](maskVorn& c, Args) -> host::
                               Variant {
                                 c.Refresh();
                                 return {};
                               }},
    {"GetText", nullptr, nullptr, [](maskVorn& c, Args) -> host::Variant { return c.GetText(); }},
    {"SetText", nullptr, nullptr,
     [](maskVorn& c, Args args) -> host::
                                    Variant {
                                      // args[0] is present only because invokeMember checked the
                                      // count against the member's parameters first.
                                      c.SetText(as<std::u16string>(args[0]));
                                      return {};
                                    }},
});

// This is a linear, case-sensitive search. It is constexpr so that the static_assert below can run
// it.
constexpr const Binding* bindingOf(std::string_view name) {
  for (const Binding& b : kBindings) {
    if (b.Name == name) {
      return &b;
    }
  }
  return nullptr;
}

// Every member of the interface has exactly the binding its kind needs, and every binding
// belongs to a member.
constexpr bool bindingsMatchMembers() {
  for (const MemberInfo& m : kMembers) {
    const Binding* b = bindingOf(m.Name);
    if (b == nullptr) {
      return false;
    }
    const bool isProperty = m.Kind == MemberKind::Property;
    // A property needs both Get and Put and no Call. A method needs a Call and must not have both
    // Get and Put.
    if (isProperty != (b->Get != nullptr && b->Put != nullptr) ||
        isProperty == (b->Call != nullptr)) {
      return false;
    }
  }
  // Every member has found a binding, and the counts are equal, so no binding is left over as long
  // as member names are distinct.
  return std::size(kBindings) == std::size(kMembers);
}
static_assert(bindingsMatchMembers(), "each member of the interface needs one binding");

// Only ASCII letters are folded. Other bytes, such as those of UTF-8 text, must match exactly.
char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

std::string quoted(std::string_view name) {
  return "'" + std::string(name) + "'";
}

void expectCount(const MemberInfo& m, size_t expected, size_t given, std::string_view how) {
  if (given == expected) {
    return;
  }
  // For example, assigning 'Text' with two arguments reports "Assigning 'Text' takes 1
  // argument(s), not 2".
  throw CallFailure(DISP_E_BADPARAMCOUNT, std::string(how) + " " + quoted(m.Name) + " takes " +
                                              std::to_string(expected) + " argument(s), not " +
                                              std::to_string(given));
}

// An argument converted to its parameter's type; a value that does not convert is reported
// against the argument's position.
host::Variant convertArgument(const MemberInfo& m, ValueType type, const host::Variant& value,
                              const host::Locale& locale, uint32_t index) {
  try {
    return convertTo(type, value, locale);
  } catch (const Error& e) {
    // An overflow maps to DISP_E_OVERFLOW and any other error to DISP_E_TYPEMISMATCH. The original
    // error number and the argument index travel with the failure.
    const MkvStatus status = e.number() == kErrOverflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
    throw CallFailure(
        status,
        "Argument " + std::to_string(index + 1) + " of " + quoted(m.Name) + ": " + e.description(),
        e.number(), index);
  }
}

}  // namespace

std::optional<int32_t> memberIdOfName(std::string_view name) {
  // The first member in kMembers order whose name matches, ignoring case, wins.
  for (const MemberInfo& m : kMembers) {
    if (equalsIgnoringCase(m.Name, name)) {
      return m.DispId;
    }
  }
  return std::nullopt;
}

std::optional<int32_t> eventIdOfName(std::string_view name) {
  for (const EventInfo& e : kEvents) {
    if (equalsIgnoringCase(e.Name, name)) {
      return e.DispId;
    }
  }
  return std::nullopt;
}

host::Variant convertTo(ValueType type, const host::Variant& value, const host::Locale& locale) {
  switch (type) {
    case ValueType::String:
      return host::toString(value, locale);
    case ValueType::Double:
      return host::toDouble(value, locale);
    case ValueType::Single:
      // The value is rounded through float and stored back as double. For example, 0.1 becomes
      // 0.100000001490116…, carrying only float precision.
      return static_cast<double>(static_cast<float>(host::toDouble(value, locale)));
    case ValueType::Boolean:
      return host::toBoolean(value, locale);
    case ValueType::Int16:
      return host::toInt16(value, locale);
    case ValueType::Colour:
      return host::toColour(value, locale);
    case ValueType::Font: {
      host::FontRef font = host::toFont(value);
      // A null font is rejected here, so a font setter never receives one through this path.
      if (font == nullptr) {
        throw Error(kErrTypeMismatch, "A font object is required");
      }
      return font;
    }
    case ValueType::Void:
      break;
  }
  // Void, and any value outside the enum, reach this point and raise a type mismatch.
  raiseError(kErrTypeMismatch);
}

host::Variant invokeMember(maskVorn& control, const host::Locale& locale, int32_t dispId,
                           uint16_t kind, std::span<const host::Variant> args) {
  constexpr uint16_t kAllKinds =
      MKV_INVOKE_METHOD | MKV_INVOKE_PROPERTYGET | MKV_INVOKE_PROPERTYPUT;
  // The kind must be a non-empty combination of the three known bits. A kind of 0, or one with any
  // other bit set, is rejected.
  if (kind == 0 || (kind & ~kAllKinds) != 0) {
    throw CallFailure(E_INVALIDARG, "Unknown kind of call " + std::to_string(kind));
  }
  const MemberInfo* m = findMember(dispId);
  if (m == nullptr) {
    throw CallFailure(DISP_E_MEMBERNOTFOUND,
                      "There is no member with dispatch identifier " + std::to_string(dispId));
  }
  // No null check is needed, because the static_assert guarantees a binding for every member
  // findMember can return.
  const Binding& b = *bindingOf(m->Name);

  if (m->Kind == MemberKind::Property) {
    if ((kind & MKV_INVOKE_PROPERTYPUT) != 0) {
      // A put must come alone. A get combined with a method call is allowed and reads the
      // property.
      if (kind != MKV_INVOKE_PROPERTYPUT) {
        throw CallFailure(E_INVALIDARG, "A property put cannot be combined with another kind");
      }
      expectCount(*m, 1, args.size(), "Assigning");
      b.Put(control, convertArgument(*m, m->Type, args[0], locale, 0));
      return {};
    }
    // Any kind without the put bit reads the property, including MKV_INVOKE_METHOD on its own.
    expectCount(*m, 0, args.size(), "Reading");
    return b.Get(control);
  }

  // A method needs the method bit. A pure property get or put on it reports the member as not
  // found.
  if ((kind & MKV_INVOKE_METHOD) == 0) {
    throw CallFailure(DISP_E_MEMBERNOTFOUND,
                      quoted(m->Name) + " is a method and can only be called");
  }
  expectCount(*m, m->Params.size(), args.size(), "The method");
  std::vector<host::Variant> converted;
  converted.reserve(args.size());
  // Indexing Params[i] stays in range because expectCount has just made the two counts equal.
  for (uint32_t i = 0; i < args.size(); ++i) {
    converted.push_back(convertArgument(*m, m->Params[i].Type, args[i], locale, i));
  }
  return b.Call(control, converted);
}

}  // namespace mkvorn::automation

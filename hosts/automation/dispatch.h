// Late-bound access to a maskVorn instance: members looked up by name, and invoked by dispatch
// identifier as property get, property put or method call, with the arguments checked against
// the interface description and converted to the member's types.
#pragma once

#include "mkvorn/host/locale.h"
#include "mkvorn/host/variant.h"
#include "mkvorn/hosts/automation/interface_info.h"
#include "mkvorn/hosts/automation/runtime.h"
#include "mkvorn/shell/mask_vorn.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mkvorn::automation {

/// The dispatch identifier of the member `name` of the default interface, matched in any letter
/// case (ASCII); std::nullopt when there is none.
std::optional<int32_t> memberIdOfName(std::string_view name);

/// The dispatch identifier of the event `name`, in any letter case; std::nullopt when none.
std::optional<int32_t> eventIdOfName(std::string_view name);

/// `value` converted to `type` with the locale's number rules; error 13 or 6 as the conversions
/// raise them, error 13 for a missing font.
host::Variant convertTo(ValueType type, const host::Variant& value, const host::Locale& locale);

/// Invokes member `dispId` of `control` as `kind` (MkvInvokeKind bits) with `args` in declaration
/// order, and returns the value of a property get or of a method with a result (empty otherwise).
/// Throws CallFailure with DISP_E_MEMBERNOTFOUND (unknown identifier, or a kind the member lacks),
/// DISP_E_BADPARAMCOUNT, or DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW naming the argument; an error
/// that the member itself raises leaves as mkvorn::Error.
host::Variant invokeMember(maskVorn& control, const host::Locale& locale, int32_t dispId,
                           uint16_t kind, std::span<const host::Variant> args);

}  // namespace mkvorn::automation

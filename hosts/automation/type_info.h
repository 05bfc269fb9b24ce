// The type information of the library mkVorn as a container or a designer reads it: the library,
// the class maskVorn, its default interface and its event interface, each member with its
// identifier, kind, type, parameters and design-time attributes. It is built from the interface
// description, so it says exactly what the dispatch implements.
#pragma once

#include "mkvorn/hosts/automation/runtime.h"

#include <cstdint>

namespace mkvorn::automation {

/// The index of each type in the library.
enum class TypeIndex : uint32_t { DefaultInterface = 0, EventInterface = 1, Class = 2 };

/// A new reference on the library's type information.
MkvTypeLib* newTypeLib();
/// A new reference on one type of the library.
MkvTypeInfo* newTypeInfo(TypeIndex index);

}  // namespace mkvorn::automation

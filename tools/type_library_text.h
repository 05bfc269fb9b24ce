// The control library's type information in readable forms, as `mkvorn typelib` prints it:
// interface-definition text and JSON. Both read the type information through its C interface
// alone, so they show exactly what a container or a designer sees.
#pragma once

#include "mkvorn/hosts/automation/runtime.h"

#include <cstdint>
#include <string>

namespace mkvorn::tools {

/// The type information of `lib` as readable interface-definition text.
std::string typeLibraryText(MkvTypeLib* lib);
/// The type information of `lib` as JSON.
std::string typeLibraryJson(MkvTypeLib* lib);

/// The name of a variant kind as both forms write it ("String", "Int16", "void"); a by-reference
/// kind has the name of the kind it refers to.
std::string typeName(uint16_t type);

}  // namespace mkvorn::tools

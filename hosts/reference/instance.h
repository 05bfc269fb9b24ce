// One control on its own reference host, started the way a container starts it.
#pragma once

#include "mkvorn/hosts/box/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"

namespace mkvorn::reference {

using box::Instance;
using box::InstanceOptions;

}  // namespace mkvorn::reference

// The reference host: the host that the tests, the benchmarks, the fuzzers and `mkvorn play`
// run the control on. It is the box kit's headless host under the names the tests use, with the
// kit's locale, property bag and event recorder.
#pragma once

#include "mkvorn/hosts/box/edit_box.h"
#include "mkvorn/hosts/box/event_recorder.h"
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/box/headless_host.h"
#include "mkvorn/hosts/box/memory_property_bag.h"

namespace mkvorn::reference {

using box::Clipboard;
using box::EditBox;
using box::EventRecorder;
using box::Host;
using box::Label;
using box::Surface;

}  // namespace mkvorn::reference

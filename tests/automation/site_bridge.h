// A container written in C++ for the tests, whose host services are the control's host
// interfaces (the reference host's): its objects offered as the runtime's C site and property
// bag, so that the control library loaded at run time can be created on them.
#pragma once

#include "mkvorn/host/property_bag.h"
#include "mkvorn/host/site.h"
#include "mkvorn/hosts/automation/runtime.h"

namespace mkvorn::automation {

/// A new site object (one reference) over `site`. The objects of `site` must outlive the site
/// object and every control created on it; the site answers the boxes' notifications with the
/// sinks a control connects, and raises the errors of their handlers back into the box.
MkvSite* newSite(const host::Site& site);

/// A new property bag object (one reference) over `bag`, which must outlive it.
MkvPropertyBag* newPropertyBag(host::PropertyBag& bag);

}  // namespace mkvorn::automation

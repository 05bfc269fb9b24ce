// The host services of one control instance over the C site that its container supplied: the
// surface, the two edit boxes, the label and the locale as the control's host interfaces, and a
// container's property bag as the control's property bag. A refusal of the container becomes
// the error it reported.
#pragma once

#include "mkvorn/host/events.h"
#include "mkvorn/host/property_bag.h"
#include "mkvorn/host/site.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/runtime.h"

#include <memory>

namespace mkvorn::automation {

/// The control's side of a container's site. `events` receives the control's own events; the
/// boxes' notifications keep `owner` alive while they run, so that a container that lets go of
/// the control from inside an event does not pull it away under the running handler.
class SiteAdapter {
 public:
  SiteAdapter(MkvSite* site, host::EventSink& events, RefCounted& owner);
  ~SiteAdapter();
  SiteAdapter(const SiteAdapter&) = delete;
  SiteAdapter& operator=(const SiteAdapter&) = delete;
  SiteAdapter(SiteAdapter&&) = delete;
  SiteAdapter& operator=(SiteAdapter&&) = delete;

  /// The host objects to create the control on; they live as long as the adapter.
  host::Site site();
  const host::Locale& locale() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

/// A container's C property bag as the control's property bag.
class PropertyBagAdapter final : public host::PropertyBag {
 public:
  explicit PropertyBagAdapter(MkvPropertyBag* bag) : m_bag(bag) {}
  host::Variant read(std::u16string_view name, const host::Variant& defaultValue) override;
  void write(std::u16string_view name, const host::Variant& value,
             const host::Variant& defaultValue) override;

 private:
  MkvPropertyBag* m_bag;
};

}  // namespace mkvorn::automation

// One control on its own headless host, started the way a container starts it: created,
// initialised, given its defaults or its saved settings, and sized.
#pragma once

#include "mkvorn/host/locale.h"
#include "mkvorn/host/property_bag.h"
#include "mkvorn/hosts/box/headless_host.h"
#include "mkvorn/shell/mask_vorn.h"

namespace mkvorn::box {

/// How an Instance starts.
struct InstanceOptions {
  /// The ambient user mode: true in the running application, false in a designer.
  bool UserMode = true;
  /// Saved settings to load with UserControl_ReadProperties; nullptr initialises a newly
  /// placed control with UserControl_InitProperties instead.
  host::PropertyBag* Bag = nullptr;
};

/// A headless host and a maskVorn created on it. The constructor runs UserControl_Initialize,
/// then UserControl_InitProperties or UserControl_ReadProperties, then UserControl_Resize; an
/// error of any of them leaves the constructor. `locale` must outlive the instance.
class Instance {
 public:
  explicit Instance(const host::Locale& locale, InstanceOptions options = {});
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  Instance(Instance&&) = delete;
  Instance& operator=(Instance&&) = delete;

  Host& host() { return m_host; }
  const Host& host() const { return m_host; }
  maskVorn& control() { return m_control; }
  const maskVorn& control() const { return m_control; }
  maskVorn* operator->() { return &m_control; }
  /// The host's box that the control uses (maskVorn::activeBox).
  EditBox& activeBox() {
    return &m_control.activeBox() == &m_host.txtNumber ? m_host.txtNumber : m_host.txtText;
  }
  const maskVorn* operator->() const { return &m_control; }

 private:
  // The host is built first and goes last: the control holds references to its objects.
  Host m_host;
  maskVorn m_control;
};

}  // namespace mkvorn::box

#include "mkvorn/hosts/box/instance.h"

namespace mkvorn::box {

namespace {

// The ambient user mode has to be in place before the control is created, since default
// initialisation and loading already consult it.
Host& prepared(Host& host, const InstanceOptions& options) {
  host.UserControl.setAmbientUserMode(options.UserMode);
  return host;
}

}  // namespace

Instance::Instance(const host::Locale& locale, InstanceOptions options)
    : m_host(locale), m_control(prepared(m_host, options).site()) {
  m_control.UserControl_Initialize();
  if (options.Bag != nullptr) {
    m_control.UserControl_ReadProperties(*options.Bag);
  } else {
    m_control.UserControl_InitProperties();
  }
  m_control.UserControl_Resize();
}

Instance::~Instance() {
  m_control.UserControl_Terminate();
}

}  // namespace mkvorn::box

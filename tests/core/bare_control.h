// A mask::Control on its own reference host with fixed separators and nothing connected to its
// boxes, for tests of the mask engine apart from the keystroke handlers.
#pragma once

#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/mask/state.h"

#include <string>
#include <string_view>

namespace mkvorn::tests {

class BareControl {
 public:
  BareControl(std::u16string_view decimalSep, std::u16string_view thousandsSep)
      : m_locale(std::u16string(decimalSep), std::u16string(thousandsSep)),
        m_host(m_locale),
        m_ctl(m_host.site()) {
    m_ctl.DecimalSep = decimalSep;
    m_ctl.ThousandsSep = thousandsSep;
  }

  mask::Control& ctl() { return m_ctl; }
  reference::Host& host() { return m_host; }

 private:
  box::FixedLocale m_locale;
  reference::Host m_host;
  mask::Control m_ctl;
};

}  // namespace mkvorn::tests

// The settings a container keeps for the control: defaults for a newly placed control, and the
// saving and loading of the settings through the container's property bag. Loading applies every
// value through the public setters, the mask first, so that the saved text is formatted into the
// compiled mask; saving and loading stop at the first failure and keep what was done before it.
#include "mkvorn/host/colour.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/variant.h"
#include "mkvorn/shell/mask_vorn.h"

#include <cstdint>
#include <string>

namespace mkvorn {

void maskVorn::UserControl_InitProperties() {
  // A newly placed control keeps its mask uncompiled until the container first assigns one.
  try {
    Enabled(true);
    Locked(false);
    BackColor(host::kWindowBackground);
    SelStart(0);
    SelLength(0);
    PasswordChar(u"");
    Font(m_ctl.txtNumber.font());
  } catch (const Error& failure) {
    throw Error(failure.number(), failure.description(), std::string(kInitPropertiesSource));
  }
}

void maskVorn::UserControl_ReadProperties(host::PropertyBag& PropBag) {
  const host::Locale& locale = m_ctl.LocaleService;
  const int16_t zero = 0;
  Mask(host::toString(PropBag.read(u"Mask", u""), locale));
  ValMin(host::toDouble(PropBag.read(u"ValMin", zero), locale));
  ValMax(host::toDouble(PropBag.read(u"ValMax", zero), locale));
  Enabled(host::toBoolean(PropBag.read(u"Enabled", true), locale));
  BackColor(host::toColour(PropBag.read(u"BackColor", host::kWindowBackground), locale));
  SelStart(host::toInt16(PropBag.read(u"SelStart", zero), locale));
  SelLength(host::toInt16(PropBag.read(u"SelLength", zero), locale));
  PasswordChar(host::toString(PropBag.read(u"PasswordChar", u""), locale));
  // Without a saved font the boxes keep the one they have.
  Font(host::toFont(PropBag.read(u"Font", m_ctl.txtNumber.font())));
  Text(host::toString(PropBag.read(u"Text", u""), locale));
  Locked(host::toBoolean(PropBag.read(u"Locked", false), locale));
}

void maskVorn::UserControl_WriteProperties(host::PropertyBag& PropBag) const {
  const int16_t zero = 0;
  PropBag.write(u"Text", Text(), u"");
  PropBag.write(u"Mask", Mask(), u"");
  PropBag.write(u"ValMin", ValMin(), zero);
  PropBag.write(u"ValMax", ValMax(), zero);
  PropBag.write(u"Enabled", Enabled(), true);
  PropBag.write(u"Locked", Locked(), false);
  PropBag.write(u"BackColor", BackColor(), host::kWindowBackground);
  PropBag.write(u"Font", Font(), m_ctl.Label1.font());
  // The password character chosen in a designer must reach the running application too.
  PropBag.write(u"PasswordChar", PasswordChar(), u"");
}

}  // namespace mkvorn

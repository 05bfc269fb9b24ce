// The control's layout in its container: the surface works in the container's scale units, and
// both edit boxes cover the whole control, one on top of the other.
#include "mkvorn/shell/mask_vorn.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mkvorn {

namespace {

struct UnitScaleMode {
  std::u16string_view Name;
  int16_t ScaleMode;
};

// The container's unit names, compared exactly in this order.
constexpr std::array<UnitScaleMode, 8> kUnitScaleModes{{
    {u"User", 0},
    {u"Twip", 1},
    {u"Point", 2},
    {u"Pixel", 3},
    {u"Character", 4},
    {u"Inch", 5},
    {u"Milimeter", 6},
    {u"Centimeter", 7},
}};

// Twips, for a container whose units are unknown.
constexpr int16_t kOtherUnitsScaleMode = 1;

}  // namespace

int16_t maskVorn::ScaleModeFromUnits() const {
  const std::u16string units = m_ctl.UserControl.ambientScaleUnits();
  for (const UnitScaleMode& entry : kUnitScaleModes) {
    if (units == entry.Name) {
      return entry.ScaleMode;
    }
  }
  return kOtherUnitsScaleMode;
}

void maskVorn::UserControl_Resize() {
  host::Surface& surface = m_ctl.UserControl;
  surface.setScaleMode(ScaleModeFromUnits());

  m_ctl.txtNumber.setHeight(static_cast<float>(surface.extenderHeight()));
  m_ctl.txtNumber.setWidth(static_cast<float>(surface.extenderWidth()));
  m_ctl.txtNumber.setTop(0);
  m_ctl.txtNumber.setLeft(0);

  // txtText already sits at the top of the surface.
  m_ctl.txtText.setHeight(static_cast<float>(surface.extenderHeight()));
  m_ctl.txtText.setWidth(static_cast<float>(surface.extenderWidth()));
  m_ctl.txtText.setLeft(0);

  // A box that will not shrink to the control's height makes the control grow to fit it. The
  // comparison is made at the box's own precision, so a height that only lost digits on its way
  // into the box does not count as taller.
  const float boxHeight = m_ctl.txtNumber.height();
  if (boxHeight > static_cast<float>(surface.extenderHeight())) {
    surface.setExtenderHeight(boxHeight);
  }
}

void maskVorn::UserControl_AmbientChanged(std::u16string_view PropertyName) {
  if (PropertyName == u"ScaleUnit") {
    m_ctl.UserControl.setScaleMode(ScaleModeFromUnits());
  }
}

}  // namespace mkvorn

// A host that draws nothing: the surface, the label, the two edit boxes and the clipboard of one
// control, behaving exactly as the control expects of a host. Tests, tools, fuzzers and
// benchmarks run controls on it, and so does the terminal, which draws the boxes itself.
#pragma once

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/label.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/host/site.h"
#include "mkvorn/host/surface.h"
#include "mkvorn/hosts/box/edit_box.h"
#include "mkvorn/hosts/box/event_recorder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::box {

/// The label of a host that draws nothing: it only holds a font.
class Label final : public host::Label {
 public:
  Label();
  host::FontRef font() const override;
  void setFont(host::FontRef font);

 private:
  host::FontRef m_font;
};

/// The surface of a host that draws nothing. Ambient properties and the extender are set by the
/// host; property-change reports, repaints and the scale mode are recorded, and the events are
/// recorded and passed on to a connected container.
class Surface final : public host::Surface {
 public:
  Surface();

  void setScaleMode(int16_t scaleMode) override;
  void repaint() override;
  bool ambientUserMode() const override;
  std::u16string ambientScaleUnits() const override;
  double extenderHeight() const override;
  double extenderWidth() const override;
  void setExtenderHeight(double height) override;
  void propertyChanged(std::u16string_view name) override;
  host::EventSink& events() override;

  void setAmbientUserMode(bool userMode);
  void setAmbientScaleUnits(std::u16string units);
  void setExtenderWidth(double width);
  int16_t scaleMode() const;
  int repaintCount() const;
  /// Names reported through propertyChanged, in order.
  const std::vector<std::u16string>& propertyChanges() const;
  void clearPropertyChanges();
  EventRecorder& recorder();

 private:
  bool m_userMode = true;
  std::u16string m_scaleUnits = u"Twip";
  double m_extenderHeight = 1545;
  double m_extenderWidth = 4800;
  int16_t m_scaleMode = 1;
  int m_repaints = 0;
  std::vector<std::u16string> m_propertyChanges;
  EventRecorder m_recorder;
};

/// The host objects of one control, laid out as the control's surface is designed: txtText at
/// the top left, txtNumber 450 twips below it, both 2415 by 375 twips, the surface 4800 by 1545.
struct Host {
  explicit Host(const host::Locale& locale);

  host::Site site();

  const host::Locale& LocaleService;
  Clipboard clipboard;  // NOLINT(readability-identifier-naming): the name every test writes.
  Surface UserControl;
  EditBox txtText;
  EditBox txtNumber;
  Label Label1;
};

}  // namespace mkvorn::box

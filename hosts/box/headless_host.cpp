/*
 * Gives a control a host that draws nothing. Label only holds a font. Surface stores the ambient
 * settings and extender size set by the caller, and it counts repaints and keeps property-change
 * names for later checks. Host lays out the two edit boxes and bundles its objects into the Site
 * the control is built with, and Surface::events routes the control's events into its
 * EventRecorder.
 */
#include "mkvorn/hosts/box/headless_host.h"

#include <utility>

namespace mkvorn::box {

namespace {

// The designed surface, in twips.
constexpr float kBoxWidth = 2415;
constexpr float kBoxHeight = 375;
// txtNumber sits 75 twips below txtText: its top of 450 minus the box height of 375.
constexpr float kNumberBoxTop = 450;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Label

Label::Label() : m_font(host::makeFont()) {}
host::FontRef Label::font() const {
  return m_font;
}
void Label::setFont(host::FontRef font) {
  m_font = std::move(font);
}

// ---------------------------------------------------------------------------------------------
// Surface

Surface::Surface() = default;

void Surface::setScaleMode(int16_t scaleMode) {
  m_scaleMode = scaleMode;
}
void Surface::repaint() {
  ++m_repaints;
}
bool Surface::ambientUserMode() const {
  return m_userMode;
}
std::u16string Surface::ambientScaleUnits() const {
  return m_scaleUnits;
}
double Surface::extenderHeight() const {
  return m_extenderHeight;
}
double Surface::extenderWidth() const {
  return m_extenderWidth;
}
void Surface::setExtenderHeight(double height) {
  m_extenderHeight = height;
}
// Copies each name, so the list outlives the caller's view. Duplicates are kept in the order
// reported.
void Surface::propertyChanged(std::u16string_view name) {
  m_propertyChanges.emplace_back(name);
}
host::EventSink& Surface::events() {
  return m_recorder;
}

void Surface::setAmbientUserMode(bool userMode) {
  m_userMode = userMode;
}
void Surface::setAmbientScaleUnits(std::u16string units) {
  m_scaleUnits = std::move(units);
}
void Surface::setExtenderWidth(double width) {
  m_extenderWidth = width;
}
int16_t Surface::scaleMode() const {
  return m_scaleMode;
}
int Surface::repaintCount() const {
  return m_repaints;
}
const std::vector<std::u16string>& Surface::propertyChanges() const {
  return m_propertyChanges;
}
void Surface::clearPropertyChanges() {
  m_propertyChanges.clear();
}
EventRecorder& Surface::recorder() {
  return m_recorder;
}

// txtText and txtNumber are given the clipboard member, which is declared before them and so is
// already constructed.
Host::Host(const host::Locale& locale)
    : LocaleService(locale), txtText(locale, clipboard), txtNumber(locale, clipboard) {
  txtText.setWidth(kBoxWidth);
  txtText.setHeight(kBoxHeight);
  txtNumber.setTop(kNumberBoxTop);
  txtNumber.setWidth(kBoxWidth);
  txtNumber.setHeight(kBoxHeight);
  // Each box is given the other as its focus peer.
  txtText.setFocusPeer(&txtNumber);
  txtNumber.setFocusPeer(&txtText);
}

host::Site Host::site() {
  return host::Site{UserControl, txtText, txtNumber, Label1, LocaleService};
}

}  // namespace mkvorn::box

/*
 * Implements an in-memory reference host for the control. EditBox keeps its text and selection in
 * a model and turns each keystroke into the KeyDown, KeyPress, edit, Change and KeyUp sequence on
 * an event sink. EventRecorder logs every event as text and then forwards it to a container sink.
 * Surface stores the ambient settings and counts repaints and property changes. MemoryPropertyBag
 * keeps saved properties in a map. Host lays out the two boxes, gives them one shared clipboard
 * and makes each the other's focus peer.
 */
#include "hosts/reference/reference_host.h"

#include "host/error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace mkvorn::reference {

namespace keys = host::keys;

namespace {

// The designed surface, in twips.
constexpr float kBoxWidth = 2415;
// The number box's top of 450 is this 375 height plus a 75-twip gap.
constexpr float kBoxHeight = 375;
constexpr float kNumberBoxTop = 450;

}  // namespace

// Gives the key code and Shift state that a typed character's KeyDown and KeyUp carry. Any
// character not listed gets a default KeyStroke, but typeChar still sends the locale's character
// code for it.
KeyStroke keyForChar(char16_t ch) {
  // Digits are their own key codes: '7' gives code 55 and no Shift.
  if (ch >= u'0' && ch <= u'9') {
    return {static_cast<int16_t>(ch), 0};
  }
  if (ch >= u'A' && ch <= u'Z') {
    return {static_cast<int16_t>(ch), keys::kShiftMask};
  }
  if (ch >= u'a' && ch <= u'z') {
    // Lower case uses the capital's key without Shift: 'q' - 'a' + 'A' gives 'Q', code 81.
    return {static_cast<int16_t>(ch - u'a' + u'A'), 0};
  }
  switch (ch) {
    case u' ':
      return {keys::kSpace, 0};
    case u',':
      return {keys::kComma, 0};
    case u'-':
      return {keys::kMinus, 0};
    case u'.':
      return {keys::kPeriod, 0};
    case u'/':
      return {keys::kSlash, 0};
    case u'\b':
      return {keys::kBack, 0};
    case u'\r':
      return {keys::kReturn, 0};
    // Control characters are typed as Ctrl plus their letter, so Ctrl+C gives key 'C' with the
    // Ctrl mask.
    case keys::kCtrlC:
      return {u'C', keys::kCtrlMask};
    case keys::kCtrlV:
      return {u'V', keys::kCtrlMask};
    case keys::kCtrlX:
      return {u'X', keys::kCtrlMask};
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------------
// EditBox

EditBox::ClipboardLink::ClipboardLink(Clipboard& clipboard) : m_clipboard(clipboard) {}

// Reads the Clipboard's Text on each call. Host hands one Clipboard to both boxes, so a copy in
// one box can be pasted in the other.
std::u16string EditBox::ClipboardLink::clipboardText() const {
  return m_clipboard.Text;
}

void EditBox::ClipboardLink::setClipboardText(std::u16string_view text) {
  m_clipboard.Text.assign(text);
}

// Each box starts with its own font from makeFont, and its model is built on the same locale as
// the box.
EditBox::EditBox(const host::Locale& locale, Clipboard& clipboard)
    : m_locale(locale),
      m_clipboard(clipboard),
      m_model(locale, m_clipboard),
      m_font(host::makeFont()) {}

// A null sink is allowed. Every notification below checks for it, so a box without a sink still
// edits but reports nothing.
void EditBox::setEvents(host::EventSink* sink) {
  m_events = sink;
}

std::u16string EditBox::text() const {
  return m_model.text();
}

void EditBox::setText(std::u16string_view text) {
  // Writing the text the box already shows does nothing at all; this is what ends the nesting
  // when a change handler writes the box it is handling.
  if (m_model.setText(text)) {
    notifyChange();
  }
}

int32_t EditBox::selStart() const {
  return m_model.selStart();
}

void EditBox::setSelStart(int32_t start) {
  m_model.setSelStart(start);
}

int32_t EditBox::selLength() const {
  return m_model.selLength();
}

void EditBox::setSelLength(int32_t length) {
  m_model.setSelLength(length);
}

std::u16string EditBox::selText() const {
  return m_model.selText();
}

int32_t EditBox::maxLength() const {
  return m_model.maxLength();
}

void EditBox::setMaxLength(int32_t length) {
  m_model.setMaxLength(length);
}

void EditBox::setEnabled(bool enabled) {
  m_enabled = enabled;
}
void EditBox::setVisible(bool visible) {
  m_visible = visible;
}
void EditBox::setLocked(bool locked) {
  m_model.setLocked(locked);
}
void EditBox::setBackColor(host::Colour colour) {
  m_backColor = colour;
}
void EditBox::setPasswordChar(std::u16string_view passwordChar) {
  m_model.setPasswordChar(passwordChar);
}
host::FontRef EditBox::font() const {
  return m_font;
}
void EditBox::setFont(host::FontRef font) {
  m_font = std::move(font);
}
// The box is never shorter than its minimum. With a height of 200 and a minimum of 285 it reads
// 285, yet m_height keeps 200, so lowering the minimum later brings 200 back.
float EditBox::height() const {
  return std::max(m_height, m_minimumHeight);
}
void EditBox::setHeight(float height) {
  m_height = height;
}
float EditBox::width() const {
  return m_width;
}
void EditBox::setWidth(float width) {
  m_width = width;
}
void EditBox::setTop(float top) {
  m_top = top;
}
void EditBox::setLeft(float left) {
  m_left = left;
}

// A refusal number set through setFocusRefusal throws that error before any focus flag changes.
// Otherwise the peer loses focus, so of Host's two boxes only this one holds it afterwards.
void EditBox::setFocus() {
  if (m_focusRefusal) {
    const int32_t number = *m_focusRefusal;
    throw Error(number, std::string(describeError(number)));
  }
  if (m_focusPeer != nullptr) {
    m_focusPeer->m_hasFocus = false;
  }
  m_hasFocus = true;
}

bool EditBox::enabled() const {
  return m_enabled;
}
bool EditBox::visible() const {
  return m_visible;
}
bool EditBox::locked() const {
  return m_model.locked();
}
bool EditBox::hasFocus() const {
  return m_hasFocus;
}
// Sets the flag alone, without the refusal check or the peer update that setFocus makes.
void EditBox::setHasFocus(bool focus) {
  m_hasFocus = focus;
}
host::Colour EditBox::backColor() const {
  return m_backColor;
}
const std::u16string& EditBox::passwordChar() const {
  return m_model.passwordChar();
}
float EditBox::top() const {
  return m_top;
}
float EditBox::left() const {
  return m_left;
}
int32_t EditBox::caret() const {
  return m_model.caret();
}
void EditBox::setMinimumHeight(float height) {
  m_minimumHeight = height;
}
void EditBox::setFocusRefusal(std::optional<int32_t> errorNumber) {
  m_focusRefusal = errorNumber;
}
void EditBox::setFocusPeer(EditBox* peer) {
  m_focusPeer = peer;
}

// The order is KeyDown, KeyPress (only for a character code), the edit, Change (only if the text
// changed), then KeyUp. The sink takes its arguments by reference, so codes that a KeyDown handler
// rewrites are the ones the edit and KeyUp see. A disabled or hidden box raises no event at all.
void EditBox::keystroke(int16_t KeyCode, int16_t Shift, std::optional<int16_t> KeyAscii) {
  if (!acceptsUserActions()) {
    return;
  }
  // The receiver may be changed by any notification, so it is looked up before each one.
  if (m_events != nullptr) {
    m_events->KeyDown(KeyCode, Shift);
  }
  bool changed = false;
  if (KeyAscii) {
    // Copied so a KeyPress handler can change the character code before editForCode uses it.
    int16_t code = *KeyAscii;
    if (m_events != nullptr) {
      m_events->KeyPress(code);
    }
    changed = m_model.editForCode(code);
  } else {
    // Non-character keys (arrows, Delete and the like) are handled by the model from the key code
    // and Shift, as KeyDown left them.
    changed = m_model.actOnKey(KeyCode, Shift);
  }
  if (changed) {
    notifyChange();
  }
  if (m_events != nullptr) {
    m_events->KeyUp(KeyCode, Shift);
  }
}

// Whatever codeFromChar gives becomes the KeyAscii; when that is empty, the stroke runs as a
// non-character key with no KeyPress.
void EditBox::typeChar(char16_t ch) {
  const KeyStroke key = keyForChar(ch);
  keystroke(key.KeyCode, key.Shift, m_locale.codeFromChar(ch));
}

// Never raises KeyPress; the model acts on the key code alone.
void EditBox::pressKey(int16_t KeyCode, int16_t Shift) {
  keystroke(KeyCode, Shift, std::nullopt);
}

// Mouse events, like keys, are dropped while the box is disabled or hidden.
void EditBox::mouseDown(int16_t Button, int16_t Shift, float X, float Y) {
  if (acceptsUserActions() && m_events != nullptr) {
    m_events->MouseDown(Button, Shift, X, Y);
  }
}

void EditBox::mouseMove(int16_t Button, int16_t Shift, float X, float Y) {
  if (acceptsUserActions() && m_events != nullptr) {
    m_events->MouseMove(Button, Shift, X, Y);
  }
}

void EditBox::mouseUp(int16_t Button, int16_t Shift, float X, float Y) {
  if (acceptsUserActions() && m_events != nullptr) {
    m_events->MouseUp(Button, Shift, X, Y);
  }
}

void EditBox::click() {
  if (acceptsUserActions() && m_events != nullptr) {
    m_events->Click();
  }
}

void EditBox::dblClick() {
  if (acceptsUserActions() && m_events != nullptr) {
    m_events->DblClick();
  }
}

// Locked is not checked here, so a locked box still raises its key and mouse events, and the model
// decides whether anything is edited.
bool EditBox::acceptsUserActions() const {
  return m_enabled && m_visible;
}

void EditBox::notifyChange() {
  if (m_events != nullptr) {
    m_events->Change();
  }
}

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
// EventRecorder

namespace {

std::string numberText(int16_t value) {
  return std::to_string(value);
}

// The shortest text without an exponent that reads back as the same float: 12, 12.5, -0.25.
std::string numberText(float value) {
  std::array<char, 64> buffer{};
  // The fixed format writes the shortest form that reads back as the same float, with no exponent:
  // 12.5f gives "12.5". Even the largest float, about 3.4e38, needs only about 40 characters here.
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return {buffer.data(), result.ptr};
}

// Gives a line such as "MouseDown(1,0,12.5,30)".
std::string mouseEvent(std::string_view name, int16_t Button, int16_t Shift, float X, float Y) {
  std::string text(name);
  text += '(' + numberText(Button) + ',' + numberText(Shift) + ',' + numberText(X) + ',' +
          numberText(Y) + ')';
  return text;
}

}  // namespace

// The recorder logs each event and then forwards it to this container; null means it only logs.
void EventRecorder::connect(host::EventSink* container) {
  m_container = container;
}
const std::vector<std::string>& EventRecorder::events() const {
  return m_events;
}
// Returns the log and leaves it empty, so each check sees only the events raised since the last
// one.
std::vector<std::string> EventRecorder::take() {
  return std::exchange(m_events, {});
}

void EventRecorder::Change() {
  m_events.emplace_back("Change");
  if (m_container != nullptr) {
    m_container->Change();
  }
}

// The log holds the codes as the box sent them; changes the container makes reach the box through
// the references but do not appear in the log.
void EventRecorder::KeyDown(int16_t& KeyCode, int16_t& Shift) {
  m_events.push_back("KeyDown(" + numberText(KeyCode) + ',' + numberText(Shift) + ')');
  if (m_container != nullptr) {
    m_container->KeyDown(KeyCode, Shift);
  }
}

void EventRecorder::KeyPress(int16_t& KeyAscii) {
  m_events.push_back("KeyPress(" + numberText(KeyAscii) + ')');
  if (m_container != nullptr) {
    m_container->KeyPress(KeyAscii);
  }
}

void EventRecorder::KeyUp(int16_t& KeyCode, int16_t& Shift) {
  m_events.push_back("KeyUp(" + numberText(KeyCode) + ',' + numberText(Shift) + ')');
  if (m_container != nullptr) {
    m_container->KeyUp(KeyCode, Shift);
  }
}

void EventRecorder::MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_events.push_back(mouseEvent("MouseDown", Button, Shift, X, Y));
  if (m_container != nullptr) {
    m_container->MouseDown(Button, Shift, X, Y);
  }
}

void EventRecorder::MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_events.push_back(mouseEvent("MouseMove", Button, Shift, X, Y));
  if (m_container != nullptr) {
    m_container->MouseMove(Button, Shift, X, Y);
  }
}

void EventRecorder::MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_events.push_back(mouseEvent("MouseUp", Button, Shift, X, Y));
  if (m_container != nullptr) {
    m_container->MouseUp(Button, Shift, X, Y);
  }
}

void EventRecorder::Click() {
  m_events.emplace_back("Click");
  if (m_container != nullptr) {
    m_container->Click();
  }
}

void EventRecorder::DblClick() {
  m_events.emplace_back("DblClick");
  if (m_container != nullptr) {
    m_container->DblClick();
  }
}

// ---------------------------------------------------------------------------------------------
// Surface

Surface::Surface() = default;

void Surface::setScaleMode(int16_t scaleMode) {
  m_scaleMode = scaleMode;
}
// Only counts the calls, so a check can see how many repaints an operation asked for.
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
// Keeps every name in call order, repeats included, until clearPropertyChanges.
void Surface::propertyChanged(std::u16string_view name) {
  m_propertyChanges.emplace_back(name);
}
// The control's events go through the recorder, so they are logged before they reach any connected
// container.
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

// ---------------------------------------------------------------------------------------------
// MemoryPropertyBag

host::Variant MemoryPropertyBag::read(std::u16string_view name, const host::Variant& defaultValue) {
  // The std::less<> comparator lets a u16string_view be looked up without building a string. A
  // missing name returns the default and stores nothing.
  const auto found = m_values.find(name);
  return found == m_values.end() ? defaultValue : found->second;
}

void MemoryPropertyBag::write(std::u16string_view name, const host::Variant& value,
                              const host::Variant& /*defaultValue*/) {
  // Stores the value even when it equals the default, and appends each write to writeOrder, so a
  // name written twice appears twice.
  m_values.insert_or_assign(std::u16string(name), value);
  m_writeOrder.emplace_back(name);
}

bool MemoryPropertyBag::contains(std::u16string_view name) const {
  return m_values.find(name) != m_values.end();
}

// Stores a value without recording it in writeOrder, so a bag can be filled before the control
// reads it.
void MemoryPropertyBag::set(std::u16string name, host::Variant value) {
  m_values.insert_or_assign(std::move(name), std::move(value));
}

const std::vector<std::u16string>& MemoryPropertyBag::writeOrder() const {
  return m_writeOrder;
}

const std::map<std::u16string, host::Variant, std::less<>>& MemoryPropertyBag::values() const {
  return m_values;
}

// ---------------------------------------------------------------------------------------------
// Host

Host::Host(const host::Locale& locale)
    : LocaleService(locale), txtText(locale, clipboard), txtNumber(locale, clipboard) {
  // The text box keeps its default top; the number box is placed below it at the same size.
  txtText.setWidth(kBoxWidth);
  txtText.setHeight(kBoxHeight);
  txtNumber.setTop(kNumberBoxTop);
  txtNumber.setWidth(kBoxWidth);
  txtNumber.setHeight(kBoxHeight);
  // Each box is the other's peer, so setFocus on one clears the focus flag of the other.
  txtText.setFocusPeer(&txtNumber);
  txtNumber.setFocusPeer(&txtText);
}

// Gives the control the user control, both boxes, the label and the locale service as one site.
host::Site Host::site() {
  return host::Site{UserControl, txtText, txtNumber, Label1, LocaleService};
}

}  // namespace mkvorn::reference

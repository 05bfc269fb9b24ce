#include "mkvorn/hosts/terminal/form_session.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/property_bag.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/json_property_bag.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <system_error>
#include <utility>

namespace mkvorn::terminal {

namespace {

namespace keys = host::keys;

/// The keystroke each editing key sends.
struct EditKeystroke {
  EditKey Key;
  box::Keystroke Stroke;
};

constexpr std::array<EditKeystroke, 12> kEditKeystrokes{{
    {EditKey::Backspace, {keys::kBack, 0, keys::kBack}},
    {EditKey::Delete, box::pressing(keys::kDelete)},
    {EditKey::Left, box::pressing(keys::kLeft)},
    {EditKey::Right, box::pressing(keys::kRight)},
    {EditKey::Home, box::pressing(keys::kHome)},
    {EditKey::End, box::pressing(keys::kEnd)},
    {EditKey::Copy, {u'C', keys::kCtrlMask, keys::kCtrlC}},
    {EditKey::Cut, {u'X', keys::kCtrlMask, keys::kCtrlX}},
    {EditKey::Paste, {u'V', keys::kCtrlMask, keys::kCtrlV}},
    {EditKey::SelectAll, {u'A', keys::kCtrlMask, keys::kCtrlA}},
    {EditKey::Undo, {u'Z', keys::kCtrlMask, keys::kCtrlZ}},
    {EditKey::Redo, {u'Y', keys::kCtrlMask, keys::kCtrlY}},
}};

// How many of the fields that are not acceptable a save names; the others are counted.
constexpr size_t kNamedUnacceptable = 5;

/// `value` as the shortest text that reads back as it, under the decimal separator `decimal`.
std::string boundText(double value, std::string_view decimal) {
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
  if (const size_t point = text.find('.'); point != std::string::npos) {
    text.replace(point, 1, decimal);
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FormField

FormField::FormField(std::string name, std::string caption, std::unique_ptr<box::Instance> instance)
    : m_name(std::move(name)), m_caption(std::move(caption)), m_instance(std::move(instance)) {}

box::EditBox& FormField::box() {
  return rightAligned() ? m_instance->host().txtNumber : m_instance->host().txtText;
}

const box::EditBox& FormField::box() const {
  return rightAligned() ? m_instance->host().txtNumber : m_instance->host().txtText;
}

bool FormField::rightAligned() const {
  return m_instance->control().state().NumericMode;
}

bool FormField::hidesText() const {
  return !box().passwordChar().empty() || !control().PasswordChar().empty();
}

bool FormField::takesFocus() const {
  return box().enabled() && box().visible();
}

// ---------------------------------------------------------------------------------------------
// FormSession

FormSession::FormSession(std::filesystem::path path, const host::Locale& locale,
                         const FormSessionOptions& sessionOptions)
    : m_path(std::move(path)) {
  json::LoadOptions load;
  load.Limits = sessionOptions.Limits;
  load.Separators = json::separatorsOf(locale, sessionOptions.LocaleName);
  m_decimal = load.Separators->Decimal;
  load.Warn = [this](const std::string& warning) { m_warnings.push_back(warning); };
  m_form = json::FormFile::load(m_path, load, &m_stamp);
  const std::string file = m_path.string();
  m_fields.reserve(m_form.Controls.size());
  for (json::FormControl& entry : m_form.Controls) {
    json::readSettings(entry, file, [&](host::PropertyBag& settings) {
      box::InstanceOptions options;
      options.Bag = &settings;
      m_fields.emplace_back(entry.Name, entry.Caption,
                            std::make_unique<box::Instance>(locale, options));
    });
    // Loading raises events of its own; the first action's events start afresh.
    m_fields.back().host().UserControl.recorder().take();
    m_validity.push_back(m_fields.back().control().validity());
  }
  m_left.assign(m_fields.size(), false);
  for (size_t i = 0; i < m_fields.size() && !m_focus; ++i) {
    setFocus(i);
  }
  m_saved = writtenForm();
  m_differs.assign(m_fields.size(), false);
  m_touched.assign(m_fields.size(), false);
}

bool FormSession::hasPasswordFields() const {
  return std::any_of(m_fields.begin(), m_fields.end(),
                     [](const FormField& field) { return field.hidesText(); });
}

void FormSession::setFocus(size_t index) {
  if (index >= m_fields.size() || !m_fields[index].takesFocus()) {
    return;
  }
  const std::optional<size_t> left = m_focus;
  if (left) {
    m_fields[*left].box().setHasFocus(false);
    updateValidity(*left);
    m_left[*left] = true;
  }
  // What the last action raised belongs to the field that is left.
  m_lastEvents.clear();
  m_notice.clear();
  m_focus = index;
  m_fields[index].box().setHasFocus(true);
  updateValidity(index);
}

void FormSession::focusNext() {
  const size_t count = m_fields.size();
  const size_t from = m_focus.value_or(count - 1);
  for (size_t step = 1; step <= count; ++step) {
    const size_t candidate = (from + step) % count;
    if (m_fields[candidate].takesFocus()) {
      enterFromKeyboard(candidate);
      return;
    }
  }
}

void FormSession::focusPrevious() {
  const size_t count = m_fields.size();
  const size_t from = m_focus.value_or(0);
  for (size_t step = 1; step <= count; ++step) {
    const size_t candidate = (from + count - step) % count;
    if (m_fields[candidate].takesFocus()) {
      enterFromKeyboard(candidate);
      return;
    }
  }
}

void FormSession::enterFromKeyboard(size_t index) {
  setFocus(index);
  // The keys that move the focus select the whole text of the field they enter; only a click
  // puts the caret into it.
  m_fields[index].box().enterFromKeyboard();
}

template <typename Action>
void FormSession::withFocused(Action&& action) {
  m_notice.clear();
  m_lastEvents.clear();
  if (!m_focus) {
    return;
  }
  FormField& field = m_fields[*m_focus];
  // The keys typed into a field that hides its text would give the text away on the Events line.
  box::EventRecorder& recorder = field.host().UserControl.recorder();
  recorder.setHideArguments(field.hidesText());
  // Each control's host has a clipboard of its own; the form shares one between them all.
  box::Clipboard& clipboard = field.host().clipboard;
  clipboard.Text = m_clipboard;
  try {
    action(field);
  } catch (const Error& error) {
    // An error ends the action but not the form: the steps already done stay done.
    m_notice = field.name() + ": " + error.summary();
  }
  m_clipboard = clipboard.Text;
  m_lastEvents = recorder.take();
  // Only the field an action reached can have changed; the others keep what was worked out.
  updateValidity(*m_focus);
  if (!m_touched[*m_focus]) {
    m_touched[*m_focus] = true;
    m_touchedList.push_back(*m_focus);
  }
}

void FormSession::typeChar(char32_t ch) {
  withFocused([ch](FormField& field) { field.box().typeChar(ch); });
}

void FormSession::pressKey(EditKey key, bool shift) {
  for (const EditKeystroke& stroke : kEditKeystrokes) {
    if (stroke.Key != key) {
      continue;
    }
    box::Keystroke sent = stroke.Stroke;
    sent.Shift = static_cast<int16_t>(sent.Shift | (shift ? keys::kShiftMask : 0));
    withFocused([&sent](FormField& field) { field.box().keystroke(sent); });
    return;
  }
}

void FormSession::paste(std::u16string_view text) {
  if (text.empty()) {
    return;
  }
  m_clipboard.assign(text);
  pressKey(EditKey::Paste);
}

void FormSession::click(size_t index, int32_t position) {
  if (index >= m_fields.size() || !m_fields[index].takesFocus()) {
    return;
  }
  setFocus(index);
  withFocused([position](FormField& field) {
    box::EditBox& box = field.box();
    // The mouse position in the surface's units: a cell is taken as 120 twips wide.
    constexpr float kTwipsPerCell = 120;
    const float x = static_cast<float>(position) * kTwipsPerCell;
    const float y = box.height() / 2;
    box.clickAt(position, x, y);
  });
}

json::Form FormSession::writtenForm() {
  json::Form written = m_form;
  for (size_t i = 0; i < m_fields.size(); ++i) {
    json::JsonPropertyBag bag(written.Controls[i].Properties);
    m_fields[i].control().UserControl_WriteProperties(bag);
  }
  return written;
}

bool FormSession::differsFromSaved(size_t index) {
  // Compared in memory rather than as file text: a password typed since is a change too, although
  // the file would not hold it.
  try {
    json::FormControl written = m_form.Controls[index];
    json::JsonPropertyBag bag(written.Properties);
    m_fields[index].control().UserControl_WriteProperties(bag);
    return written != m_saved.Controls[index];
  } catch (const std::exception&) {
    // A control that cannot even be written out is certainly not what the file holds.
    return true;
  }
}

bool FormSession::modified() {
  // Only the fields that actions reached can differ from the last save (or the load), where every
  // field was what the file holds.
  for (const size_t index : m_touchedList) {
    m_touched[index] = false;
    const bool differs = differsFromSaved(index);
    if (differs != m_differs[index]) {
      m_differs[index] = differs;
      m_differing = differs ? m_differing + 1 : m_differing - 1;
    }
  }
  m_touchedList.clear();
  return m_differing > 0;
}

void FormSession::save(json::OnConflict conflicts) {
  json::Form written = writtenForm();
  json::SaveOptions options;
  options.Expected = m_stamp;
  options.Conflicts = conflicts;
  m_stamp = json::FormFile::save(written, m_path, options);
  m_saved = written;
  m_form = std::move(written);
  m_differs.assign(m_fields.size(), false);
  m_differing = 0;
  m_touched.assign(m_fields.size(), false);
  m_touchedList.clear();
  // The save names every field that is not acceptable; the screen marks them all from now on.
  m_left.assign(m_fields.size(), true);
}

void FormSession::updateValidity(size_t index) {
  m_validity[index] = m_fields[index].control().validity();
}

bool FormSession::showsInvalid(size_t index) const {
  return m_left[index] && m_validity[index] != mask::Validity::Valid &&
         m_fields[index].takesFocus();
}

std::string FormSession::reasonOf(size_t index) const {
  const FormField& field = m_fields[index];
  if (!field.takesFocus()) {
    return {};
  }
  switch (m_validity[index]) {
    case mask::Validity::Valid:
      return {};
    case mask::Validity::Incomplete:
      return "Incomplete";
    case mask::Validity::BelowMinimum:
      return "Below the minimum " + boundText(field.control().ValMin(), m_decimal);
    case mask::Validity::AboveMaximum:
      return "Above the maximum " + boundText(field.control().ValMax(), m_decimal);
  }
  return {};
}

std::string FormSession::validityMessage(size_t index) const {
  const std::string reason = reasonOf(index);
  return reason.empty() ? reason : m_fields[index].caption() + ": " + reason;
}

std::string FormSession::unacceptableSummary() const {
  std::string summary;
  size_t named = 0;
  size_t unnamed = 0;
  for (size_t i = 0; i < m_fields.size(); ++i) {
    std::string reason = reasonOf(i);
    if (reason.empty()) {
      continue;
    }
    if (named == kNamedUnacceptable) {
      ++unnamed;
      continue;
    }
    ++named;
    // The reasons are plain ASCII, and run on in the middle of a sentence here.
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    summary += (summary.empty() ? "" : ", ") + m_fields[i].caption() + " (" + reason + ")";
  }
  if (unnamed > 0) {
    summary += ", and " + std::to_string(unnamed) + " more";
  }
  return summary;
}

std::string FormSession::statusText() const {
  if (!m_focus) {
    return {};
  }
  const FormField& field = m_fields[*m_focus];
  if (field.hidesText()) {
    return field.name() + ": Text (hidden)  GetText (hidden)";
  }
  return field.name() + ": Text \"" + mkvorn::toUtf8(field.control().Text()) + "\"  GetText \"" +
         mkvorn::toUtf8(field.control().GetText()) + "\"";
}

std::filesystem::path exampleFormPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed =
        program.parent_path().parent_path() / MKVORN_INSTALLED_EXAMPLE_FORM;
    if (std::filesystem::is_regular_file(installed, error)) {
      return installed;
    }
  }
  return MKVORN_SOURCE_EXAMPLE_FORM;
}

}  // namespace mkvorn::terminal

// The terminal form's field against the contract that every host's box keeps: keys as the form
// turns a terminal's keys into keystrokes, Tab as the form moves the focus, clicks at a cell.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/terminal/form_session.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../contract/box_contract.h"
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mkvorn::terminal::EditKey;
using mkvorn::terminal::FormSession;

// The example order form's last field, made plain entry that shows its text.
constexpr size_t kAmount = 3;
constexpr size_t kField = 4;

fs::path plainForm() {
  const fs::path file =
      fs::temp_directory_path() / ("mkvorn_field_contract_" + std::to_string(::getpid()) + ".json");
  mkvorn::json::Form form =
      mkvorn::json::FormFile::load(fs::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json");
  form.find("Password")->Properties["Mask"] = "";
  form.find("Password")->Properties["PasswordChar"] = "";
  mkvorn::json::FormFile::save(form, file);
  return file;
}

class TerminalField final : public mkvorn::contract::BoxDriver {
 public:
  TerminalField() : m_file(plainForm()), m_session(m_file, m_locale) { m_session.setFocus(kField); }
  ~TerminalField() override {
    std::error_code ignored;
    fs::remove(m_file, ignored);
  }
  TerminalField(const TerminalField&) = delete;
  TerminalField& operator=(const TerminalField&) = delete;
  TerminalField(TerminalField&&) = delete;
  TerminalField& operator=(TerminalField&&) = delete;

  mkvorn::host::EditBox& box() override { return m_session.fields()[kField].box(); }
  bool carries(char32_t key) const override {
    // Enter and Tab move the focus; the Delete character is the terminal's Backspace; other
    // control codes are no keys of a field.
    return key >= u' ' && key != u'\x7F'
               ? true
               : std::u16string_view(u"\b\x01\x03\x16\x18").find(static_cast<char16_t>(key)) !=
                     std::u16string_view::npos;
  }
  void press(char32_t key, bool shift) override {
    namespace contract = mkvorn::contract;
    switch (key) {
      case contract::kDel:
        m_session.pressKey(EditKey::Delete, shift);
        break;
      case contract::kLeft:
        m_session.pressKey(EditKey::Left, shift);
        break;
      case contract::kRight:
        m_session.pressKey(EditKey::Right, shift);
        break;
      case contract::kHome:
        m_session.pressKey(EditKey::Home, shift);
        break;
      case contract::kEnd:
        m_session.pressKey(EditKey::End, shift);
        break;
      case u'\b':
        m_session.pressKey(EditKey::Backspace);
        break;
      case u'\x01':
        m_session.pressKey(EditKey::SelectAll);
        break;
      case u'\x03':
        m_session.pressKey(EditKey::Copy);
        break;
      case u'\x16':
        m_session.pressKey(EditKey::Paste);
        break;
      case u'\x18':
        m_session.pressKey(EditKey::Cut);
        break;
      default:
        m_session.typeChar(key);
        break;
    }
    const std::vector<std::string>& events = m_session.lastEvents();
    m_events.insert(m_events.end(), events.begin(), events.end());
  }
  void setClipboard(std::u16string_view text) override { m_session.setClipboard(text); }
  std::u16string clipboard() override { return m_session.clipboard(); }
  std::vector<std::string> takeEvents() override {
    // Code's writes of the box reach the control, which reports them as its own Change.
    std::vector<std::string> events;
    events.swap(m_events);
    m_session.fields()[kField].host().UserControl.recorder().take();
    return events;
  }
  void tabInto() override {
    m_session.setFocus(kAmount);
    m_session.focusNext();
  }
  void leave() override { m_session.focusNext(); }
  void click(int32_t position) override { m_session.click(kField, position); }

 private:
  // The separators the example form's amounts are written with.
  mkvorn::box::FixedLocale m_locale{u",", u"."};
  fs::path m_file;
  FormSession m_session;
  std::vector<std::string> m_events;
};

}  // namespace

std::unique_ptr<mkvorn::contract::BoxDriver> makeBoxDriver() {
  return std::make_unique<TerminalField>();
}

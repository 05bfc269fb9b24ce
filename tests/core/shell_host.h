// A reference host whose boxes and surface write every change the control makes to them into one
// log, in order, and can refuse any one operation with an error, for the tests of the control's
// properties, persistence and layout.
#pragma once

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/surface.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mkvorn::tests {

/// The log of a LoggedHost, and the operation it refuses.
struct HostLog {
  std::vector<std::string> Entries;
  /// An operation name such as "txtNumber.setLocked" or "ambientUserMode"; "" refuses nothing.
  std::string Refused;
  int32_t RefusalNumber = kErrInvalidPropertyValue;

  /// Raises the refusal error when `op` is the refused operation; else logs "op(args)" when
  /// `logged` (reads are checked but not logged).
  void call(const std::string& op, const std::string& args = {}, bool logged = true) {
    if (op == Refused) {
      throw Error::fromNumber(RefusalNumber);
    }
    if (logged) {
      Entries.push_back(args.empty() ? op : op + "(" + args + ")");
    }
  }
  std::vector<std::string> take() { return std::exchange(Entries, {}); }
};

inline std::string logText(bool v) {
  return v ? "1" : "0";
}
inline std::string logText(int32_t v) {
  return std::to_string(v);
}
inline std::string logText(float v) {
  return std::to_string(static_cast<int64_t>(v));
}
inline std::string logText(std::u16string_view v) {
  return mkvorn::toUtf8(v);
}

/// A reference edit box that logs every operation that changes it as "<box>.<operation>(args)".
class LoggingBox final : public host::EditBox {
 public:
  LoggingBox(std::string name, reference::EditBox& inner, HostLog& log)
      : m_name(std::move(name)), m_inner(inner), m_log(log) {}

  void setEvents(host::EventSink* sink) override { m_inner.setEvents(sink); }
  std::u16string text() const override {
    check("text");
    return m_inner.text();
  }
  void setText(std::u16string_view text) override {
    record("setText", logText(text));
    m_inner.setText(text);
  }
  int32_t selStart() const override {
    check("selStart");
    return m_inner.selStart();
  }
  void setSelStart(int32_t start) override {
    record("setSelStart", logText(start));
    m_inner.setSelStart(start);
  }
  int32_t selLength() const override {
    check("selLength");
    return m_inner.selLength();
  }
  void setSelLength(int32_t length) override {
    record("setSelLength", logText(length));
    m_inner.setSelLength(length);
  }
  std::u16string selText() const override {
    check("selText");
    return m_inner.selText();
  }
  int32_t maxLength() const override {
    check("maxLength");
    return m_inner.maxLength();
  }
  void setMaxLength(int32_t length) override {
    record("setMaxLength", logText(length));
    m_inner.setMaxLength(length);
  }
  void setEnabled(bool enabled) override {
    record("setEnabled", logText(enabled));
    m_inner.setEnabled(enabled);
  }
  void setVisible(bool visible) override {
    record("setVisible", logText(visible));
    m_inner.setVisible(visible);
  }
  void setLocked(bool locked) override {
    record("setLocked", logText(locked));
    m_inner.setLocked(locked);
  }
  void setBackColor(host::Colour colour) override {
    record("setBackColor", std::to_string(colour.Value));
    m_inner.setBackColor(colour);
  }
  void setPasswordChar(std::u16string_view passwordChar) override {
    record("setPasswordChar", logText(passwordChar));
    m_inner.setPasswordChar(passwordChar);
  }
  host::FontRef font() const override {
    check("font");
    return m_inner.font();
  }
  void setFont(host::FontRef font) override {
    record("setFont", {});
    m_inner.setFont(std::move(font));
  }
  float height() const override {
    check("height");
    return m_inner.height();
  }
  void setHeight(float height) override {
    record("setHeight", logText(height));
    m_inner.setHeight(height);
  }
  float width() const override {
    check("width");
    return m_inner.width();
  }
  void setWidth(float width) override {
    record("setWidth", logText(width));
    m_inner.setWidth(width);
  }
  void setTop(float top) override {
    record("setTop", logText(top));
    m_inner.setTop(top);
  }
  void setLeft(float left) override {
    record("setLeft", logText(left));
    m_inner.setLeft(left);
  }
  void setFocus() override {
    record("setFocus", {});
    m_inner.setFocus();
  }

 private:
  void check(const char* op) const { m_log.call(m_name + "." + op, {}, false); }
  void record(const char* op, const std::string& args) { m_log.call(m_name + "." + op, args); }

  std::string m_name;
  reference::EditBox& m_inner;
  HostLog& m_log;
};

/// A reference surface that logs the changes the control makes, its reports as "report <name>",
/// and can refuse any operation, reads included.
class LoggingSurface final : public host::Surface {
 public:
  LoggingSurface(reference::Surface& inner, HostLog& log) : m_inner(inner), m_log(log) {}

  void setScaleMode(int16_t scaleMode) override {
    m_log.call("setScaleMode", std::to_string(scaleMode));
    m_inner.setScaleMode(scaleMode);
  }
  void repaint() override {
    m_log.call("repaint");
    m_inner.repaint();
  }
  bool ambientUserMode() const override {
    m_log.call("ambientUserMode", {}, false);
    return m_inner.ambientUserMode();
  }
  std::u16string ambientScaleUnits() const override {
    m_log.call("ambientScaleUnits", {}, false);
    return m_inner.ambientScaleUnits();
  }
  double extenderHeight() const override {
    m_log.call("extenderHeight", {}, false);
    return m_inner.extenderHeight();
  }
  double extenderWidth() const override {
    m_log.call("extenderWidth", {}, false);
    return m_inner.extenderWidth();
  }
  void setExtenderHeight(double height) override {
    m_log.call("setExtenderHeight", std::to_string(height));
    m_inner.setExtenderHeight(height);
  }
  void propertyChanged(std::u16string_view name) override {
    m_log.call("propertyChanged", {}, false);
    m_log.Entries.push_back("report " + mkvorn::toUtf8(name));
    m_inner.propertyChanged(name);
  }
  host::EventSink& events() override { return m_inner.events(); }

 private:
  reference::Surface& m_inner;
  HostLog& m_log;
};

/// A control on a logged reference host under the separators "," and "."; created and started
/// (UserControl_Initialize) but neither initialised nor loaded.
class LoggedControl {
 public:
  explicit LoggedControl(bool userMode = true)
      : m_locale(u",", u"."),
        m_host(m_locale),
        m_txtText("txtText", m_host.txtText, m_log),
        m_txtNumber("txtNumber", m_host.txtNumber, m_log),
        m_surface(m_host.UserControl, m_log),
        m_control(host::Site{m_surface, m_txtText, m_txtNumber, m_host.Label1, m_locale}) {
    m_host.UserControl.setAmbientUserMode(userMode);
    m_control.UserControl_Initialize();
  }

  maskVorn& control() { return m_control; }
  reference::Host& host() { return m_host; }
  HostLog& log() { return m_log; }

 private:
  box::FixedLocale m_locale;
  reference::Host m_host;
  HostLog m_log;
  LoggingBox m_txtText;
  LoggingBox m_txtNumber;
  LoggingSurface m_surface;
  maskVorn m_control;
};

}  // namespace mkvorn::tests

#include "mkvorn/hosts/box/event_recorder.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace mkvorn::box {

namespace {

std::string numberText(int16_t value) {
  return std::to_string(value);
}

// The shortest text without an exponent that reads back as the same float: 12, 12.5, -0.25.
std::string numberText(float value) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return {buffer.data(), result.ptr};
}

std::string mouseArguments(int16_t Button, int16_t Shift, float X, float Y) {
  return '(' + numberText(Button) + ',' + numberText(Shift) + ',' + numberText(X) + ',' +
         numberText(Y) + ')';
}

}  // namespace

void EventRecorder::connect(host::EventSink* container) {
  m_container = container;
}
const std::vector<std::string>& EventRecorder::events() const {
  return m_events;
}
std::vector<std::string> EventRecorder::take() {
  return std::exchange(m_events, {});
}

void EventRecorder::setHideArguments(bool hide) {
  m_hideArguments = hide;
}

std::string EventRecorder::withArguments(std::string_view name, std::string_view arguments) const {
  std::string text(name);
  text += m_hideArguments ? kHiddenArguments : arguments;
  return text;
}

void EventRecorder::Change() {
  m_events.emplace_back("Change");
  if (m_container != nullptr) {
    m_container->Change();
  }
}

void EventRecorder::KeyDown(int16_t& KeyCode, int16_t& Shift) {
  m_events.push_back(
      withArguments("KeyDown", '(' + numberText(KeyCode) + ',' + numberText(Shift) + ')'));
  if (m_container != nullptr) {
    m_container->KeyDown(KeyCode, Shift);
  }
}

void EventRecorder::KeyPress(int16_t& KeyAscii) {
  m_events.push_back(withArguments("KeyPress", '(' + numberText(KeyAscii) + ')'));
  if (m_container != nullptr) {
    m_container->KeyPress(KeyAscii);
  }
}

void EventRecorder::KeyUp(int16_t& KeyCode, int16_t& Shift) {
  m_events.push_back(
      withArguments("KeyUp", '(' + numberText(KeyCode) + ',' + numberText(Shift) + ')'));
  if (m_container != nullptr) {
    m_container->KeyUp(KeyCode, Shift);
  }
}

void EventRecorder::MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_events.push_back(withArguments("MouseDown", mouseArguments(Button, Shift, X, Y)));
  if (m_container != nullptr) {
    m_container->MouseDown(Button, Shift, X, Y);
  }
}

void EventRecorder::MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_events.push_back(withArguments("MouseMove", mouseArguments(Button, Shift, X, Y)));
  if (m_container != nullptr) {
    m_container->MouseMove(Button, Shift, X, Y);
  }
}

void EventRecorder::MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_events.push_back(withArguments("MouseUp", mouseArguments(Button, Shift, X, Y)));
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

}  // namespace mkvorn::box

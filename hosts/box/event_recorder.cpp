/*
 * Records each event the control raises as a compact Record in a ring of at most kCapacity entries
 * and forwards the event to the connected container. Records become "Name(args)" texts only when
 * events() is read. Handlers write through record() and nextSlot(), which set m_textsStale.
 * events() rebuilds the cached texts only while that flag is set. take() hands those texts over
 * and empties the ring but keeps its storage.
 */
#include "mkvorn/hosts/box/event_recorder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace mkvorn::box {

namespace {

// The room a record takes at first; it grows up to the capacity.
constexpr size_t kFirstRoom = 64;

// Eight characters hold any int16_t, the longest being -32768 at six. to_chars writes no
// terminator, so only up to result.ptr is appended.
void appendNumber(std::string& text, int16_t value) {
  std::array<char, 8> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  text.append(buffer.data(), result.ptr);
}

// The shortest text without an exponent that reads back as the same float: 12, 12.5, -0.25.
void appendNumber(std::string& text, float value) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  text.append(buffer.data(), result.ptr);
}

}  // namespace

void EventRecorder::connect(host::EventSink* container) {
  m_container = container;
}

void EventRecorder::setHideArguments(bool hide) {
  m_hideArguments = hide;
}

// Doubles the storage within kFirstRoom and kCapacity, so the size goes 0, 64, 128, 256, 512,
// 1024. nextSlot calls this only when every slot is used and the ring is below capacity, so the
// storage never shrinks.
void EventRecorder::grow() {
  m_records.resize(std::clamp(m_records.size() * 2, kFirstRoom, kCapacity));
}

std::string EventRecorder::text(const Record& record) {
  static constexpr std::array<std::string_view, 9> kNames = {"Change",  "KeyDown",   "KeyPress",
                                                             "KeyUp",   "MouseDown", "MouseMove",
                                                             "MouseUp", "Click",     "DblClick"};
  // kNames is indexed by the Kind value, so its order must match the enum's declaration order.
  std::string text(kNames[static_cast<size_t>(record.What)]);
  switch (record.What) {
    case Kind::Change:
    case Kind::Click:
    case Kind::DblClick:
      return text;
    default:
      break;
  }
  if (record.Hidden) {
    text += kHiddenArguments;
    return text;
  }
  text += '(';
  appendNumber(text, record.First);
  // KeyPress shows only First. Mouse events show Button, Shift, X and Y, so MouseDown(1, 0, 12.5,
  // 30) reads "MouseDown(1,0,12.5,30)".
  switch (record.What) {
    case Kind::KeyDown:
    case Kind::KeyUp:
      text += ',';
      appendNumber(text, record.Second);
      break;
    case Kind::MouseDown:
    case Kind::MouseMove:
    case Kind::MouseUp:
      text += ',';
      appendNumber(text, record.Second);
      text += ',';
      appendNumber(text, record.X);
      text += ',';
      appendNumber(text, record.Y);
      break;
    default:
      break;
  }
  text += ')';
  return text;
}

const std::vector<std::string>& EventRecorder::events() const {
  if (m_textsStale) {
    m_texts.clear();
    m_texts.reserve(m_count);
    for (size_t i = 0; i < m_count; ++i) {
      // Reads in arrival order from m_oldest. Before the ring fills, m_oldest is 0; once it fills,
      // m_count equals kCapacity, so the modulus wraps over the whole ring.
      m_texts.push_back(text(m_records[(m_oldest + i) % m_count]));
    }
    m_textsStale = false;
  }
  return m_texts;
}

std::vector<std::string> EventRecorder::take() {
  // Brings m_texts up to date before it is moved out. m_textsStale stays false, so events() after
  // take() returns the empty vector until the next event.
  events();
  m_count = 0;
  m_oldest = 0;
  return std::exchange(m_texts, {});
}

void EventRecorder::Change() {
  record(Kind::Change);
  if (m_container != nullptr) {
    m_container->Change();
  }
}

void EventRecorder::KeyDown(int16_t& KeyCode, int16_t& Shift) {
  // Recording before forwarding keeps the arguments as raised. The container receives them by
  // reference and may change them, and the record does not see those changes.
  record(Kind::KeyDown, KeyCode, Shift);
  if (m_container != nullptr) {
    m_container->KeyDown(KeyCode, Shift);
  }
}

void EventRecorder::KeyPress(int16_t& KeyAscii) {
  record(Kind::KeyPress, KeyAscii);
  if (m_container != nullptr) {
    m_container->KeyPress(KeyAscii);
  }
}

void EventRecorder::KeyUp(int16_t& KeyCode, int16_t& Shift) {
  record(Kind::KeyUp, KeyCode, Shift);
  if (m_container != nullptr) {
    m_container->KeyUp(KeyCode, Shift);
  }
}

void EventRecorder::MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  record(Kind::MouseDown, Button, Shift, X, Y);
  if (m_container != nullptr) {
    m_container->MouseDown(Button, Shift, X, Y);
  }
}

void EventRecorder::MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  record(Kind::MouseMove, Button, Shift, X, Y);
  if (m_container != nullptr) {
    m_container->MouseMove(Button, Shift, X, Y);
  }
}

void EventRecorder::MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  record(Kind::MouseUp, Button, Shift, X, Y);
  if (m_container != nullptr) {
    m_container->MouseUp(Button, Shift, X, Y);
  }
}

void EventRecorder::Click() {
  record(Kind::Click);
  if (m_container != nullptr) {
    m_container->Click();
  }
}

void EventRecorder::DblClick() {
  record(Kind::DblClick);
  if (m_container != nullptr) {
    m_container->DblClick();
  }
}

}  // namespace mkvorn::box

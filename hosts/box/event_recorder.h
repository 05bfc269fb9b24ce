// A record of the events a control raises, as the tools and the demos show them.
#pragma once

#include "mkvorn/host/events.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::box {

/// Records the events the control raises, as "Name(args)" ("Change", "Click", "DblClick"
/// without parentheses), and passes each on to a connected container sink by reference. The
/// record is compact (an event is a few numbers until it is read) and bounded: it keeps the last
/// kCapacity events, so a record that nobody takes does not grow without end.
class EventRecorder final : public host::EventSink {
 public:
  /// The record of an event whose arguments are hidden: "KeyPress(•)".
  static constexpr std::string_view kHiddenArguments = "(\u2022)";
  /// The most events kept; beyond it the oldest go.
  static constexpr size_t kCapacity = 1024;

  void connect(host::EventSink* container);
  /// With `hide` set, the events recorded from now on show kHiddenArguments in place of their
  /// arguments, so that the keys of a field that hides its text (their character codes) and the
  /// mouse positions over it cannot be read off a screen or a log. The container still receives
  /// the real arguments.
  void setHideArguments(bool hide);
  bool hidesArguments() const { return m_hideArguments; }
  /// The events recorded so far, oldest first. The reference stays valid until the next event
  /// or take().
  const std::vector<std::string>& events() const;
  /// Returns the events recorded so far and starts a new record.
  std::vector<std::string> take();

  void Change() override;
  void KeyDown(int16_t& KeyCode, int16_t& Shift) override;
  void KeyPress(int16_t& KeyAscii) override;
  void KeyUp(int16_t& KeyCode, int16_t& Shift) override;
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void Click() override;
  void DblClick() override;

 private:
  enum class Kind : uint8_t {
    Change,
    KeyDown,
    KeyPress,
    KeyUp,
    MouseDown,
    MouseMove,
    MouseUp,
    Click,
    DblClick
  };
  /// One event as raised: its arguments, or only that they were hidden.
  struct Record {
    Kind What = Kind::Change;
    bool Hidden = false;
    int16_t First = 0;
    int16_t Second = 0;
    float X = 0;
    float Y = 0;
  };

  void record(Kind what, int16_t first = 0, int16_t second = 0, float x = 0, float y = 0) {
    m_textsStale = true;
    nextSlot() = Record{what, m_hideArguments, first, second, x, y};
  }
  /// Where the next event goes: after the last one, or in the oldest one's place once full.
  Record& nextSlot() {
    if (m_count == kCapacity) {
      Record& oldest = m_records[m_oldest];
      m_oldest = (m_oldest + 1) % kCapacity;
      return oldest;
    }
    if (m_count == m_records.size()) {
      grow();
    }
    return m_records[m_count++];
  }
  /// Makes room for more records, up to the capacity.
  void grow();
  static std::string text(const Record& record);

  host::EventSink* m_container = nullptr;
  // The first m_count records, oldest first until the record is full; from then on a ring
  // whose oldest entry is at m_oldest. The storage grows up to the capacity and is kept.
  std::vector<Record> m_records;
  size_t m_count = 0;
  size_t m_oldest = 0;
  // The texts events() returned, made again only after a change.
  mutable std::vector<std::string> m_texts;
  mutable bool m_textsStale = false;
  bool m_hideArguments = false;
};

}  // namespace mkvorn::box

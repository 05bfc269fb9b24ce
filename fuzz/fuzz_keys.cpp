// The user at the keyboard: a mask, then keystrokes, caret moves, selections and clipboard use
// in the active box, with a container that may change or swallow the keys it is shown. After
// every action the box and the control must still agree with the mask.
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/mask/state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_input.h"

namespace {

using mkvorn::fuzz::FuzzInput;
using mkvorn::reference::EditBox;
using mkvorn::reference::Instance;

void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// A container that passes keys on, swallows key presses, or replaces their codes.
class Container final : public mkvorn::host::EventSink {
 public:
  enum class Mode : uint8_t { Pass, SwallowPress, ReplacePress, ReplaceDown };

  void set(Mode mode, int16_t code) {
    m_mode = mode;
    m_code = code;
  }

  void Change() override {}
  void KeyDown(int16_t& KeyCode, int16_t& /*Shift*/) override {
    if (m_mode == Mode::ReplaceDown) {
      KeyCode = m_code;
    }
  }
  void KeyPress(int16_t& KeyAscii) override {
    if (m_mode == Mode::SwallowPress) {
      KeyAscii = 0;
    } else if (m_mode == Mode::ReplacePress) {
      KeyAscii = m_code;
    }
  }
  void KeyUp(int16_t& /*KeyCode*/, int16_t& /*Shift*/) override {}
  void MouseDown(int16_t&, int16_t&, float&, float&) override {}
  void MouseMove(int16_t&, int16_t&, float&, float&) override {}
  void MouseUp(int16_t&, int16_t&, float&, float&) override {}
  void Click() override {}
  void DblClick() override {}

 private:
  Mode m_mode = Mode::Pass;
  int16_t m_code = 0;
};

EditBox& activeBox(Instance& instance) {
  return instance.activeBox();
}

// The box's own rules: the selection lies within the text.
void checkBox(const EditBox& box) {
  const auto length = static_cast<int32_t>(box.text().size());
  require(box.selStart() >= 0 && box.selLength() >= 0);
  require(box.selStart() + box.selLength() <= length);
  require(box.caret() >= 0 && box.caret() <= length);
}

// A character mask keeps its template's shape: same length, literals in place, and one raw
// character per input position.
bool hasShape(Instance& instance) {
  const mkvorn::mask::State& state = instance->state();
  const std::u16string shown = instance.host().txtText.text();
  if (shown.size() != state.Template.size()) {
    return false;
  }
  size_t inputs = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (state.Template[i] == u'_') {
      ++inputs;
    } else if (shown[i] != state.Template[i]) {
      return false;
    }
  }
  return instance->GetText().size() == inputs;
}

// One user action on the active box.
void userAction(FuzzInput& in, Instance& instance, Container& container) {
  EditBox& box = activeBox(instance);
  const auto shift = static_cast<int16_t>(in.below(8));
  switch (in.below(10)) {
    case 0:
      box.typeChar(in.character());
      break;
    case 1:
      box.typeChar(static_cast<char16_t>(u'0' + in.below(10)));
      break;
    case 2: {
      static constexpr int16_t kKeys[] = {37, 39, 36, 35, 46};  // Left Right Home End Delete
      box.pressKey(kKeys[in.below(5)], static_cast<int16_t>(shift % 2));
      break;
    }
    case 3: {
      const bool enter = in.byte() % 2 == 1;
      box.keystroke(enter ? 13 : 8, 0, enter ? 13 : 8);
      break;
    }
    case 4: {
      static constexpr int16_t kCodes[] = {3, 24, 22};  // Ctrl+C, Ctrl+X, Ctrl+V
      static constexpr int16_t kKeyCodes[] = {67, 88, 86};
      const int32_t which = in.below(3);
      box.keystroke(kKeyCodes[which], 2, kCodes[which]);
      break;
    }
    case 5: {
      // A selection made with the mouse.
      const auto length = static_cast<int32_t>(box.text().size());
      box.setSelStart(in.below(length + 2));
      box.setSelLength(in.below(length + 2));
      box.click();
      break;
    }
    case 6: {
      // Any key: any key code, with or without any character code.
      const int16_t keyCode = in.int16();
      const bool hasCode = in.byte() % 2 == 1;
      box.keystroke(keyCode, shift, hasCode ? std::optional<int16_t>(in.int16()) : std::nullopt);
      break;
    }
    case 7: {
      // Read one after the other: the order of a call's arguments is not fixed.
      const auto mode = static_cast<Container::Mode>(in.below(4));
      container.set(mode, in.int16());
      break;
    }
    case 8:
      instance.host().clipboard.Text = in.text(20);
      break;
    case 9:
      box.dblClick();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const auto locale = mkvorn::fuzz::makeLocale(in.byte());
  Instance instance(*locale);
  Container container;
  instance.host().UserControl.recorder().connect(&container);

  try {
    instance->Mask(in.text(24));
    if (in.byte() % 4 == 0) {
      instance->SetText(in.text(24));
    }
  } catch (const mkvorn::Error&) {
    return 0;  // a mask the control refuses (a capacity that is no number): nothing to type into
  }
  const mkvorn::mask::State& state = instance->state();
  // A template with blanks at either end is shown trimmed, and then it has no shape to keep.
  bool shaped = !state.NumericMode && !state.Template.empty() && hasShape(instance);
  bool caretKnown = true;
  // A refused negative SelStart stays in CaretPos, and the change handlers put the caret there
  // after later edits: those then fail with the same error.
  bool badCaret = false;

  for (int step = 0; step < 200 && !in.empty(); ++step) {
    const uint8_t what = in.byte();
    if (what < 0xF0) {
      // The handlers raise no errors of their own.
      if (badCaret) {
        try {
          userAction(in, instance, container);
        } catch (const mkvorn::Error&) {
          shaped = false;
        }
      } else {
        userAction(in, instance, container);
      }
    } else {
      try {
        switch (what % 4) {
          case 0:
            instance->Locked(in.byte() % 2 == 1);
            break;
          case 1:
            instance->Enabled(in.byte() % 4 != 0);
            break;
          case 2:
            // CaretPos takes the property's value as it is, and a negative one is refused by
            // the boxes after it was stored.
            caretKnown = false;
            try {
              instance->SelStart(static_cast<int16_t>(static_cast<int8_t>(in.byte())));
            } catch (const mkvorn::Error&) {
              badCaret = true;
            }
            break;
          case 3:
            // SetText leaves CaretPos where the last key put it, whatever the new text's length.
            caretKnown = false;
            instance->SetText(in.text(24));
            break;
        }
      } catch (const mkvorn::Error&) {
        shaped = false;
        caretKnown = false;
      }
    }
    EditBox& box = activeBox(instance);
    checkBox(box);
    // CaretPos is never negative. In a character mask it lies at most one past the end of the
    // template; in a numeric display it may lie past the end when a key removed separators,
    // and the box then puts the caret at the end.
    if (caretKnown) {
      require(state.CaretPos >= 0);
      if (shaped) {
        require(static_cast<size_t>(state.CaretPos) <= state.Template.size() + 1);
      }
    }
    if (shaped) {
      require(hasShape(instance));
    }
  }
  return 0;
}

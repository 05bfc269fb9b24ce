// The user at the keyboard: a mask, then keystrokes, caret moves, selections and clipboard use
// in the active box, with a container that may change or swallow the keys it is shown. After
// every action the box and the control must still agree with the mask. After every keystroke,
// each keystroke of a paste or a cut on its own, the key must have done what it promises: a
// deletion in an amount keeps the digits outside its range where they were, an accepted
// character lands at the caret, a form is never written past its last input position, and
// Change comes once for a keystroke that changed the text and never for one that did not.
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/mask/compile.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

namespace keys = mkvorn::host::keys;

// One keystroke as its container saw it: the box when its key went down, the key as the
// container left it, and the Change events raised before its key came up.
struct SeenKeystroke {
  std::u16string Before;
  int32_t SelStart = 0;
  int32_t SelLength = 0;
  int16_t KeyCode = 0;
  std::optional<int16_t> KeyAscii;
  // The character typed, as the box told it for the code the container left (0: none).
  char32_t Typed = 0;
  // Change events of this keystroke itself, and of the keystrokes nested in it (a paste types
  // each character as a keystroke of its own, a cut deletes with a Delete keystroke).
  int Changes = 0;
  int NestedChanges = 0;
  bool Nested = false;
  // The text when the first nested keystroke began and when the last one ended.
  std::u16string BeforeNested;
  std::u16string AfterNested;
  // Undo or redo, here or in a nested keystroke: it puts back an earlier text, whatever it was.
  bool HistoryKey = false;
};

void checkKeystroke(Instance& instance, const SeenKeystroke& key);

// A container that passes keys on, swallows key presses, or replaces their codes, and checks
// every keystroke when its key comes up against the key it let through.
class Container final : public mkvorn::host::EventSink {
 public:
  enum class Mode : uint8_t { Pass, SwallowPress, ReplacePress, ReplaceDown };

  explicit Container(Instance& instance) : m_instance(instance) {}

  void set(Mode mode, int16_t code) {
    m_mode = mode;
    m_code = code;
  }

  // Forgets the keystrokes that an error ended before their key came up.
  void startAction() { m_open.clear(); }

  void Change() override {
    if (!m_open.empty()) {
      ++m_open.back().Changes;
    }
  }
  void KeyDown(int16_t& KeyCode, int16_t& /*Shift*/) override {
    if (m_mode == Mode::ReplaceDown) {
      KeyCode = m_code;
    }
    const EditBox& box = m_instance.activeBox();
    if (!m_open.empty() && !m_open.back().Nested) {
      m_open.back().Nested = true;
      m_open.back().BeforeNested = box.text();
    }
    SeenKeystroke& key = m_open.emplace_back();
    key.Before = box.text();
    key.SelStart = box.selStart();
    key.SelLength = box.selLength();
    key.KeyCode = KeyCode;
  }
  void KeyPress(int16_t& KeyAscii) override {
    if (m_mode == Mode::SwallowPress) {
      KeyAscii = 0;
    } else if (m_mode == Mode::ReplacePress) {
      KeyAscii = m_code;
    }
    if (!m_open.empty()) {
      m_open.back().KeyAscii = KeyAscii;
      m_open.back().Typed = m_instance.activeBox().typedChar(KeyAscii);
    }
  }
  void KeyUp(int16_t& /*KeyCode*/, int16_t& /*Shift*/) override {
    if (m_open.empty()) {
      return;
    }
    SeenKeystroke key = std::move(m_open.back());
    m_open.pop_back();
    key.HistoryKey = key.HistoryKey || key.KeyAscii == keys::kCtrlZ || key.KeyAscii == keys::kCtrlY;
    checkKeystroke(m_instance, key);
    if (!m_open.empty()) {
      SeenKeystroke& outer = m_open.back();
      outer.NestedChanges += key.Changes + key.NestedChanges;
      outer.HistoryKey = outer.HistoryKey || key.HistoryKey;
      outer.AfterNested = m_instance.activeBox().text();
    }
  }
  void MouseDown(int16_t&, int16_t&, float&, float&) override {}
  void MouseMove(int16_t&, int16_t&, float&, float&) override {}
  void MouseUp(int16_t&, int16_t&, float&, float&) override {}
  void Click() override {}
  void DblClick() override {}

 private:
  Instance& m_instance;
  Mode m_mode = Mode::Pass;
  int16_t m_code = 0;
  // The keystrokes whose key is down, outermost first.
  std::vector<SeenKeystroke> m_open;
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
    if (mkvorn::mask::isInputPosition(state.Template, state.MappedMask, i)) {
      ++inputs;
    } else if (shown[i] != state.Template[i]) {
      return false;
    }
  }
  return instance->GetText().size() == inputs;
}

// What one keystroke must have done, given the key the container let through. A failure names
// the rule and shows the keystroke, then aborts.
class KeystrokeCheck {
 public:
  KeystrokeCheck(Instance& instance, const SeenKeystroke& key)
      : m_instance(instance),
        m_state(instance->state()),
        m_key(key),
        m_seps(mkvorn::mask::SeparatorChars::of(m_state)),
        m_after(instance.activeBox().text()),
        m_selStart(instance.activeBox().selStart()),
        m_selLength(instance.activeBox().selLength()) {}

  void run() const {
    const bool numeric = m_state.NumericMode;
    const bool form = !numeric && !m_state.Template.empty();
    const bool editable = (numeric || form) && !m_state.Locked;
    const int16_t code = m_key.KeyAscii.value_or(0);
    // A masked box deletes at key-down; a character code that follows makes a second edit.
    const bool deletesAtDown = editable && m_key.KeyCode == keys::kDelete;
    const bool twoEdits = deletesAtDown && code != 0;
    const bool oneKey = editable && !m_key.Nested && !twoEdits;

    checkChangeCount(twoEdits);
    // An amount whose mask has separators among its decimals (or a second decimal separator) has
    // no decimal part of fixed places to keep.
    const bool amount = numeric && oneKey && hasPlainDecimals();
    if (amount && (deletesAtDown || code == keys::kBack)) {
      checkAmountDeletion(code == keys::kBack);
    }
    if (amount && code >= u'0' && code <= u'9' && accepted() && !hasBlanks(m_key.Before)) {
      checkDigitAtCaret(static_cast<char16_t>(code));
    }
    if (form && oneKey && typesIntoForm(code) && accepted()) {
      checkCharacterAtCaret(typedAtCaret(code));
    }
    if (form && !m_key.HistoryKey) {
      // A deletion of the whole text brings back the empty form before anything else happens.
      const bool resets = editable && !m_key.Nested && m_key.SelLength > 0 &&
                          static_cast<size_t>(m_key.SelLength) >= m_key.Before.size() &&
                          (deletesAtDown || code == keys::kBack);
      checkWithinForm(resets ? m_state.Template : m_key.Before);
    }
  }

 private:
  // Change once for a keystroke that changed the text, never for one that did not. A keystroke
  // with nested ones (paste, cut) raises its own only for its own edits before and after them;
  // each nested keystroke is checked when its key comes up.
  void checkChangeCount(bool twoEdits) const {
    if (m_key.Nested) {
      const int own =
          (m_key.BeforeNested != m_key.Before ? 1 : 0) + (m_after != m_key.AfterNested ? 1 : 0);
      expect(m_key.Changes == own, "Change raised by a paste or cut beside its nested keystrokes");
      return;
    }
    const int expected = m_after != m_key.Before ? 1 : 0;
    if (twoEdits) {
      expect(m_key.Changes >= expected && m_key.Changes <= 2,
             "Change raised more often than the keystroke's two edits");
      return;
    }
    expect(m_key.Changes == expected, m_key.Changes > expected
                                          ? "Change raised for a text that did not change, or twice"
                                          : "text changed without Change");
  }

  // A deletion in an amount that is not of the whole text: the integer digits outside the
  // deleted range keep their order and count (zeros that only lead count for nothing), the
  // decimals outside it stay in their places, and the decimal separator stays.
  void checkAmountDeletion(bool backward) const {
    const std::u16string& before = m_key.Before;
    const auto length = static_cast<size_t>(m_key.SelLength);
    if (length > 0 && length >= before.size()) {
      return;  // the whole text: the zero display
    }
    size_t from = static_cast<size_t>(m_key.SelStart);
    size_t to = from + length;
    if (length == 0) {
      // Delete takes the digit right of the caret, none when a separator stands there;
      // Backspace the nearest one left of it, passing over separators.
      if (backward) {
        to = std::min(from, before.size());
        while (to > 0 && m_seps.isSeparator(before[to - 1])) {
          --to;
        }
        from = to == 0 ? 0 : to - 1;
      } else {
        to = from < before.size() && !m_seps.isSeparator(before[from]) ? from + 1 : from;
      }
    }
    const auto outside = [from, to](size_t i) { return i < from || i >= to; };

    const size_t end = m_seps.integerEnd(before);
    std::u16string kept;
    for (size_t i = 0; i < end; ++i) {
      if (isDigit(before[i]) && outside(i)) {
        kept += before[i];
      }
    }
    const size_t afterEnd = m_seps.integerEnd(m_after);
    std::u16string shown;
    for (size_t i = 0; i < afterEnd; ++i) {
      if (isDigit(m_after[i])) {
        shown += m_after[i];
      }
    }
    expect(withoutLeadingZeros(kept) == withoutLeadingZeros(shown),
           "deletion changed or moved an integer digit outside its range");
    if (end == before.size() || m_state.DecimalPlaces == 0) {
      return;  // no decimals (a mask may end in a decimal separator with no places after it)
    }
    expect(afterEnd < m_after.size(), "deletion removed the decimal separator");
    // Blanks among the decimals (a text given with SetText) are no digits and take no place.
    if (!std::all_of(before.begin() + static_cast<std::ptrdiff_t>(end + 1), before.end(),
                     [this](char16_t ch) { return isDigit(ch); })) {
      return;
    }
    for (size_t i = end + 1, j = afterEnd + 1; i < before.size() && j < m_after.size(); ++i, ++j) {
      expect(!outside(i) || m_after[j] == before[i],
             "deletion changed or moved a decimal outside its range");
    }
  }

  // An accepted digit in an amount stands right before the caret (separators in between
  // aside), or, typed at the decimal separator of a full integer part, became the first decimal.
  // A zero that went in before every other integer digit leads, and the display drops it: the
  // caret then stands where it went, with no digit but zeros left of it.
  void checkDigitAtCaret(char16_t digit) const {
    const auto caret = std::min(static_cast<size_t>(m_selStart), m_after.size());
    size_t left = caret;
    while (left > 0 && m_seps.isSeparator(m_after[left - 1])) {
      --left;
    }
    if (left >= 1 && m_after[left - 1] == digit) {
      return;
    }
    if (digit == u'0' && caret <= m_seps.integerEnd(m_after) &&
        withoutLeadingZeros(digitsOf(m_after.substr(0, caret))).empty()) {
      return;
    }
    const bool atSeparator = m_key.SelLength == 0 &&
                             static_cast<size_t>(m_key.SelStart) == m_seps.integerEnd(m_key.Before);
    const size_t afterEnd = m_seps.integerEnd(m_after);
    expect(atSeparator && afterEnd + 1 < m_after.size() && m_after[afterEnd + 1] == digit,
           "typed digit is not right before the caret");
  }

  // Whether 0-based `i` of the form is an input position (a "_" that the mask holds is none).
  bool isInput(size_t i) const {
    return mkvorn::mask::isInputPosition(m_state.Template, m_state.MappedMask, i);
  }

  // What a typed character puts into the form: a position of any character takes the character
  // typed whole, every other position the ASCII character its code names.
  char16_t typedAtCaret(int16_t code) const {
    const auto caret = static_cast<size_t>(m_selStart);
    const bool any = caret >= 1 &&
                     mkvorn::mask::MaskCharClass(m_state.MappedMask, static_cast<int64_t>(caret)) ==
                         mkvorn::mask::ClassAny;
    if (any && m_key.Typed != 0 && m_key.Typed <= 0xFFFF) {
      return static_cast<char16_t>(m_key.Typed);
    }
    return m_instance.host().LocaleService.charFromCode(code);
  }

  // An accepted character in a form stands at the first input position at or after the start of
  // the selection, and the caret right after it.
  void checkCharacterAtCaret(char16_t typed) const {
    const std::u16string& form = m_state.Template;
    const auto caret = static_cast<size_t>(m_selStart);
    const auto start = static_cast<size_t>(m_key.SelStart);
    expect(caret > start && caret <= form.size() && caret <= m_after.size(),
           "caret of a typed character is not past the selection's start within the form");
    expect(isInput(caret - 1), "typed character went to a literal position");
    expect(m_after[caret - 1] == typed, "typed character is not right before the caret");
    for (size_t i = start; i + 1 < caret; ++i) {
      expect(!isInput(i), "typed character passed over an input position");
    }
  }

  // A form is never written past its last input position: the text grows no longer than the
  // template (unless it already was), and what stands after the last input position is left as
  // it was in `base` (the text before the key, or the empty form that a deletion of the whole
  // text brought back), a text shorter than that being completed from the template. A nested
  // keystroke of a paste or cut may have brought back the empty form on its own.
  void checkWithinForm(const std::u16string& base) const {
    const std::u16string& form = m_state.Template;
    if (m_key.Before.size() <= form.size()) {
      expect(m_after.size() <= form.size(), "text grew past the form");
    }
    size_t lastInput = std::u16string::npos;
    for (size_t i = 0; i < form.size(); ++i) {
      lastInput = isInput(i) ? i : lastInput;
    }
    for (size_t i = lastInput == std::u16string::npos ? 0 : lastInput + 1; i < m_after.size();
         ++i) {
      const bool kept =
          i < base.size() ? m_after[i] == base[i] : i < form.size() && m_after[i] == form[i];
      const bool formAgain = m_key.Nested && i < form.size() && m_after[i] == form[i];
      expect(kept || formAgain, "text after the last input position changed");
    }
  }

  // Whether `text` has blanks that are no separators. SetText may leave them in a display; the
  // display drops them as soon as a key makes it again, and they move the digits around them.
  bool hasBlanks(std::u16string_view text) const {
    return !m_seps.isSeparator(u' ') && text.find(u' ') != std::u16string_view::npos;
  }
  // Whether the mask has nothing but digit positions after its decimal separator.
  bool hasPlainDecimals() const {
    const std::u16string& mapped = m_state.MappedMask;
    const size_t end = m_seps.integerEnd(mapped);
    return std::none_of(
        mapped.begin() + static_cast<std::ptrdiff_t>(std::min(end + 1, mapped.size())),
        mapped.end(), [this](char16_t ch) { return m_seps.isSeparator(ch); });
  }
  // A key that changed anything at all: the text, the caret or the selection.
  bool accepted() const {
    return m_after != m_key.Before || m_selStart != m_key.SelStart ||
           m_selLength != m_key.SelLength;
  }
  // A character code that a form's key handler types: any but Backspace, Enter, the box's own
  // keys, undo and redo.
  static bool typesIntoForm(int16_t code) {
    return code != 0 && code != keys::kBack && code != keys::kReturn && code != keys::kCtrlA &&
           code != keys::kCtrlC && code != keys::kCtrlV && code != keys::kCtrlX &&
           code != keys::kCtrlY && code != keys::kCtrlZ;
  }
  // A digit of an amount: whatever is neither a separator nor a blank that the display drops.
  bool isDigit(char16_t ch) const { return !m_seps.isSeparator(ch) && ch != u' '; }
  std::u16string digitsOf(std::u16string_view text) const {
    std::u16string digits;
    for (const char16_t ch : text) {
      if (isDigit(ch)) {
        digits += ch;
      }
    }
    return digits;
  }
  static std::u16string_view withoutLeadingZeros(std::u16string_view digits) {
    const size_t first = digits.find_first_not_of(u'0');
    return first == std::u16string_view::npos ? std::u16string_view{} : digits.substr(first);
  }

  void expect(bool holds, const char* rule) const {
    if (holds) {
      return;
    }
    const auto quoted = [](std::u16string_view text) {
      std::u16string shown;
      for (const char16_t ch : text) {
        if (ch < u' ' || ch == u'"' || ch == u'\\') {
          const char16_t hex[] = u"0123456789abcdef";
          shown += u"\\u00";
          shown += hex[ch >> 4];
          shown += hex[ch & 15];
        } else {
          shown += ch;
        }
      }
      return "\"" + mkvorn::toUtf8(shown) + "\"";
    };
    std::fprintf(stderr,
                 "fuzz_keys: %s\n  mask %s (%s), decimal %s, thousands %s, locked %d\n"
                 "  key: KeyCode %d, KeyAscii %s%s\n  before %s selection %d,%d\n"
                 "  after  %s selection %d,%d\n  Change events: %d (nested keystrokes: %d)\n",
                 rule, quoted(m_state.Mask).c_str(),
                 m_state.NumericMode        ? "numeric"
                 : m_state.Template.empty() ? "plain"
                                            : "form",
                 quoted(m_state.DecimalSep).c_str(), quoted(m_state.ThousandsSep).c_str(),
                 m_state.Locked ? 1 : 0, m_key.KeyCode,
                 m_key.KeyAscii ? std::to_string(*m_key.KeyAscii).c_str() : "none",
                 m_key.HistoryKey ? " (undo or redo)" : "", quoted(m_key.Before).c_str(),
                 m_key.SelStart, m_key.SelLength, quoted(m_after).c_str(), m_selStart, m_selLength,
                 m_key.Changes, m_key.NestedChanges);
    std::abort();
  }

  Instance& m_instance;
  const mkvorn::mask::State& m_state;
  const SeenKeystroke& m_key;
  const mkvorn::mask::SeparatorChars m_seps;
  const std::u16string m_after;
  const int32_t m_selStart;
  const int32_t m_selLength;
};

void checkKeystroke(Instance& instance, const SeenKeystroke& key) {
  KeystrokeCheck(instance, key).run();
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

// Runs `write`, a property write that the input may make fail: the control may refuse the value
// with error 380 and nothing else, and a refused value changes nothing.
template <class Write>
void refusedOrDone(Write&& write) {
  try {
    std::forward<Write>(write)();
  } catch (const mkvorn::Error& error) {
    require(error.number() == mkvorn::kErrInvalidPropertyValue);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const auto locale = mkvorn::fuzz::makeLocale(in.byte());
  Instance instance(*locale);
  Container container(instance);
  instance.host().UserControl.recorder().connect(&container);

  // A mask of at most 24 characters is far below the longest the control takes, and the box is
  // still empty, so no capacity is read from it: nothing can refuse it.
  instance->Mask(in.text(24));
  if (in.byte() % 4 == 0) {
    refusedOrDone([&] { instance->SetText(in.text(24)); });
  }
  const mkvorn::mask::State& state = instance->state();
  // A template with blanks at either end is shown trimmed, and then it has no shape to keep.
  bool shaped = !state.NumericMode && !state.Template.empty() && hasShape(instance);
  bool caretKnown = true;

  for (int step = 0; step < 200 && !in.empty(); ++step) {
    const uint8_t what = in.byte();
    if (what < 0xF0) {
      container.startAction();
      // The handlers raise no errors of their own, and the boxes refuse no caret they put.
      userAction(in, instance, container);
    } else {
      switch (what % 4) {
        case 0:
          instance->Locked(in.byte() % 2 == 1);
          break;
        case 1:
          instance->Enabled(in.byte() % 4 != 0);
          break;
        case 2:
          // CaretPos takes the property's value as it is, past the end of the text too; a
          // negative one is refused, and CaretPos keeps the caret it had.
          caretKnown = false;
          refusedOrDone(
              [&] { instance->SelStart(static_cast<int16_t>(static_cast<int8_t>(in.byte()))); });
          break;
        case 3:
          // SetText and Text leave CaretPos where the last key put it, whatever the new text's
          // length. A text written through Text keeps a form's shape only if it has it; a text
          // the mask cannot show is refused and leaves the box as it was.
          caretKnown = false;
          if (what == 0xFF) {
            refusedOrDone([&] {
              instance->Text(in.text(24));
              shaped = !state.NumericMode && !state.Template.empty() && hasShape(instance);
            });
          } else {
            refusedOrDone([&] { instance->SetText(in.text(24)); });
          }
          break;
      }
    }
    EditBox& box = activeBox(instance);
    checkBox(box);
    // CaretPos is never negative. In a character mask it lies at most one past the end of the
    // template; in a numeric display it may lie past the end when a key removed separators,
    // and the box then puts the caret at the end.
    require(state.CaretPos >= 0);
    if (caretKnown && shaped) {
      require(static_cast<size_t>(state.CaretPos) <= state.Template.size() + 1);
    }
    if (shaped) {
      require(hasShape(instance));
    }
  }
  return 0;
}

#include "mkvorn/hosts/box/edit_box.h"

#include "mkvorn/host/error.h"

#include <algorithm>
#include <array>
#include <utility>

namespace mkvorn::box {

EditBox::EditBox(const host::Locale& locale, ClipboardAccess& clipboard)
    : m_locale(&locale), m_model(locale, clipboard), m_font(host::makeFont()) {}

void EditBox::setLocale(const host::Locale& locale) {
  m_locale = &locale;
  m_model.setLocale(locale);
}

// ---------------------------------------------------------------------------------------------
// Operations from code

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
    present(true);
    notifyChange();
  }
}

int32_t EditBox::selStart() const {
  return m_model.selStart();
}

void EditBox::setSelStart(int32_t start) {
  m_model.setSelStart(start);
  present(false);
}

int32_t EditBox::selLength() const {
  return m_model.selLength();
}

void EditBox::setSelLength(int32_t length) {
  m_model.setSelLength(length);
  present(false);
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

void EditBox::setFocus() {
  if (m_focusRefusal) {
    raiseError(*m_focusRefusal);
  }
  if (m_focusPeer != nullptr) {
    m_focusPeer->m_hasFocus = false;
  }
  m_hasFocus = true;
}

// ---------------------------------------------------------------------------------------------
// User actions

void EditBox::show(bool /*textChanged*/) {}

void EditBox::perform(ActionRef action) {
  action();
}

template <class Action>
void EditBox::userAction(Action&& action) {
  // Only the outermost action shows the model, once, when it ends (even when it fails).
  struct Depth {
    EditBox& Box;
    explicit Depth(EditBox& box) : Box(box) { ++Box.m_actionDepth; }
    ~Depth() {
      if (--Box.m_actionDepth == 0 && (Box.m_shownTextStale || Box.m_shownEndsStale)) {
        const bool textChanged = std::exchange(Box.m_shownTextStale, false);
        Box.m_shownEndsStale = false;
        Box.show(textChanged);
      }
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  };
  auto run = [this, &action] {
    const Depth depth(*this);
    if (acceptsUserActions()) {
      action();
    }
  };
  perform(run);
}

void EditBox::notifyChange() {
  if (m_events != nullptr) {
    m_events->Change();
  }
}

void EditBox::keystroke(const Keystroke& stroke) {
  userAction([this, &stroke] {
    int16_t KeyCode = stroke.KeyCode;
    int16_t Shift = stroke.Shift;
    // The receiver may be changed by any notification, so it is looked up before each one.
    if (m_events != nullptr) {
      m_events->KeyDown(KeyCode, Shift);
    }
    bool changed = false;
    if (stroke.KeyAscii) {
      int16_t KeyAscii = *stroke.KeyAscii;
      TypedChar typed{KeyAscii, stroke.Char};
      if (m_masked && typed.Char >= 0x80) {
        // A digit of another script counts as its ASCII digit, and is sent and stored as one.
        typed.Char = maskedFormOf(typed.Char);
        if (typed.Char < 0x80) {
          KeyAscii = static_cast<int16_t>(typed.Char);
          typed.Code = KeyAscii;
        }
      }
      // The character is known while the notification runs and the box edits. A paste nests
      // keystrokes in its own, whose character none of its steps reads.
      m_typed = typed;
      if (m_events != nullptr) {
        m_events->KeyPress(KeyAscii);
      }
      // A masked box's printable characters are all the control's (its own keys are control
      // codes).
      changed = m_masked && KeyAscii >= int16_t{u' '} ? false : editForCode(KeyAscii);
      m_typed = {};
    } else if (!(m_masked && KeyCode == host::keys::kDelete)) {
      // A masked box's Delete is the control's: its key handler writes the result itself.
      changed = m_model.actOnKey(KeyCode, Shift);
    }
    present(changed);
    if (changed) {
      notifyChange();
    }
    if (m_events != nullptr) {
      m_events->KeyUp(KeyCode, Shift);
    }
  });
}

bool EditBox::editForCode(int16_t KeyAscii) {
  if (KeyAscii == host::keys::kCtrlV) {
    return pasteForKey();
  }
  // A masked box keeps its text in the mask's shape only through the control's key handlers: a
  // cut deletes with a whole Delete keystroke nested in this one.
  if (KeyAscii == host::keys::kCtrlX && m_masked && !m_model.locked()) {
    if (m_model.selLength() > 0 && m_model.passwordChar().empty()) {
      m_model.copy();
      keystroke(pressing(host::keys::kDelete));
    }
    return false;
  }
  // A masked box leaves every other character, Backspace and Enter to the control, whose key
  // handler writes the masked result into the box once; only copy and select all are its own.
  if (m_masked && KeyAscii != host::keys::kCtrlC && KeyAscii != host::keys::kCtrlA) {
    return false;
  }
  if (typedChar(KeyAscii) != 0) {
    return insertTypedChar(KeyAscii);
  }
  return m_model.editForCode(KeyAscii);
}

bool EditBox::insertTypedChar(int16_t KeyAscii) {
  const char32_t ch = typedChar(KeyAscii);
  if (ch > 0xFFFF) {
    const char32_t offset = ch - 0x10000;
    const std::array<char16_t, 2> pair = {static_cast<char16_t>(0xD800 + (offset >> 10U)),
                                          static_cast<char16_t>(0xDC00 + (offset & 0x3FFU))};
    return m_model.insertTyped(std::u16string_view(pair.data(), pair.size()));
  }
  const auto unit = static_cast<char16_t>(ch);
  return m_model.insertTyped(std::u16string_view(&unit, 1));
}

bool EditBox::pasteForKey() {
  // The paste key that pasteKeystroke sends pastes its own text; a paste key nested in it, the
  // clipboard's.
  const std::optional<std::u16string> pasted = std::exchange(m_pasteSource, std::nullopt);
  if (m_masked && !m_model.locked()) {
    // A masked box types what it pastes, each character a whole keystroke nested in this one. A
    // paste key among them (a container may turn a typed character into one) pastes nothing.
    if (m_pasting) {
      return false;
    }
    m_pasting = true;
    try {
      typeClipboard(pasted ? *pasted : m_model.clipboardText());
    } catch (...) {
      m_pasting = false;
      throw;
    }
    m_pasting = false;
    return false;
  }
  if (pasted) {
    return m_model.paste(*pasted);
  }
  return m_model.editForCode(host::keys::kCtrlV);
}

void EditBox::typeClipboard(std::u16string_view pasted) {
  for (size_t i = 0; i < pasted.size(); ++i) {
    char32_t ch = pasted[i];
    // A character beyond U+FFFF is one keystroke, as typed.
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < pasted.size() && pasted[i + 1] >= 0xDC00 &&
        pasted[i + 1] <= 0xDFFF) {
      ch = 0x10000 + ((ch - 0xD800) << 10U) + (pasted[i + 1] - 0xDC00);
      ++i;
    }
    if (host::isTypableChar(ch)) {
      keystroke(typing(ch, *m_locale));
    }
  }
}

void EditBox::typeChar(char32_t ch) {
  keystroke(typing(ch, *m_locale));
}

void EditBox::commitText(std::u16string_view committed) {
  if (m_masked) {
    userAction([this, committed] { typeClipboard(committed); });
    return;
  }
  userAction([this, committed] {
    const bool changed = m_model.paste(committed);
    present(changed);
    if (changed) {
      notifyChange();
    }
  });
}

void EditBox::pressKey(int16_t KeyCode, int16_t Shift) {
  keystroke(pressing(KeyCode, Shift));
}

void EditBox::pasteKeystroke(std::u16string_view pasted) {
  Keystroke paste = keyForChar(host::keys::kCtrlV);
  paste.KeyAscii = host::keys::kCtrlV;
  m_pasteSource.emplace(pasted);
  try {
    keystroke(paste);
  } catch (...) {
    m_pasteSource.reset();
    throw;
  }
  // A container that cancelled the key left the text unused.
  m_pasteSource.reset();
}

void EditBox::cutSelection() {
  if (m_masked) {
    // The control deletes in a masked box: the menu's Cut is its Ctrl+X.
    Keystroke cut = keyForChar(host::keys::kCtrlX);
    cut.KeyAscii = host::keys::kCtrlX;
    keystroke(cut);
    return;
  }
  userAction([this] {
    const bool changed = m_model.cut();
    present(changed);
    if (changed) {
      notifyChange();
    }
  });
}

void EditBox::copySelection() {
  userAction([this] { m_model.copy(); });
}

void EditBox::deleteSelection() {
  if (m_masked) {
    // The control deletes in a masked box: the menu's Delete is a Delete keystroke.
    if (m_model.selLength() > 0) {
      pressKey(host::keys::kDelete);
    }
    return;
  }
  userAction([this] {
    const bool changed = m_model.removeSelection();
    present(changed);
    if (changed) {
      notifyChange();
    }
  });
}

void EditBox::selectAll() {
  userAction([this] {
    m_model.setEnds(0, static_cast<int32_t>(m_model.text().size()));
    present(false);
  });
}

void EditBox::moveEnds(int32_t anchor, int32_t caret) {
  m_model.setEnds(anchor, caret);
}

void EditBox::enterFromKeyboard() {
  m_model.setEnds(0, static_cast<int32_t>(m_model.text().size()));
  present(false);
}

int32_t EditBox::clickedCaret(int32_t position) const {
  const std::u16string& text = m_model.text();
  auto caret = static_cast<size_t>(std::max(position, int32_t{0}));
  caret = std::min(caret, text.size());
  if (m_masked) {
    caret = std::min(caret, std::min(text.find(u'_'), text.size()));
  }
  return static_cast<int32_t>(caret);
}

void EditBox::clickAt(int32_t position, float X, float Y) {
  int16_t Button = 1;
  int16_t Shift = 0;
  // The press places the caret before MouseDown, so that its receivers see where it went.
  userAction([this, position] {
    const int32_t caret = clickedCaret(position);
    m_model.setEnds(caret, caret);
    present(false);
  });
  mouseDown(Button, Shift, X, Y);
  mouseUp(Button, Shift, X, Y);
  click();
}

void EditBox::mouseDown(int16_t Button, int16_t Shift, float X, float Y) {
  userAction([&] {
    if (m_events != nullptr) {
      m_events->MouseDown(Button, Shift, X, Y);
    }
  });
}

void EditBox::mouseMove(int16_t Button, int16_t Shift, float X, float Y) {
  userAction([&] {
    if (m_events != nullptr) {
      m_events->MouseMove(Button, Shift, X, Y);
    }
  });
}

void EditBox::mouseUp(int16_t Button, int16_t Shift, float X, float Y) {
  userAction([&] {
    if (m_events != nullptr) {
      m_events->MouseUp(Button, Shift, X, Y);
    }
  });
}

void EditBox::click() {
  userAction([this] {
    if (m_events != nullptr) {
      m_events->Click();
    }
  });
}

void EditBox::dblClick() {
  userAction([this] {
    if (m_events != nullptr) {
      m_events->DblClick();
    }
  });
}

}  // namespace mkvorn::box

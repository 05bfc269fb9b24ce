/*
 * Implements the editing model: the text plus an anchor and a caret, with the selection always
 * running from the smaller end to the larger. editForCode and actOnKey dispatch a key to the
 * editing verbs. Insertions, pastes, cuts and selection removals all go through replaceSelection
 * and then replaceText. Single-character deletes without a selection erase directly. While a
 * password character is set, any text being discarded is wiped first, both when setText overwrites
 * it and when storage is regrown.
 */
#include "mkvorn/hosts/box/edit_model.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/mask/text.h"

#include <algorithm>

namespace mkvorn::box {

namespace keys = host::keys;
using mask::copyText;
using mask::sameText;

namespace {

// These helpers convert between the int32 positions the model stores and the size_t indexes
// std::u16string takes; index expects a non-negative position.
int32_t lengthOf(std::u16string_view text) {
  return static_cast<int32_t>(text.size());
}
size_t index(int32_t position) {
  return static_cast<size_t>(position);
}

}  // namespace

// For example, "a\r\nb\rc\td" becomes "a b c d": the CR before an LF is dropped and the LF gives
// the space, while a lone CR and the tab each become a space.
std::u16string oneLine(std::u16string_view text) {
  std::u16string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      continue;  // CR LF is one line break: the LF gives its space.
    }
    line += ch == u'\r' || ch == u'\n' || ch == u'\t' ? u' ' : ch;
  }
  return line;
}

EditModel::EditModel(const host::Locale& locale, ClipboardAccess& clipboard)
    : m_locale(&locale), m_clipboard(clipboard) {}

void EditModel::setLocale(const host::Locale& locale) {
  m_locale = &locale;
}

bool EditModel::setText(std::u16string_view text) {
  // The comparison comes first, so rewriting the same text keeps caret and anchor and returns
  // false, which lets the box skip its Change notification.
  if (sameText(text, m_text)) {
    return false;
  }
  if (!m_passwordChar.empty()) {
    mask::wipeText(m_text);
  }
  copyText(m_text, text);
  m_anchor = 0;
  m_caret = 0;
  return true;
}

void EditModel::setEnds(int32_t anchor, int32_t caret) {
  m_anchor = anchor;
  m_caret = caret;
}

void EditModel::refuseNegative() {
  raiseError(kErrInvalidPropertyValue);
}

void EditModel::setSelLength(int32_t length) {
  if (length < 0) {
    raiseError(kErrInvalidPropertyValue);
  }
  // For text "hello" with anchor 3 and caret 1, setSelLength(10) gives start 1, anchor 1 and caret
  // 1 + min(10, 4) = 5.
  const int32_t start = selStart();
  m_anchor = start;
  m_caret = start + std::min(length, lengthOf(m_text) - start);
}

std::u16string EditModel::selText() const {
  return m_text.substr(index(selStart()), index(selLength()));
}

void EditModel::setMaxLength(int32_t length) {
  if (length < 0) {
    raiseError(kErrInvalidPropertyValue);
  }
  m_maxLength = length;
}

void EditModel::setLocked(bool locked) {
  m_locked = locked;
}

void EditModel::setPasswordChar(std::u16string_view passwordChar) {
  m_passwordChar.assign(passwordChar);
}

EditModel::~EditModel() {
  if (!m_passwordChar.empty()) {
    mask::wipeText(m_text);
  }
}

void EditModel::replaceText(size_t start, size_t length, std::u16string_view with) {
  // size is the text's length after the replacement. With no password, or when it fits the current
  // capacity, the replace happens in place.
  const size_t size = m_text.size() - length + with.size();
  if (m_passwordChar.empty() || size <= m_text.capacity()) {
    m_text.replace(start, length, with);
    return;
  }
  // A hidden text that outgrows its storage moves into new storage, and the old is wiped before
  // it is freed.
  std::u16string grown;
  // Reserving twice the needed size leaves room for later growth, so the hidden text moves to new
  // storage less often.
  grown.reserve(2 * size);
  grown.append(m_text, 0, start).append(with).append(m_text, start + length);
  mask::wipeText(m_text);
  m_text.swap(grown);
}

bool EditModel::editForCode(int16_t KeyAscii) {
  switch (KeyAscii) {
    case keys::kBack:
      return removeBackward();
    case keys::kReturn:
      return false;
    case keys::kCtrlV:
      return paste();
    case keys::kCtrlX:
      return cut();
    case keys::kCtrlC:
      copy();
      return false;
    case keys::kCtrlA:
      // Select all, also in a locked box.
      m_anchor = 0;
      m_caret = lengthOf(m_text);
      return false;
    default:
      break;
  }
  // Negative codes are the double-byte characters of the code page.
  const bool printable = KeyAscii < 0 || (KeyAscii >= 32 && KeyAscii <= 255 && KeyAscii != 127);
  if (!printable) {
    return false;
  }
  const char16_t ch = m_locale->charFromCode(KeyAscii);
  return insertTyped(std::u16string_view(&ch, 1));
}

bool EditModel::actOnKey(int16_t KeyCode, int16_t Shift) {
  // Only the Shift bit counts, so a caret key with Ctrl alone still collapses the selection.
  const bool extend = (Shift & keys::kShiftMask) != 0;
  switch (KeyCode) {
    case keys::kDelete:
      return removeForward();
    case keys::kLeft:
      moveCaret(std::max(m_caret - 1, 0), extend);
      return false;
    case keys::kRight:
      moveCaret(std::min(m_caret + 1, lengthOf(m_text)), extend);
      return false;
    case keys::kHome:
      moveCaret(0, extend);
      return false;
    case keys::kEnd:
      moveCaret(lengthOf(m_text), extend);
      return false;
    default:
      return false;
  }
}

bool EditModel::insertTyped(std::u16string_view typed) {
  if (m_locked) {
    return false;
  }
  // Typing that would go past the limit is refused whole, never cut.
  const int64_t resulting =
      int64_t{lengthOf(m_text)} - selLength() + static_cast<int64_t>(typed.size());
  if (m_maxLength != 0 && resulting > m_maxLength) {
    return false;
  }
  return replaceSelection(typed);
}

bool EditModel::removeBackward() {
  if (m_locked) {
    return false;
  }
  if (selLength() > 0) {
    return replaceSelection({});
  }
  if (m_caret == 0) {
    return false;
  }
  // This removes one UTF-16 unit, so a character beyond U+FFFF takes two Backspaces.
  m_text.erase(index(m_caret - 1), 1);
  m_caret -= 1;
  m_anchor = m_caret;
  return true;
}

bool EditModel::removeForward() {
  if (m_locked) {
    return false;
  }
  if (selLength() > 0) {
    return replaceSelection({});
  }
  if (m_caret >= lengthOf(m_text)) {
    return false;
  }
  // A forward delete leaves the caret and anchor where they are.
  m_text.erase(index(m_caret), 1);
  return true;
}

bool EditModel::paste() {
  return paste(m_clipboard.clipboardText());
}

bool EditModel::paste(std::u16string_view clipboard) {
  if (m_locked || clipboard.empty()) {
    return false;
  }
  const std::u16string line = oneLine(clipboard);
  std::u16string_view pasted = line;
  // The pasted text is cut to the room the limit leaves; no room just removes the selection.
  if (m_maxLength != 0) {
    // For example, with maxLength 5, text of 4 and a selection of 1, room is 2, so a pasted "abc"
    // is kept as "ab".
    const int64_t room =
        std::max<int64_t>(int64_t{m_maxLength} - (lengthOf(m_text) - selLength()), 0);
    size_t kept = static_cast<size_t>(std::min<int64_t>(room, static_cast<int64_t>(pasted.size())));
    // A character beyond U+FFFF is kept whole or not at all.
    if (kept > 0 && kept < pasted.size() && pasted[kept - 1] >= 0xD800 &&
        pasted[kept - 1] <= 0xDBFF) {
      --kept;
    }
    pasted = pasted.substr(0, kept);
  }
  return replaceSelection(pasted);
}

bool EditModel::cut() {
  // A password never leaves its box, neither by cut nor by copy.
  if (m_locked || selLength() == 0 || !m_passwordChar.empty()) {
    return false;
  }
  m_clipboard.setClipboardText(selText());
  return replaceSelection({});
}

void EditModel::copy() {
  if (selLength() > 0 && m_passwordChar.empty()) {
    m_clipboard.setClipboardText(selText());
  }
}

bool EditModel::removeSelection() {
  // Short-circuiting means replaceSelection runs only in an unlocked box with a non-empty
  // selection.
  return !m_locked && selLength() > 0 && replaceSelection({});
}

bool EditModel::replaceSelection(std::u16string_view with) {
  const size_t start = index(selStart());
  const size_t length = index(selLength());
  // changed is measured before the replacement. Replacing "a" with "a" returns false, yet the
  // caret still moves to the end of the inserted text.
  const bool changed = !sameText(std::u16string_view(m_text).substr(start, length), with);
  replaceText(start, length, with);
  m_caret = static_cast<int32_t>(start + with.size());
  m_anchor = m_caret;
  return changed;
}

void EditModel::moveCaret(int32_t position, bool extend) {
  m_caret = position;
  // Without extend, the anchor follows the caret and the selection collapses.
  if (!extend) {
    m_anchor = m_caret;
  }
}

}  // namespace mkvorn::box

// Typing the same key script into a Qt widget, through its window as a user would, and into the
// reference host, and recording what each of them shows and raises, so that tests can compare.
#pragma once

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/qt/conversions.h"
#include "mkvorn/hosts/qt/edit_box.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "../contract/key_script.h"

namespace mkvorn::qt_testing {

/// Key scripts as contract/key_script.h writes them; kShiftAlone and kCtrlAlone press and release
/// the modifier key by itself.
using contract::kDel;
using contract::kEnd;
using contract::kHome;
using contract::kLeft;
using contract::kRight;
using contract::kShift;
inline constexpr char16_t kShiftAlone = u'\uE006';
inline constexpr char16_t kCtrlAlone = u'\uE007';
/// The commands of the box's context menu, chosen from the menu of the focused box.
inline constexpr char16_t kMenuUndo = u'\uE010';
inline constexpr char16_t kMenuRedo = u'\uE011';
inline constexpr char16_t kMenuCut = u'\uE012';
inline constexpr char16_t kMenuCopy = u'\uE013';
inline constexpr char16_t kMenuPaste = u'\uE014';
inline constexpr char16_t kMenuDelete = u'\uE015';
inline constexpr char16_t kMenuSelectAll = u'\uE016';

/// A menu command of a script: its name in the menu, and the code of the key it stands for
/// (0: the Delete key).
struct MenuCommand {
  const char* Name;
  char16_t Key;
};

/// The menu command that `key` stands for in a script; a null name for a key that is none.
inline MenuCommand menuCommandOf(char16_t key) {
  switch (key) {
    case kMenuUndo:
      return {"&Undo", host::keys::kCtrlZ};
    case kMenuRedo:
      return {"&Redo", host::keys::kCtrlY};
    case kMenuCut:
      return {"Cu&t", host::keys::kCtrlX};
    case kMenuCopy:
      return {"&Copy", host::keys::kCtrlC};
    case kMenuPaste:
      return {"&Paste", host::keys::kCtrlV};
    case kMenuDelete:
      return {"Delete", 0};
    case kMenuSelectAll:
      return {"Select All", host::keys::kCtrlA};
    default:
      return {nullptr, 0};
  }
}

/// The script with its special keys spelt out, for failure messages.
inline std::string scriptText(std::u16string_view script) {
  std::string text;
  for (const char16_t key : script) {
    switch (key) {
      case kDel:
        text += "{Del}";
        break;
      case kLeft:
        text += "{Left}";
        break;
      case kRight:
        text += "{Right}";
        break;
      case kHome:
        text += "{Home}";
        break;
      case kEnd:
        text += "{End}";
        break;
      case kShift:
        text += "{Shift}";
        break;
      case kShiftAlone:
        text += "{Shift alone}";
        break;
      case kCtrlAlone:
        text += "{Ctrl alone}";
        break;
      case u'\b':
        text += "{Bs}";
        break;
      case u'\r':
        text += "{Enter}";
        break;
      case host::keys::kCtrlA:
        text += "{^A}";
        break;
      case host::keys::kCtrlC:
        text += "{^C}";
        break;
      case host::keys::kCtrlV:
        text += "{^V}";
        break;
      case host::keys::kCtrlX:
        text += "{^X}";
        break;
      case host::keys::kCtrlY:
        text += "{^Y}";
        break;
      case host::keys::kCtrlZ:
        text += "{^Z}";
        break;
      default:
        if (const MenuCommand command = menuCommandOf(key); command.Name != nullptr) {
          text += std::string("{menu ") + command.Name + "}";
        } else {
          text += mkvorn::toUtf8(std::u16string_view(&key, 1));
        }
        break;
    }
  }
  return text;
}

/// The Qt key of a key without a character in a script, or 0 for a typed character.
inline Qt::Key navigationKey(char16_t key) {
  switch (key) {
    case kDel:
      return Qt::Key_Delete;
    case kLeft:
      return Qt::Key_Left;
    case kRight:
      return Qt::Key_Right;
    case kHome:
      return Qt::Key_Home;
    case kEnd:
      return Qt::Key_End;
    case kShiftAlone:
      return Qt::Key_Shift;
    case kCtrlAlone:
      return Qt::Key_Control;
    default:
      return Qt::Key(0);
  }
}

/// Chooses `name` from the context menu of the focused box, which must offer it enabled.
inline void chooseFromMenu(const char* name) {
  auto* box = qobject_cast<qt::LineEdit*>(QApplication::focusWidget());
  ASSERT_NE(box, nullptr) << "no box has the focus";
  const std::unique_ptr<QMenu> menu(box->createBoxContextMenu());
  for (QAction* action : menu->actions()) {
    if (action->text() == QLatin1String(name)) {
      ASSERT_TRUE(action->isEnabled()) << name << " is disabled";
      action->trigger();
      return;
    }
  }
  ADD_FAILURE() << "the menu has no " << name;
}

/// Presses one key of a script on `window`: the key events go to its focus widget. Keys held
/// with Shift or Ctrl press that modifier key first, as a keyboard does.
inline void pressOnWindow(QWindow* window, char16_t key, bool shift) {
  const Qt::KeyboardModifiers held = shift ? Qt::ShiftModifier : Qt::NoModifier;
  if (const Qt::Key navigation = navigationKey(key); navigation != 0) {
    QTest::keyClick(window, navigation, held);
    return;
  }
  if (const MenuCommand command = menuCommandOf(key); command.Name != nullptr) {
    chooseFromMenu(command.Name);
    return;
  }
  switch (key) {
    case host::keys::kCtrlA:
      QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
      return;
    case host::keys::kCtrlY:
      QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
      return;
    case host::keys::kCtrlZ:
      QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
      return;
    case u'\b':
      QTest::keyClick(window, Qt::Key_Backspace, held);
      return;
    case u'\r':
      QTest::keyClick(window, Qt::Key_Return, held);
      return;
    case host::keys::kCtrlC:
      QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
      return;
    case host::keys::kCtrlV:
      QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
      return;
    case host::keys::kCtrlX:
      QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
      return;
    default:
      break;
  }
  const QChar ch(key);
  const Qt::Key code = key < 0x80 ? static_cast<Qt::Key>(QTest::asciiToKey(static_cast<char>(key)))
                                  : Qt::Key_unknown;
  QTest::sendKeyEvent(QTest::Click, window, code, QString(ch), held);
}

inline void typeOnWindow(QWindow* window, std::u16string_view script) {
  bool shift = false;
  for (const char16_t key : script) {
    if (key == kShift) {
      shift = true;
      continue;
    }
    pressOnWindow(window, key, shift);
    shift = false;
  }
}

/// The same key on a reference box: the keystrokes that the Qt window's key events make. A
/// modifier key is no keystroke: pressed by itself it makes none, and held with a key it travels
/// in that key's shift state.
inline void pressOnReference(reference::EditBox& box, char16_t key, bool shift) {
  namespace keys = host::keys;
  const int16_t held = shift ? keys::kShiftMask : 0;
  switch (key) {
    case kDel:
      box.pressKey(keys::kDelete, held);
      return;
    case kLeft:
      box.pressKey(keys::kLeft, held);
      return;
    case kRight:
      box.pressKey(keys::kRight, held);
      return;
    case kHome:
      box.pressKey(keys::kHome, held);
      return;
    case kEnd:
      box.pressKey(keys::kEnd, held);
      return;
    case kShiftAlone:
    case kCtrlAlone:
      return;
    default:
      break;
  }
  // A menu command is its key's keystroke.
  if (const MenuCommand command = menuCommandOf(key); command.Name != nullptr) {
    if (command.Key == 0) {
      box.pressKey(keys::kDelete);
    } else {
      box.typeChar(command.Key);
    }
    return;
  }
  box.typeChar(key);
}

inline void typeOnReference(reference::EditBox& box, std::u16string_view script) {
  bool shift = false;
  for (const char16_t key : script) {
    if (key == kShift) {
      shift = true;
      continue;
    }
    pressOnReference(box, key, shift);
    shift = false;
  }
}

/// Passes every signal of `widget` to `recorder`, by reference, so that the events read as the
/// reference host's and a container behind the recorder can change arguments.
inline void connectRecorder(qt::MaskVornWidget& widget, box::EventRecorder& recorder) {
  using W = qt::MaskVornWidget;
  QObject::connect(&widget, &W::Change, [&recorder] { recorder.Change(); });
  QObject::connect(&widget, &W::KeyDown,
                   [&recorder](int16_t& k, int16_t& s) { recorder.KeyDown(k, s); });
  QObject::connect(&widget, &W::KeyPress, [&recorder](int16_t& k) { recorder.KeyPress(k); });
  QObject::connect(&widget, &W::KeyUp,
                   [&recorder](int16_t& k, int16_t& s) { recorder.KeyUp(k, s); });
  QObject::connect(&widget, &W::MouseDown, [&recorder](int16_t& b, int16_t& s, float& x, float& y) {
    recorder.MouseDown(b, s, x, y);
  });
  QObject::connect(&widget, &W::MouseMove, [&recorder](int16_t& b, int16_t& s, float& x, float& y) {
    recorder.MouseMove(b, s, x, y);
  });
  QObject::connect(&widget, &W::MouseUp, [&recorder](int16_t& b, int16_t& s, float& x, float& y) {
    recorder.MouseUp(b, s, x, y);
  });
  QObject::connect(&widget, &W::Click, [&recorder] { recorder.Click(); });
  QObject::connect(&widget, &W::DblClick, [&recorder] { recorder.DblClick(); });
}

/// What a box shows after a key: its text, selection and the events the key raised.
inline std::string frame(const host::EditBox& box, const std::vector<std::string>& events) {
  std::string text = mkvorn::toUtf8(box.text()) + " [" + std::to_string(box.selStart()) + "+" +
                     std::to_string(box.selLength()) + "]";
  for (const std::string& event : events) {
    text += ' ' + event;
  }
  return text;
}

/// The script cut into keys: a key with the Shift prefix before it is one key.
inline std::vector<std::u16string_view> keysOf(std::u16string_view script) {
  std::vector<std::u16string_view> keys;
  size_t start = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != kShift) {
      keys.push_back(script.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  return keys;
}

/// Shows `widget` as a window, waits until it is active and gives its active box the focus.
inline bool showAndFocus(qt::MaskVornWidget& widget) {
  widget.show();
  QApplication::setActiveWindow(&widget);
  if (!QTest::qWaitForWindowActive(&widget)) {
    return false;
  }
  widget.SetFocus();
  return QApplication::focusWidget() == widget.activeBox();
}

inline QString toQ(std::u16string_view text) {
  return qt::toQString(text);
}

inline void setClipboard(std::u16string_view text) {
  QGuiApplication::clipboard()->setText(qt::toQString(text));
}

}  // namespace mkvorn::qt_testing

/// QStrings in failure messages, as text.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

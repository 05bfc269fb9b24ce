// Keys sent to a Qt window as a user's keyboard sends them, for the benchmarks that type into the
// control's Qt widget and into a plain QLineEdit.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <string_view>

namespace mkvorn::bench {

/// One key pressed and released on `target`, with the text it types.
inline void press(QWidget* target, Qt::Key key, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &up);
}

/// The digits of `digits` typed one key each.
inline void typeDigits(QWidget* target, std::string_view digits) {
  for (const char digit : digits) {
    press(target, static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')), QString(QChar(digit)));
  }
}

/// Shows `window` as the active window and gives it the focus; the widget that the keys go to.
inline QWidget* focus(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  window.setFocus();
  QApplication::processEvents();
  return QApplication::focusWidget();
}

}  // namespace mkvorn::bench

// The masked edit control as the QML type MaskVornField of the module Mkvorn. The item owns one
// maskVorn and is its host: the edit boxes txtText and txtNumber (the numeric one right-aligned),
// shown by one Qt Quick Controls TextField of the style in use, which shows whichever box the
// control types into. The control's properties are QML properties, its methods are invokable,
// and its events are signals; keyDown, keyPress and keyUp hand QML an event whose codes a
// handler may change, so that it can change or cancel a typed key.
#pragma once

#include "mkvorn/shell/mask_vorn.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace mkvorn::host {
class EditBox;
}  // namespace mkvorn::host

namespace mkvorn::quick {

/// The key of a keyDown, keyPress or keyUp signal. A handler that changes keyCode and shift
/// (keyDown, keyUp) or keyAscii (keyPress) changes what the control goes on with: keyAscii set
/// to 0 cancels a typed character. Values are taken as 16-bit codes.
class KeyEvent final : public QObject {
  Q_OBJECT
  Q_PROPERTY(int keyCode READ keyCode WRITE setKeyCode)
  Q_PROPERTY(int shift READ shift WRITE setShift)
  Q_PROPERTY(int keyAscii READ keyAscii WRITE setKeyAscii)

 public:
  KeyEvent(int16_t keyCode, int16_t shift, int16_t keyAscii)
      : m_keyCode(keyCode), m_shift(shift), m_keyAscii(keyAscii) {}

  int keyCode() const { return m_keyCode; }
  void setKeyCode(int keyCode) { m_keyCode = keyCode; }
  int shift() const { return m_shift; }
  void setShift(int shift) { m_shift = shift; }
  int keyAscii() const { return m_keyAscii; }
  void setKeyAscii(int keyAscii) { m_keyAscii = keyAscii; }

 private:
  int m_keyCode;
  int m_shift;
  int m_keyAscii;
};

/// A maskVorn as a Qt Quick item. Errors of the control never leave the item: each one is
/// reported by errorRaised and a warning; the operation it ended keeps the steps done before it.
///
/// Made by QML, the item shows its boxes with a TextField of QtQuick.Controls, which takes the
/// style's look, font and palette and fills the item; the item's implicit size is the
/// TextField's. The item is a focus scope: giving it the focus (focus: true, forceActiveFocus)
/// gives it to the TextField, which Tab and Shift+Tab also reach. The TextField only shows the
/// box: keys, input method text, paste and the caret moves of the mouse all go through the box.
///
/// Properties set while QML creates the item are applied once it is complete, in the order the
/// control needs them whatever order the QML names them in: localeName, mask, valMin, valMax,
/// locked, passwordCharacter, then text and value.
class MaskVornField : public QQuickItem {
  Q_OBJECT
  /// The locale whose separators the control uses: an ICU name such as "de_DE" when the Qt host
  /// was built with ICU (else a QLocale name); "" for the application's default QLocale. A change
  /// creates the control again on the new locale with its settings; a number under a numeric
  /// mask keeps its digits (1.234,56 becomes 1,234.56). An unknown name raises error 5.
  Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY localeNameChanged)
  Q_PROPERTY(QString mask READ mask WRITE setMask NOTIFY maskChanged)
  /// The text shown, as the control's Text; written in display form (error 380 when the mask
  /// cannot show it).
  Q_PROPERTY(QString text READ text WRITE setDisplayText NOTIFY textChanged)
  /// The number shown under a numeric mask; undefined under a character mask and in plain
  /// entry. Writing it shows a number rounded to the mask's decimals (error 13 for no number,
  /// 380 outside a numeric mask or beyond its capacity).
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY textChanged)
  /// Whether every input position of a character mask is filled (always under a numeric mask
  /// and in plain entry).
  Q_PROPERTY(bool complete READ isComplete NOTIFY textChanged)
  /// Whether the value is acceptable: complete, and under a numeric mask within [valMin, valMax]
  /// whenever valMin <= valMax and they are not both 0.
  Q_PROPERTY(bool acceptableInput READ hasAcceptableInput NOTIFY acceptableInputChanged)
  Q_PROPERTY(double valMin READ valMin WRITE setValMin NOTIFY valMinChanged)
  Q_PROPERTY(double valMax READ valMax WRITE setValMax NOTIFY valMaxChanged)
  /// A locked field takes the caret and copies, and edits nothing.
  Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
  /// One character that the field shows for each of its own ("" for none); such a field never
  /// copies, cuts or keeps an edit history.
  Q_PROPERTY(QString passwordCharacter READ passwordCharacter WRITE setPasswordCharacter NOTIFY
                 passwordCharacterChanged)

 public:
  /// A newly placed control on the application's default locale, initialised with its
  /// defaults.
  explicit MaskVornField(QQuickItem* parent = nullptr);
  ~MaskVornField() override;
  MaskVornField(const MaskVornField&) = delete;
  MaskVornField& operator=(const MaskVornField&) = delete;
  MaskVornField(MaskVornField&&) = delete;
  MaskVornField& operator=(MaskVornField&&) = delete;

  QString localeName() const;
  void setLocaleName(const QString& name);
  QString mask() const;
  void setMask(const QString& mask);
  QString text() const;
  void setDisplayText(const QString& text);
  QVariant value() const;
  void setValue(const QVariant& value);
  bool isComplete() const;
  bool hasAcceptableInput() const;
  double valMin() const;
  void setValMin(double valMin);
  double valMax() const;
  void setValMax(double valMax);
  bool locked() const;
  void setLocked(bool locked);
  QString passwordCharacter() const;
  void setPasswordCharacter(const QString& passwordCharacter);

  /// The raw value without the mask's literals and separators (the control's GetText).
  Q_INVOKABLE QString getText() const;
  /// Takes a raw value, as getText gives it, or the display form (the control's SetText).
  Q_INVOKABLE void setText(const QString& raw);
  /// Moves the control to a locale of two fixed separators (code page 1252).
  Q_INVOKABLE void setSeparators(const QString& decimalSep, const QString& thousandsSep);

  /// The control itself, for what the QML face does not offer; its errors are exceptions.
  maskVorn& control();
  const maskVorn& control() const;
  /// The box the control types into, as the control sees it.
  host::EditBox& activeBox() const;
  /// The TextField that shows the box in use; nullptr for an item that QML did not make.
  QQuickItem* input() const;

 public Q_SLOTS:
  /// The editing commands, each typed into the box in use as its key (Ctrl+Z, Ctrl+Y, Ctrl+A,
  /// Ctrl+X, Ctrl+C, Ctrl+V) through the whole keystroke, events included; nothing while the
  /// field is disabled.
  void undo();
  void redo();
  void selectAll();
  void cut();
  void copy();
  void paste();

 Q_SIGNALS:
  // The control's events.
  void change();
  void keyDown(mkvorn::quick::KeyEvent* event);
  void keyPress(mkvorn::quick::KeyEvent* event);
  void keyUp(mkvorn::quick::KeyEvent* event);
  /// Button: left 1, right 2, middle 4; shift: Shift 1, Ctrl 2, Alt 4; x and y in the field's
  /// TextField, in pixels.
  void mouseDown(int button, int shift, double x, double y);
  void mouseMove(int button, int shift, double x, double y);
  void mouseUp(int button, int shift, double x, double y);
  void click();
  void dblClick();
  /// An error ended an operation of the control.
  void errorRaised(int number, const QString& description, const QString& source);

  // Notifications of the properties.
  void localeNameChanged();
  void maskChanged();
  /// The text shown changed: text, value and complete may read differently.
  void textChanged();
  void acceptableInputChanged();
  void valMinChanged();
  void valMaxChanged();
  void lockedChanged();
  void passwordCharacterChanged();

 protected:
  void classBegin() override;
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

/// Registers MaskVornField and its key event in the QML module `uri` (Mkvorn), version 1.0.
/// The module's plugin calls it; a program that links the host calls it to use the type without
/// the plugin.
void registerQmlTypes(const char* uri = "Mkvorn");

}  // namespace mkvorn::quick

// The masked edit control as a Qt widget. The widget owns one maskVorn and is its host: the edit
// boxes txtText and txtNumber (the numeric one right-aligned), shown by one line edit that shows
// whichever box the control types into, the label Label1 that holds the stock font, and the
// surface. The control's properties are Qt properties under their own names, its methods
// are slots, and its events are signals whose by-reference arguments a directly connected slot
// may change, so that it can change or cancel a typed key.
#pragma once

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/host/property_bag.h"
#include "mkvorn/shell/mask_vorn.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QLineEdit;

namespace mkvorn::qt {

/// A maskVorn in a QWidget. Errors of the control never leave the widget: each one is reported
/// by errorRaised and a warning, and kept as lastError(); the operation it ended keeps the steps
/// done before it.
///
/// Focus: the widget takes the focus like a line edit (Qt::StrongFocus, so a QLabel's buddy
/// shortcut and setFocus() reach it) and hands it to its line edit, its focus proxy, which shows
/// the box in use; Tab stops once, at the line edit. While the
/// control is disabled the widget takes no focus. For assistive technology the active box is an
/// editable text named as the widget is (its accessible name, else its buddy label's text), whose
/// value is the data entered without the blanks of the mask's form and whose description is the
/// widget's followed by the format and how much of it is filled; a character mask that becomes
/// complete tells its value (QAccessible::ValueChanged). A box that hides its text behind a
/// password character says so, has no value and gives out only what it shows.
///
/// Input methods: a composition is drawn in the box but typed only when committed, through the
/// mask as keystrokes (digits of any script as ASCII digits) or, in plain entry, inserted; the
/// box asks for a keyboard of digits under a mask that takes only digits. A masked box is laid
/// out left to right in a form laid out right to left; plain entry follows the form.
class MaskVornWidget : public QWidget {
  Q_OBJECT
  // Properties are applied in this order when a form loads (a .ui file, a Designer form): the
  // locale and the mask before the text, so that the text is formatted into the compiled mask.
  Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName)
  Q_PROPERTY(QString Mask READ Mask WRITE Mask)
  Q_PROPERTY(double ValMin READ ValMin WRITE ValMin)
  Q_PROPERTY(double ValMax READ ValMax WRITE ValMax)
  Q_PROPERTY(bool Enabled READ Enabled WRITE Enabled)
  Q_PROPERTY(QColor BackColor READ BackColor WRITE BackColor)
  Q_PROPERTY(int SelStart READ SelStart WRITE SelStart)
  Q_PROPERTY(int SelLength READ SelLength WRITE SelLength)
  Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE PasswordChar)
  Q_PROPERTY(QFont Font READ Font WRITE Font)
  Q_PROPERTY(QString Text READ Text WRITE Text NOTIFY Change USER true)
  Q_PROPERTY(bool Locked READ Locked WRITE Locked)
  // The number shown, for applications; Text is what a form saves.
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY Change DESIGNABLE false STORED false)
  Q_PROPERTY(bool acceptableInput READ hasAcceptableInput NOTIFY validityChanged STORED false)
  // The container's side: set by the container, never saved with a form.
  Q_PROPERTY(bool userMode READ userMode WRITE setUserMode DESIGNABLE false)
  Q_PROPERTY(QString scaleUnits READ scaleUnits WRITE setScaleUnits DESIGNABLE false)

 public:
  /// A newly placed control on the widget's locale, initialised with its defaults.
  explicit MaskVornWidget(QWidget* parent = nullptr);
  /// A control on `locale` (null: the widget's locale, followed as it changes) that loads `bag`
  /// (its defaults when null).
  MaskVornWidget(std::shared_ptr<const host::Locale> locale, host::PropertyBag* bag,
                 QWidget* parent = nullptr);
  ~MaskVornWidget() override;
  MaskVornWidget(const MaskVornWidget&) = delete;
  MaskVornWidget& operator=(const MaskVornWidget&) = delete;
  MaskVornWidget(MaskVornWidget&&) = delete;
  MaskVornWidget& operator=(MaskVornWidget&&) = delete;

  // The control's properties.
  QString Text() const;
  void Text(const QString& NewText);
  QString Mask() const;
  void Mask(const QString& NewMask);
  double ValMin() const;
  void ValMin(double dValMin);
  double ValMax() const;
  void ValMax(double dValMax);
  bool Enabled() const;
  void Enabled(bool bNewValue);
  /// The control's font object as a Qt font; setting it gives the control a new font object.
  QFont Font() const;
  void Font(const QFont& fFont);
  bool Locked() const;
  void Locked(bool bLocked);
  /// The control's colour as Qt shows it (a system colour as the palette's colour for it);
  /// setting it gives the control a colour of its own.
  QColor BackColor() const;
  void BackColor(const QColor& oBackColor);
  int SelStart() const;
  /// Error 6 "Overflow" outside -32768..32767.
  void SelStart(int iSelStart);
  int SelLength() const;
  void SelLength(int iSelLength);
  QString PasswordChar() const;
  void PasswordChar(const QString& sPasswordChar);

  /// The raw value without the mask's literals and separators.
  Q_INVOKABLE QString GetText() const;

  // For applications, as a QLineEdit offers them.
  /// The number shown under a numeric mask (the digits with their implied decimals, 0 for an
  /// empty box); an invalid QVariant under a character mask and in plain entry.
  QVariant value() const;
  /// True when every input position of a character mask is filled; always under a numeric mask
  /// and in plain entry.
  Q_INVOKABLE bool isComplete() const;
  /// Whether the value is acceptable: every input position of a character mask filled, and
  /// under a numeric mask the number within [ValMin, ValMax] whenever ValMin <= ValMax and they
  /// are not both 0 (no range set). Typing is never held back by the range; an unacceptable value
  /// is shown as such once the focus has left the widget (see showsInvalidCue).
  bool hasAcceptableInput() const;
  /// Why the value is not acceptable, in a few words: "Incomplete", "Below the minimum 10,5",
  /// "Above the maximum 100" (the limit as the shortest number that reads back as it, under the
  /// control's decimal separator); empty when the value is acceptable.
  QString unacceptableReason() const;
  /// Whether the line edit shows the value as unacceptable, with a red frame. The frame appears
  /// when the focus leaves the widget on an unacceptable value, or when the value of a widget the
  /// focus has left before becomes unacceptable while it has no focus, and goes as soon as the
  /// value is acceptable; never while the user types a value for the first time. The line edit's
  /// style sheet is the widget's to set.
  bool showsInvalidCue() const;
  /// Whether undo() (redo()) would change the text now: there is a step to undo (redo) and the
  /// control is not locked.
  Q_INVOKABLE bool isUndoAvailable() const;
  Q_INVOKABLE bool isRedoAvailable() const;

  // The container's side.
  /// True in a running application (the default), false in a designer.
  bool userMode() const;
  void setUserMode(bool userMode);
  /// The container's scale units ("Pixel" by default): the unit of the extender's size.
  QString scaleUnits() const;
  void setScaleUnits(const QString& units);
  /// The locale: by default the widget's own (QWidget::locale(), so the application's default
  /// locale unless the widget or a parent is given one), followed on every QEvent::LocaleChange.
  /// A named locale or a locale service given to the widget stays until setLocaleName("") or
  /// setLocaleService(nullptr) returns it to the widget's locale. Each move saves the control's
  /// settings, creates the control again on the new locale (which it reads its separators from)
  /// and loads them back; a number under a numeric mask moves as its digits, so that 1.234,56
  /// becomes 1,234.56. Text under a character mask or in plain entry is kept as it stands. While
  /// a handler of the control runs, a move waits until the handler has returned.
  ///
  /// The name given to setLocaleName, "" when the control is on another locale.
  QString localeName() const;
  /// Moves the control to the locale called `name` (an ICU name such as "de_DE" when the host
  /// was built with ICU, else a QLocale name); "" goes back to the widget's locale. Error 5 for
  /// a locale that is not known, which keeps the old one.
  void setLocaleName(const QString& name);
  /// Moves the control to `locale`; nullptr goes back to the widget's locale.
  void setLocaleService(std::shared_ptr<const host::Locale> locale);
  /// Moves the control to a locale of two fixed separators (code page 1252).
  void setSeparators(const QString& decimalSep, const QString& thousandsSep);
  /// True while the control takes its locale from the widget's QLocale.
  bool followsWidgetLocale() const;
  const host::Locale& localeService() const;

  /// The control's settings into `bag` / from `bag`; false when an error ended the operation.
  bool writeProperties(host::PropertyBag& bag);
  bool readProperties(host::PropertyBag& bag);

  /// The control itself, for what the Qt face does not offer; its errors are exceptions.
  maskVorn& control();
  const maskVorn& control() const;
  /// The line edit that shows the box the control types into (txtNumber under a numeric mask,
  /// else txtText). It is the widget's only line edit: the other box keeps its state without
  /// one, and is shown by the same line edit when the mask makes it the box in use.
  QLineEdit* activeBox() const;
  /// The boxes as the control sees them.
  host::EditBox& textBox() const;
  host::EditBox& numberBox() const;

  /// The last error reported, if any.
  struct ErrorInfo {
    int Number = 0;
    QString Description;
    QString Source;
  };
  const std::optional<ErrorInfo>& lastError() const;
  void clearLastError();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 public Q_SLOTS:
  /// Gives the input focus to the active box; error 5 when it cannot take it.
  void SetFocus();
  void Refresh();
  void SetText(const QString& sText);
  /// Shows `value`, a number, rounded to the mask's decimal places (half away from zero).
  /// Error 13 for a value that is no number; error 380 outside a numeric mask, and for a number
  /// that is negative, not finite or beyond the mask's capacity. A new value starts a new edit
  /// history, as a new text does.
  void setValue(const QVariant& value);
  /// The undo key (Ctrl+Z), the redo key (Ctrl+Y) and select all (Ctrl+A), typed into the box in
  /// use through its whole keystroke, events included; nothing while the control is disabled.
  void undo();
  void redo();
  void selectAll();

 Q_SIGNALS:
  // The control's events. Connect with Qt::DirectConnection (the default within one thread)
  // to change the by-reference arguments: KeyPress's KeyAscii set to 0 cancels the key.
  void Change();
  void KeyDown(int16_t& KeyCode, int16_t& Shift);
  void KeyPress(int16_t& KeyAscii);
  void KeyUp(int16_t& KeyCode, int16_t& Shift);
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void Click();
  void DblClick();
  /// The control reported a change of the property `name`.
  void propertyChanged(const QString& name);
  /// An error ended an operation of the control.
  void errorRaised(int number, const QString& description, const QString& source);
  /// hasAcceptableInput() changed to `acceptable`: raised once per change, when the operation
  /// that changed it (a key, a new text, mask, ValMin or ValMax, a move to another locale) is
  /// over.
  void validityChanged(bool acceptable);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace mkvorn::qt

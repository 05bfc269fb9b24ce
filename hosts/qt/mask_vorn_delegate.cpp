#include "mkvorn/hosts/qt/mask_vorn_delegate.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/box/instance.h"
#include "mkvorn/hosts/qt/conversions.h"
#include "mkvorn/hosts/qt/locales.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <map>
#include <utility>

namespace mkvorn::qt {

namespace {

using StoredValue = MaskVornDelegate::StoredValue;

/// The value access of an editor, through the widget (which keeps the control's errors in).
class WidgetAccess {
 public:
  explicit WidgetAccess(MaskVornWidget& widget) : m_widget(widget) {}
  const mask::State& state() const { return m_widget.control().state(); }
  QString text() const { return m_widget.Text(); }
  void setText(const QString& text) { m_widget.Text(text); }
  QString raw() const { return m_widget.GetText(); }
  void setRaw(const QString& raw) { m_widget.SetText(raw); }

 private:
  MaskVornWidget& m_widget;
};

/// The value access of a control that only formats; its errors are exceptions.
class ControlAccess {
 public:
  explicit ControlAccess(maskVorn& control) : m_control(control) {}
  const mask::State& state() const { return m_control.state(); }
  QString text() const { return toQString(m_control.Text()); }
  void setText(const QString& text) { m_control.Text(toU16(text)); }
  QString raw() const { return toQString(m_control.GetText()); }
  void setRaw(const QString& raw) { m_control.SetText(toU16(raw)); }

 private:
  maskVorn& m_control;
};

/// Numbers are kept only under a numeric mask; under any other the raw value is.
StoredValue effective(StoredValue stored, const mask::State& state) {
  return stored == StoredValue::Number && !state.NumericMode ? StoredValue::RawText : stored;
}

/// A raw value as GetText gives it, in the form SetText takes: under a character mask GetText
/// gives one character per input position while SetText takes one per position of the whole
/// display, so the raw characters are laid into the input positions of the template.
QString settableRaw(const mask::State& state, const QString& raw) {
  if (state.NumericMode || state.Template.empty()) {
    return raw;
  }
  QString display = toQString(state.Template);
  qsizetype next = 0;
  for (qsizetype i = 0; i < display.size() && next < raw.size(); ++i) {
    if (display.at(i) == QLatin1Char('_')) {
      display[i] = raw.at(next++);
    }
  }
  return display;
}

/// Loads the model's `value` into the control.
template <class Access>
void loadValue(Access& access, const QVariant& value, StoredValue stored) {
  const mask::State& state = access.state();
  switch (effective(stored, state)) {
    case StoredValue::RawText:
      access.setRaw(settableRaw(state, value.toString()));
      return;
    case StoredValue::DisplayedText:
      access.setText(value.toString());
      return;
    case StoredValue::Number: {
      bool isNumber = false;
      const double number = value.toDouble(&isNumber);
      if (!isNumber) {
        // No value (or none that reads as a number) shows as the mask's empty display.
        access.setText(value.isNull() ? QString() : value.toString());
        return;
      }
      // The number as digits and the locale's decimal separator, rounded to the mask's decimal
      // places; the control lays them into the mask.
      QString digits = QString::number(number, 'f', std::max<int>(state.DecimalPlaces, 0));
      digits.replace(QLatin1Char('.'), toQString(state.DecimalSep));
      access.setText(digits);
      return;
    }
  }
}

/// The value the control holds, as the model keeps it.
template <class Access>
QVariant storedValue(const Access& access, StoredValue stored) {
  const mask::State& state = access.state();
  switch (effective(stored, state)) {
    case StoredValue::RawText:
      return access.raw();
    case StoredValue::DisplayedText:
      return access.text();
    case StoredValue::Number: {
      QString shown = access.text().trimmed();
      if (shown.isEmpty()) {
        return {};
      }
      shown.remove(toQString(state.ThousandsSep));
      shown.replace(toQString(state.DecimalSep), QStringLiteral("."));
      bool isNumber = false;
      const double number = shown.toDouble(&isNumber);
      return isNumber ? QVariant(number) : QVariant(access.raw());
    }
  }
  return {};
}

/// Keeps an edit of an unacceptable value going: the editor's tool tip says why, and shows when
/// `show` asks for it. False when the value is acceptable.
bool refuseToCommit(MaskVornWidget& editor, bool show) {
  if (editor.hasAcceptableInput()) {
    return false;
  }
  const QString reason = editor.unacceptableReason();
  editor.setToolTip(reason);
  if (show) {
    QToolTip::showText(editor.mapToGlobal(QPoint(0, editor.height())), reason, &editor);
  }
  return true;
}

/// Whether `event` presses one of `keys`.
bool presses(const QEvent* event, std::initializer_list<int> keys) {
  return event->type() == QEvent::KeyPress &&
         std::find(keys.begin(), keys.end(), static_cast<const QKeyEvent*>(event)->key()) !=
             keys.end();
}

/// Whether the focus is now outside `editor`: a focus that stays inside (a popup menu of the
/// editor's) ends no edit.
bool focusOutside(const QWidget& editor) {
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr || (focus != &editor && !editor.isAncestorOf(focus));
}

}  // namespace

/// Controls that only format, one per mask, on the locale of the view last drawn.
struct MaskVornDelegate::Formatter {
  /// The control for `mask` under `locale`, created with the mask on first use.
  box::Instance& controlFor(const QString& mask, const QLocale& qlocale) {
    // QLocales that read the same share one service: the same service is the same locale.
    std::shared_ptr<const host::Locale> current = localeOf(qlocale);
    if (current != Locale) {
      // The controls hold the old locale: they go first.
      ByMask.clear();
      Locale = std::move(current);
    }
    std::unique_ptr<box::Instance>& slot = ByMask[mask];
    if (slot == nullptr) {
      auto created = std::make_unique<box::Instance>(*Locale);
      created->control().Mask(toU16(mask));
      slot = std::move(created);
    }
    return *slot;
  }

  std::shared_ptr<const host::Locale> Locale;
  std::map<QString, std::unique_ptr<box::Instance>> ByMask;
};

MaskVornDelegate::MaskVornDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_formatter(std::make_unique<Formatter>()) {}

MaskVornDelegate::~MaskVornDelegate() = default;

void MaskVornDelegate::setColumnMask(int column, const QString& mask, StoredValue stored) {
  m_columns.insert(column, ColumnMask{mask, stored});
}

void MaskVornDelegate::clearColumnMask(int column) {
  m_columns.remove(column);
}

int MaskVornDelegate::maskRole() const {
  return m_maskRole;
}

void MaskVornDelegate::setMaskRole(int role) {
  m_maskRole = role;
}

std::optional<QString> MaskVornDelegate::maskFor(const QModelIndex& index) const {
  const QVariant own = index.data(m_maskRole);
  if (own.typeId() == QMetaType::QString) {
    return own.toString();
  }
  const auto column = m_columns.constFind(index.column());
  if (column == m_columns.constEnd()) {
    return std::nullopt;
  }
  return column->Mask;
}

MaskVornDelegate::StoredValue MaskVornDelegate::storedValueFor(const QModelIndex& index) const {
  const auto column = m_columns.constFind(index.column());
  return column != m_columns.constEnd() ? column->Stored : StoredValue::RawText;
}

QString MaskVornDelegate::formatValue(const QVariant& value, const QString& mask,
                                      StoredValue stored, const QLocale& locale) const {
  try {
    ControlAccess access(m_formatter->controlFor(mask, locale).control());
    loadValue(access, value, stored);
    return access.text();
  } catch (const std::exception&) {
    // A value the control cannot take is shown as the model holds it.
    return value.toString();
  }
}

void MaskVornDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const std::optional<QString> mask = maskFor(index);
  if (!mask || !option->features.testFlag(QStyleOptionViewItem::HasDisplay)) {
    return;
  }
  option->text =
      formatValue(index.data(Qt::EditRole), *mask, storedValueFor(index), option->locale);
  // Numbers stand to the right, as the editor types them.
  const box::Instance& shown = m_formatter->controlFor(*mask, option->locale);
  if (shown.control().state().NumericMode) {
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
}

QWidget* MaskVornDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  const std::optional<QString> mask = maskFor(index);
  if (!mask) {
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  auto* editor = new MaskVornWidget(parent);
  editor->setLocale(option.locale);
  editor->setAutoFillBackground(true);
  editor->Mask(*mask);
  // The keys a box does not use (Enter, Escape) go on to the editor, where the view sees them;
  // the focus leaving a box for a widget outside the editor ends the edit.
  editor->activeBox()->installEventFilter(const_cast<MaskVornDelegate*>(this));
  // The reason an edit was kept going goes with the value that made it.
  connect(editor, &MaskVornWidget::validityChanged, editor, [editor](bool acceptable) {
    if (acceptable) {
      editor->setToolTip(QString());
    }
  });
  Q_EMIT editorCreated(editor, index);
  return editor;
}

void MaskVornDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* widget = qobject_cast<MaskVornWidget*>(editor);
  if (widget == nullptr) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  WidgetAccess access(*widget);
  loadValue(access, index.data(Qt::EditRole), storedValueFor(index));
}

void MaskVornDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
  auto* widget = qobject_cast<MaskVornWidget*>(editor);
  if (widget == nullptr) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  // An unacceptable value is never committed: the model keeps what it has.
  if (!widget->hasAcceptableInput()) {
    return;
  }
  const WidgetAccess access(*widget);
  model->setData(index, storedValue(access, storedValueFor(index)), Qt::EditRole);
}

void MaskVornDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  if (qobject_cast<MaskVornWidget*>(editor) == nullptr) {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    return;
  }
  editor->setGeometry(option.rect);
}

bool MaskVornDelegate::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  auto* editor = box != nullptr ? qobject_cast<MaskVornWidget*>(box->parentWidget()) : nullptr;
  if (editor == nullptr || box != editor->activeBox()) {
    // An editor, as the view watches it. The focus leaving it on an unacceptable value keeps the
    // edit open (the value stays for the user to correct, or Escape to drop) instead of ending it.
    // Enter, which the box passes on once the control has seen it, ends none either.
    auto* own = qobject_cast<MaskVornWidget*>(watched);
    if (own != nullptr && presses(event, {Qt::Key_Return, Qt::Key_Enter}) &&
        refuseToCommit(*own, true)) {
      return true;
    }
    if (own != nullptr && event->type() == QEvent::FocusOut && focusOutside(*own) &&
        refuseToCommit(*own,
                       static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)) {
      return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }
  // A box of an editor. Tab and Shift+Tab, which the view takes from the box itself, end no edit
  // of an unacceptable value. The other keys reach the editor, where the view's filter sees them.
  // A box losing the focus is the editor losing it: the editor is told, and the view's filter on
  // it (while the view still has it open) ends the edit unless the focus stays inside the editor.
  if (presses(event, {Qt::Key_Tab, Qt::Key_Backtab}) && refuseToCommit(*editor, true)) {
    return true;
  }
  if (event->type() == QEvent::FocusOut) {
    QFocusEvent editorFocusOut(QEvent::FocusOut, static_cast<QFocusEvent*>(event)->reason());
    QCoreApplication::sendEvent(editor, &editorFocusOut);
  }
  return false;
}

}  // namespace mkvorn::qt

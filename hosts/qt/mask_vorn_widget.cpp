#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/box/memory_property_bag.h"
#include "mkvorn/hosts/box/spoken_field.h"
#include "mkvorn/hosts/qt/accessibility.h"
#include "mkvorn/hosts/qt/conversions.h"
#include "mkvorn/hosts/qt/edit_box.h"
#include "mkvorn/hosts/qt/input_hints.h"
#include "mkvorn/hosts/qt/key_map.h"
#include "mkvorn/hosts/qt/locales.h"
#include "mkvorn/hosts/qt/surface.h"

#include <QAccessible>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaMethod>
#include <QResizeEvent>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace mkvorn::qt {

namespace {

// The surface as it is designed, in pixels: txtText at the top left, txtNumber 30 pixels
// below it, both 161 by 25 pixels. The control lays both over the whole widget when sized.
constexpr QRect kTextBoxDesigned{0, 0, 161, 25};
constexpr QRect kNumberBoxDesigned{0, 30, 161, 25};

/// A limit as the shortest text that reads back as it, under the control's decimal separator.
QString limitText(double limit, const mask::State& state) {
  QString text = QString::number(limit, 'g', QLocale::FloatingPointShortest);
  text.replace(QLatin1Char('.'), toQString(state.DecimalSep));
  return text;
}

}  // namespace

struct MaskVornWidget::Impl final : BoxOwner {
  /// Hands the control's events to the widget's signals, arguments by reference. A change of
  /// the text is noted first, so that a receiver of Change finds the widget up to date.
  class Events final : public host::EventSink {
   public:
    explicit Events(Impl& impl) : m_impl(impl) {}

    void Change() override {
      m_impl.valueMayHaveChanged();
      Q_EMIT m_impl.owner.Change();
    }
    void KeyDown(int16_t& KeyCode, int16_t& Shift) override {
      Q_EMIT m_impl.owner.KeyDown(KeyCode, Shift);
    }
    void KeyPress(int16_t& KeyAscii) override { Q_EMIT m_impl.owner.KeyPress(KeyAscii); }
    void KeyUp(int16_t& KeyCode, int16_t& Shift) override {
      Q_EMIT m_impl.owner.KeyUp(KeyCode, Shift);
    }
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
      Q_EMIT m_impl.owner.MouseDown(Button, Shift, X, Y);
    }
    void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
      Q_EMIT m_impl.owner.MouseMove(Button, Shift, X, Y);
    }
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
      Q_EMIT m_impl.owner.MouseUp(Button, Shift, X, Y);
    }
    void Click() override { Q_EMIT m_impl.owner.Click(); }
    void DblClick() override { Q_EMIT m_impl.owner.DblClick(); }

   private:
    Impl& m_impl;
  };

  Impl(MaskVornWidget& widget, std::shared_ptr<const host::Locale> localeService)
      : owner(widget),
        locale(std::move(localeService)),
        surface(widget),
        view(new LineEdit(&widget)),
        txtText(*view, *locale, surface, Qt::AlignLeft),
        txtNumber(*view, *locale, surface, Qt::AlignRight),
        events(*this) {}

  host::Site site() { return host::Site{surface, txtText, txtNumber, Label1, *locale}; }

  /// Runs one operation of the control; an error it raises is reported and ends it there.
  bool run(const std::function<void()>& operation);
  void runAction(box::ActionRef action) override { run(action); }
  bool historyKeyActs(int16_t KeyAscii) const override {
    return KeyAscii == host::keys::kCtrlZ ? owner.isUndoAvailable() : owner.isRedoAvailable();
  }
  QChar keypadDecimal(const EditBox& box) const override;
  void focusLeft(Qt::FocusReason reason) override;
  const mask::State* controlState() const override {
    return control.has_value() ? &control->state() : nullptr;
  }
  void report(int number, const QString& description, const QString& source);
  /// Creates the control on the current locale and starts it with `bag` or its defaults.
  void start(host::PropertyBag* bag);
  void moveToLocale(std::shared_ptr<const host::Locale> next);
  /// Takes the control apart and creates it again on `next`, with its settings and value.
  void recreateOn(std::shared_ptr<const host::Locale> next);
  /// The text, the mask, ValMin or ValMax may have changed: whether the value is acceptable is
  /// looked at again once no operation of the control runs.
  void valueMayHaveChanged();
  /// Raises validityChanged when the value's acceptability changed, showing or clearing the cue.
  void settleValidity();
  /// Tells assistive technology the value of a character mask that has just become complete.
  void settleCompletion();
  /// Both boxes ask the input method for what the mask and the password character need.
  void showInputHints();
  /// Moves to the widget's QLocale when the control follows it and its separators changed.
  void followWidgetLocale();
  /// The line edit shows the box the control types into (txtText while there is no control),
  /// and the widget takes the focus while that box is enabled.
  void showActiveBox();
  /// The widget takes the focus while its line edit shows an enabled box.
  void followFocusProxyState();
  /// The box the control types into.
  EditBox& activeEditBox() { return &control->activeBox() == &txtNumber ? txtNumber : txtText; }
  /// The keystroke of an editing command, typed into the box in use.
  void typeCommand(int16_t KeyAscii);

  MaskVornWidget& owner;
  std::shared_ptr<const host::Locale> locale;
  QString localeName;
  // Whether the locale comes from the widget's QLocale.
  bool followsWidget = false;
  // The acceptability last raised, and whether it may be out of date.
  bool acceptable = true;
  bool validityStale = false;
  // Whether every input position of a character mask was filled when last looked at, and
  // whether that may be out of date.
  bool complete = false;
  bool completionStale = false;
  // Whether the focus has left the widget since it was created.
  bool left = false;
  Surface surface;
  Label Label1;
  // The one line edit, a child of the widget, which shows the box in use.
  LineEdit* view;
  EditBox txtText;
  EditBox txtNumber;
  Events events;
  // Declared last, so that it goes first: it holds references to everything above.
  std::optional<maskVorn> control;
  int depth = 0;
  // Moves to another locale in progress: the control is rebuilt, its value in between means
  // nothing.
  int moving = 0;
  std::shared_ptr<const host::Locale> pendingLocale;
  std::optional<ErrorInfo> lastError;
  const QMetaMethod validityChangedSignal =
      QMetaMethod::fromSignal(&MaskVornWidget::validityChanged);
};

bool MaskVornWidget::Impl::run(const std::function<void()>& operation) {
  bool done = false;
  // The box in use may change during the operation; the line edit shows the outcome when the
  // outermost operation ends, never a hidden or disabled box in between.
  if (depth++ == 0) {
    view->holdStates(true);
  }
  try {
    operation();
    done = true;
  } catch (const Error& failure) {
    report(failure.number(), QString::fromStdString(failure.description()),
           QString::fromStdString(failure.source()));
  } catch (const std::exception& failure) {
    report(0, QString::fromLocal8Bit(failure.what()), QStringLiteral("mkvorn::qt"));
  } catch (...) {
    report(0, QStringLiteral("Unknown error"), QStringLiteral("mkvorn::qt"));
  }
  --depth;
  if (depth == 0) {
    view->holdStates(false);
    showActiveBox();
    // A move to another locale asked for inside a handler waits until no handler runs.
    if (pendingLocale != nullptr) {
      moveToLocale(std::exchange(pendingLocale, nullptr));
    }
    if (validityStale) {
      settleValidity();
    }
    if (completionStale) {
      settleCompletion();
    }
  }
  return done;
}

void MaskVornWidget::Impl::report(int number, const QString& description, const QString& source) {
  lastError = ErrorInfo{number, description, source};
  qWarning("mkvorn: error %d: %s (%s)", number, qUtf8Printable(description),
           qUtf8Printable(source));
  try {
    Q_EMIT owner.errorRaised(number, description, source);
  } catch (...) {
    qWarning("mkvorn: a receiver of errorRaised failed");
  }
}

void MaskVornWidget::Impl::start(host::PropertyBag* bag) {
  run([this, bag] {
    control.emplace(site());
    control->UserControl_Initialize();
    if (bag != nullptr) {
      control->UserControl_ReadProperties(*bag);
    } else {
      control->UserControl_InitProperties();
    }
  });
  if (control.has_value()) {
    run([this] { control->UserControl_Resize(); });
  }
  showInputHints();
}

void MaskVornWidget::Impl::moveToLocale(std::shared_ptr<const host::Locale> next) {
  if (depth > 0) {
    pendingLocale = std::move(next);
    return;
  }
  ++moving;
  recreateOn(std::move(next));
  --moving;
  valueMayHaveChanged();
}

void MaskVornWidget::Impl::recreateOn(std::shared_ptr<const host::Locale> next) {
  box::MemoryPropertyBag saved;
  std::optional<std::u16string> raw;
  // The display keeps its shape in the new locale (only the separators differ), so the caret
  // goes back to where it stood, and typing goes on there.
  int32_t caret = 0;
  if (control.has_value() && !run([this, &saved, &raw, &caret] {
        caret = control->activeBox().selStart();
        control->UserControl_WriteProperties(saved);
        if (control->state().NumericMode) {
          raw = control->GetText();
        }
      })) {
    return;
  }
  // A number moves as its digits: its display holds the old locale's separators. Text under a
  // character mask or in plain entry means the same in every locale and is loaded as saved.
  if (raw) {
    saved.set(u"Text", host::Variant(u""));
  }
  if (control.has_value()) {
    run([this] { control->UserControl_Terminate(); });
    control.reset();
  }
  locale = std::move(next);
  txtText.setLocale(*locale);
  txtNumber.setLocale(*locale);
  start(&saved);
  if (control.has_value()) {
    run([this, &raw, caret] {
      if (raw) {
        control->SetText(*raw);
      }
      control->activeBox().setSelStart(caret);
    });
  }
}

void MaskVornWidget::Impl::valueMayHaveChanged() {
  validityStale = true;
  completionStale = true;
  settleValidity();
  settleCompletion();
}

void MaskVornWidget::Impl::settleCompletion() {
  // As the validity, once the operation in progress or the move to another locale is over.
  if (depth > 0 || moving > 0) {
    return;
  }
  completionStale = false;
  // Only a character mask can be incomplete; a number and plain entry are complete throughout.
  const bool now = control.has_value() && !control->state().NumericMode &&
                   !control->state().Template.empty() && control->IsComplete();
  if (now == complete) {
    return;
  }
  complete = now;
  // A screen reader hears the whole value once the form is filled; a password box tells
  // nothing.
  if (now && control->state().PasswordChar.empty()) {
    QAccessibleValueChangeEvent filled(
        view, toQString(box::spokenValue(control->state(), txtText.model().text())));
    tellAssistiveTechnology(filled);
  }
}

void MaskVornWidget::Impl::showInputHints() {
  const Qt::InputMethodHints hints =
      control.has_value() ? inputHintsOf(control->state()) : Qt::ImhNone;
  txtText.setInputHints(hints);
  txtNumber.setInputHints(hints);
}

void MaskVornWidget::Impl::settleValidity() {
  // An operation in progress settles when it ends; so does a move to another locale.
  if (depth > 0 || moving > 0) {
    return;
  }
  // While the user types into a widget that shows no cue, and no receiver follows
  // validityChanged, nothing depends on the outcome: it is worked out when the focus leaves.
  if (!view->invalidCueShown() && view->hasFocus() &&
      !owner.isSignalConnected(validityChangedSignal)) {
    return;
  }
  validityStale = false;
  const bool now = owner.hasAcceptableInput();
  if (now == acceptable) {
    return;
  }
  acceptable = now;
  // An acceptable value clears the cue at once; an unacceptable one shows it only in a widget the
  // user has left and is not typing into.
  view->showInvalidCue(!now && left && !view->hasFocus());
  Q_EMIT owner.validityChanged(now);
}

void MaskVornWidget::Impl::focusLeft(Qt::FocusReason reason) {
  // A popup (the context menu) or another window takes the focus only for a while: the user is
  // still in the field.
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
    return;
  }
  left = true;
  if (validityStale) {
    settleValidity();
  }
  view->showInvalidCue(!acceptable);
}

QChar MaskVornWidget::Impl::keypadDecimal(const EditBox& box) const {
  if (!control.has_value() || &box != &txtNumber || !control->state().NumericMode) {
    return {};
  }
  const std::u16string& separator = control->state().DecimalSep;
  return separator.size() == 1 ? QChar(separator.front()) : QChar();
}

void MaskVornWidget::Impl::followWidgetLocale() {
  if (!followsWidget) {
    return;
  }
  // QLocales that read the same share one service: the same service is the same locale.
  std::shared_ptr<const host::Locale> next = localeOf(owner.locale());
  if (next != locale) {
    moveToLocale(std::move(next));
  }
}

void MaskVornWidget::Impl::showActiveBox() {
  EditBox& active = control.has_value() ? activeEditBox() : txtText;
  if (view->box() != &active) {
    view->showBox(&active);
  } else {
    view->showStates();
  }
  followFocusProxyState();
}

void MaskVornWidget::Impl::typeCommand(int16_t KeyAscii) {
  if (control.has_value()) {
    activeEditBox().keystroke(commandKeystroke(KeyAscii));
  }
}

void MaskVornWidget::Impl::followFocusProxyState() {
  const Qt::FocusPolicy policy = view->isEnabled() ? Qt::StrongFocus : Qt::NoFocus;
  if (owner.focusPolicy() != policy) {
    owner.setFocusPolicy(policy);
  }
}

// ---------------------------------------------------------------------------------------------

MaskVornWidget::MaskVornWidget(QWidget* parent) : MaskVornWidget(nullptr, nullptr, parent) {}

MaskVornWidget::MaskVornWidget(std::shared_ptr<const host::Locale> locale, host::PropertyBag* bag,
                               QWidget* parent)
    : QWidget(parent) {
  // Before the boxes exist: an interface Qt makes for a box is kept for the box's life.
  installBoxAccessibility();
  const bool followsWidget = locale == nullptr;
  if (followsWidget) {
    locale = localeOf(this->locale());
  }
  d = std::make_unique<Impl>(*this, std::move(locale));
  d->followsWidget = followsWidget;
  d->txtText.setGeometry(kTextBoxDesigned);
  d->txtNumber.setGeometry(kNumberBoxDesigned);
  // The boxes start in the stock font, one object for both, which they show in the widget's own
  // font.
  const host::FontRef stock = host::makeFont();
  d->txtText.setFont(stock);
  d->txtNumber.setFont(stock);
  // The widget takes the focus as a line edit does and hands it to its line edit, its focus
  // proxy; Tab stops once.
  setFocusProxy(d->view);
  d->txtText.setOwner(d.get());
  d->txtNumber.setOwner(d.get());
  d->showActiveBox();

  d->surface.setClient(Surface::Client{
      &d->events,
      [this](std::u16string_view name) {
        // A property set on the control itself, past the widget's own operations (which show
        // their outcome when they end), may have changed the box in use.
        if (d->depth == 0) {
          d->showActiveBox();
        }
        if (name == u"Text" || name == u"Mask" || name == u"ValMin" || name == u"ValMax") {
          d->valueMayHaveChanged();
        }
        if (name == u"Mask" || name == u"PasswordChar") {
          d->showInputHints();
        }
        Q_EMIT propertyChanged(toQString(name));
      },
      [this] {
        d->txtText.refreshFont();
        d->txtNumber.refreshFont();
        update();
      },
  });
  resize(sizeHint());
  d->start(bag);
}

MaskVornWidget::~MaskVornWidget() {
  d->pendingLocale = nullptr;
  if (d->control.has_value()) {
    d->run([this] { d->control->UserControl_Terminate(); });
  }
  d.reset();
}

// ---------------------------------------------------------------------------------------------
// Properties

QString MaskVornWidget::Text() const {
  QString text;
  d->run([&] { text = toQString(d->control->Text()); });
  return text;
}

void MaskVornWidget::Text(const QString& NewText) {
  d->run([&] { d->control->Text(toU16(NewText)); });
}

QString MaskVornWidget::Mask() const {
  return toQString(d->control->Mask());
}

void MaskVornWidget::Mask(const QString& NewMask) {
  d->run([&] { d->control->Mask(toU16(NewMask)); });
}

double MaskVornWidget::ValMin() const {
  return d->control->ValMin();
}

void MaskVornWidget::ValMin(double dValMin) {
  d->run([&] { d->control->ValMin(dValMin); });
}

double MaskVornWidget::ValMax() const {
  return d->control->ValMax();
}

void MaskVornWidget::ValMax(double dValMax) {
  d->run([&] { d->control->ValMax(dValMax); });
}

bool MaskVornWidget::Enabled() const {
  return d->control->Enabled();
}

void MaskVornWidget::Enabled(bool bNewValue) {
  d->run([&] { d->control->Enabled(bNewValue); });
}

QFont MaskVornWidget::Font() const {
  const host::FontRef& shared = d->control->Font();
  return shared != nullptr ? toQFont(*shared, font()) : font();
}

void MaskVornWidget::Font(const QFont& fFont) {
  d->run([&] { d->control->Font(host::makeFont(fromQFont(fFont))); });
}

bool MaskVornWidget::Locked() const {
  return d->control->Locked();
}

void MaskVornWidget::Locked(bool bLocked) {
  d->run([&] { d->control->Locked(bLocked); });
}

QColor MaskVornWidget::BackColor() const {
  return toQColor(d->control->BackColor(), palette());
}

void MaskVornWidget::BackColor(const QColor& oBackColor) {
  d->run([&] { d->control->BackColor(fromQColor(oBackColor)); });
}

int MaskVornWidget::SelStart() const {
  return d->control->SelStart();
}

void MaskVornWidget::SelStart(int iSelStart) {
  d->run([&] { d->control->SelStart(toInt16Checked(iSelStart)); });
}

int MaskVornWidget::SelLength() const {
  return d->control->SelLength();
}

void MaskVornWidget::SelLength(int iSelLength) {
  d->run([&] { d->control->SelLength(toInt16Checked(iSelLength)); });
}

QString MaskVornWidget::PasswordChar() const {
  return toQString(d->control->PasswordChar());
}

void MaskVornWidget::PasswordChar(const QString& sPasswordChar) {
  d->run([&] { d->control->PasswordChar(toU16(sPasswordChar)); });
}

QString MaskVornWidget::GetText() const {
  QString text;
  d->run([&] { text = toQString(d->control->GetText()); });
  return text;
}

void MaskVornWidget::SetText(const QString& sText) {
  d->run([&] { d->control->SetText(toU16(sText)); });
}

QVariant MaskVornWidget::value() const {
  std::optional<double> shown;
  d->run([&] { shown = d->control->Value(); });
  return shown ? QVariant(*shown) : QVariant();
}

void MaskVornWidget::setValue(const QVariant& value) {
  d->run([&] {
    bool number = false;
    const double dValue = value.toDouble(&number);
    if (!number) {
      raiseError(kErrTypeMismatch);
    }
    d->control->SetValue(dValue);
  });
}

bool MaskVornWidget::isComplete() const {
  return d->control.has_value() && d->control->IsComplete();
}

bool MaskVornWidget::hasAcceptableInput() const {
  return !d->control.has_value() || d->control->IsValid();
}

QString MaskVornWidget::unacceptableReason() const {
  if (!d->control.has_value()) {
    return {};
  }
  const maskVorn& control = *d->control;
  switch (control.validity()) {
    case mask::Validity::Valid:
      return {};
    case mask::Validity::Incomplete:
      return tr("Incomplete");
    case mask::Validity::BelowMinimum:
      return tr("Below the minimum %1").arg(limitText(control.ValMin(), control.state()));
    case mask::Validity::AboveMaximum:
      return tr("Above the maximum %1").arg(limitText(control.ValMax(), control.state()));
  }
  return {};
}

bool MaskVornWidget::showsInvalidCue() const {
  return d->view->invalidCueShown();
}

bool MaskVornWidget::isUndoAvailable() const {
  return d->control.has_value() && !d->control->Locked() && d->control->canUndo();
}

bool MaskVornWidget::isRedoAvailable() const {
  return d->control.has_value() && !d->control->Locked() && d->control->canRedo();
}

void MaskVornWidget::undo() {
  d->typeCommand(host::keys::kCtrlZ);
}

void MaskVornWidget::redo() {
  d->typeCommand(host::keys::kCtrlY);
}

void MaskVornWidget::selectAll() {
  d->typeCommand(host::keys::kCtrlA);
}

void MaskVornWidget::SetFocus() {
  d->run([this] { d->control->SetFocus(); });
}

void MaskVornWidget::Refresh() {
  d->run([this] { d->control->Refresh(); });
}

// ---------------------------------------------------------------------------------------------
// The container's side

bool MaskVornWidget::userMode() const {
  return d->surface.ambientUserMode();
}

void MaskVornWidget::setUserMode(bool userMode) {
  d->surface.setAmbientUserMode(userMode);
  d->run([this] { d->control->UserControl_AmbientChanged(u"UserMode"); });
}

QString MaskVornWidget::scaleUnits() const {
  return toQString(d->surface.ambientScaleUnits());
}

void MaskVornWidget::setScaleUnits(const QString& units) {
  d->surface.setAmbientScaleUnits(toU16(units));
  d->run([this] { d->control->UserControl_AmbientChanged(u"ScaleUnit"); });
}

QString MaskVornWidget::localeName() const {
  return d->localeName;
}

void MaskVornWidget::setLocaleName(const QString& name) {
  if (name.isEmpty()) {
    d->localeName.clear();
    setLocaleService(nullptr);
    return;
  }
  std::shared_ptr<const host::Locale> next;
  if (!d->run([&] { next = makeLocale(name); })) {
    return;
  }
  d->localeName = name;
  d->followsWidget = false;
  d->moveToLocale(std::move(next));
}

void MaskVornWidget::setLocaleService(std::shared_ptr<const host::Locale> locale) {
  if (locale == nullptr) {
    d->localeName.clear();
    d->followsWidget = true;
    d->followWidgetLocale();
    return;
  }
  d->localeName.clear();
  d->followsWidget = false;
  d->moveToLocale(std::move(locale));
}

void MaskVornWidget::setSeparators(const QString& decimalSep, const QString& thousandsSep) {
  setLocaleService(std::make_shared<box::FixedLocale>(toU16(decimalSep), toU16(thousandsSep)));
}

bool MaskVornWidget::followsWidgetLocale() const {
  return d->followsWidget;
}

const host::Locale& MaskVornWidget::localeService() const {
  return *d->locale;
}

bool MaskVornWidget::writeProperties(host::PropertyBag& bag) {
  return d->run([&] { d->control->UserControl_WriteProperties(bag); });
}

bool MaskVornWidget::readProperties(host::PropertyBag& bag) {
  const bool read = d->run([&] { d->control->UserControl_ReadProperties(bag); });
  d->run([this] { d->control->UserControl_Resize(); });
  return read;
}

maskVorn& MaskVornWidget::control() {
  return *d->control;
}

const maskVorn& MaskVornWidget::control() const {
  return *d->control;
}

QLineEdit* MaskVornWidget::activeBox() const {
  return d->view;
}

host::EditBox& MaskVornWidget::textBox() const {
  return d->txtText;
}

host::EditBox& MaskVornWidget::numberBox() const {
  return d->txtNumber;
}

const std::optional<MaskVornWidget::ErrorInfo>& MaskVornWidget::lastError() const {
  return d->lastError;
}

void MaskVornWidget::clearLastError() {
  d->lastError.reset();
}

QSize MaskVornWidget::sizeHint() const {
  const QSize box = d->view->sizeHint();
  return {std::max(box.width(), kTextBoxDesigned.width()), box.height()};
}

QSize MaskVornWidget::minimumSizeHint() const {
  return d->view->minimumSizeHint();
}

void MaskVornWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (d != nullptr && d->control.has_value()) {
    d->run([this] { d->control->UserControl_Resize(); });
  }
}

void MaskVornWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new locale for the widget, its parent or the application.
  if (event->type() == QEvent::LocaleChange && d != nullptr) {
    d->followWidgetLocale();
  }
}

}  // namespace mkvorn::qt

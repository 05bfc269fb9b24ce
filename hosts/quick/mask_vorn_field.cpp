#include "mkvorn/hosts/quick/mask_vorn_field.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/box/memory_property_bag.h"
#include "mkvorn/hosts/qt/conversions.h"
#include "mkvorn/hosts/qt/key_map.h"
#include "mkvorn/hosts/qt/locales.h"
#include "mkvorn/hosts/qt/surface.h"
#include "mkvorn/hosts/quick/field_box.h"
#include "mkvorn/hosts/quick/field_surface.h"

#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mkvorn::quick {

using qt::toQString;
using qt::toU16;

namespace {

int16_t toCode(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(),
                                              std::numeric_limits<int16_t>::max()));
}

// The TextField that shows a field's boxes, made once per engine: the style's own text field,
// filling the field, with the focus within it.
constexpr std::string_view kInputSource =
    "import QtQuick\n"
    "import QtQuick.Controls\n"
    "TextField { anchors.fill: parent; focus: true }\n";
constexpr QLatin1String kInputComponentName("mkvorn_field_input");

/// A new TextField for `field`, made in the field's own QML context; nullptr when QML did not
/// make the field or the Controls module is missing.
QQuickItem* makeInput(MaskVornField& field) {
  QQmlEngine* engine = qmlEngine(&field);
  QQmlContext* context = qmlContext(&field);
  if (engine == nullptr || context == nullptr) {
    return nullptr;
  }
  auto* component =
      engine->findChild<QQmlComponent*>(kInputComponentName, Qt::FindDirectChildrenOnly);
  if (component == nullptr) {
    component = new QQmlComponent(engine, engine);
    component->setObjectName(kInputComponentName);
    component->setData(
        QByteArray::fromRawData(kInputSource.data(), static_cast<qsizetype>(kInputSource.size())),
        QUrl(QStringLiteral("qrc:/mkvorn/field_input.qml")));
  }
  if (!component->isReady()) {
    qWarning("mkvorn: the field cannot show its text: %s",
             qUtf8Printable(component->errorString()));
    return nullptr;
  }
  QObject* made = component->beginCreate(context);
  auto* input = qobject_cast<QQuickItem*>(made);
  if (input == nullptr) {
    delete made;
    return nullptr;
  }
  input->setParent(&field);
  input->setParentItem(&field);
  component->completeCreate();
  return input;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct MaskVornField::Impl final : BoxOwner {
  /// Hands the control's events to the item's signals. The key signals are raised only while
  /// something receives them, with an event whose changed codes go back to the control.
  class Events final : public host::EventSink {
   public:
    explicit Events(Impl& impl) : m_impl(impl) {}

    void Change() override {
      m_impl.validityStale = true;
      Q_EMIT m_impl.owner.change();
    }
    void KeyDown(int16_t& KeyCode, int16_t& Shift) override {
      if (m_impl.owner.isSignalConnected(m_impl.keyDownSignal)) {
        KeyEvent event(KeyCode, Shift, 0);
        Q_EMIT m_impl.owner.keyDown(&event);
        KeyCode = toCode(event.keyCode());
        Shift = toCode(event.shift());
      }
    }
    void KeyPress(int16_t& KeyAscii) override {
      if (m_impl.owner.isSignalConnected(m_impl.keyPressSignal)) {
        KeyEvent event(0, 0, KeyAscii);
        Q_EMIT m_impl.owner.keyPress(&event);
        KeyAscii = toCode(event.keyAscii());
      }
    }
    void KeyUp(int16_t& KeyCode, int16_t& Shift) override {
      if (m_impl.owner.isSignalConnected(m_impl.keyUpSignal)) {
        KeyEvent event(KeyCode, Shift, 0);
        Q_EMIT m_impl.owner.keyUp(&event);
        KeyCode = toCode(event.keyCode());
        Shift = toCode(event.shift());
      }
    }
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
      Q_EMIT m_impl.owner.mouseDown(Button, Shift, X, Y);
    }
    void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
      Q_EMIT m_impl.owner.mouseMove(Button, Shift, X, Y);
    }
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
      Q_EMIT m_impl.owner.mouseUp(Button, Shift, X, Y);
    }
    void Click() override { Q_EMIT m_impl.owner.click(); }
    void DblClick() override { Q_EMIT m_impl.owner.dblClick(); }

   private:
    Impl& m_impl;
  };

  /// Properties written while QML makes the item, applied in this order once it is complete.
  struct Pending {
    std::optional<QString> LocaleName;
    std::optional<QString> Mask;
    std::optional<double> ValMin;
    std::optional<double> ValMax;
    std::optional<bool> Locked;
    std::optional<QString> PasswordChar;
    std::optional<QString> Text;
    std::optional<QVariant> Value;
  };

  Impl(MaskVornField& item, std::shared_ptr<const host::Locale> localeService)
      : owner(item),
        locale(std::move(localeService)),
        surface(item),
        txtText(*locale, Qt::AlignLeft),
        txtNumber(*locale, Qt::AlignRight),
        events(*this) {}

  host::Site site() { return host::Site{surface, txtText, txtNumber, Label1, *locale}; }

  /// Runs one operation of the control; an error it raises is reported and ends it there. The
  /// outermost operation shows the box in use and raises the notifications it caused.
  template <class Operation>
  bool run(Operation&& operation);
  /// Runs `operation` and reports its error, without the outermost operation's aftermath: for
  /// reading the control.
  template <class Operation>
  bool attempt(Operation&& operation) const;
  void runAction(box::ActionRef action) override { run(action); }
  QChar keypadDecimal(const EditBox& box) const override;
  void boxTextChanged(const EditBox& box) override;
  void report(int number, const QString& description, const QString& source) const;
  /// Creates the control on the current locale and starts it with `bag` or its defaults.
  void start(host::PropertyBag* bag);
  void moveToLocale(std::shared_ptr<const host::Locale> next);
  /// Takes the control apart and creates it again on `next`, with its settings and value.
  void recreateOn(std::shared_ptr<const host::Locale> next);
  /// What the outermost operation leaves to do: the box in use shown, a move to another locale
  /// asked for inside a handler, and the notifications of the text and of its acceptability.
  void settle();
  void showActiveBox();
  /// Makes the TextField that shows the boxes, when QML made the item.
  void attachInput();
  /// Applies the properties written while QML made the item.
  void applyPending();
  /// The box the control types into.
  EditBox& activeEditBox() { return &control->activeBox() == &txtNumber ? txtNumber : txtText; }
  /// The keystroke of an editing command, typed into the box in use.
  void typeCommand(int16_t KeyAscii);
  void propertyChanged(std::u16string_view name);

  MaskVornField& owner;
  std::shared_ptr<const host::Locale> locale;
  QString localeName;
  Surface surface;
  qt::Label Label1;
  EditBox txtText;
  EditBox txtNumber;
  Events events;
  // The TextField's view; it lives as long as the TextField, a child of the item.
  QPointer<FieldView> view;
  QPointer<QQuickItem> input;
  // Declared last, so that it goes first: it holds references to everything above.
  std::optional<maskVorn> control;
  int depth = 0;
  // Between classBegin and componentComplete the properties wait in `pending`.
  bool completing = false;
  Pending pending;
  std::shared_ptr<const host::Locale> pendingLocale;
  // The text of the box in use changed since textChanged was last raised.
  bool textStale = false;
  // The value's acceptability may have changed; and what it was when last read or raised.
  bool validityStale = false;
  mutable bool acceptableKnown = false;
  mutable bool acceptable = true;
  const QMetaMethod keyDownSignal = QMetaMethod::fromSignal(&MaskVornField::keyDown);
  const QMetaMethod keyPressSignal = QMetaMethod::fromSignal(&MaskVornField::keyPress);
  const QMetaMethod keyUpSignal = QMetaMethod::fromSignal(&MaskVornField::keyUp);
  const QMetaMethod acceptableSignal =
      QMetaMethod::fromSignal(&MaskVornField::acceptableInputChanged);
};

template <class Operation>
bool MaskVornField::Impl::run(Operation&& operation) {
  // The box in use may change during the operation; the TextField shows the outcome when the
  // outermost operation ends, never a hidden or disabled box in between.
  if (depth++ == 0 && view != nullptr) {
    view->holdStates(true);
  }
  const bool done = attempt(operation);
  if (--depth == 0) {
    settle();
  }
  return done;
}

template <class Operation>
bool MaskVornField::Impl::attempt(Operation&& operation) const {
  try {
    operation();
    return true;
  } catch (const Error& failure) {
    report(failure.number(), QString::fromStdString(failure.description()),
           QString::fromStdString(failure.source()));
  } catch (const std::exception& failure) {
    report(0, QString::fromLocal8Bit(failure.what()), QStringLiteral("mkvorn::quick"));
  } catch (...) {
    report(0, QStringLiteral("Unknown error"), QStringLiteral("mkvorn::quick"));
  }
  return false;
}

void MaskVornField::Impl::report(int number, const QString& description,
                                 const QString& source) const {
  qWarning("mkvorn: error %d: %s (%s)", number, qUtf8Printable(description),
           qUtf8Printable(source));
  try {
    Q_EMIT owner.errorRaised(number, description, source);
  } catch (...) {
    qWarning("mkvorn: a receiver of errorRaised failed");
  }
}

void MaskVornField::Impl::settle() {
  const QPointer<MaskVornField> alive(&owner);
  if (view != nullptr) {
    view->holdStates(false);
  }
  showActiveBox();
  if (pendingLocale != nullptr) {
    moveToLocale(std::exchange(pendingLocale, nullptr));
  }
  if (std::exchange(textStale, false)) {
    validityStale = true;
    Q_EMIT owner.textChanged();
  }
  // A receiver may have taken the item away.
  if (alive == nullptr || !std::exchange(validityStale, false) || !control.has_value() ||
      !owner.isSignalConnected(acceptableSignal)) {
    return;
  }
  const bool now = control->IsValid();
  if (acceptableKnown && now == acceptable) {
    return;
  }
  acceptableKnown = true;
  acceptable = now;
  Q_EMIT owner.acceptableInputChanged();
}

void MaskVornField::Impl::boxTextChanged(const EditBox& box) {
  if (!control.has_value() || &box != &activeEditBox()) {
    return;
  }
  textStale = true;
  // A write to the box from outside any operation of the item.
  if (depth == 0) {
    settle();
  }
}

QChar MaskVornField::Impl::keypadDecimal(const EditBox& box) const {
  if (!control.has_value() || &box != &txtNumber || !control->state().NumericMode) {
    return {};
  }
  const std::u16string& separator = control->state().DecimalSep;
  return separator.size() == 1 ? QChar(separator.front()) : QChar();
}

void MaskVornField::Impl::start(host::PropertyBag* bag) {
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
}

void MaskVornField::Impl::moveToLocale(std::shared_ptr<const host::Locale> next) {
  if (depth > 0) {
    pendingLocale = std::move(next);
    return;
  }
  recreateOn(std::move(next));
  textStale = true;
  validityStale = true;
  settle();
}

void MaskVornField::Impl::recreateOn(std::shared_ptr<const host::Locale> next) {
  box::MemoryPropertyBag saved;
  std::optional<std::u16string> raw;
  // The display keeps its shape in the new locale (only the separators differ), so the caret
  // goes back to where it stood.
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

void MaskVornField::Impl::showActiveBox() {
  if (view == nullptr) {
    return;
  }
  EditBox& active = control.has_value() ? activeEditBox() : txtText;
  if (view->box() != &active) {
    view->showBox(&active);
    textStale = true;
  } else {
    view->showStates();
  }
}

void MaskVornField::Impl::attachInput() {
  QQuickItem* made = makeInput(owner);
  if (made == nullptr) {
    return;
  }
  input = made;
  auto* shown = new FieldView(*made);
  view = shown;
  txtText.setView(shown);
  txtNumber.setView(shown);
  // The item is as large as the style makes its text field, unless it is given a size.
  const auto followInput = [this] {
    if (input != nullptr) {
      owner.setImplicitSize(input->implicitWidth(), input->implicitHeight());
    }
  };
  QObject::connect(made, &QQuickItem::implicitWidthChanged, &owner, followInput);
  QObject::connect(made, &QQuickItem::implicitHeightChanged, &owner, followInput);
  followInput();
  showActiveBox();
  // The TextField shows the text the item had all along.
  textStale = false;
}

void MaskVornField::Impl::applyPending() {
  Pending written = std::exchange(pending, Pending{});
  if (written.LocaleName) {
    owner.setLocaleName(*written.LocaleName);
  }
  if (written.Mask) {
    owner.setMask(*written.Mask);
  }
  if (written.ValMin) {
    owner.setValMin(*written.ValMin);
  }
  if (written.ValMax) {
    owner.setValMax(*written.ValMax);
  }
  if (written.Locked) {
    owner.setLocked(*written.Locked);
  }
  if (written.PasswordChar) {
    owner.setPasswordCharacter(*written.PasswordChar);
  }
  if (written.Text) {
    owner.setDisplayText(*written.Text);
  }
  if (written.Value) {
    owner.setValue(*written.Value);
  }
}

void MaskVornField::Impl::typeCommand(int16_t KeyAscii) {
  if (control.has_value()) {
    activeEditBox().keystroke(qt::commandKeystroke(KeyAscii));
  }
}

void MaskVornField::Impl::propertyChanged(std::u16string_view name) {
  if (name == u"Mask") {
    validityStale = true;
    Q_EMIT owner.maskChanged();
  } else if (name == u"ValMin") {
    validityStale = true;
    Q_EMIT owner.valMinChanged();
  } else if (name == u"ValMax") {
    validityStale = true;
    Q_EMIT owner.valMaxChanged();
  } else if (name == u"Locked") {
    Q_EMIT owner.lockedChanged();
  } else if (name == u"PasswordChar") {
    Q_EMIT owner.passwordCharacterChanged();
  } else if (name == u"Text") {
    validityStale = true;
  }
}

// ---------------------------------------------------------------------------------------------

MaskVornField::MaskVornField(QQuickItem* parent) : QQuickItem(parent) {
  d = std::make_unique<Impl>(*this, qt::localeOf(QLocale()));
  // The focus given to the item goes to its TextField.
  setFlag(ItemIsFocusScope);
  const host::FontRef stock = host::makeFont();
  d->txtText.setFont(stock);
  d->txtNumber.setFont(stock);
  d->txtText.setOwner(d.get());
  d->txtNumber.setOwner(d.get());
  d->surface.setClient(
      Surface::Client{&d->events, [this](std::u16string_view name) { d->propertyChanged(name); }});
  d->start(nullptr);
}

MaskVornField::~MaskVornField() {
  d->pendingLocale = nullptr;
  if (d->control.has_value()) {
    d->attempt([this] { d->control->UserControl_Terminate(); });
  }
  // The boxes go before the TextField, a child of the item, and let go of its view first.
  d->txtText.setView(nullptr);
  d->txtNumber.setView(nullptr);
  if (d->view != nullptr) {
    d->view->showBox(nullptr);
  }
  d.reset();
}

void MaskVornField::classBegin() {
  QQuickItem::classBegin();
  d->completing = true;
}

void MaskVornField::componentComplete() {
  QQuickItem::componentComplete();
  d->completing = false;
  d->applyPending();
  d->attachInput();
}

void MaskVornField::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (d != nullptr && d->control.has_value() && newGeometry.size() != oldGeometry.size()) {
    d->run([this] { d->control->UserControl_Resize(); });
  }
}

void MaskVornField::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // The item's enabled state, its own or its parents', is the control's Enabled.
  if (change == ItemEnabledHasChanged && d != nullptr && d->control.has_value() &&
      d->control->Enabled() != data.boolValue) {
    d->run([this, enabled = data.boolValue] { d->control->Enabled(enabled); });
  }
}

// ---------------------------------------------------------------------------------------------
// Properties

QString MaskVornField::localeName() const {
  return d->pending.LocaleName.value_or(d->localeName);
}

void MaskVornField::setLocaleName(const QString& name) {
  if (d->completing) {
    d->pending.LocaleName = name;
    return;
  }
  if (name == d->localeName) {
    return;
  }
  std::shared_ptr<const host::Locale> next;
  if (!d->attempt(
          [&] { next = name.isEmpty() ? qt::localeOf(QLocale()) : qt::makeLocale(name); })) {
    return;
  }
  d->localeName = name;
  d->moveToLocale(std::move(next));
  Q_EMIT localeNameChanged();
}

QString MaskVornField::mask() const {
  if (d->pending.Mask) {
    return *d->pending.Mask;
  }
  return toQString(d->control->Mask());
}

void MaskVornField::setMask(const QString& mask) {
  if (d->completing) {
    d->pending.Mask = mask;
    return;
  }
  d->run([&] { d->control->Mask(toU16(mask)); });
}

QString MaskVornField::text() const {
  if (d->pending.Text) {
    return *d->pending.Text;
  }
  QString text;
  d->attempt([&] { text = toQString(d->control->Text()); });
  return text;
}

void MaskVornField::setDisplayText(const QString& text) {
  if (d->completing) {
    d->pending.Text = text;
    return;
  }
  d->run([&] { d->control->Text(toU16(text)); });
}

QVariant MaskVornField::value() const {
  if (d->pending.Value) {
    return *d->pending.Value;
  }
  std::optional<double> shown;
  d->attempt([&] { shown = d->control->Value(); });
  return shown ? QVariant(*shown) : QVariant();
}

void MaskVornField::setValue(const QVariant& value) {
  if (d->completing) {
    d->pending.Value = value;
    return;
  }
  d->run([&] {
    bool number = false;
    const double dValue = value.toDouble(&number);
    if (!number) {
      raiseError(kErrTypeMismatch);
    }
    d->control->SetValue(dValue);
  });
}

bool MaskVornField::isComplete() const {
  return d->control.has_value() && d->control->IsComplete();
}

bool MaskVornField::hasAcceptableInput() const {
  const bool now = !d->control.has_value() || d->control->IsValid();
  d->acceptableKnown = true;
  d->acceptable = now;
  return now;
}

double MaskVornField::valMin() const {
  return d->pending.ValMin.value_or(d->control->ValMin());
}

void MaskVornField::setValMin(double valMin) {
  if (d->completing) {
    d->pending.ValMin = valMin;
    return;
  }
  d->run([&] { d->control->ValMin(valMin); });
}

double MaskVornField::valMax() const {
  return d->pending.ValMax.value_or(d->control->ValMax());
}

void MaskVornField::setValMax(double valMax) {
  if (d->completing) {
    d->pending.ValMax = valMax;
    return;
  }
  d->run([&] { d->control->ValMax(valMax); });
}

bool MaskVornField::locked() const {
  return d->pending.Locked.value_or(d->control->Locked());
}

void MaskVornField::setLocked(bool locked) {
  if (d->completing) {
    d->pending.Locked = locked;
    return;
  }
  d->run([&] { d->control->Locked(locked); });
}

QString MaskVornField::passwordCharacter() const {
  if (d->pending.PasswordChar) {
    return *d->pending.PasswordChar;
  }
  return toQString(d->control->PasswordChar());
}

void MaskVornField::setPasswordCharacter(const QString& passwordCharacter) {
  if (d->completing) {
    d->pending.PasswordChar = passwordCharacter;
    return;
  }
  d->run([&] { d->control->PasswordChar(toU16(passwordCharacter)); });
}

QString MaskVornField::getText() const {
  QString text;
  d->attempt([&] { text = toQString(d->control->GetText()); });
  return text;
}

void MaskVornField::setText(const QString& raw) {
  d->run([&] { d->control->SetText(toU16(raw)); });
}

void MaskVornField::setSeparators(const QString& decimalSep, const QString& thousandsSep) {
  std::shared_ptr<const host::Locale> next;
  if (!d->attempt([&] {
        next = std::make_shared<box::FixedLocale>(toU16(decimalSep), toU16(thousandsSep));
      })) {
    return;
  }
  const bool named = !d->localeName.isEmpty();
  d->localeName.clear();
  d->moveToLocale(std::move(next));
  if (named) {
    Q_EMIT localeNameChanged();
  }
}

maskVorn& MaskVornField::control() {
  return *d->control;
}

const maskVorn& MaskVornField::control() const {
  return *d->control;
}

host::EditBox& MaskVornField::activeBox() const {
  return d->activeEditBox();
}

QQuickItem* MaskVornField::input() const {
  return d->input;
}

void MaskVornField::undo() {
  d->typeCommand(host::keys::kCtrlZ);
}

void MaskVornField::redo() {
  d->typeCommand(host::keys::kCtrlY);
}

void MaskVornField::selectAll() {
  d->typeCommand(host::keys::kCtrlA);
}

void MaskVornField::cut() {
  d->typeCommand(host::keys::kCtrlX);
}

void MaskVornField::copy() {
  d->typeCommand(host::keys::kCtrlC);
}

void MaskVornField::paste() {
  d->typeCommand(host::keys::kCtrlV);
}

void registerQmlTypes(const char* uri) {
  qmlRegisterType<MaskVornField>(uri, 1, 0, "MaskVornField");
  qmlRegisterUncreatableType<KeyEvent>(uri, 1, 0, "MaskVornKeyEvent",
                                       QStringLiteral("keyDown, keyPress and keyUp give it"));
}

}  // namespace mkvorn::quick

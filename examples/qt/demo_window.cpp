/*
 * Loads each control of a form into a masked widget, lays the widgets out in a scrolling grid with
 * labels for their Text and GetText, and routes every widget signal into a capped events pane. A
 * settings panel shows the field chosen in a combo box, which also follows the focus into a field,
 * and Apply pushes its edits back through the widget's own setters. Saving writes each widget's
 * properties into its control, moves every number to the window's separators, and saves against
 * the stamp taken at load, asking first on a conflict. m_fields[i] pairs with m_form.Controls[i],
 * and signal handlers capture that index.
 */
#include "demo_window.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/json/json_property_bag.h"
#include "mkvorn/hosts/qt/locales.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <cfloat>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "order_lines.h"

namespace mkvorn::demo {

namespace {

// Locales offered in the settings panel; any other ICU name may be typed in.
const char* const kLocales[] = {"de_DE", "en_US", "fr_FR", "de_CH", "ru_RU", "es_ES", "pt_BR"};

// The events pane keeps at most this many lines; logEvent drops the oldest beyond it.
constexpr int kMaxEvents = 500;

QString fromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

// Used for the window's locale in the constructor and for each field's own locale in saveForm.
json::FormSeparators separatorsOf(const QString& localeName) {
  return json::separatorsOf(*qt::makeLocale(localeName), localeName.toStdString());
}

}  // namespace

// An existing copy is returned untouched, so edits saved in earlier runs survive a restart;
// otherwise the example is copied, and a failed copy becomes a runtime_error carrying the
// error_code's message.
std::filesystem::path demoCopy(const std::filesystem::path& example,
                               const std::filesystem::path& copy) {
  std::error_code error;
  if (!std::filesystem::exists(copy, error) && !std::filesystem::copy_file(example, copy, error)) {
    throw std::runtime_error("cannot copy " + example.string() + " to " + copy.string() + ": " +
                             error.message());
  }
  return copy;
}

DemoWindow::DemoWindow(json::Form form, std::filesystem::path path, const QString& localeName,
                       QWidget* parent)
    : QWidget(parent),
      m_form(std::move(form)),
      m_path(std::move(path)),
      m_separators(separatorsOf(localeName)) {
  setWindowTitle(QStringLiteral("%1 - mkvorn Qt demo").arg(fromUtf8(m_form.Title)));
  // Numbers saved under other separators are the same numbers under the window's.
  if (m_form.Separators && *m_form.Separators != m_separators) {
    // A form that records no separators, or the window's own, is taken as already matching and is
    // not translated.
    for (json::FormControl& control : m_form.Controls) {
      json::translateSeparators(control, *m_form.Separators, m_separators);
    }
  }
  // From here on the form is tagged with the window's separators, which is also what saveForm
  // translates every field's numbers into.
  m_form.Separators = m_separators;
  // The default button is No, so pressing Enter declines the overwrite; setQuestion can replace
  // this dialog.
  m_ask = [this](const QString& text) {
    return QMessageBox::question(this, tr("Save form"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };

  // A setting that a control refuses stops the loading, naming the control and the setting: a
  // control started without its settings would write its defaults over them on the next save.
  for (json::FormControl& control : m_form.Controls) {
    Field field;
    field.Name = fromUtf8(control.Name);
    field.LocaleName = localeName;
    json::readSettings(control, m_path.string(), [&](host::PropertyBag& settings) {
      // The window is the widget's parent, so Qt owns and deletes it; the Field keeps only a
      // pointer.
      field.Widget = new qt::MaskVornWidget(qt::makeLocale(localeName), &settings, this);
      if (const auto& failure = field.Widget->lastError()) {
        throw Error(failure->Number, failure->Description.toStdString(),
                    failure->Source.toStdString());
      }
    });
    field.Widget->setObjectName(field.Name);
    // Fields are appended in the order of m_form.Controls, which buildForm, saveForm and the combo
    // box all rely on by index.
    m_fields.push_back(field);
  }

  m_events = new QListWidget(this);
  // Uniform sizes let the list skip measuring each of up to kMaxEvents rows.
  m_events->setUniformItemSizes(true);
  m_showMoves = new QCheckBox(tr("Show mouse moves"), this);
  auto* clear = new QPushButton(tr("Clear"), this);
  connect(clear, &QPushButton::clicked, m_events, &QListWidget::clear);

  auto* eventsBox = new QGroupBox(tr("Events"), this);
  auto* eventsLayout = new QVBoxLayout(eventsBox);
  eventsLayout->addWidget(m_events);
  auto* eventsButtons = new QHBoxLayout();
  eventsButtons->addWidget(m_showMoves);
  eventsButtons->addStretch();
  eventsButtons->addWidget(clear);
  eventsLayout->addLayout(eventsButtons);

  m_status = new QLabel(this);
  auto* left = new QVBoxLayout();
  // The form scrolls: a form of thousands of fields keeps a window of the screen's size, which
  // draws only the rows in view.
  auto* formArea = new QScrollArea(this);
  formArea->setWidgetResizable(true);
  formArea->setFrameShape(QFrame::NoFrame);
  // buildForm creates each field's Text and Raw labels, so it must run before the showValues loop
  // below. buildSettings creates m_fieldChoice, which the focus watch and selectField(0) use.
  formArea->setWidget(buildForm());
  left->addWidget(formArea, 1);
  left->addWidget(buildSettings());
  auto* columns = new QHBoxLayout();
  // The form column and the right column share the width 3:2.
  columns->addLayout(left, 3);
  // Beside the form: the events, and order lines edited in a table through the control.
  auto* right = new QVBoxLayout();
  right->addWidget(eventsBox, 3);
  right->addWidget(makeOrderLines(localeName, this), 2);
  columns->addLayout(right, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(m_status);

  // Only now do the labels and the settings panel exist, so each field is connected, its value
  // labels filled and its tool tip set.
  for (int i = 0; i < static_cast<int>(m_fields.size()); ++i) {
    connectField(i);
    showValues(i);
    showValidity(i);
  }
  // Focus moving into any part of a field switches the combo box. The combo's currentIndexChanged
  // then reloads the panel through selectField. The connection is kept so that the destructor can
  // cut it.
  m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (const int index = fieldOf(now); index >= 0 && index != m_fieldChoice->currentIndex()) {
      m_fieldChoice->setCurrentIndex(index);
    }
  });
  // QKeySequence::Save is the platform's save key, Ctrl+S on most desktops.
  auto* saveShortcut = new QShortcut(QKeySequence::Save, this);
  connect(saveShortcut, &QShortcut::activated, this, &DemoWindow::save);
  // Fills the panel with the first field; with no fields selectField ignores index 0.
  selectField(0);
  m_status->setText(tr("Loaded %1").arg(QString::fromStdString(m_path.string())));
  m_status->setToolTip(QString::fromStdString(m_path.string()));
}

DemoWindow::~DemoWindow() {
  disconnect(m_focusWatch);
}

QWidget* DemoWindow::buildForm() {
  auto* box = new QGroupBox(fromUtf8(m_form.Title), this);
  // Row 0 holds the headings and field i sits on row i + 1.
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(tr("<b>Field</b>"), box), 0, 0);
  grid->addWidget(new QLabel(tr("<b>Control</b>"), box), 0, 1);
  grid->addWidget(new QLabel(tr("<b>Text</b>"), box), 0, 2);
  grid->addWidget(new QLabel(tr("<b>GetText</b>"), box), 0, 3);
  for (size_t i = 0; i < m_fields.size(); ++i) {
    Field& field = m_fields[i];
    const int row = static_cast<int>(i) + 1;
    auto* caption = new QLabel(fromUtf8(m_form.Controls[i].Caption), box);
    // The buddy lets a mnemonic in the caption move the focus to the field.
    caption->setBuddy(field.Widget);
    field.Text = new QLabel(box);
    field.Raw = new QLabel(box);
    for (QLabel* value : {field.Text, field.Raw}) {
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      value->setMinimumWidth(110);
    }
    field.Widget->setMinimumWidth(170);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field.Widget, row, 1);
    grid->addWidget(field.Text, row, 2);
    grid->addWidget(field.Raw, row, 3);
  }
  // Only the control column takes extra width.
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* DemoWindow::buildSettings() {
  auto* box = new QGroupBox(tr("Field settings"), this);
  auto* form = new QFormLayout();
  m_fieldChoice = new QComboBox(box);
  for (const Field& field : m_fields) {
    // Items go in field order, so a combo index is a field index.
    m_fieldChoice->addItem(field.Name);
  }
  m_mask = new QLineEdit(box);
  m_locale = new QComboBox(box);
  // Editable so that a locale outside kLocales can be typed in.
  m_locale->setEditable(true);
  for (const char* name : kLocales) {
    m_locale->addItem(QLatin1String(name));
  }
  m_passwordChar = new QLineEdit(box);
  // One character at most; an empty box means no password character.
  m_passwordChar->setMaxLength(1);
  m_locked = new QCheckBox(tr("Locked"), box);
  m_enabled = new QCheckBox(tr("Enabled"), box);
  m_valMin = new QDoubleSpinBox(box);
  m_valMax = new QDoubleSpinBox(box);
  m_valMin->setObjectName(QStringLiteral("ValMin"));
  m_valMax->setObjectName(QStringLiteral("ValMax"));
  for (QDoubleSpinBox* value : {m_valMin, m_valMax}) {
    // The full double range keeps the spin boxes from clamping a limit that the widget holds.
    value->setRange(-DBL_MAX, DBL_MAX);
    value->setDecimals(2);
    value->setToolTip(
        tr("A number outside ValMin to ValMax (a range unless ValMin is above "
           "ValMax or both are 0) is typed as any other, but is not acceptable: the "
           "field is framed in red once you leave it, and says why in its tool tip"));
  }
  auto* flags = new QHBoxLayout();
  flags->addWidget(m_enabled);
  flags->addWidget(m_locked);
  flags->addStretch();
  auto* limits = new QHBoxLayout();
  limits->addWidget(m_valMin);
  limits->addWidget(new QLabel(tr("to"), box));
  limits->addWidget(m_valMax);
  form->addRow(tr("Field"), m_fieldChoice);
  form->addRow(tr("Mask"), m_mask);
  form->addRow(tr("Locale"), m_locale);
  form->addRow(tr("Password character"), m_passwordChar);
  form->addRow(tr("ValMin, ValMax"), limits);
  form->addRow(QString(), flags);

  auto* apply = new QPushButton(tr("&Apply"), box);
  auto* saveButton = new QPushButton(tr("&Save form"), box);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(saveButton);
  auto* layout = new QVBoxLayout(box);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // Choosing another field reloads the panel from that field's widget.
  connect(m_fieldChoice, &QComboBox::currentIndexChanged, this, &DemoWindow::selectField);
  connect(apply, &QPushButton::clicked, this, &DemoWindow::applySettings);
  // Enter in the mask box applies the panel, as the Apply button does.
  connect(m_mask, &QLineEdit::returnPressed, this, &DemoWindow::applySettings);
  connect(saveButton, &QPushButton::clicked, this, &DemoWindow::save);
  return box;
}

void DemoWindow::connectField(int index) {
  qt::MaskVornWidget* widget = m_fields[static_cast<size_t>(index)].Widget;
  using W = qt::MaskVornWidget;
  using R = box::EventRecorder;
  // Each handler captures the field's index, so m_fields must never be reordered while the window
  // lives. Change and KeyUp also refresh the value labels, since both may follow a change to the
  // text.
  connect(widget, &W::Change, this, [this, index] {
    recordEvent(index, [](R& r) { r.Change(); });
    showValues(index);
  });
  connect(widget, &W::KeyDown, this, [this, index](int16_t& code, int16_t& shift) {
    recordEvent(index, [&](R& r) { r.KeyDown(code, shift); });
  });
  connect(widget, &W::KeyPress, this,
          [this, index](int16_t& code) { recordEvent(index, [&](R& r) { r.KeyPress(code); }); });
  connect(widget, &W::KeyUp, this, [this, index](int16_t& code, int16_t& shift) {
    recordEvent(index, [&](R& r) { r.KeyUp(code, shift); });
    showValues(index);
  });
  connect(widget, &W::MouseDown, this, [this, index](int16_t& b, int16_t& s, float& x, float& y) {
    recordEvent(index, [&](R& r) { r.MouseDown(b, s, x, y); });
  });
  // The box is checked at each move, so ticking it takes effect at once, without reconnecting.
  connect(widget, &W::MouseMove, this, [this, index](int16_t& b, int16_t& s, float& x, float& y) {
    if (m_showMoves->isChecked()) {
      recordEvent(index, [&](R& r) { r.MouseMove(b, s, x, y); });
    }
  });
  connect(widget, &W::MouseUp, this, [this, index](int16_t& b, int16_t& s, float& x, float& y) {
    recordEvent(index, [&](R& r) { r.MouseUp(b, s, x, y); });
  });
  connect(widget, &W::Click, this, [this, index] { recordEvent(index, [](R& r) { r.Click(); }); });
  connect(widget, &W::DblClick, this,
          [this, index] { recordEvent(index, [](R& r) { r.DblClick(); }); });
  // The tool tip is refreshed before the reason is read for the log, so both show the same reason.
  connect(widget, &W::validityChanged, this, [this, index](bool acceptable) {
    showValidity(index);
    const QString reason = m_fields[static_cast<size_t>(index)].Widget->unacceptableReason();
    logEvent(index, acceptable ? tr("acceptable") : tr("not acceptable: %1").arg(reason));
  });
  connect(widget, &W::errorRaised, this,
          [this, index](int number, const QString& description, const QString& source) {
            const QString message =
                QStringLiteral("error %1: %2 (%3)").arg(number).arg(description, source);
            logEvent(index, message);
            // An error also goes to the status line, prefixed with the field's name.
            m_status->setText(m_fields[static_cast<size_t>(index)].Name + QStringLiteral(": ") +
                              message);
          });
}

void DemoWindow::recordEvent(int index, const std::function<void(box::EventRecorder&)>& raise) {
  // The pane shows events as the box kit records them, so that a field with a password character
  // gives away neither its keys nor where the mouse was, as on the terminal's Events line.
  Field& field = m_fields[static_cast<size_t>(index)];
  // Worked out at each event, because Apply can add or remove a password character at any time.
  field.Events.setHideArguments(!field.Widget->PasswordChar().isEmpty());
  raise(field.Events);
  // Each line the recorder hands back from take() becomes one line of the pane.
  for (const std::string& event : field.Events.take()) {
    logEvent(index, fromUtf8(event));
  }
}

void DemoWindow::logEvent(int index, const QString& event) {
  m_events->addItem(m_fields[static_cast<size_t>(index)].Name + QStringLiteral("  ") + event);
  // Adding a line to a full pane of 500 makes 501, and one line is removed from the top. takeItem
  // hands the item back, hence the delete.
  while (m_events->count() > kMaxEvents) {
    delete m_events->takeItem(0);
  }
  m_events->scrollToBottom();
}

void DemoWindow::showValues(int index) {
  const Field& field = m_fields[static_cast<size_t>(index)];
  // Guards calls made before buildForm has created the labels.
  if (field.Text == nullptr) {
    return;
  }
  // A field that hides its text behind a password character does not show it here either.
  if (!field.Widget->PasswordChar().isEmpty()) {
    field.Text->setText(tr("(hidden)"));
    field.Raw->setText(tr("(hidden)"));
    return;
  }
  // The quotes make an empty value and any spaces at its ends visible.
  field.Text->setText(QStringLiteral("\"%1\"").arg(field.Widget->Text()));
  field.Raw->setText(QStringLiteral("\"%1\"").arg(field.Widget->GetText()));
}

void DemoWindow::showValidity(int index) {
  // The reason changes with the limits too, not only when the value stops or starts being
  // acceptable: settings applied show it afresh.
  qt::MaskVornWidget* widget = m_fields[static_cast<size_t>(index)].Widget;
  widget->setToolTip(widget->unacceptableReason());
}

void DemoWindow::selectField(int index) {
  // Guards against -1 from an empty combo box and against an index past the fields.
  if (index < 0 || index >= static_cast<int>(m_fields.size())) {
    return;
  }
  const Field& field = m_fields[static_cast<size_t>(index)];
  // Called from the combo box's own signal the index already matches, so the panel is not
  // re-entered. From the constructor or from Apply this moves the combo box.
  if (m_fieldChoice->currentIndex() != index) {
    m_fieldChoice->setCurrentIndex(index);
  }
  m_mask->setText(field.Widget->Mask());
  // The locale name is kept in the Field rather than read back from the widget.
  m_locale->setCurrentText(field.LocaleName);
  m_passwordChar->setText(field.Widget->PasswordChar());
  m_locked->setChecked(field.Widget->Locked());
  m_enabled->setChecked(field.Widget->Enabled());
  m_valMin->setValue(field.Widget->ValMin());
  m_valMax->setValue(field.Widget->ValMax());
}

void DemoWindow::applySettings() {
  const int index = m_fieldChoice->currentIndex();
  if (index < 0) {
    return;
  }
  Field& field = m_fields[static_cast<size_t>(index)];
  qt::MaskVornWidget* widget = field.Widget;
  // Cleared first, so every lastError check below reflects only this Apply.
  widget->clearLastError();
  const QString localeName = m_locale->currentText().trimmed();
  if (localeName != field.LocaleName) {
    widget->setLocaleName(localeName);
    if (!widget->lastError()) {
      // A locale the widget refused leaves the old name in place, and selectField below puts it
      // back in the panel.
      field.LocaleName = localeName;
    }
  }
  // Each property goes through the control's own setter, which reports its change.
  if (m_mask->text() != widget->Mask()) {
    // Only values that differ are set, so an unchanged property raises no change event.
    widget->Mask(m_mask->text());
  }
  if (m_passwordChar->text() != widget->PasswordChar()) {
    widget->PasswordChar(m_passwordChar->text());
  }
  if (m_locked->isChecked() != widget->Locked()) {
    widget->Locked(m_locked->isChecked());
  }
  if (m_enabled->isChecked() != widget->Enabled()) {
    widget->Enabled(m_enabled->isChecked());
  }
  if (m_valMin->value() != widget->ValMin()) {
    widget->ValMin(m_valMin->value());
  }
  if (m_valMax->value() != widget->ValMax()) {
    widget->ValMax(m_valMax->value());
  }
  showValues(index);
  showValidity(index);
  // Reloads the panel from the widget, so it shows what the widget actually took rather than what
  // was typed.
  selectField(index);
  // After a failure the status line keeps whatever it last showed.
  if (!widget->lastError()) {
    m_status->setText(tr("%1: settings applied").arg(field.Name));
  }
}

void DemoWindow::showLoadWarnings(const std::vector<std::string>& warnings) {
  // An empty list leaves the "Loaded" status shown by the constructor.
  if (warnings.empty()) {
    return;
  }
  QStringList all;
  for (const std::string& warning : warnings) {
    all << QString::fromStdString(warning);
  }
  // The first warning goes in the status line and every warning in its tool tip, one per line.
  m_status->setText(all.front());
  m_status->setToolTip(all.join(QLatin1Char('\n')));
}

QString DemoWindow::status() const {
  return m_status->text();
}

bool DemoWindow::save() {
  // The first attempt refuses to overwrite a conflicting change; saveForm asks before retrying.
  return saveForm(json::OnConflict::Refuse);
}

bool DemoWindow::saveForm(json::OnConflict conflicts) {
  bool hasPasswords = false;
  for (size_t i = 0; i < m_fields.size(); ++i) {
    const Field& field = m_fields[i];
    json::FormControl& control = m_form.Controls[i];
    json::JsonPropertyBag bag(control.Properties);
    // The first field that cannot be written stops the save before the file is touched. Controls
    // already updated keep their new properties in m_form.
    if (!field.Widget->writeProperties(bag)) {
      m_status->setText(tr("%1 was not saved").arg(field.Name));
      return false;
    }
    // A field moved to another locale shows its number with that locale's separators; the
    // file keeps every number under the form's.
    json::translateSeparators(control, separatorsOf(field.LocaleName), m_separators);
    hasPasswords = hasPasswords || !field.Widget->PasswordChar().isEmpty();
  }
  const QString path = QString::fromStdString(m_path.string());
  try {
    json::SaveOptions options;
    // m_stamp is unset unless setFileStamp was called. A successful save replaces it with the new
    // stamp, so the next save checks against this write.
    options.Expected = m_stamp;
    options.Conflicts = conflicts;
    m_stamp = json::FormFile::save(m_form, m_path, options);
  } catch (const json::FormFileConflict& conflict) {
    if (m_ask && m_ask(conflictQuestion(conflict))) {
      // A yes redoes the whole save, rewriting every field's properties, with conflicts allowed.
      return saveForm(json::OnConflict::Overwrite);
    }
    m_status->setText(tr("Not saved: %1 is unchanged").arg(path));
    return false;
  } catch (const json::FormFileError& failure) {
    m_status->setText(QString::fromStdString(failure.what()));
    return false;
  }
  QString saved = hasPasswords ? tr("Saved %1 (password fields are not saved)").arg(path)
                               : tr("Saved %1").arg(path);
  // Values that are not acceptable are saved as they are, and named.
  QStringList unacceptable;
  for (const Field& field : m_fields) {
    // Disabled fields are left out of the list.
    if (field.Widget->isEnabled() && !field.Widget->hasAcceptableInput()) {
      // The reason is lower-cased to fit in the middle of the sentence.
      unacceptable << tr("%1 (%2)").arg(field.Name, field.Widget->unacceptableReason().toLower());
    }
  }
  if (!unacceptable.isEmpty()) {
    saved += tr(". Not acceptable: %1").arg(unacceptable.join(QStringLiteral(", ")));
  }
  m_status->setText(saved);
  return true;
}

QString DemoWindow::conflictQuestion(const json::FormFileConflict& conflict) const {
  // The form file's host words the question, which says what would be written where.
  return QString::fromStdString(m_path.string() + conflict.question());
}

// The loop does not stop at the first match, so every field with that name gets the keys.
void DemoWindow::typeInto(const QString& name, const QString& keys) {
  for (const Field& field : m_fields) {
    if (field.Name != name) {
      continue;
    }
    field.Widget->SetFocus();
    QWidget* box = field.Widget->activeBox();
    for (const QChar ch : keys) {
      // Key_unknown with the character as text makes the box act on the text alone. Sending is
      // synchronous, so "12" arrives as four events in order before this returns.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &release);
    }
  }
}

int DemoWindow::fieldOf(const QWidget* widget) const {
  for (size_t i = 0; i < m_fields.size(); ++i) {
    // isAncestorOf also matches the field widget itself and stops at a window boundary. The first
    // field that matches wins; null or a widget outside every field gives -1.
    if (widget != nullptr && m_fields[i].Widget->isAncestorOf(widget)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace mkvorn::demo

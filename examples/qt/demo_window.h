// The Qt demo's window: a form of masked fields loaded from a form file, each field's Text and
// GetText beside it, the events as they arrive, a panel that changes a field's mask, locale and
// properties while the form runs (ValMin and ValMax mark a value outside them as not acceptable,
// with the reason as the field's tool tip), and saving the form back to its file (never to the
// example in the source tree: the demo works on a copy).
#pragma once

#include "mkvorn/hosts/box/event_recorder.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace mkvorn::demo {

/// The copy of the example form `example` that the demo edits: `copy`, made from the example
/// first when it does not exist yet. std::runtime_error when it cannot be made.
std::filesystem::path demoCopy(const std::filesystem::path& example,
                               const std::filesystem::path& copy);

/// The demo's main window.
class DemoWindow : public QWidget {
  Q_OBJECT

 public:
  /// The fields of `form`, loaded with the locale `localeName`; `path` is where Save writes.
  /// The numeric texts of a form recorded under other separators are shown under the locale's.
  DemoWindow(json::Form form, std::filesystem::path path, const QString& localeName,
             QWidget* parent = nullptr);
  /// Stops following the application's focus before the window's members go.
  ~DemoWindow() override;

  /// The stamp of the file as it was loaded, so that a save can tell that another program has
  /// changed it since.
  void setFileStamp(const json::FileStamp& stamp) { m_stamp = stamp; }
  /// Shows what the loading of the file had to say in the status line.
  void showLoadWarnings(const std::vector<std::string>& warnings);

  /// Asks the user a yes/no question; true for yes.
  using Question = std::function<bool(const QString& text)>;
  /// Replaces the dialog that asks before a save overwrites another program's change.
  void setQuestion(Question ask) { m_ask = std::move(ask); }

  /// Writes every field's settings back into the form and the form to its file, each numeric
  /// text under the form's separators and password texts left empty. When the save would
  /// overwrite another program's change, recreate a file deleted or moved since, write through
  /// a new symbolic link, replace a read-only file or split hard links, the user is asked first
  /// (json::FormFileConflict::question). False (with the reason in the status line) when nothing
  /// was saved.
  bool save();

  /// The text of the status line.
  QString status() const;

  /// Gives the field named `name` the focus and types `keys` into it, as a user would.
  void typeInto(const QString& name, const QString& keys);

 private:
  struct Field {
    QString Name;
    QString LocaleName;
    qt::MaskVornWidget* Widget = nullptr;
    QLabel* Text = nullptr;
    QLabel* Raw = nullptr;
    /// Turns the field's events into the lines of the events pane.
    box::EventRecorder Events;
  };

  QWidget* buildForm();
  QWidget* buildSettings();
  void connectField(int index);
  /// Lets `raise` raise an event of field `index` on the field's recorder and logs what it records.
  void recordEvent(int index, const std::function<void(box::EventRecorder&)>& raise);
  void logEvent(int index, const QString& event);
  void showValues(int index);
  /// The field's tool tip says why its value is not acceptable.
  void showValidity(int index);
  void selectField(int index);
  void applySettings();
  int fieldOf(const QWidget* widget) const;

  bool saveForm(json::OnConflict conflicts);
  QString conflictQuestion(const json::FormFileConflict& conflict) const;

  json::Form m_form;
  std::filesystem::path m_path;
  // The separators of the window's locale, under which the form's texts are kept and saved.
  json::FormSeparators m_separators;
  std::optional<json::FileStamp> m_stamp;
  Question m_ask;
  std::vector<Field> m_fields;
  QListWidget* m_events = nullptr;
  QCheckBox* m_showMoves = nullptr;
  QComboBox* m_fieldChoice = nullptr;
  QLineEdit* m_mask = nullptr;
  QComboBox* m_locale = nullptr;
  QLineEdit* m_passwordChar = nullptr;
  QCheckBox* m_locked = nullptr;
  QCheckBox* m_enabled = nullptr;
  QDoubleSpinBox* m_valMin = nullptr;
  QDoubleSpinBox* m_valMax = nullptr;
  QLabel* m_status = nullptr;
  // Follows the focus into the chosen field; cut before the window is taken apart, since
  // QWidget's own destructor moves the focus while this window is no longer a DemoWindow.
  QMetaObject::Connection m_focusWatch;
};

}  // namespace mkvorn::demo

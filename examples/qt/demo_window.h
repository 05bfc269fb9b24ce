// The Qt demo's window: a form of masked fields loaded from a form file, each field's Text and
// GetText beside it, the events as they arrive, a panel that changes a field's mask, locale and
// properties while the form runs, and saving the form back to its file.
#pragma once

#include "mkvorn/hosts/box/event_recorder.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace mkvorn::demo {

/// The demo's main window.
class DemoWindow : public QWidget {
  Q_OBJECT

 public:
  /// The fields of `form`, loaded with the locale `localeName`; `path` is where Save writes.
  DemoWindow(json::Form form, std::filesystem::path path, const QString& localeName,
             QWidget* parent = nullptr);

  /// Writes every field's settings back into the form and the form to its file; false (with
  /// the reason in the status line) when that fails.
  bool save();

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
  void selectField(int index);
  void applySettings();
  int fieldOf(const QWidget* widget) const;

  json::Form m_form;
  std::filesystem::path m_path;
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
};

}  // namespace mkvorn::demo

// An item delegate that edits and shows the cells of a Qt item view through the control: a
// column of amounts, dates or codes typed into a MaskVornWidget and shown in the view as the
// control shows them.
#pragma once

#include <QHash>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>

namespace mkvorn::qt {

class MaskVornWidget;

/// Edits a cell with a MaskVornWidget under the cell's mask and shows the cell's value formatted
/// through that mask. The mask of a cell is its data under maskRole() when that is a string,
/// else its column's mask; a cell with neither is edited and shown as QStyledItemDelegate does.
///
/// What the model holds (per column, see StoredValue) is the raw value by default, GetText():
/// "05032024" for a date under 99/99/9999, "125000" for 1.250,00 under #.##0,00. Editors and the
/// view's display both take their separators from the view's locale.
///
/// An editor whose value is not acceptable (MaskVornWidget::hasAcceptableInput) commits nothing:
/// setModelData leaves the model alone, and Enter, Tab, Shift+Tab and the focus leaving the
/// editor keep the edit open, with the reason as the editor's tool tip ("Incomplete", "Below the
/// minimum 10", "Above the maximum 100"). Escape drops the edit as ever.
class MaskVornDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  /// The value a finished edit writes to the model (under Qt::EditRole), and how the model's
  /// value is read back into the control.
  enum class StoredValue {
    /// The raw value without literals and separators, GetText(); read back with SetText().
    RawText,
    /// The text as displayed, Text; read back by writing Text.
    DisplayedText,
    /// Under a numeric mask the number shown, as a double (1250.0 for 1.250,00; no value for an
    /// empty display); read back as that number. Under any other mask as RawText.
    Number,
  };
  Q_ENUM(StoredValue)

  /// The role under which a cell may carry a mask of its own.
  static constexpr int MaskRole = Qt::UserRole + 0x4D56;

  explicit MaskVornDelegate(QObject* parent = nullptr);
  ~MaskVornDelegate() override;
  MaskVornDelegate(const MaskVornDelegate&) = delete;
  MaskVornDelegate& operator=(const MaskVornDelegate&) = delete;
  MaskVornDelegate(MaskVornDelegate&&) = delete;
  MaskVornDelegate& operator=(MaskVornDelegate&&) = delete;

  /// The mask of every cell of `column` that carries none of its own, and the value its edits
  /// store.
  void setColumnMask(int column, const QString& mask, StoredValue stored = StoredValue::RawText);
  /// Forgets the mask of `column`.
  void clearColumnMask(int column);
  /// The role read for a cell's own mask (MaskRole unless changed).
  int maskRole() const;
  void setMaskRole(int role);

  /// The mask the cell at `index` is edited under; none when it has none.
  std::optional<QString> maskFor(const QModelIndex& index) const;
  /// The value an edit of the cell at `index` stores.
  StoredValue storedValueFor(const QModelIndex& index) const;
  /// The model's `value` as the control shows it under `mask`, in `locale`'s separators.
  QString formatValue(const QVariant& value, const QString& mask, StoredValue stored,
                      const QLocale& locale) const;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 Q_SIGNALS:
  /// An editor was created for `index`, its mask set: the place to give it limits, a password
  /// character or handlers of its events.
  void editorCreated(mkvorn::qt::MaskVornWidget* editor, const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ColumnMask {
    QString Mask;
    StoredValue Stored = StoredValue::RawText;
  };
  struct Formatter;

  QHash<int, ColumnMask> m_columns;
  int m_maskRole = MaskRole;
  std::unique_ptr<Formatter> m_formatter;
};

}  // namespace mkvorn::qt

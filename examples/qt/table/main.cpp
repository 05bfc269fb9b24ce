// Order lines in a table: quantity, delivery date and amount are typed into the control (double
// click or F2 on a cell) and shown through the same masks. The model keeps numbers for quantity
// and amount and the raw value for the date. With --once the window is shown, one cell is edited
// from code, an amount beyond the limit refused, and the program ends (a check that it builds,
// links and starts).
#include "mkvorn/hosts/qt/mask_vorn_delegate.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>

#include <cstring>

namespace {

enum Column { kQuantity, kDate, kAmount };

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QStandardItemModel lines(3, 3);
  lines.setHorizontalHeaderLabels(
      {QStringLiteral("Quantity"), QStringLiteral("Delivery"), QStringLiteral("Amount")});
  const struct {
    int Quantity;
    const char* Date;
    double Amount;
  } rows[] = {{2, "05032024", 1250.0}, {10, "12032024", 89.9}, {1, "02042024", 15.5}};
  for (int row = 0; row < 3; ++row) {
    lines.setData(lines.index(row, kQuantity), rows[row].Quantity);
    lines.setData(lines.index(row, kDate), QString::fromLatin1(rows[row].Date));
    lines.setData(lines.index(row, kAmount), rows[row].Amount);
  }

  mkvorn::qt::MaskVornDelegate delegate;
  using Stored = mkvorn::qt::MaskVornDelegate::StoredValue;
  delegate.setColumnMask(kQuantity, QStringLiteral("#.##0"), Stored::Number);
  delegate.setColumnMask(kDate, QStringLiteral("99/99/9999"));
  delegate.setColumnMask(kAmount, QStringLiteral("#.##0,00"), Stored::Number);
  // Each editor can be set up further as it opens: here amounts are limited to 5.000,00. A
  // larger amount is typed as any other, but the editor does not commit it: it stays open with
  // the reason as its tool tip until the amount is put right, or Escape drops the edit.
  QObject::connect(&delegate, &mkvorn::qt::MaskVornDelegate::editorCreated,
                   [](mkvorn::qt::MaskVornWidget* editor, const QModelIndex& index) {
                     if (index.column() == kAmount) {
                       editor->ValMax(5000);
                     }
                   });

  QTableView view;
  view.setWindowTitle(QStringLiteral("Order lines"));
  // The view's locale gives the separators of the cells and of their editors.
  view.setLocale(QLocale(QLocale::German, QLocale::Germany));
  view.setModel(&lines);
  view.setItemDelegate(&delegate);
  view.horizontalHeader()->setStretchLastSection(true);
  view.resize(420, 200);
  view.show();

  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
    const QModelIndex amount = lines.index(1, kAmount);
    view.setCurrentIndex(amount);
    view.edit(amount);
    auto* editor = qobject_cast<mkvorn::qt::MaskVornWidget*>(view.indexWidget(amount));
    if (editor == nullptr || editor->Text() != QStringLiteral("89,90")) {
      return 1;
    }
    // An amount beyond the limit is not committed; one within it is.
    editor->SetText(QStringLiteral("600000"));
    delegate.setModelData(editor, &lines, amount);
    if (lines.data(amount).toDouble() != 89.9) {
      return 1;
    }
    editor->SetText(QStringLiteral("123456"));
    delegate.setModelData(editor, &lines, amount);
    return lines.data(amount).toDouble() == 1234.56 ? 0 : 1;
  }
  return QApplication::exec();
}

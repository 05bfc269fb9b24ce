/*
 * Builds a group box holding a three-row order table whose cells are edited through a
 * masked-control delegate, with one mask per column. The model keeps quantity and amount as
 * numbers and the date as its raw digits, and the view's locale decides the separators shown.
 */
#include "order_lines.h"

#include "mkvorn/hosts/qt/mask_vorn_delegate.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace mkvorn::demo {

namespace {

// The enum values are the model's column numbers and the columns the delegate masks.
enum Column { kQuantity, kDate, kAmount };

struct Line {
  int Quantity;
  const char* Date;
  double Amount;
};
// Dates are stored as bare digits; the "99/99/9999" mask supplies the slashes when shown.
constexpr Line kLines[] = {{2, "05032024", 1250.0}, {10, "12032024", 89.9}, {1, "02042024", 15.5}};

}  // namespace

QWidget* makeOrderLines(const QString& localeName, QWidget* parent) {
  auto* box = new QGroupBox(QObject::tr("Order lines (double click or F2 to edit)"), parent);
  auto* lines = new QStandardItemModel(0, 3, box);
  lines->setHorizontalHeaderLabels(
      {QObject::tr("Quantity"), QObject::tr("Date"), QObject::tr("Amount")});
  for (const Line& line : kLines) {
    auto* quantity = new QStandardItem();
    // Numbers are stored in EditRole, matching Stored::Number for this column.
    quantity->setData(line.Quantity, Qt::EditRole);
    auto* date = new QStandardItem(QString::fromLatin1(line.Date));
    auto* amount = new QStandardItem();
    amount->setData(line.Amount, Qt::EditRole);
    lines->appendRow({quantity, date, amount});
  }

  // The model keeps numbers for quantity and amount and the raw value for the date.
  auto* delegate = new qt::MaskVornDelegate(box);
  using Stored = qt::MaskVornDelegate::StoredValue;
  delegate->setColumnMask(kQuantity, QStringLiteral("#.##0"), Stored::Number);
  delegate->setColumnMask(kDate, QStringLiteral("99/99/9999"));
  delegate->setColumnMask(kAmount, QStringLiteral("#.##0,00"), Stored::Number);

  auto* view = new QTableView(box);
  // The cells and their editors take their separators from the view's locale.
  view->setLocale(QLocale(localeName));
  view->setModel(lines);
  view->setItemDelegate(delegate);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(view);
  return box;
}

}  // namespace mkvorn::demo

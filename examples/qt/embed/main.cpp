// A small order form written in code, without a .ui file: the control is a widget like any
// other. Its "&Date" label is its buddy, so Alt+D focuses it; the amount takes its separators
// from the form's locale. With --once the window is shown and the program ends at once (a check
// that it builds, links and starts).
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QWidget window;
  window.setWindowTitle(QStringLiteral("Order"));
  // Every field follows the form's locale: here "," for decimals and "." for thousands.
  window.setLocale(QLocale(QLocale::German, QLocale::Germany));
  auto* layout = new QFormLayout(&window);

  auto* date = new mkvorn::qt::MaskVornWidget(&window);
  date->Mask(QStringLiteral("99/99/9999"));
  auto* dateLabel = new QLabel(QStringLiteral("&Date"), &window);
  dateLabel->setBuddy(date);
  layout->addRow(dateLabel, date);

  auto* amount = new mkvorn::qt::MaskVornWidget(&window);
  amount->Mask(QStringLiteral("#.##0,00"));
  auto* amountLabel = new QLabel(QStringLiteral("&Amount"), &window);
  amountLabel->setBuddy(amount);
  layout->addRow(amountLabel, amount);

  auto* raw = new QLabel(&window);
  layout->addRow(QStringLiteral("Typed"), raw);

  // The raw value follows every change; a handler may also refuse keys by setting them to 0.
  QObject::connect(date, &mkvorn::qt::MaskVornWidget::Change,
                   [date, raw] { raw->setText(date->GetText()); });
  QObject::connect(date, &mkvorn::qt::MaskVornWidget::KeyPress, [](int16_t& KeyAscii) {
    if (KeyAscii == '0') {
      KeyAscii = 0;
    }
  });

  window.show();
  date->setFocus();
  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
    date->Text(QStringLiteral("24/12/2024"));
    amount->SetText(QStringLiteral("125050"));
    const bool shown = date->GetText() == QStringLiteral("24122024") &&
                       amount->Text() == QStringLiteral("1.250,50") && dateLabel->buddy() == date &&
                       date->focusPolicy() == Qt::StrongFocus;
    return shown ? 0 : 1;
  }
  return QApplication::exec();
}

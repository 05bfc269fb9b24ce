// A date field on a Qt form: the control is a widget like any other. With --once the window is
// shown and the program ends at once (a check that it builds, links and starts).
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QWidget window;
  auto* layout = new QFormLayout(&window);
  auto* date = new mkvorn::qt::MaskVornWidget(&window);
  date->Mask(QStringLiteral("99/99/9999"));
  auto* raw = new QLabel(&window);
  layout->addRow(QStringLiteral("Date"), date);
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
  date->SetFocus();
  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
    date->Text(QStringLiteral("24/12/2024"));
    return date->GetText() == QStringLiteral("24122024") ? 0 : 1;
  }
  return QApplication::exec();
}

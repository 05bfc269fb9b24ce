// The boxes' font: the stock font that a newly placed control and most saved forms name is
// shown in the widget's own font (its parent's, in the end the application's) and follows it; a
// font of the control's own is shown as it is described.
#include "mkvorn/host/variant.h"
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/box/memory_property_bag.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

#include "qt_support.h"

namespace {

using mkvorn::box::FixedLocale;
using mkvorn::box::MemoryPropertyBag;
using mkvorn::qt::MaskVornWidget;

/// Sets the application's font for one test and puts the old one back.
class ApplicationFont {
 public:
  explicit ApplicationFont(const QFont& font) : m_previous(QApplication::font()) {
    QApplication::setFont(font);
  }
  ~ApplicationFont() { QApplication::setFont(m_previous); }
  ApplicationFont(const ApplicationFont&) = delete;
  ApplicationFont& operator=(const ApplicationFont&) = delete;

 private:
  QFont m_previous;
};

QFont sized(const QFont& base, double points) {
  QFont font = base;
  font.setPointSizeF(points);
  return font;
}

TEST(BoxFont, StockFontFollowsTheWidgetsFont) {
  const ApplicationFont applicationFont(sized(QApplication::font(), 13));
  // A newly placed control, and one loaded from a form that names the stock font.
  QWidget form;
  auto* placed = new MaskVornWidget(std::make_shared<FixedLocale>(u",", u"."), nullptr, &form);
  MemoryPropertyBag saved;
  mkvorn::host::Font stock;
  stock.Bold = true;
  saved.set(u"Font", mkvorn::host::Variant(mkvorn::host::makeFont(stock)));
  auto* loaded = new MaskVornWidget(std::make_shared<FixedLocale>(u",", u"."), &saved, &form);
  for (MaskVornWidget* widget : {placed, loaded}) {
    EXPECT_EQ(widget->activeBox()->font().pointSizeF(), 13);
    EXPECT_EQ(widget->activeBox()->font().family(), QApplication::font().family());
  }
  EXPECT_TRUE(loaded->activeBox()->font().bold()) << "the form's style is kept";

  // A new font of the parent (as of the application, which reaches every window) reaches them,
  // the numeric box too once it is shown.
  form.setFont(sized(QApplication::font(), 15));
  for (MaskVornWidget* widget : {placed, loaded}) {
    EXPECT_EQ(widget->activeBox()->font().pointSizeF(), 15);
    widget->Mask(QStringLiteral("#.##0,00"));
    EXPECT_EQ(widget->activeBox()->font().pointSizeF(), 15);
    widget->Mask(QString());
  }
  // Saved, the newly placed control names the stock font, as on every other host.
  MemoryPropertyBag written;
  ASSERT_TRUE(placed->writeProperties(written));
  EXPECT_EQ(*mkvorn::host::toFont(written.read(u"Font", {})), mkvorn::host::Font());
}

TEST(BoxFont, OwnFontIsShownAsDescribed) {
  MaskVornWidget widget(std::make_shared<FixedLocale>(u",", u"."), nullptr);
  mkvorn::host::Font own;
  own.Name = u"DejaVu Serif";
  own.Size = 10;
  widget.control().Font(mkvorn::host::makeFont(own));
  widget.setFont(sized(QApplication::font(), 15));
  EXPECT_EQ(widget.activeBox()->font().pointSizeF(), 10);
  EXPECT_EQ(widget.activeBox()->font().family(), QStringLiteral("DejaVu Serif"));
}

// In the application's font the control is as tall as a line edit and its text sits where a
// line edit's does.
TEST(BoxFont, LaidOutAsALineEdit) {
  QWidget form;
  auto* widget = new MaskVornWidget(std::make_shared<FixedLocale>(u",", u"."), nullptr, &form);
  auto* plain = new QLineEdit(&form);
  EXPECT_EQ(widget->sizeHint().height(), plain->sizeHint().height());
  widget->Mask(QStringLiteral("#.##0,00"));
  form.show();
  widget->resize(200, plain->sizeHint().height());
  plain->resize(widget->size());
  EXPECT_EQ(widget->activeBox()->geometry(), QRect(QPoint(0, 0), widget->size()));
  EXPECT_EQ(widget->activeBox()->contentsRect(), plain->contentsRect());
  EXPECT_EQ(widget->activeBox()->textMargins(), plain->textMargins());
  EXPECT_EQ(widget->activeBox()->font(), plain->font());
}

}  // namespace

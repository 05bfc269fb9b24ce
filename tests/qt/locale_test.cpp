// The widget's locale: by default its QLocale (so its parent's, or the application's default),
// followed as it changes, with numbers reloaded from their digits; a named locale or fixed
// separators stay until the widget is told to follow its QLocale again.
#include "mkvorn/hosts/qt/locales.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdint>

#include "qt_support.h"

namespace {

using mkvorn::qt::MaskVornWidget;

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

/// A control in a form whose locale the test changes.
class LocaleFixture : public testing::Test {
 protected:
  LocaleFixture() {
    form.setLocale(kGerman);
    widget = new MaskVornWidget(&form);
    widget->Mask(QStringLiteral("#.##0,00"));
    widget->SetText(QStringLiteral("123456"));
  }

  QWidget form;
  MaskVornWidget* widget = nullptr;
};

TEST_F(LocaleFixture, FollowsTheWidgetsLocale) {
  EXPECT_TRUE(widget->followsWidgetLocale());
  EXPECT_EQ(widget->control().state().DecimalSep, u",");
  EXPECT_EQ(widget->Text(), QStringLiteral("1.234,56"));

  // The parent's new locale reaches the widget: the number is shown again from its digits.
  form.setLocale(kEnglish);
  EXPECT_EQ(widget->control().state().DecimalSep, u".");
  EXPECT_EQ(widget->Text(), QStringLiteral("1,234.56"));
  EXPECT_EQ(widget->GetText(), QStringLiteral("123456"));

  // A character mask's text means the same in every locale and stays as it is.
  widget->Mask(QStringLiteral("99/99/9999"));
  widget->Text(QStringLiteral("24/12/2024"));
  widget->setLocale(kGerman);
  EXPECT_EQ(widget->Text(), QStringLiteral("24/12/2024"));
  EXPECT_EQ(widget->control().state().DecimalSep, u",");
}

TEST(LocaleDefault, NewWidgetTakesTheApplicationsDefaultLocale) {
  const QLocale previous;
  QLocale::setDefault(kGerman);
  MaskVornWidget widget;
  QLocale::setDefault(previous);
  EXPECT_EQ(widget.control().state().DecimalSep, u",");
  EXPECT_EQ(widget.control().state().ThousandsSep, u".");
}

TEST_F(LocaleFixture, NamedLocaleAndFixedSeparatorsStayUntilToldOtherwise) {
  widget->setSeparators(QStringLiteral("."), QStringLiteral("'"));
  EXPECT_FALSE(widget->followsWidgetLocale());
  EXPECT_EQ(widget->Text(), QStringLiteral("1'234.56"));
  form.setLocale(kEnglish);
  EXPECT_EQ(widget->Text(), QStringLiteral("1'234.56")) << "the widget's locale is not followed";

  widget->setLocaleName(QStringLiteral("de_DE"));
  EXPECT_EQ(widget->localeName(), QStringLiteral("de_DE"));
  EXPECT_EQ(widget->Text(), QStringLiteral("1.234,56"));
  form.setLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(widget->Text(), QStringLiteral("1.234,56"));

  // "" goes back to the widget's locale, which is then followed again.
  form.setLocale(kEnglish);
  widget->setLocaleName(QString());
  EXPECT_TRUE(widget->followsWidgetLocale());
  EXPECT_EQ(widget->localeName(), QString());
  EXPECT_EQ(widget->Text(), QStringLiteral("1,234.56"));
  form.setLocale(kGerman);
  EXPECT_EQ(widget->Text(), QStringLiteral("1.234,56"));
}

// Typed characters reach KeyPress in the code page of the locale's language.
TEST(LocaleCodePage, TypedCharactersInTheLanguagesCodePage) {
  if (!mkvorn::qt::hasIcuLocales()) {
    GTEST_SKIP() << "the Qt host was built without ICU: every locale types through code page 1252";
  }
  MaskVornWidget widget;
  widget.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  int16_t typed = 0;
  QObject::connect(&widget, &MaskVornWidget::KeyPress,
                   [&typed](int16_t& KeyAscii) { typed = KeyAscii; });
  ASSERT_TRUE(mkvorn::qt_testing::showAndFocus(widget));
  mkvorn::qt_testing::typeOnWindow(widget.windowHandle(), u"\u0416");
  EXPECT_EQ(typed, 0xC6) << "Cyrillic Zhe in code page 1251";
  EXPECT_EQ(widget.Text(), QStringLiteral("\u0416"));
}

}  // namespace

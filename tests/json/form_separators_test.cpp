// The separators a form file records, and the numeric texts it translates on loading so that a
// value saved under one locale is the same number under another.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/json/json_property_bag.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace json = mkvorn::json;
using json::FormFile;
using json::FormSeparators;
using mkvorn::box::FixedLocale;

// Each record is the decimal separator, the thousands separator and the locale name, in that
// order; the French and Swiss thousands separators are a narrow no-break space and a right single
// quotation mark, so translation has to cope with separators longer than one UTF-8 byte.
const FormSeparators kGerman{",", ".", "de_DE"};
const FormSeparators kEnglish{".", ",", "en_US"};
const FormSeparators kFrench{",", "\u202F", "fr_FR"};
const FormSeparators kSwiss{".", "\u2019", "de_CH"};

// For each record, a FixedLocale built from its separators must give the same record back through
// separatorsOf, and a reference control on that locale must report the same two separators, so the
// file layer and the control agree.
TEST(FormSeparators, LearnedAsTheControlLearnsThem) {
  for (const FormSeparators& expected : {kGerman, kEnglish, kFrench, kSwiss}) {
    SCOPED_TRACE(expected.Locale);
    // FixedLocale takes UTF-16 text, so the separators are converted here and converted back with
    // toUtf8 when the control's state is compared.
    const FixedLocale locale(mkvorn::fromUtf8(expected.Decimal),
                             mkvorn::fromUtf8(expected.Thousands));
    EXPECT_EQ(json::separatorsOf(locale, expected.Locale), expected);
    mkvorn::reference::Instance control(locale);
    EXPECT_EQ(mkvorn::toUtf8(control->state().DecimalSep), expected.Decimal);
    EXPECT_EQ(mkvorn::toUtf8(control->state().ThousandsSep), expected.Thousands);
  }
}

// Which masks are numeric is the control's own decision; the file layer must agree with it.
TEST(FormSeparators, NumericMasksAsTheControlDecides) {
  // The test fixes no answer for these masks: empty, all blanks, a leading or trailing blank, a
  // typographic apostrophe and runs of separators only have to get the same verdict from
  // isNumericMask as from the control's NumericMode.
  const std::u16string_view kMasks[] = {u"#.##0,00",
                                        u"#,##0.00",
                                        u"99/99/9999",
                                        u"",
                                        u"   ",
                                        u"XXXX",
                                        u"0",
                                        u"Z9",
                                        u"#.##0,00 ",
                                        u" #.##0,00",
                                        u"(999) 999-9999",
                                        u"999.999.999-99",
                                        u"#\u2019##0.00",
                                        u"?",
                                        u"#a",
                                        u"##,#",
                                        u"..,,"};
  // Every mask is checked under all four locales, so any way the verdict depends on the separators
  // is compared too.
  for (const FormSeparators& separators : {kGerman, kEnglish, kFrench, kSwiss}) {
    const FixedLocale locale(mkvorn::fromUtf8(separators.Decimal),
                             mkvorn::fromUtf8(separators.Thousands));
    for (const std::u16string_view mask : kMasks) {
      SCOPED_TRACE(separators.Locale + " " + mkvorn::toUtf8(mask));
      // A fresh control for each mask keeps an earlier mask from leaving its NumericMode behind.
      mkvorn::reference::Instance control(locale);
      control->Mask(mask);
      EXPECT_EQ(json::isNumericMask(mkvorn::toUtf8(mask), separators),
                control->state().NumericMode);
    }
  }
}

// One row of the translation table; From and To point at the file-scope records so the rows can
// stay constant aggregates.
struct TranslateCase {
  std::string_view Name;
  std::string_view Mask;
  std::string_view Text;
  const FormSeparators* From;
  const FormSeparators* To;
  std::string_view Expected;
};

// gtest finds this overload through PrintToString, so a failing row is traced by its name, mask
// and text rather than by raw bytes.
void PrintTo(const TranslateCase& c, std::ostream* os) {
  *os << c.Name << ": " << c.Mask << " " << c.Text;
}

TEST(FormSeparators, NumericTextsAreTranslated) {
  // In GermanToEnglish, "61.250,00" has "." as thousands and "," as decimal under de_DE, which
  // become "," and "." under en_US, giving "61,250.00". In CharacterMaskTypedDot, only the third
  // character of "a...b" falls on the mask's ".", so only that one becomes ",", giving "a.,.b".
  const TranslateCase kCases[] = {
      {"GermanToEnglish", "#.##0,00", "61.250,00", &kGerman, &kEnglish, "61,250.00"},
      {"EnglishToGerman", "#.##0,00", "9,876.50", &kEnglish, &kGerman, "9.876,50"},
      {"GermanToFrench", "#.##0,00", "1.234.567,89", &kGerman, &kFrench, "1\u202F234\u202F567,89"},
      {"FrenchToSwiss", "#.##0,00", "1\u202F234,50", &kFrench, &kSwiss, "1\u2019234.50"},
      {"SwissToEnglish", "#.##0,00", "-1\u2019234.50", &kSwiss, &kEnglish, "-1,234.50"},
      {"Same", "#.##0,00", "1.234,50", &kGerman, &kGerman, "1.234,50"},
      {"NoSeparators", "#0", "42", &kGerman, &kEnglish, "42"},
      // A character mask's "." and "," stand for the locale's separators, which move with it;
      // what the user typed, fixed literals and plain text stay as they are.
      {"CharacterMask", "999.999.999-99", "123.456.789-09", &kGerman, &kEnglish, "123,456,789-09"},
      {"CharacterMaskShortText", "999.999.999-99", "123.4", &kGerman, &kEnglish, "123,4"},
      {"FixedLiterals", "999\\.999\\.999-99", "123.456.789-09", &kGerman, &kEnglish,
       "123.456.789-09"},
      {"CharacterMaskTypedDot", "XX.XX", "a...b", &kGerman, &kEnglish, "a.,.b"},
      {"PlainEntry", "", "1.234,50", &kGerman, &kEnglish, "1.234,50"},
      {"LeadingBlank", " #.##0,00", "1.234,50", &kGerman, &kEnglish, "1.234,50"},
  };
  // Each row builds a control with only a Text and a Mask, translates it in place, and checks that
  // the text was translated and the mask was not rewritten.
  for (const TranslateCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c));
    json::FormControl control{"A", "a", json::Json{{"Text", c.Text}, {"Mask", c.Mask}}};
    json::translateSeparators(control, *c.From, *c.To);
    EXPECT_EQ(control.Properties["Text"], c.Expected);
    EXPECT_EQ(control.Properties["Mask"], c.Mask);
  }
  // Without a mask or a text there is nothing to translate.
  json::FormControl bare{"A", "a", json::Json{{"Text", "1.234,50"}}};
  json::translateSeparators(bare, kGerman, kEnglish);
  EXPECT_EQ(bare.Properties, (json::Json{{"Text", "1.234,50"}}));
}

// The separators argument is spliced between the title and the controls, so it must be empty or a
// whole member ending in ", ". Amount and Total have numeric masks; Document has a character mask.
std::string orderForm(const std::string& separators) {
  return R"({"title": "Order", )" + separators + R"("controls": [
    {"name": "Amount", "caption": "Amount", "properties": {"Mask": "#.##0,00", "Text": "612,50"}},
    {"name": "Total", "caption": "Total", "properties": {"Mask": "#.##0,00", "Text": "1.612,50"}},
    {"name": "Document", "caption": "Document", "properties": {"Mask": "999.999.999-99", "Text": "123.456.789-09"}}
  ]})";
}

// Collects each control's Text in order; every control must hold Text as a string.
std::vector<std::string> textsOf(const json::Form& form) {
  std::vector<std::string> texts;
  for (const json::FormControl& control : form.Controls) {
    texts.push_back(control.Properties["Text"].get<std::string>());
  }
  return texts;
}

TEST(FormSeparators, LoadingTranslatesToTheCurrentSeparators) {
  const std::string text =
      orderForm(R"("separators": {"decimal": ",", "thousands": ".", "locale": "de_DE"}, )");
  std::vector<std::string> warnings;
  json::LoadOptions options;
  options.Separators = kEnglish;
  // Warnings are collected only to show that a file which records its separators raises none.
  options.Warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };

  const json::Form english = FormFile::parse(text, "order.json", options);
  // Under en_US, "612,50" becomes "612.50", "1.612,50" becomes "1,612.50", and the document
  // number's mask dots become commas.
  EXPECT_EQ(textsOf(english), (std::vector<std::string>{"612.50", "1,612.50", "123,456,789-09"}));
  // After loading, the form holds the current separators, not the ones the file recorded.
  EXPECT_EQ(english.Separators, kEnglish);
  EXPECT_TRUE(warnings.empty());

  // The amount typed under de_DE is the same number under en_US.
  json::Json properties = english.find("Amount")->Properties;
  json::JsonPropertyBag bag(properties);
  const FixedLocale locale(u".", u",");
  mkvorn::reference::Instance control(locale, {true, &bag});
  // GetText gives only the digits, 61250, and Text shows 612.50, so the amount is the same number
  // after translation.
  EXPECT_EQ(mkvorn::toUtf8(control->GetText()), "61250");
  EXPECT_EQ(mkvorn::toUtf8(control->Text()), "612.50");

  // Without the current separators the texts stay as written, under the file's record.
  const json::Form asWritten = FormFile::parse(text, "order.json");
  EXPECT_EQ(textsOf(asWritten), (std::vector<std::string>{"612,50", "1.612,50", "123.456.789-09"}));
  EXPECT_EQ(asWritten.Separators, kGerman);
}

// A file written before the separators were recorded loads as it always did, and the loader
// says once what it assumed.
TEST(FormSeparators, FileWithoutRecordLoadsAsWritten) {
  std::vector<std::string> warnings;
  json::LoadOptions options;
  options.Separators = kEnglish;
  options.Warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };
  // An empty argument leaves the separators member out of the file altogether.
  const json::Form form = FormFile::parse(orderForm(""), "old.json", options);
  // Even though en_US is requested, the texts stay exactly as written because the file gives no
  // record to translate from.
  EXPECT_EQ(textsOf(form), (std::vector<std::string>{"612,50", "1.612,50", "123.456.789-09"}));
  EXPECT_EQ(form.Separators, kEnglish);
  // There is exactly one warning, and it names the file and the separators that were assumed.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "old.json: records no separators; its numbers are read as written with "
                          "decimal \".\" and thousands \",\""}));
  // Saved again, it records the separators it now holds.
  EXPECT_EQ(FormFile::parse(FormFile::serialize(form), "old.json").Separators, kEnglish);
}

}  // namespace

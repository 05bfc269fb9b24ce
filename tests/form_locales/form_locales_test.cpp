// Forms saved under one locale and loaded under another, with the locales' own data: every value
// comes back as the same value, and a password not at all.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/icu/icu_locale.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/json/json_property_bag.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <stdlib.h>

namespace {

namespace json = mkvorn::json;
namespace fs = std::filesystem;
using mkvorn::icu::IcuLocale;
using mkvorn::reference::Instance;

// fr_FR groups with a narrow no-break space, de_CH with a right single quotation mark.
constexpr std::string_view kLocales[] = {"de_DE", "en_US", "fr_FR", "de_CH", "es_ES", "ja_JP"};

// The controls of the form: a name, a mask, the raw value put in with SetText, and a password
// character.
struct Field {
  std::string_view Name;
  std::u16string_view Mask;
  std::u16string_view Value;
  std::u16string_view PasswordChar;
};

constexpr Field kFields[] = {
    {"Amount", u"#.##0,00", u"123456", u""},
    {"Total", u"#.###.##0,00", u"123456789", u""},
    {"Small", u"#0,0", u"5", u""},
    {"Date", u"99/99/9999", u"12052024", u""},
    {"Phone", u"(999) 999-9999", u"5551234567", u""},
    {"Password", u"XXXXXXXX", u"abc1", u"*"},
};

// The name of a locale in a test name: "de_DE" -> "deDE".
std::string bare(std::string_view locale) {
  std::string out(locale);
  std::erase(out, '_');
  return out;
}

class FormLocalesTest
    : public testing::TestWithParam<std::tuple<std::string_view, std::string_view>> {
 protected:
  FormLocalesTest() {
    std::string pattern = (fs::temp_directory_path() / "mkvorn-locales-XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
  }
  ~FormLocalesTest() override {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  fs::path m_dir;
};

TEST_P(FormLocalesTest, EveryValueComesBack) {
  const auto [savedUnder, loadedUnder] = GetParam();
  const fs::path path = m_dir / "form.json";

  // Save: each control typed into under the first locale.
  const IcuLocale saving{std::string(savedUnder)};
  json::Form form{"Round trip", {}, json::separatorsOf(saving, std::string(savedUnder))};
  std::vector<std::u16string> savedValues;
  for (const Field& field : kFields) {
    Instance control(saving);
    control->Mask(field.Mask);
    control->SetText(field.Value);
    control->PasswordChar(field.PasswordChar);
    savedValues.push_back(control->GetText());
    json::FormControl saved{std::string(field.Name), std::string(field.Name)};
    json::JsonPropertyBag bag(saved.Properties);
    control->UserControl_WriteProperties(bag);
    form.Controls.push_back(std::move(saved));
  }
  json::FormFile::save(form, path);

  // Load under the second locale.
  const IcuLocale loading{std::string(loadedUnder)};
  json::LoadOptions options;
  options.Separators = json::separatorsOf(loading, std::string(loadedUnder));
  std::vector<std::string> warnings;
  options.Warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };
  json::Form loaded = json::FormFile::load(path, options);
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(loaded.Controls.size(), std::size(kFields));
  for (size_t i = 0; i < std::size(kFields); ++i) {
    const Field& field = kFields[i];
    SCOPED_TRACE(std::string(field.Name));
    json::JsonPropertyBag bag(loaded.Controls[i].Properties);
    Instance control(loading, {true, &bag});
    if (field.PasswordChar.empty()) {
      EXPECT_EQ(mkvorn::toUtf8(control->GetText()), mkvorn::toUtf8(savedValues[i]));
    } else {
      EXPECT_EQ(mkvorn::toUtf8(control->Text()), "");
      EXPECT_EQ(mkvorn::toUtf8(control->PasswordChar()), mkvorn::toUtf8(field.PasswordChar));
    }
  }
}

std::string pairName(const testing::TestParamInfo<FormLocalesTest::ParamType>& pair) {
  return bare(std::get<0>(pair.param)) + "To" + bare(std::get<1>(pair.param));
}

INSTANTIATE_TEST_SUITE_P(Pairs, FormLocalesTest,
                         testing::Combine(testing::ValuesIn(kLocales), testing::ValuesIn(kLocales)),
                         pairName);

}  // namespace

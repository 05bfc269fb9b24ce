// Form files from anywhere: any bytes end in a form or in a FormFileError, never in another
// exception, a crash or a hang. A form that loads is written and read back unchanged (password
// texts aside), and its controls take their settings or refuse them with the control's own errors.
#include "mkvorn/host/error.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/json/json_property_bag.h"
#include "mkvorn/hosts/reference/instance.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_input.h"

namespace {

namespace json = mkvorn::json;

// Stops the run where a rule is broken, so the fuzzer keeps the input.
void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// Controls started from one input; the file layer is the subject, the control has its own fuzzers.
constexpr size_t kControlsStarted = 8;

// The form as a file would hold it: the texts of password controls empty.
json::Form withoutPasswords(json::Form form) {
  for (json::FormControl& control : form.Controls) {
    const auto password = control.Properties.find("PasswordChar");
    const auto text = control.Properties.find("Text");
    if (password != control.Properties.end() && password->is_string() &&
        !password->get_ref<const std::string&>().empty() && text != control.Properties.end()) {
      *text = "";
    }
  }
  return form;
}

bool recordable(const json::FormSeparators& separators) {
  const std::u16string decimal = mkvorn::fromUtf8(separators.Decimal);
  const std::u16string thousands = mkvorn::fromUtf8(separators.Thousands);
  return decimal.size() == 1 && thousands.size() == 1 &&
         mkvorn::host::isSeparatorChar(decimal[0]) && mkvorn::host::isSeparatorChar(thousands[0]);
}

void checkRoundTrip(const json::Form& form) {
  // A form that loaded breaks no rule of the layout, so it can always be written.
  const std::string text = json::FormFile::serialize(form, "fuzz.json");
  require(json::FormFile::parse(text, "fuzz.json") == withoutPasswords(form));
}

void startControls(json::Form& form, const mkvorn::host::Locale& locale) {
  for (size_t i = 0; i < form.Controls.size() && i < kControlsStarted; ++i) {
    json::JsonPropertyBag bag(form.Controls[i].Properties);
    try {
      mkvorn::reference::Instance control(locale, {true, &bag});
      json::Json written = json::Json::object();
      json::JsonPropertyBag out(written);
      control->UserControl_WriteProperties(out);
    } catch (const mkvorn::Error&) {
      // A value the control refuses (an overflow, an invalid property value) ends its loading.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Small limits, so that inputs reach them.
  json::LoadOptions options;
  options.Limits.MaxFileBytes = 64 * 1024;
  options.Limits.MaxControls = 32;
  options.Limits.MaxStringLength = 1024;
  options.Limits.MaxLabelLength = 64;
  options.Limits.MaxDepth = 8;
  // The separators to load under come from the input's length, so that every pair is tried.
  const auto locale = mkvorn::fuzz::makeLocale(static_cast<uint8_t>(size % 251));
  // Separators that a form file cannot record (the letters of the odd locale) translate nothing:
  // under them the file loads as written.
  if (const json::FormSeparators separators = json::separatorsOf(*locale); recordable(separators)) {
    options.Separators = separators;
  }
  options.Warn = [](const std::string& warning) { require(!warning.empty()); };

  json::Form form;
  try {
    form = json::FormFile::parse(text, "fuzz.json", options);
  } catch (const json::FormFileError& error) {
    require(error.file() == "fuzz.json");
    return 0;
  }
  require(form.Controls.size() <= options.Limits.MaxControls);
  require(!options.Separators || form.Separators == options.Separators);
  checkRoundTrip(form);
  startControls(form, *locale);
  return 0;
}

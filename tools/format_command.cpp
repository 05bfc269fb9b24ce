// `mkvorn format`: what one mask makes of values, each written once as the Text property and once
// through SetText. One line of JSON per value keeps the output exact and easy to compare.
#include "mkvorn/hosts/box/instance.h"
#include "mkvorn/shell/mask_vorn.h"
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace mkvorn::tools {

namespace {

// Filled in by the command-line parser before runFormat reads it.
struct FormatOptions {
  LocaleOptions Locale;
  std::string Mask;
  std::vector<std::string> Values;
};

constexpr std::string_view kFormatHelp =
    R"(Prints one line per value: {"value":V,"Text":D1,"SetText":D2}, where D1 is what the
active box shows after the value is written to Text and D2 what it shows after SetText(V).
Where the mask cannot show the value as it is, D1 or D2 is {"error":{...}} instead (error
380). Exit status: 0, 1 when a value failed, 2 for a malformed command line. When a value
begins with "-", put "--" before the first value.)";

// Every argument is converted to UTF-16 before a control exists, so a bad mask or value ends with
// status 2 and prints nothing on stdout.
int runFormat(const FormatOptions& options) {
  std::unique_ptr<host::Locale> locale;
  std::u16string mask;
  std::vector<std::u16string> values;
  try {
    locale = makeLocale(options.Locale);
    mask = utf16FromArgument(options.Mask, "the mask");
    for (const std::string& value : options.Values) {
      values.push_back(utf16FromArgument(value, "a value"));
    }
  } catch (const UsageError& error) {
    printUsageError(std::cerr, error.what());
    return kExitUsage;
  }

  // A control that refuses the mask ends the run with status 1 before any value is tried.
  std::unique_ptr<box::Instance> instance;
  try {
    instance = std::make_unique<box::Instance>(*locale);
    instance->control().Mask(mask);
  } catch (const Error& error) {
    printError(std::cerr, error);
    return kExitFailed;
  }
  maskVorn& control = instance->control();
  // Read after each write, so each column holds the display that write left behind.
  const auto shown = [&] { return instance->activeBox().text(); };

  // A failed write makes the status 1, but the remaining values are still tried and printed.
  int status = kExitOk;
  // What the box shows after one write, or the error that refused it.
  const auto outcome = [&](const std::function<void()>& write) {
    try {
      write();
      return jsonString(shown());
    } catch (const Error& error) {
      status = kExitFailed;
      return "{\"error\":" + jsonError(error) + "}";
    }
  };
  for (size_t i = 0; i < values.size(); ++i) {
    // The value is echoed as it was given on the command line, not in its UTF-16 form.
    const std::string value = jsonString(std::string_view(options.Values[i]));
    // Both writes go to the same control, Text first and then SetText.
    const std::string asText = outcome([&] { control.Text(values[i]); });
    const std::string asSetText = outcome([&] { control.SetText(values[i]); });
    std::cout << "{\"value\":" << value << ",\"Text\":" << asText << ",\"SetText\":" << asSetText
              << "}\n";
  }
  // Flushed so that every line is out before the status is returned.
  std::cout.flush();
  return status;
}

}  // namespace

void addFormatCommand(CLI::App& app, int& exitCode) {
  CLI::App* format = app.add_subcommand(
      "format", "Show the display of values written as Text and through SetText under a mask");
  // Shared with the callback, so the options outlive this function until parsing has filled them.
  auto options = std::make_shared<FormatOptions>();
  format->add_option("--mask", options->Mask, "the mask (may be empty)")->required();
  addLocaleOptions(*format, options->Locale);
  // Required, so at least one value is given; --mask only has to be present and may be empty.
  format->add_option("VALUE", options->Values, "the values to show")->required();
  format->footer(std::string(kFormatHelp));
  // Runs only when this subcommand was chosen, after parsing has finished.
  format->callback([options, &exitCode] { exitCode = runFormat(*options); });
}

}  // namespace mkvorn::tools

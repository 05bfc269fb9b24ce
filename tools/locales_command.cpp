// `mkvorn locales`: the names that --locale takes, one a line, so that a user who mistyped one
// can find the right spelling.
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#ifdef MKVORN_TOOL_ICU
#  include "mkvorn/hosts/icu/icu_locale.h"
#endif

namespace mkvorn::tools {

namespace {

constexpr std::string_view kLocalesHelp =
    R"(Prints the locale names that --locale takes, one a line: a language ("de") or a language
in a region ("de_AT"). C and POSIX are the neutral locale ("." for decimals, "," for thousands).
Exit status: 0; 2 for a malformed command line or a build without ICU locales.)";

}  // namespace

void addLocalesCommand(CLI::App& app, int& exitCode) {
  CLI::App* locales = app.add_subcommand("locales", "List the locale names that --locale takes");
  locales->footer(std::string(kLocalesHelp));
  locales->callback([&exitCode] {
#ifdef MKVORN_TOOL_ICU
    std::cout << "C\nPOSIX\n";
    for (const std::string& name : icu::IcuLocale::knownNames()) {
      std::cout << name << '\n';
    }
    exitCode = kExitOk;
#else
    printUsageError(std::cerr, "this build has no named locales; use --decimal and --thousands");
    exitCode = kExitUsage;
#endif
  });
}

}  // namespace mkvorn::tools

// The mkvorn tool: drives the masked edit control from the command line.
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

// A word or an option where the command should be is named (a word with the commands there are)
// rather than reported as a missing command.
std::optional<std::string> unknownCommand(CLI::App& app) {
  const std::vector<std::string> left = app.remaining();
  if (!app.get_subcommands().empty() || left.empty()) {
    return std::nullopt;
  }
  if (left.front().starts_with('-')) {
    return "unknown option \"" + left.front() + "\"";
  }
  std::string commands;
  for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    commands += (commands.empty() ? "" : ", ") + command->get_name();
  }
  return "unknown command \"" + left.front() + "\" (the commands are " + commands + ")";
}

// Help wrapped to the terminal: no line of it reaches the last column of an 80-column terminal,
// or of a narrower one.
class WrappingFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    return mkvorn::tools::wrapHelp(CLI::Formatter::make_help(app, std::move(name), mode),
                                   mkvorn::tools::helpWidth());
  }
};

// The tool itself; main adds only the last resort.
int run(int argc, char** argv) {
  using namespace mkvorn::tools;
  CLI::App app{"Drive and inspect the masked edit control maskVorn.", "mkvorn"};
  app.require_subcommand(1);
  // Set before the commands are added, which take the formatter of the application.
  app.formatter(std::make_shared<WrappingFormatter>());
  int exitCode = kExitOk;
  addPlayCommand(app, exitCode);
  addFormatCommand(app, exitCode);
  addLocalesCommand(app, exitCode);
#ifdef MKVORN_TOOL_FORM
  addFormCommand(app, exitCode);
#endif
  addTypelibCommand(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help goes to stdout with status 0; every other parse failure is a malformed command line.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return app.exit(error, std::cout, std::cerr);
    }
    printUsageError(std::cerr, unknownCommand(app).value_or(error.what()));
    std::cerr << "Run with --help for more information.\n";
    return kExitUsage;
  } catch (const std::exception& error) {
    printUsageError(std::cerr, std::string("internal error: ") + error.what());
    return kExitFailed;
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (...) {
    // Not even the report of an internal error could be written.
    return mkvorn::tools::kExitFailed;
  }
}

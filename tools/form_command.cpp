// `mkvorn form`: a form file opened in the terminal, one field per control, to type into, move
// between and save back.
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/terminal/form_screen.h"
#include "mkvorn/hosts/terminal/form_session.h"
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace mkvorn::tools {

namespace {

struct FormOptions {
  LocaleOptions Locale;
  std::string File;
};

constexpr std::string_view kFormHelp =
    R"help(Each control of the form is a field beside its caption. Keys:
  Tab, Shift+Tab, Down, Up, Enter   next / previous field (the mouse works too)
  Left, Right, Home, End            move the caret
  Shift+Left/Right/Home/End         select
  Ctrl+A                            select all
  Backspace, Delete                 delete
  Ctrl+C, Ctrl+X, Ctrl+V            copy, cut, paste (a paste from the terminal works too)
  Ctrl+Z, Ctrl+Y                    undo, redo (the field's last 100 changes)
  F2                                save the form back into FILE (asks first, saying what would be written where, when another program changed, moved or replaced it since, or it is read-only or has other hard links; password fields are saved empty)
  Esc                               quit (asks first when there are unsaved changes)
The status line shows the focused field's Text and GetText; a field with a password character shows "(hidden)" instead. Amounts are shown with the separators of the chosen locale, whatever separators FILE records.

A paste from the terminal whose end never arrives is taken as ended after half a second without input. Where there is no file of the example's name, FILE named so opens a copy of the example made there.

Exit status: 0 after quitting; 1 when FILE cannot be loaded or there is no terminal (standard input or output is not one: `mkvorn play` drives a control from a script instead); 2 for a malformed command line, an empty FILE among them. A run ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT restores the terminal and then ends by the same signal.)help";

// Asked for the example's own name where there is no such file, the user gets a copy of the
// example there to try the form on: the example itself is never edited. False when the copy
// cannot be made (said on stderr).
bool copyExampleWhenAsked(const std::filesystem::path& path) {
  const std::filesystem::path example = terminal::exampleFormPath();
  std::error_code error;
  if (path != example.filename() || std::filesystem::symlink_status(path, error).type() !=
                                        std::filesystem::file_type::not_found) {
    return true;
  }
  if (!std::filesystem::copy_file(example, path, error)) {
    printUsageError(std::cerr, "cannot copy the example form " + example.string() + " to " +
                                   path.string() + ": " + error.message());
    return false;
  }
  printUsageError(std::cerr, "opening a copy of the example form in " +
                                 std::filesystem::absolute(path, error).string());
  return true;
}

int runForm(const FormOptions& options) {
  std::unique_ptr<host::Locale> locale;
  try {
    locale = makeLocale(options.Locale);
  } catch (const UsageError& error) {
    printUsageError(std::cerr, error.what());
    return kExitUsage;
  }

  if (options.File.empty()) {
    printUsageError(std::cerr, "FILE must not be empty: name the form file to open");
    return kExitUsage;
  }
  const std::filesystem::path path(options.File);
  if (!copyExampleWhenAsked(path)) {
    return kExitFailed;
  }

  // The form is loaded before the terminal is touched, so that a file that cannot be loaded
  // leaves the terminal exactly as it was and its message stays on the screen.
  std::unique_ptr<terminal::FormSession> session;
  try {
    terminal::FormSessionOptions sessionOptions;
    sessionOptions.LocaleName = options.Locale.Name.value_or("");
    session = std::make_unique<terminal::FormSession>(path, *locale, sessionOptions);
  } catch (const json::FormFileError& error) {
    printUsageError(std::cerr, error.what());
    return kExitFailed;
  }
  // Written before the terminal is taken over, they are still there when it is handed back.
  for (const std::string& warning : session->warnings()) {
    printUsageError(std::cerr, "warning: " + warning);
  }

  if (!terminal::haveTerminal()) {
    printUsageError(std::cerr,
                    "form needs an interactive terminal, and standard input or output is not "
                    "one.");
    std::cerr << "To drive a control from a script, use `mkvorn play` (see mkvorn play --help).\n";
    return kExitFailed;
  }

  int endingSignal = 0;
  try {
    endingSignal = terminal::runFormScreen(*session);
  } catch (const std::runtime_error& error) {
    printUsageError(std::cerr, error.what());
    return kExitFailed;
  }
  if (endingSignal != 0) {
    // The terminal is back to normal; now end the way the signal asked, so that a calling shell
    // sees it.
    std::signal(endingSignal, SIG_DFL);
    std::raise(endingSignal);
    return 128 + endingSignal;
  }
  return kExitOk;
}

}  // namespace

void addFormCommand(CLI::App& app, int& exitCode) {
  CLI::App* form = app.add_subcommand(
      "form", "Open a form file in the terminal and type into its controls (interactive)");
  auto options = std::make_shared<FormOptions>();
  addLocaleOptions(*form, options->Locale);
  const std::string example = terminal::exampleFormPath().filename().string();
  form->add_option("FILE", options->File,
                   "the form file; " + example + " where there is no such file opens a copy of " +
                       "the examples' order form there")
      ->required();
  form->footer(std::string(kFormHelp));
  form->callback([options, &exitCode] { exitCode = runForm(*options); });
}

}  // namespace mkvorn::tools

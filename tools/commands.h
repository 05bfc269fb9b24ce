// The subcommands of the mkvorn tool. Each adds itself to the application and, when chosen,
// stores its exit status in `exitCode`.
#pragma once

namespace CLI {
class App;
}

namespace mkvorn::tools {

/// `mkvorn play`: drives one control on the reference host from a script of actions.
void addPlayCommand(CLI::App& app, int& exitCode);
/// `mkvorn format`: shows what a mask makes of values written as Text and through SetText.
void addFormatCommand(CLI::App& app, int& exitCode);
/// `mkvorn form`: the interactive form in the terminal (only with the terminal host).
void addFormCommand(CLI::App& app, int& exitCode);
/// `mkvorn locales`: the locale names that --locale takes.
void addLocalesCommand(CLI::App& app, int& exitCode);
/// `mkvorn typelib`: the control's type information; without the automation host it says that
/// this build has none and fails.
void addTypelibCommand(CLI::App& app, int& exitCode);

}  // namespace mkvorn::tools

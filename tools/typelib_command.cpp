// `mkvorn typelib`: the type information of the control library as a designer reads it, in a
// readable interface-definition form or as JSON.
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/type_info.h"
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

namespace mkvorn::tools {

namespace {

constexpr std::string_view kTypelibHelp =
    R"(Prints the library mkVorn with its version, the class maskVorn, the default interface
_maskVorn and the event interface __maskVorn: every member with its dispatch identifier, kind,
type, parameters and design-time attributes. Exit status: 0, 2 for a malformed command line.)";

}  // namespace

void addTypelibCommand(CLI::App& app, int& exitCode) {
  CLI::App* typelib = app.add_subcommand("typelib", "Print the control's type information");
  typelib->footer(std::string(kTypelibHelp));
  auto json = std::make_shared<bool>(false);
  typelib->add_flag("--json", *json, "Print JSON instead of interface-definition text");
  typelib->callback([json, &exitCode] {
    const automation::Ref<MkvTypeLib> lib(automation::newTypeLib());
    std::cout << (*json ? automation::typeLibraryJson(lib.get())
                        : automation::typeLibraryText(lib.get()));
    exitCode = kExitOk;
  });
}

}  // namespace mkvorn::tools

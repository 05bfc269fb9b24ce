// `mkvorn typelib`: the type information of the control library as a designer reads it, in a
// readable interface-definition form or as JSON. A build without the automation host has no type
// information, and the command says so.
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#ifdef MKVORN_TOOL_TYPELIB
#  include "mkvorn/hosts/automation/object.h"
#  include "mkvorn/hosts/automation/type_info.h"
#  include "tools/type_library_text.h"
#endif

namespace mkvorn::tools {

namespace {

constexpr std::string_view kTypelibHelp =
    R"(Prints the library mkVorn with its version, the class maskVorn, the default interface
_maskVorn and the event interface __maskVorn: every member with its dispatch identifier, kind,
type, parameters and design-time attributes. Exit status: 0, 1 when this mkvorn was built without
automation, 2 for a malformed command line.)";

// Writes the type information to standard output; false when this build has none.
bool printTypeLibrary(bool json) {
#ifdef MKVORN_TOOL_TYPELIB
  const automation::Ref<MkvTypeLib> lib(automation::newTypeLib());
  std::cout << (json ? typeLibraryJson(lib.get()) : typeLibraryText(lib.get()));
  return true;
#else
  static_cast<void>(json);
  printUsageError(std::cerr,
                  "this mkvorn was built without automation (MKVORN_WITH_AUTOMATION=OFF), so it "
                  "has no control library and no type information to print");
  return false;
#endif
}

}  // namespace

void addTypelibCommand(CLI::App& app, int& exitCode) {
  CLI::App* typelib = app.add_subcommand("typelib", "Print the control's type information");
  typelib->footer(std::string(kTypelibHelp));
  auto json = std::make_shared<bool>(false);
  typelib->add_flag("--json", *json, "Print JSON instead of interface-definition text");
  typelib->callback(
      [json, &exitCode] { exitCode = printTypeLibrary(*json) ? kExitOk : kExitFailed; });
}

}  // namespace mkvorn::tools

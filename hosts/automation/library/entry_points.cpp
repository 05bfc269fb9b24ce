// The control library mkVorn: the four entry points through which a container registers it,
// creates its class and asks whether it may unload it. Each hands over to the runtime.
#include "mkvorn/hosts/automation/interface_info.h"
#include "mkvorn/hosts/automation/runtime.h"
#include "mkvorn/hosts/automation/server.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <dlfcn.h>

#define MKVORN_ENTRY_POINT extern "C" __attribute__((visibility("default")))

static_assert(std::string_view(MKVORN_LIBRARY_VERSION) == mkvorn::automation::kVersion,
              "the library's file version is the control's version");

// The file version as an ELF note (owner "mkvorn", type 1), which `readelf -n` shows and a
// loader can read from the mapped library.
asm(".pushsection .note.mkvorn.version, \"a\", @note\n"
    ".balign 4\n"
    ".long 2f - 1f\n"
    ".long 4f - 3f\n"
    ".long 1\n"
    "1: .asciz \"mkvorn\"\n"
    "2: .balign 4\n"
    "3: .asciz \"" MKVORN_LIBRARY_VERSION
    "\"\n"
    "4: .balign 4\n"
    ".popsection\n");

namespace {

// Any object of this library tells the loader which file it came from.
const char kAnchor = 0;

// The library's own path and the toolbox bitmap shipped with it.
mkvorn::automation::LibraryFiles ownFiles() {
  Dl_info info{};
  if (dladdr(&kAnchor, &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  std::array<char, PATH_MAX> resolved{};
  const std::filesystem::path library =
      realpath(info.dli_fname, resolved.data()) != nullptr ? resolved.data() : info.dli_fname;
  // Beside the library in the build tree; installed, in the data directory.
  const std::filesystem::path beside =
      library.parent_path() / mkvorn::automation::kToolboxBitmapFile;
  std::error_code error;
  if (std::filesystem::is_regular_file(beside, error)) {
    return {library.string(), beside.string()};
  }
  const std::filesystem::path installed =
      (library.parent_path() / MKVORN_LIBRARY_TO_DATA / mkvorn::automation::kToolboxBitmapFile)
          .lexically_normal();
  return {library.string(), installed.string()};
}

}  // namespace

MKVORN_ENTRY_POINT MkvStatus DllRegisterServer(void) {
  try {
    const mkvorn::automation::LibraryFiles files = ownFiles();
    if (files.LibraryPath.empty()) {
      return SELFREG_E_CLASS;
    }
    return mkvorn::automation::registerServer(files);
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

MKVORN_ENTRY_POINT MkvStatus DllUnregisterServer(void) {
  return mkvorn::automation::unregisterServer();
}

MKVORN_ENTRY_POINT MkvStatus DllGetClassObject(const MkvGuid* clsid, const MkvGuid* iid,
                                               void** object) {
  return mkvorn::automation::getClassObject(clsid, iid, object);
}

MKVORN_ENTRY_POINT MkvStatus DllCanUnloadNow(void) {
  return mkvorn::automation::canUnloadNow();
}

// The standard implementation behind the four entry points of a control library: the class
// object of maskVorn, the unload query, and registration into the runtime's registry.
#pragma once

#include "mkvorn/hosts/automation/runtime.h"

#include <string>
#include <string_view>

namespace mkvorn::automation {

/// The class object of `clsid` as interface `iid`: E_POINTER, CLASS_E_CLASSNOTAVAILABLE for a
/// class other than maskVorn, E_NOINTERFACE for an interface the class object lacks.
MkvStatus getClassObject(const MkvGuid* clsid, const MkvGuid* iid, void** object);

/// S_OK when no object of this runtime is alive and no server lock is held, else S_FALSE.
MkvStatus canUnloadNow();

/// The toolbox bitmap of maskVorn, shipped beside the library.
inline constexpr std::string_view kToolboxBitmapFile = "mask_vorn_toolbox.bmp";

/// Where the library that registers lives, and the toolbox bitmap shipped with it.
struct LibraryFiles {
  std::string LibraryPath;
  std::string BitmapPath;
};

/// Writes the class and type-library records of maskVorn into the registry named by the
/// environment; SELFREG_E_CLASS when it is not named, missing, not a directory or read-only, when
/// a key or value in the way is anything but a folder or a regular file of its own (a symbolic
/// link, a FIFO, a device, a file with another hard link), or when a write fails. Symbolic links
/// below the registry are never followed; on failure whatever this call wrote is taken back.
MkvStatus registerServer(const LibraryFiles& files);

/// Removes the records that registerServer writes; the keys they share with other libraries go
/// only when nothing else is left in them. S_OK when nothing is registered. SELFREG_E_CLASS, with
/// nothing removed, when the registry is not usable or when a key to be removed, or one on the
/// way to it, holds anything but folders and regular files.
MkvStatus unregisterServer();

}  // namespace mkvorn::automation

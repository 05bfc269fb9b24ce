// The runtime's registry: a directory of keys (folders) and values (files; "@" is a key's default
// value). Registration writes the records of maskVorn as one transaction, and unregistration
// removes exactly what registration owns. Both hold the registry directory's lock throughout, and
// reading a value holds it shared, so that no process ever sees or leaves another's half-done
// work.
#include "mkvorn/hosts/automation/interface_info.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/server.h"
#include "mkvorn/hosts/automation/values.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace mkvorn::automation {

namespace {

constexpr std::string_view kDefaultValueFile = "@";
// The largest value that is read or written; a larger one is refused rather than read whole.
constexpr size_t kMaxValueBytes = size_t{1024} * 1024;

std::string progId() {
  return std::string(kTypeLibraryName) + "." + std::string(kClassName);
}

std::string typeLibraryVersion() {
  return std::to_string(kTypeLibraryVersion[0]) + "." + std::to_string(kTypeLibraryVersion[1]);
}

std::string classKey() {
  return "CLSID/" + std::string(kClassGuid);
}
std::string typeLibKey() {
  return "TypeLib/" + std::string(kTypeLibraryGuid);
}
std::string interfaceKey(std::string_view guid) {
  return "Interface/" + std::string(guid);
}

// The keys that belong to maskVorn alone; unregistering removes each with all it holds.
std::vector<std::string> ownedKeys() {
  return {classKey(), progId(), typeLibKey(), interfaceKey(kDefaultInterfaceGuid),
          interfaceKey(kEventInterfaceGuid)};
}

// Keys that other libraries share; they go only when they are left empty.
std::vector<std::string> sharedKeys() {
  return {"CLSID", "TypeLib", "Interface"};
}

struct Record {
  std::string Key;
  std::string Name;  // empty for the key's default value
  std::string Value;
};

std::vector<Record> records(const LibraryFiles& files) {
  const std::string clsid(kClassGuid);
  const std::string libid(kTypeLibraryGuid);
  const std::string version = typeLibraryVersion();
  const std::string fileVersion(kVersion);
  const std::string lib = typeLibKey() + "/" + version;
  std::vector<Record> out = {
      {classKey(), "", std::string(kClassName)},
      {classKey() + "/ProgID", "", progId()},
      {classKey() + "/Library", "", files.LibraryPath},
      {classKey() + "/Library", "FileVersion", fileVersion},
      {classKey() + "/Control", "", ""},
      {classKey() + "/ToolboxBitmap", "", files.BitmapPath},
      {classKey() + "/TypeLib", "", libid},
      {classKey() + "/Version", "", version},
      {progId(), "", std::string(kClassName)},
      {progId() + "/CLSID", "", clsid},
      {lib, "", std::string(kTypeLibraryName)},
      {lib + "/Library", "", files.LibraryPath},
      {lib, "FileVersion", fileVersion},
  };
  for (const auto& [guid, name] : {std::pair{kDefaultInterfaceGuid, kDefaultInterfaceName},
                                   std::pair{kEventInterfaceGuid, kEventInterfaceName}}) {
    out.push_back({interfaceKey(guid), "", std::string(name)});
    out.push_back({interfaceKey(guid) + "/TypeLib", "", libid});
    out.push_back({interfaceKey(guid) + "/TypeLib", "Version", version});
  }
  return out;
}

// An open file descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : m_fd(fd) {}
  Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
  }
  bool valid() const { return m_fd >= 0; }
  int get() const { return m_fd; }
  /// Gives up the descriptor to a new owner.
  int release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd = -1;
};

// Every name below the registry directory is opened from the descriptor of the key that holds
// it, one name at a time and never through a symbolic link, so that nothing outside the registry
// can be reached, written or removed through it.
constexpr int kKeyFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A FIFO or a device must not block an open: only regular files are read or written anyway.
constexpr int kValueFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

enum class EntryKind { Missing, Key, Value, Other };

// What `name` in the key `keyFd` is, the name itself and not what a link points to. A regular
// file is a value; a symbolic link, a FIFO, a socket or a device is Other.
EntryKind kindOf(int keyFd, const std::string& name) {
  struct stat info {};
  if (::fstatat(keyFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
  }
  if (S_ISDIR(info.st_mode)) {
    return EntryKind::Key;
  }
  return S_ISREG(info.st_mode) ? EntryKind::Value : EntryKind::Other;
}

std::vector<std::string> pathParts(std::string_view key) {
  std::vector<std::string> parts;
  for (const fs::path& part : fs::path(key)) {
    parts.push_back(part.string());
  }
  return parts;
}

// The key at `parts` below `rootFd`; an invalid descriptor when some part is missing (`missing`
// set) or is anything other than a plain directory.
Fd openKey(int rootFd, const std::vector<std::string>& parts, bool& missing) {
  missing = false;
  Fd key(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
  for (const std::string& part : parts) {
    if (!key.valid()) {
      return key;
    }
    const int next = ::openat(key.get(), part.c_str(), kKeyFlags);
    missing = next < 0 && errno == ENOENT;
    key = Fd(next);
  }
  return key;
}

// The registry directory named by the environment, when it exists and may be written. A
// directory without any write permission counts as read-only even for a privileged user.
Fd openWritableRegistry() {
  const char* named = mkvRegistryPath();
  if (named == nullptr) {
    return {};
  }
  Fd root(::open(named, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (!root.valid() || ::fstat(root.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return {};
  }
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(named, W_OK) != 0) {
    return {};
  }
  return root;
}

// Takes the registry's lock on the open directory `rootFd`: exclusive to change the registry,
// shared to read it. The lock goes with the last descriptor of that opening. False when the
// system refuses it.
bool lockRegistry(int rootFd, int mode) {
  while (::flock(rootFd, mode) != 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// A key path that stays inside the registry: relative, without "." or ".." parts.
bool isKeyPath(std::string_view key) {
  if (key.empty() || key.front() == '/') {
    return false;
  }
  const fs::path path(key);
  return std::none_of(path.begin(), path.end(), [](const fs::path& part) {
    return part == "." || part == ".." || part.empty();
  });
}

// The content of a value; std::nullopt when it cannot be read or is larger than kMaxValueBytes.
std::optional<std::string> readAll(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) > kMaxValueBytes) {
    return std::nullopt;
  }
  std::string text;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) {
      return text;
    }
    if (n < 0 && errno != EINTR) {
      return std::nullopt;
    }
    if (n > 0) {
      text.append(buffer.data(), static_cast<size_t>(n));
      if (text.size() > kMaxValueBytes) {
        return std::nullopt;
      }
    }
  }
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno != EINTR) {
      return false;
    }
    if (n > 0) {
      text.remove_prefix(static_cast<size_t>(n));
    }
  }
  return true;
}

// The value file `name` of `keyFd`, opened only when it is a regular file; to be written, it must
// also have no other name, so that no write reaches a file outside the registry through a hard
// link.
Fd openValue(int keyFd, const std::string& name, int access) {
  if (kindOf(keyFd, name) != EntryKind::Value) {
    return {};
  }
  Fd value(::openat(keyFd, name.c_str(), access | kValueFlags));
  struct stat info {};
  if (!value.valid() || ::fstat(value.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      (access != O_RDONLY && info.st_nlink != 1)) {
    return {};
  }
  return value;
}

// Gives a value back the content it had before registration rewrote it.
bool replaceContent(int keyFd, const std::string& name, std::string_view text) {
  const Fd value = openValue(keyFd, name, O_WRONLY);
  return value.valid() && ::ftruncate(value.get(), 0) == 0 && writeAll(value.get(), text);
}

// The writes of one registration, taken back in reverse order when one of them fails.
class Transaction {
 public:
  explicit Transaction(Fd root) : m_root(std::move(root)) {}
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction(Transaction&&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction() {
    if (!m_committed) {
      rollBack();
    }
  }

  bool write(const Record& r) {
    if (r.Value.size() > kMaxValueBytes) {
      return false;
    }
    const Fd key = makeKey(r.Key);
    if (!key.valid()) {
      return false;
    }
    const std::string name = r.Name.empty() ? std::string(kDefaultValueFile) : r.Name;
    switch (kindOf(key.get(), name)) {
      case EntryKind::Missing: {
        const Fd value(::openat(key.get(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!value.valid()) {
          return false;
        }
        m_journal.push_back({duplicate(key), name, Change::CreatedValue, {}});
        return writeAll(value.get(), r.Value);
      }
      case EntryKind::Value: {
        const Fd value = openValue(key.get(), name, O_RDWR);
        std::optional<std::string> previous;
        if (value.valid()) {
          previous = readAll(value.get());
        }
        if (!previous) {
          return false;
        }
        m_journal.push_back({duplicate(key), name, Change::RewroteValue, std::move(*previous)});
        return ::ftruncate(value.get(), 0) == 0 && ::lseek(value.get(), 0, SEEK_SET) == 0 &&
               writeAll(value.get(), r.Value);
      }
      case EntryKind::Key:
      case EntryKind::Other:
        break;
    }
    return false;
  }

  void commit() { m_committed = true; }

 private:
  enum class Change { CreatedKey, CreatedValue, RewroteValue };
  struct Entry {
    Fd Parent;
    std::string Name;
    Change What;
    std::string Previous;
  };

  static Fd duplicate(const Fd& fd) { return Fd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0)); }

  // Opens `key`, making the parts that are missing; an invalid descriptor when a part is there
  // but is not a plain directory.
  Fd makeKey(const std::string& key) {
    Fd current = duplicate(m_root);
    for (const std::string& part : pathParts(key)) {
      if (!current.valid()) {
        return current;
      }
      Fd next(::openat(current.get(), part.c_str(), kKeyFlags));
      if (!next.valid() && errno == ENOENT) {
        // A key that is there by now (made by a program that ignores the lock) is used as it is.
        if (::mkdirat(current.get(), part.c_str(), 0777) == 0) {
          m_journal.push_back({duplicate(current), part, Change::CreatedKey, {}});
        } else if (errno != EEXIST) {
          return {};
        }
        next = Fd(::openat(current.get(), part.c_str(), kKeyFlags));
      }
      current = std::move(next);
    }
    return current;
  }

  void rollBack() noexcept {
    // Latest first: a value goes before the key that holds it.
    for (size_t i = m_journal.size(); i > 0; --i) {
      const Entry& entry = m_journal[i - 1];
      switch (entry.What) {
        case Change::CreatedKey:
          ::unlinkat(entry.Parent.get(), entry.Name.c_str(), AT_REMOVEDIR);
          break;
        case Change::CreatedValue:
          ::unlinkat(entry.Parent.get(), entry.Name.c_str(), 0);
          break;
        case Change::RewroteValue:
          replaceContent(entry.Parent.get(), entry.Name, entry.Previous);
          break;
      }
    }
  }

  Fd m_root;
  std::vector<Entry> m_journal;
  bool m_committed = false;
};

// The names in the key `keyFd`; std::nullopt when it cannot be listed.
std::optional<std::vector<std::string>> namesIn(int keyFd) {
  Fd listed(::openat(keyFd, ".", kKeyFlags));
  DIR* dir = listed.valid() ? ::fdopendir(listed.get()) : nullptr;
  if (dir == nullptr) {
    return std::nullopt;
  }
  listed.release();  // the directory stream owns the descriptor now
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
  ::closedir(dir);
  return names;
}

// True when everything in the key `keyFd`, down to the bottom, is a plain key or value.
bool holdsOnlyKeysAndValues(int keyFd) {
  const std::optional<std::vector<std::string>> names = namesIn(keyFd);
  if (!names) {
    return false;
  }
  return std::ranges::all_of(*names, [keyFd](const std::string& name) {
    const EntryKind kind = kindOf(keyFd, name);
    if (kind == EntryKind::Value) {
      return true;
    }
    const Fd inner = kind == EntryKind::Key ? Fd(::openat(keyFd, name.c_str(), kKeyFlags)) : Fd();
    return inner.valid() && holdsOnlyKeysAndValues(inner.get());
  });
}

// Removes the key `name` of `parentFd` with everything in it; only keys and values are removed.
bool removeKey(int parentFd, const std::string& name) {
  const Fd key(::openat(parentFd, name.c_str(), kKeyFlags));
  const std::optional<std::vector<std::string>> names =
      key.valid() ? namesIn(key.get()) : std::nullopt;
  if (!names) {
    return false;
  }
  for (const std::string& inner : *names) {
    const EntryKind kind = kindOf(key.get(), inner);
    const bool removed = kind == EntryKind::Key     ? removeKey(key.get(), inner)
                         : kind == EntryKind::Value ? ::unlinkat(key.get(), inner.c_str(), 0) == 0
                                                    : kind == EntryKind::Missing;
    if (!removed) {
      return false;
    }
  }
  return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

// Where one of the keys that unregistration removes stands: its parent key, open, and its name.
struct OwnedKey {
  Fd Parent;
  std::string Name;
};

}  // namespace

MkvStatus registerServer(const LibraryFiles& files) {
  try {
    Fd root = openWritableRegistry();
    if (!root.valid() || !lockRegistry(root.get(), LOCK_EX)) {
      return SELFREG_E_CLASS;
    }
    // The transaction keeps the locked descriptor until it has committed or rolled back.
    Transaction transaction(std::move(root));
    for (const Record& r : records(files)) {
      if (!transaction.write(r)) {
        return SELFREG_E_CLASS;
      }
    }
    transaction.commit();
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

MkvStatus unregisterServer() {
  try {
    const Fd root = openWritableRegistry();
    if (!root.valid() || !lockRegistry(root.get(), LOCK_EX)) {
      return SELFREG_E_CLASS;
    }
    // Everything is looked at before anything goes, so that a refusal leaves the registry as it
    // was. A key that is not there has nothing to remove.
    std::vector<OwnedKey> owned;
    for (const std::string& key : ownedKeys()) {
      std::vector<std::string> parts = pathParts(key);
      std::string name = std::move(parts.back());
      parts.pop_back();
      bool missing = false;
      Fd parent = openKey(root.get(), parts, missing);
      if (!parent.valid()) {
        if (missing) {
          continue;
        }
        return SELFREG_E_CLASS;
      }
      switch (kindOf(parent.get(), name)) {
        case EntryKind::Missing:
          continue;
        case EntryKind::Key: {
          const Fd inner(::openat(parent.get(), name.c_str(), kKeyFlags));
          if (!inner.valid() || !holdsOnlyKeysAndValues(inner.get())) {
            return SELFREG_E_CLASS;
          }
          break;
        }
        case EntryKind::Value:
        case EntryKind::Other:
          return SELFREG_E_CLASS;
      }
      owned.push_back({std::move(parent), std::move(name)});
    }
    for (const std::string& key : sharedKeys()) {
      const EntryKind kind = kindOf(root.get(), key);
      if (kind != EntryKind::Missing && kind != EntryKind::Key) {
        return SELFREG_E_CLASS;
      }
    }

    bool ok = true;
    for (const OwnedKey& key : owned) {
      ok = removeKey(key.Parent.get(), key.Name) && ok;
    }
    for (const std::string& key : sharedKeys()) {
      // Only an empty key can be removed; one that still holds other libraries' records stays.
      if (::unlinkat(root.get(), key.c_str(), AT_REMOVEDIR) != 0) {
        ok = ok && (errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST);
      }
    }
    return ok ? S_OK : SELFREG_E_CLASS;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

}  // namespace mkvorn::automation

using namespace mkvorn::automation;

extern "C" {

const char* mkvRegistryPath(void) {
  const char* path = std::getenv(MKV_REGISTRY_VARIABLE);
  return path != nullptr && *path != '\0' ? path : nullptr;
}

MkvStatus mkvRegistryGetValue(const char* key, const char* name, char** value) {
  if (key == nullptr || value == nullptr) {
    return E_POINTER;
  }
  *value = nullptr;
  const char* root = mkvRegistryPath();
  if (root == nullptr) {
    return REGDB_E_READREGDB;
  }
  const std::string valueName = name == nullptr || *name == '\0' ? "@" : name;
  if (!isKeyPath(key) || !isKeyPath(valueName)) {
    return E_INVALIDARG;
  }
  try {
    const Fd rootFd(::open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid() || !lockRegistry(rootFd.get(), LOCK_SH)) {
      return REGDB_E_READREGDB;
    }
    std::vector<std::string> parts = pathParts(key);
    for (std::string& part : pathParts(valueName)) {
      parts.push_back(std::move(part));
    }
    const std::string file = std::move(parts.back());
    parts.pop_back();
    bool missing = false;
    const Fd keyFd = openKey(rootFd.get(), parts, missing);
    if (!keyFd.valid()) {
      return missing ? S_FALSE : REGDB_E_READREGDB;
    }
    // A link, FIFO or device where a value should be is no value of this registry.
    if (kindOf(keyFd.get(), file) == EntryKind::Missing) {
      return S_FALSE;
    }
    const Fd valueFd = openValue(keyFd.get(), file, O_RDONLY);
    const std::optional<std::string> text = valueFd.valid() ? readAll(valueFd.get()) : std::nullopt;
    if (!text) {
      return REGDB_E_READREGDB;
    }
    *value = newCString(*text);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

MkvStatus mkvRegistryClassOfProgId(const char* progIdText, MkvGuid* clsid) {
  if (progIdText == nullptr || clsid == nullptr) {
    return E_POINTER;
  }
  char* value = nullptr;
  const MkvStatus status =
      mkvRegistryGetValue((std::string(progIdText) + "/CLSID").c_str(), nullptr, &value);
  if (status != S_OK) {
    return MKV_FAILED(status) && status != E_INVALIDARG ? status : REGDB_E_CLASSNOTREG;
  }
  const MkvStatus parsed = mkvGuidFromString(value, clsid);
  mkvFree(value);
  return MKV_SUCCEEDED(parsed) ? S_OK : REGDB_E_CLASSNOTREG;
}

MkvStatus mkvRegistryLibraryOfClass(const MkvGuid* clsid, char** libraryPath) {
  if (clsid == nullptr || libraryPath == nullptr) {
    return E_POINTER;
  }
  *libraryPath = nullptr;
  const std::string key = "CLSID/" + guidText(*clsid) + "/Library";
  const MkvStatus status = mkvRegistryGetValue(key.c_str(), nullptr, libraryPath);
  if (status == S_FALSE) {
    return REGDB_E_CLASSNOTREG;
  }
  return status;
}

}  // extern "C"

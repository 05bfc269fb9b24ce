// The runtime's registry: a directory of keys (folders) and values (files; "@" is a key's default
// value). Registration writes the records of maskVorn as one transaction, and unregistration
// removes exactly what registration owns.
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/server.h"
#include "mkvorn/hosts/automation/values.h"
#include "mkvorn/shell/interface_info.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace mkvorn::automation {

namespace {

constexpr std::string_view kDefaultValueFile = "@";

std::string progId() {
  return std::string(shell::kTypeLibraryName) + "." + std::string(shell::kClassName);
}

std::string typeLibraryVersion() {
  return std::to_string(shell::kTypeLibraryVersion[0]) + "." +
         std::to_string(shell::kTypeLibraryVersion[1]);
}

std::string classKey() {
  return "CLSID/" + std::string(shell::kClassGuid);
}
std::string typeLibKey() {
  return "TypeLib/" + std::string(shell::kTypeLibraryGuid);
}
std::string interfaceKey(std::string_view guid) {
  return "Interface/" + std::string(guid);
}

// The keys that belong to maskVorn alone; unregistering removes each with all it holds.
std::vector<std::string> ownedKeys() {
  return {classKey(), progId(), typeLibKey(), interfaceKey(shell::kDefaultInterfaceGuid),
          interfaceKey(shell::kEventInterfaceGuid)};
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
  const std::string clsid(shell::kClassGuid);
  const std::string libid(shell::kTypeLibraryGuid);
  const std::string version = typeLibraryVersion();
  const std::string fileVersion(shell::kVersion);
  const std::string lib = typeLibKey() + "/" + version;
  std::vector<Record> out = {
      {classKey(), "", std::string(shell::kClassName)},
      {classKey() + "/ProgID", "", progId()},
      {classKey() + "/Library", "", files.LibraryPath},
      {classKey() + "/Library", "FileVersion", fileVersion},
      {classKey() + "/Control", "", ""},
      {classKey() + "/ToolboxBitmap", "", files.BitmapPath},
      {classKey() + "/TypeLib", "", libid},
      {classKey() + "/Version", "", version},
      {progId(), "", std::string(shell::kClassName)},
      {progId() + "/CLSID", "", clsid},
      {lib, "", std::string(shell::kTypeLibraryName)},
      {lib + "/Library", "", files.LibraryPath},
      {lib, "FileVersion", fileVersion},
  };
  for (const auto& [guid, name] :
       {std::pair{shell::kDefaultInterfaceGuid, shell::kDefaultInterfaceName},
        std::pair{shell::kEventInterfaceGuid, shell::kEventInterfaceName}}) {
    out.push_back({interfaceKey(guid), "", std::string(name)});
    out.push_back({interfaceKey(guid) + "/TypeLib", "", libid});
    out.push_back({interfaceKey(guid) + "/TypeLib", "Version", version});
  }
  return out;
}

// The registry directory named by the environment, when it exists and may be written. A
// directory without any write permission counts as read-only even for a privileged user.
std::optional<fs::path> writableRegistry() {
  const char* named = mkvRegistryPath();
  if (named == nullptr) {
    return std::nullopt;
  }
  struct stat info {};
  if (::stat(named, &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::nullopt;
  }
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(named, W_OK) != 0) {
    return std::nullopt;
  }
  return fs::path(named);
}

// A key path that stays inside the registry: relative, without "." or ".." parts.
bool isKeyPath(std::string_view key) {
  if (key.empty() || key.front() == '/') {
    return false;
  }
  for (const fs::path& part : fs::path(key)) {
    if (part == "." || part == ".." || part.empty()) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The writes of one registration, taken back in reverse order when one of them fails.
class Transaction {
 public:
  explicit Transaction(fs::path root) : m_root(std::move(root)) {}
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    if (!m_committed) {
      rollBack();
    }
  }

  bool write(const Record& r) {
    if (!makeKey(r.Key)) {
      return false;
    }
    const fs::path file =
        m_root / r.Key / (r.Name.empty() ? std::string(kDefaultValueFile) : r.Name);
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    if (ec) {
      return false;
    }
    std::optional<std::string> previous;
    if (existed) {
      previous = readFile(file);
      if (!previous) {
        return false;
      }
    }
    m_journal.push_back({file, false, previous});
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << r.Value;
    out.close();
    return static_cast<bool>(out);
  }

  void commit() { m_committed = true; }

 private:
  struct Entry {
    fs::path Path;
    bool CreatedKey;
    std::optional<std::string> Previous;
  };

  bool makeKey(const std::string& key) {
    fs::path path = m_root;
    for (const fs::path& part : fs::path(key)) {
      path /= part;
      std::error_code ec;
      if (fs::is_directory(path, ec)) {
        continue;
      }
      if (!fs::create_directory(path, ec) || ec) {
        return false;
      }
      m_journal.push_back({path, true, std::nullopt});
    }
    return true;
  }

  void rollBack() noexcept {
    for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
      std::error_code ec;
      if (it->CreatedKey || !it->Previous) {
        fs::remove(it->Path, ec);
      } else {
        std::ofstream out(it->Path, std::ios::binary | std::ios::trunc);
        out << *it->Previous;
      }
    }
  }

  fs::path m_root;
  std::vector<Entry> m_journal;
  bool m_committed = false;
};

}  // namespace

MkvStatus registerServer(const LibraryFiles& files) {
  try {
    const std::optional<fs::path> root = writableRegistry();
    if (!root) {
      return SELFREG_E_CLASS;
    }
    Transaction transaction(*root);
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
    const std::optional<fs::path> root = writableRegistry();
    if (!root) {
      return SELFREG_E_CLASS;
    }
    bool ok = true;
    for (const std::string& key : ownedKeys()) {
      std::error_code ec;
      fs::remove_all(*root / key, ec);
      ok = ok && !ec;
    }
    for (const std::string& key : sharedKeys()) {
      std::error_code ec;
      const fs::path path = *root / key;
      if (fs::is_directory(path, ec) && fs::is_empty(path, ec)) {
        fs::remove(path, ec);
      }
      ok = ok && !ec;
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
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
      return REGDB_E_READREGDB;
    }
    const std::optional<std::string> text = readFile(fs::path(root) / key / valueName);
    if (!text) {
      return S_FALSE;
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

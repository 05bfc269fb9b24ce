// Registration into the runtime's registry: the records written, other libraries' records left
// alone, and a registry that cannot be written refused with nothing left half-written.
#include "mkvorn/hosts/automation/runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "container_support.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mkvorn::automation_test {
namespace {

std::string valueOf(const std::string& key, const char* name = nullptr) {
  char* value = nullptr;
  if (mkvRegistryGetValue(key.c_str(), name, &value) != S_OK) {
    return "<none>";
  }
  std::string out = value;
  mkvFree(value);
  return out;
}

TEST(RegistryTest, WritesItsRecordsAndRemovesExactlyThem) {
  TempRegistry registry;
  registry.put("CLSID/{00000000-0000-0000-0000-000000000001}", "another class");
  registry.put("Interface/{00000000-0000-0000-0000-000000000002}", "another interface");
  registry.put("TypeLib/{00000000-0000-0000-0000-000000000003}/1.0", "another library");
  const auto before = registry.snapshot();
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());

  ASSERT_EQ(library.Register(), S_OK);
  ASSERT_EQ(library.Register(), S_OK) << "registering again replaces the records";
  const std::string clsid = "CLSID/{BDD65BD8-A8B0-4DE2-9A81-DD907FF4ED3E}";
  const std::string libid = "TypeLib/{AAC77887-8140-498F-AA36-AE45DA4757BC}";
  EXPECT_EQ(valueOf(clsid), "maskVorn");
  EXPECT_EQ(valueOf(clsid + "/ProgID"), "mkVorn.maskVorn");
  EXPECT_EQ(valueOf(clsid + "/Library", "FileVersion"), "1.0.0.3");
  EXPECT_EQ(valueOf(clsid + "/TypeLib"), "{AAC77887-8140-498F-AA36-AE45DA4757BC}");
  EXPECT_EQ(valueOf(clsid + "/Version"), "1.0");
  EXPECT_EQ(valueOf(clsid + "/Control"), "");
  EXPECT_EQ(valueOf(libid + "/1.0"), "mkVorn");
  EXPECT_EQ(valueOf(libid + "/1.0/Library"), valueOf(clsid + "/Library"));
  EXPECT_EQ(valueOf("Interface/{735625D8-F214-4436-A696-D38A6D368EC3}"), "_maskVorn");
  EXPECT_EQ(valueOf("Interface/{A9E089EA-D9FD-4DF2-A01A-6BB14D66622E}"), "__maskVorn");
  EXPECT_EQ(valueOf("CLSID/{00000000-0000-0000-0000-000000000001}"), "another class");
  char* outside = nullptr;
  EXPECT_EQ(mkvRegistryGetValue("../etc", nullptr, &outside), E_INVALIDARG);

  EXPECT_EQ(library.Unregister(), S_OK);
  EXPECT_EQ(registry.snapshot(), before);
  EXPECT_EQ(library.Unregister(), S_OK) << "nothing left to remove";
  EXPECT_EQ(registry.snapshot(), before);
  MkvGuid found{};
  EXPECT_EQ(mkvRegistryClassOfProgId("mkVorn.maskVorn", &found), REGDB_E_CLASSNOTREG);
}

// Processes that register and unregister at the same time each see the registry whole: every
// call succeeds, and the registry ends with every record or, after unregistering, with none.
TEST(RegistryTest, ConcurrentRegistrationsKeepEveryRecord) {
  constexpr int kProcesses = 8;
  constexpr int kRounds = 50;
  TempRegistry registry;
  registry.put("CLSID/{00000000-0000-0000-0000-000000000001}", "another class");
  const auto unregistered = registry.snapshot();
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());
  ASSERT_EQ(library.Register(), S_OK);
  const auto registered = registry.snapshot();
  ASSERT_EQ(library.Unregister(), S_OK);

  // Runs `processes` at once, each calling `call(index)`; the number of calls that failed.
  const auto runAtOnce = [](int processes, const std::function<MkvStatus(int)>& call) {
    int start[2];
    EXPECT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        close(start[1]);
        char go = 0;
        // Every process waits until all are there, then they go together.
        [[maybe_unused]] const ssize_t ignored = read(start[0], &go, 1);
        _exit(call(i) == S_OK ? 0 : 1);
      }
      children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    int failed = 0;
    for (const pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    return failed;
  };

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(runAtOnce(kProcesses, [&library](int) { return library.Register(); }), 0);
    ASSERT_EQ(registry.snapshot(), registered);
    // Half of them register while the other half unregister: whichever comes last wins whole.
    ASSERT_EQ(runAtOnce(kProcesses,
                        [&library](int i) {
                          return i % 2 == 0 ? library.Register() : library.Unregister();
                        }),
              0);
    const auto after = registry.snapshot();
    ASSERT_TRUE(after == registered || after == unregistered);
    ASSERT_EQ(library.Unregister(), S_OK);
  }
}

// A value is read only up to 1 MiB; a larger one is refused rather than read whole.
TEST(RegistryTest, ValueLargerThanTheLimitIsRefused) {
  TempRegistry registry;
  constexpr size_t kLimit = size_t{1024} * 1024;
  for (const size_t size : {kLimit, kLimit + 1}) {
    SCOPED_TRACE(size);
    registry.put("Big", std::string(size, 'x'));
    char* value = nullptr;
    const MkvStatus status = mkvRegistryGetValue("Big", nullptr, &value);
    if (size <= kLimit) {
      ASSERT_EQ(hex(status), hex(S_OK));
      EXPECT_EQ(std::strlen(value), size);
      mkvFree(value);
    } else {
      EXPECT_EQ(hex(status), hex(REGDB_E_READREGDB));
      EXPECT_EQ(value, nullptr);
    }
  }
}

struct UnusableRegistry {
  std::string_view Name;
  std::function<void(const TempRegistry&)> Prepare;
};

void PrintTo(const UnusableRegistry& c, std::ostream* out) {
  *out << c.Name;
}

const UnusableRegistry kUnusable[] = {
    {"NotNamed", [](const TempRegistry&) { unsetenv(MKV_REGISTRY_VARIABLE); }},
    {"Missing",
     [](const TempRegistry& r) {
       setenv(MKV_REGISTRY_VARIABLE, (r.path() / "missing").c_str(), 1);
     }},
    {"NotADirectory",
     [](const TempRegistry& r) {
       std::ofstream(r.path() / "file") << "x";
       setenv(MKV_REGISTRY_VARIABLE, (r.path() / "file").c_str(), 1);
     }},
    {"ReadOnly", [](const TempRegistry& r) { chmod(r.path().c_str(), 0555); }},
    // A file where registration needs a key: the records written before it are taken back.
    {"KeyBlockedHalfway",
     [](const TempRegistry& r) { std::ofstream(r.path() / "TypeLib") << "not a key"; }},
};

class UnusableRegistryTest : public ::testing::TestWithParam<UnusableRegistry> {};

TEST_P(UnusableRegistryTest, RefusesAndLeavesItAsItWas) {
  TempRegistry registry;
  registry.put("CLSID/{00000000-0000-0000-0000-000000000001}", "another class");
  GetParam().Prepare(registry);
  const auto before = registry.snapshot();
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(hex(library.Register()), hex(SELFREG_E_CLASS));
  EXPECT_EQ(registry.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, UnusableRegistryTest, ::testing::ValuesIn(kUnusable),
                         [](const auto& p) { return std::string(p.param.Name); });

namespace fs = std::filesystem;

const std::string kClassKey = "CLSID/{BDD65BD8-A8B0-4DE2-9A81-DD907FF4ED3E}";

/// A directory beside the registry, with a file and a folder of its own, that nothing done
/// inside the registry may reach.
class OutsideDirectory {
 public:
  OutsideDirectory() {
    std::string pattern = (fs::temp_directory_path() / "mkvorn-outside-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
    fs::create_directories(m_path / "folder");
    std::ofstream(m_path / "folder" / "@") << "someone else's value";
    std::ofstream(m_path / "file") << "someone else's file";
  }
  ~OutsideDirectory() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  OutsideDirectory(const OutsideDirectory&) = delete;
  OutsideDirectory& operator=(const OutsideDirectory&) = delete;
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

/// A registry with something in it other than plain keys (folders) and values (regular files),
/// and what each operation must do with it.
struct HostileRegistry {
  std::string_view Name;
  std::function<void(const fs::path& registry, const fs::path& outside)> Prepare;
  MkvStatus Register;
  MkvStatus Unregister;
  /// mkvRegistryGetValue of the class key's default value.
  MkvStatus Read;
};

void PrintTo(const HostileRegistry& c, std::ostream* out) {
  *out << c.Name;
}

void link(const fs::path& target, const fs::path& at) {
  fs::create_directories(at.parent_path());
  fs::create_symlink(target, at);
}

void fifo(const fs::path& at) {
  fs::create_directories(at.parent_path());
  ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
}

// clang-format off
const HostileRegistry kHostile[] = {
    {"Empty", [](const fs::path&, const fs::path&) {}, S_OK, S_OK, S_FALSE},
    // A key shared with other libraries that leads out of the registry, met after every other
    // record is written: they are all taken back.
    {"SharedKeyLinksOut",
     [](const fs::path& r, const fs::path& o) {
       fs::create_directories(o / "folder" / "{735625D8-F214-4436-A696-D38A6D368EC3}");
       std::ofstream(o / "folder" / "{735625D8-F214-4436-A696-D38A6D368EC3}" / "@") << "x";
       link(o / "folder", r / "Interface");
     },
     SELFREG_E_CLASS, SELFREG_E_CLASS, S_FALSE},
    {"OwnedKeyLinksOut",
     [](const fs::path& r, const fs::path& o) { link(o / "folder", r / kClassKey); },
     SELFREG_E_CLASS, SELFREG_E_CLASS, REGDB_E_READREGDB},
    // Registration has rewritten the class's default value before it meets the link: the old
    // value comes back.
    {"KeyInsideOwnedKeyLinksOut",
     [](const fs::path& r, const fs::path& o) {
       fs::create_directories(r / kClassKey);
       std::ofstream(r / kClassKey / "@") << "an older registration";
       link(o / "folder", r / kClassKey / "Library");
     },
     SELFREG_E_CLASS, SELFREG_E_CLASS, S_OK},
    {"ValueLinksOut",
     [](const fs::path& r, const fs::path& o) { link(o / "file", r / kClassKey / "@"); },
     SELFREG_E_CLASS, SELFREG_E_CLASS, REGDB_E_READREGDB},
    {"ValueLinksNowhere",
     [](const fs::path& r, const fs::path& o) { link(o / "missing", r / kClassKey / "@"); },
     SELFREG_E_CLASS, SELFREG_E_CLASS, REGDB_E_READREGDB},
    {"ValueIsFifo",
     [](const fs::path& r, const fs::path&) { fifo(r / kClassKey / "@"); },
     SELFREG_E_CLASS, SELFREG_E_CLASS, REGDB_E_READREGDB},
    {"SharedKeyIsFifo",
     [](const fs::path& r, const fs::path&) { fifo(r / "TypeLib"); },
     SELFREG_E_CLASS, SELFREG_E_CLASS, S_FALSE},
    {"ValueIsFolder",
     [](const fs::path& r, const fs::path&) { fs::create_directories(r / kClassKey / "@"); },
     SELFREG_E_CLASS, S_OK, REGDB_E_READREGDB},
    // Writing the value would write the other file; removing it removes only a name.
    {"ValueIsHardLink",
     [](const fs::path& r, const fs::path& o) {
       fs::create_directories(r / kClassKey);
       fs::create_hard_link(o / "file", r / kClassKey / "@");
     },
     SELFREG_E_CLASS, S_OK, S_OK},
};
// clang-format on

class HostileRegistryTest : public ::testing::TestWithParam<HostileRegistry> {
 protected:
  /// Runs `operation` on a registry prepared by the case; a refusal must leave the registry as
  /// it was, and nothing outside it may change either way.
  void check(MkvStatus expected, const std::function<MkvStatus(LoadedLibrary&)>& operation) {
    TempRegistry registry;
    OutsideDirectory outside;
    registry.put("CLSID/{00000000-0000-0000-0000-000000000001}", "another class");
    GetParam().Prepare(registry.path(), outside.path());
    const auto before = registry.snapshot();
    const auto outsideBefore = TempRegistry::snapshotOf(outside.path());
    LoadedLibrary library;
    ASSERT_TRUE(library.loaded());

    EXPECT_EQ(hex(operation(library)), hex(expected));
    if (MKV_FAILED(expected)) {
      EXPECT_EQ(registry.snapshot(), before);
    }
    EXPECT_EQ(TempRegistry::snapshotOf(outside.path()), outsideBefore);
    EXPECT_EQ(valueOf("CLSID/{00000000-0000-0000-0000-000000000001}"), "another class");
  }
};

TEST_P(HostileRegistryTest, RegisterStaysInside) {
  check(GetParam().Register, [](LoadedLibrary& library) { return library.Register(); });
}

TEST_P(HostileRegistryTest, UnregisterStaysInside) {
  check(GetParam().Unregister, [](LoadedLibrary& library) {
    const MkvStatus status = library.Unregister();
    if (status == S_OK) {
      EXPECT_EQ(valueOf(kClassKey), "<none>");
    }
    return status;
  });
}

TEST_P(HostileRegistryTest, ReadStaysInside) {
  check(GetParam().Read, [](LoadedLibrary&) {
    char* value = nullptr;
    const MkvStatus status = mkvRegistryGetValue(kClassKey.c_str(), nullptr, &value);
    EXPECT_EQ(value == nullptr, status != S_OK);
    if (value != nullptr) {
      EXPECT_NE(std::string(value), "someone else's value");
      mkvFree(value);
    }
    return status;
  });
}

INSTANTIATE_TEST_SUITE_P(Table, HostileRegistryTest, ::testing::ValuesIn(kHostile),
                         [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace mkvorn::automation_test

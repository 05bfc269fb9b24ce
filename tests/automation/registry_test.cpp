// Registration into the runtime's registry: the records written, other libraries' records left
// alone, and a registry that cannot be written refused with nothing left half-written.
#include "mkvorn/hosts/automation/runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "container_support.h"
#include <sys/stat.h>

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

}  // namespace
}  // namespace mkvorn::automation_test

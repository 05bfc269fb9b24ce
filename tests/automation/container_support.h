// What the automation tests share: a temporary registry named to the runtime, the control
// library loaded the way a container loads it, an event sink written against the runtime's C
// interface only, and small helpers for variants and calls.
#pragma once

#include "automation/site_bridge.h"
#include "mkvorn/hosts/automation/runtime.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <stdlib.h>

namespace mkvorn::automation_test {

/// A registry directory of its own, named to the runtime for the test's life.
class TempRegistry {
 public:
  TempRegistry() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mkvorn-registry-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
    setenv(MKV_REGISTRY_VARIABLE, m_path.c_str(), 1);
  }
  ~TempRegistry() {
    unsetenv(MKV_REGISTRY_VARIABLE);
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  const std::filesystem::path& path() const { return m_path; }

  /// Every folder and file below the registry; see snapshotOf.
  std::map<std::string, std::string> snapshot() const { return snapshotOf(m_path); }

  /// Every folder and file below `root` with the file's content, to compare states; a symbolic
  /// link is noted with its target (and not followed), anything else with its kind.
  static std::map<std::string, std::string> snapshotOf(const std::filesystem::path& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string name = std::filesystem::relative(entry.path(), root).string();
      if (entry.is_symlink()) {
        entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        entries[name + "/"] = "";
      } else if (!entry.is_regular_file()) {
        entries[name] = "<not a regular file>";
      } else {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        entries[name] = text.str();
      }
    }
    return entries;
  }

  /// Writes a value file, creating its key.
  void put(const std::string& key, const std::string& value) const {
    std::filesystem::create_directories(m_path / key);
    std::ofstream(m_path / key / "@") << value;
  }

 private:
  std::filesystem::path m_path;
};

/// The control library, loaded with dlopen and reached through its four entry points only.
class LoadedLibrary {
 public:
  LoadedLibrary() : m_handle(dlopen(MKVORN_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL)) {
    if (m_handle == nullptr) {
      ADD_FAILURE() << "cannot load " << MKVORN_LIBRARY_FILE << ": " << dlerror();
      return;
    }
    Register = symbol<MkvDllRegisterServerFn>("DllRegisterServer");
    Unregister = symbol<MkvDllUnregisterServerFn>("DllUnregisterServer");
    GetClassObject = symbol<MkvDllGetClassObjectFn>("DllGetClassObject");
    CanUnloadNow = symbol<MkvDllCanUnloadNowFn>("DllCanUnloadNow");
  }
  ~LoadedLibrary() {
    if (m_handle != nullptr) {
      dlclose(m_handle);
    }
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool loaded() const {
    return Register != nullptr && Unregister != nullptr && GetClassObject != nullptr &&
           CanUnloadNow != nullptr;
  }
  void* handle() const { return m_handle; }

  MkvDllRegisterServerFn Register = nullptr;
  MkvDllUnregisterServerFn Unregister = nullptr;
  MkvDllGetClassObjectFn GetClassObject = nullptr;
  MkvDllCanUnloadNowFn CanUnloadNow = nullptr;

 private:
  template <class Fn>
  Fn symbol(const char* name) {
    // The entry points are plain C functions; their addresses come back as data pointers.
    void* address = dlsym(m_handle, name);
    EXPECT_NE(address, nullptr) << name;
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof address);
    std::memcpy(&fn, &address, sizeof fn);
    return fn;
  }

  void* m_handle;
};

/// One event as a sink received it: its dispatch identifier and its arguments' kinds and values.
struct ReceivedEvent {
  int32_t DispId;
  std::vector<uint16_t> ArgTypes;
  std::vector<double> Args;
};

/// A container's event sink, written against the C interface. It records every event and may
/// store values into the by-reference arguments through `OnEvent`. It belongs to the test (its
/// count starts at one and never frees it), so a test can check that every reference was given
/// back.
struct RecordingSink {
  RecordingSink() : Face{&kVtbl} {}

  MkvDispatch Face;
  uint32_t Refs = 1;
  std::vector<ReceivedEvent> Events;
  std::function<void(int32_t dispId, MkvVariant* args, uint32_t argCount)> OnEvent;

  MkvDispatch* dispatch() { return &Face; }
  std::vector<int32_t> ids() const {
    std::vector<int32_t> out;
    for (const ReceivedEvent& e : Events) {
      out.push_back(e.DispId);
    }
    return out;
  }

  static RecordingSink& of(void* self) { return *reinterpret_cast<RecordingSink*>(self); }

  static MkvStatus QueryInterface(void* self, const MkvGuid* iid, void** object) {
    *object = nullptr;
    if (!mkvGuidEqual(iid, &MKV_IID_Unknown) && !mkvGuidEqual(iid, &MKV_IID_Dispatch)) {
      return E_NOINTERFACE;
    }
    ++of(self).Refs;
    *object = self;
    return S_OK;
  }
  static uint32_t AddRef(void* self) { return ++of(self).Refs; }
  static uint32_t Release(void* self) { return --of(self).Refs; }
  static MkvStatus GetTypeInfo(MkvDispatch*, MkvTypeInfo**) { return E_NOTIMPL; }
  static MkvStatus GetIdOfName(MkvDispatch*, const char*, int32_t*) { return DISP_E_UNKNOWNNAME; }
  static MkvStatus Invoke(MkvDispatch* self, int32_t dispId, uint16_t, MkvVariant* args,
                          uint32_t argCount, MkvVariant*, MkvErrorInfo*) {
    RecordingSink& sink = of(self);
    if (sink.OnEvent) {
      sink.OnEvent(dispId, args, argCount);
    }
    ReceivedEvent event{dispId, {}, {}};
    for (uint32_t i = 0; i < argCount; ++i) {
      event.ArgTypes.push_back(args[i].Type);
      const bool isSingle = (args[i].Type & ~MKV_VT_BYREF) == MKV_VT_SINGLE;
      event.Args.push_back(isSingle ? *args[i].Value.PSingle : *args[i].Value.PInt16);
    }
    sink.Events.push_back(std::move(event));
    return S_OK;
  }
  static constexpr MkvDispatchVtbl kVtbl = {&QueryInterface, &AddRef,      &Release,
                                            &GetTypeInfo,    &GetIdOfName, &Invoke};
};

/// A variant that frees what it owns.
class Var {
 public:
  Var() { mkvVariantInit(&m_v); }
  explicit Var(std::u16string_view text) : Var() {
    m_v.Type = MKV_VT_STRING;
    m_v.Value.String = mkvStringAlloc(reinterpret_cast<const MkvChar*>(text.data()),
                                      static_cast<uint32_t>(text.size()));
  }
  static Var int16(int16_t n) {
    Var v;
    v.m_v.Type = MKV_VT_INT16;
    v.m_v.Value.Int16 = n;
    return v;
  }
  static Var int32(int32_t n) {
    Var v;
    v.m_v.Type = MKV_VT_INT32;
    v.m_v.Value.Int32 = n;
    return v;
  }
  static Var real(double d) {
    Var v;
    v.m_v.Type = MKV_VT_DOUBLE;
    v.m_v.Value.Double = d;
    return v;
  }
  static Var boolean(bool b) {
    Var v;
    v.m_v.Type = MKV_VT_BOOLEAN;
    v.m_v.Value.Boolean = b ? MKV_TRUE : MKV_FALSE;
    return v;
  }
  static Var colour(uint32_t c) {
    Var v;
    v.m_v.Type = MKV_VT_COLOUR;
    v.m_v.Value.Colour = c;
    return v;
  }
  /// Holds its own reference on `font`.
  static Var font(MkvFont* font) {
    Var v;
    v.m_v.Type = MKV_VT_FONT;
    v.m_v.Value.Font = font;
    if (font != nullptr) {
      font->Vtbl->AddRef(font);
    }
    return v;
  }
  static Var raw(uint16_t type) {
    Var v;
    v.m_v.Type = type;
    return v;
  }
  Var(Var&& other) noexcept : m_v(other.m_v) { mkvVariantInit(&other.m_v); }
  Var& operator=(Var&& other) noexcept {
    std::swap(m_v, other.m_v);
    return *this;
  }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  ~Var() { mkvVariantClear(&m_v); }

  MkvVariant* get() { return &m_v; }
  const MkvVariant& operator*() const { return m_v; }
  uint16_t type() const { return m_v.Type; }

  /// The string value as UTF-16 (empty for other kinds).
  std::u16string text() const {
    if (m_v.Type != MKV_VT_STRING || m_v.Value.String == nullptr) {
      return {};
    }
    return {reinterpret_cast<const char16_t*>(m_v.Value.String), mkvStringLength(m_v.Value.String)};
  }

 private:
  MkvVariant m_v;
};

/// The outcome of one dispatch call.
struct CallResult {
  MkvStatus Status = S_OK;
  Var Value;
  int32_t Number = 0;
  uint32_t ArgIndex = 0;
  std::string Description;
};

/// Calls `dispatch` and collects the result and the error information.
inline CallResult invoke(MkvDispatch* dispatch, int32_t dispId, uint16_t kind,
                         std::vector<Var> args = {}) {
  std::vector<MkvVariant> raw;
  for (Var& a : args) {
    raw.push_back(*a);
  }
  CallResult r;
  MkvErrorInfo error{};
  r.Status = dispatch->Vtbl->Invoke(dispatch, dispId, kind, raw.empty() ? nullptr : raw.data(),
                                    static_cast<uint32_t>(raw.size()), r.Value.get(), &error);
  r.Number = error.Number;
  r.ArgIndex = error.ArgIndex;
  if (char* text = mkvStringToUtf8(error.Description)) {
    r.Description = text;
    mkvFree(text);
  }
  mkvErrorInfoClear(&error);
  return r;
}

inline int32_t idOf(MkvDispatch* dispatch, const char* name) {
  int32_t id = -1;
  EXPECT_EQ(dispatch->Vtbl->GetIdOfName(dispatch, name, &id), S_OK) << name;
  return id;
}

inline void put(MkvDispatch* dispatch, const char* name, Var value) {
  std::vector<Var> args;
  args.push_back(std::move(value));
  const CallResult r =
      invoke(dispatch, idOf(dispatch, name), MKV_INVOKE_PROPERTYPUT, std::move(args));
  EXPECT_EQ(r.Status, S_OK) << name << ": " << r.Description;
}

inline Var get(MkvDispatch* dispatch, const char* name) {
  CallResult r = invoke(dispatch, idOf(dispatch, name), MKV_INVOKE_PROPERTYGET);
  EXPECT_EQ(r.Status, S_OK) << name << ": " << r.Description;
  return std::move(r.Value);
}

inline std::string hex(MkvStatus status) {
  std::ostringstream out;
  out << "0x" << std::hex << static_cast<uint32_t>(status);
  return out.str();
}

// One control as the container holds it: its host (the container's own), the site it gave the
// control, the control's dispatch interface and the connection of the container's sink.
struct Placed {
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;
  explicit Placed(const host::Locale& locale)
      : Host(locale), Site(automation::newSite(Host.site())) {}

  void create(MkvClassFactory* factory, RecordingSink& sink) {
    MkvErrorInfo error{};
    ASSERT_EQ(factory->Vtbl->CreateInstance(factory, Site, &MKV_IID_Dispatch,
                                            reinterpret_cast<void**>(&Dispatch), &error),
              S_OK);
    MkvControl* control = nullptr;
    ASSERT_EQ(Dispatch->Vtbl->QueryInterface(Dispatch, &MKV_IID_Control,
                                             reinterpret_cast<void**>(&control)),
              S_OK);
    EXPECT_EQ(control->Vtbl->InitNew(control, &error), S_OK);
    EXPECT_EQ(control->Vtbl->Resize(control, &error), S_OK);
    control->Vtbl->Release(control);
    ASSERT_EQ(Dispatch->Vtbl->QueryInterface(Dispatch, &MKV_IID_EventSource,
                                             reinterpret_cast<void**>(&Source)),
              S_OK);
    MkvGuid events{};
    ASSERT_EQ(mkvGuidFromString("{A9E089EA-D9FD-4DF2-A01A-6BB14D66622E}", &events), S_OK);
    ASSERT_EQ(Source->Vtbl->Advise(Source, &events, sink.dispatch(), &Cookie), S_OK);
  }

  void release() {
    if (Source != nullptr) {
      EXPECT_EQ(Source->Vtbl->Unadvise(Source, Cookie), S_OK);
      Source->Vtbl->Release(Source);
    }
    if (Dispatch != nullptr) {
      EXPECT_EQ(Dispatch->Vtbl->Release(Dispatch), 0U);
    }
    Site->Vtbl->Release(Site);
  }

  reference::Host Host;
  MkvSite* Site;
  MkvDispatch* Dispatch = nullptr;
  MkvEventSource* Source = nullptr;
  uint32_t Cookie = 0;
};

}  // namespace mkvorn::automation_test

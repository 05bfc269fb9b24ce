// The maskVorn instance as its container holds it, and the class object that creates it.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/automation/dispatch.h"
#include "mkvorn/hosts/automation/events.h"
#include "mkvorn/hosts/automation/interface_info.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/server.h"
#include "mkvorn/hosts/automation/site_adapter.h"
#include "mkvorn/hosts/automation/type_info.h"
#include "mkvorn/hosts/automation/values.h"
#include "mkvorn/shell/mask_vorn.h"

#include <string>
#include <vector>

namespace mkvorn::automation {

namespace {

// These are the identifiers compared against by getClassObject, by findInterface for the default
// interface, and by Advise for the event interface.
constexpr MkvGuid kClassId = guidOf(kClassGuid);
constexpr MkvGuid kDefaultInterfaceId = guidOf(kDefaultInterfaceGuid);
constexpr MkvGuid kEventInterfaceId = guidOf(kEventInterfaceGuid);

// The control's events, passed to every connected sink in the order of connection. A sink
// that fails does not stop the others: an event is a notification, the control goes on.
class ConnectedSinks final : public EventForwarder {
 public:
  // Cookies count up from 1, so the 0 that Advise writes before it connects never names a live
  // connection. Each sink is held through a shared reference for as long as it stays in the list.
  uint32_t add(MkvDispatch* sink) {
    m_sinks.push_back({++m_lastCookie, Ref<MkvDispatch>::share(sink)});
    return m_lastCookie;
  }
  // This is a linear search. An unknown cookie, or one already removed, returns false, which
  // Unadvise reports as CONNECT_E_NOCONNECTION.
  bool remove(uint32_t cookie) {
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
      if (it->Cookie == cookie) {
        m_sinks.erase(it);
        return true;
      }
    }
    return false;
  }
  void clear() { m_sinks.clear(); }

 protected:
  void deliver(int32_t dispId, MkvVariant* args, uint32_t argCount) override {
    // A sink may connect or disconnect sinks while it runs: deliver to those connected now.
    const std::vector<Connection> sinks = m_sinks;
    for (const Connection& c : sinks) {
      // Each sink gets fresh error info, which is cleared after the call. The status Invoke
      // returns is not looked at, so one failing sink cannot stop delivery to the rest.
      MkvErrorInfo error{};
      c.Sink->Vtbl->Invoke(c.Sink.get(), dispId, MKV_INVOKE_METHOD, args, argCount, nullptr,
                           &error);
      mkvErrorInfoClear(&error);
    }
  }

 private:
  struct Connection {
    uint32_t Cookie;
    Ref<MkvDispatch> Sink;
  };
  std::vector<Connection> m_sinks;
  uint32_t m_lastCookie = 0;
};

// One reference-counted object presents four faces to the container: dispatch, event source, class
// info and control. Each face's static functions find their way back to this object through of().
class ControlObject final : public RefCounted {
 public:
  // Members are built in declaration order, so m_events already exists when the adapter receives
  // it. The control is built last, on the adapter's site.
  explicit ControlObject(MkvSite* site)
      : m_site(Ref<MkvSite>::share(site)),
        m_adapter(site, m_events, *this),
        m_control(m_adapter.site()) {}

  // The destructor body runs before any member is destroyed, so the sinks are dropped while the
  // control and the adapter still exist.
  ~ControlObject() override { m_events.clear(); }
  ControlObject(const ControlObject&) = delete;
  ControlObject& operator=(const ControlObject&) = delete;
  ControlObject(ControlObject&&) = delete;
  ControlObject& operator=(ControlObject&&) = delete;

  // Unknown, Dispatch and the default interface all share one face. Any identifier not listed
  // gives nullptr.
  void* findInterface(const MkvGuid& iid) override {
    if (iid == MKV_IID_Unknown || iid == MKV_IID_Dispatch || iid == kDefaultInterfaceId) {
      return &m_dispatch;
    }
    if (iid == MKV_IID_EventSource) {
      return &m_eventSource;
    }
    if (iid == MKV_IID_ProvideClassInfo) {
      return &m_classInfo;
    }
    if (iid == MKV_IID_Control) {
      return &m_controlFace;
    }
    return nullptr;
  }

  // CreateInstance calls this once, after construction and before the object is queried and handed
  // out.
  void start() { m_control.UserControl_Initialize(); }

 private:
  static ControlObject& of(const void* self) { return ownerOf<ControlObject>(self); }

  // Every call into the control holds a reference, so that a container's event handler that
  // releases the control while it runs does not pull it away under the call.
  template <class Body>
  static MkvStatus call(const void* self, MkvErrorInfo* error, Body&& body) {
    ControlObject& object = of(self);
    object.addRef();
    const MkvStatus status = guarded(error, [&] { return body(object); });
    object.release();
    return status;
  }

  // The default interface.
  static MkvStatus GetTypeInfo(MkvDispatch* /*self*/, MkvTypeInfo** info) {
    // The out pointer is checked and cleared before any work, so a failure leaves the caller
    // holding nullptr.
    if (info == nullptr) {
      return E_POINTER;
    }
    *info = nullptr;
    return guarded(nullptr, [&] {
      *info = newTypeInfo(TypeIndex::DefaultInterface);
      return S_OK;
    });
  }

  static MkvStatus GetIdOfName(MkvDispatch* /*self*/, const char* name, int32_t* dispId) {
    if (name == nullptr || dispId == nullptr) {
      return E_POINTER;
    }
    const auto id = memberIdOfName(name);
    if (!id) {
      return DISP_E_UNKNOWNNAME;
    }
    *dispId = *id;
    return S_OK;
  }

  static MkvStatus Invoke(MkvDispatch* self, int32_t dispId, uint16_t kind, MkvVariant* args,
                          uint32_t argCount, MkvVariant* result, MkvErrorInfo* error) {
    // The result is set to empty before anything can fail, so a caller always gets a defined
    // variant back.
    if (result != nullptr) {
      mkvVariantInit(result);
    }
    // A null args pointer is accepted only when there are no arguments.
    if (argCount > 0 && args == nullptr) {
      return E_POINTER;
    }
    return call(self, error, [&](ControlObject& object) {
      std::vector<host::Variant> values;
      values.reserve(argCount);
      // Each argument is converted in array order. A value of an unknown kind is reported against
      // its position: 1-based in the message and 0-based as the index.
      for (uint32_t i = 0; i < argCount; ++i) {
        try {
          values.push_back(toHostVariant(args[i]));
        } catch (const Error&) {
          throw CallFailure(DISP_E_TYPEMISMATCH,
                            "Argument " + std::to_string(i + 1) + " holds no known kind of value",
                            kErrTypeMismatch, i);
        }
      }
      // The adapter's locale governs how invokeMember converts each argument to its parameter
      // type.
      const host::Variant value =
          invokeMember(object.m_control, object.m_adapter.locale(), dispId, kind, values);
      if (result != nullptr) {
        toMkvVariant(value, result);
      }
      return S_OK;
    });
  }

  // The event source.
  static MkvStatus Advise(MkvEventSource* self, const MkvGuid* iid, MkvDispatch* sink,
                          uint32_t* cookie) {
    // The cookie is set to 0 before the interface is checked, so a refused connection hands back
    // 0.
    if (iid == nullptr || sink == nullptr || cookie == nullptr) {
      return E_POINTER;
    }
    *cookie = 0;
    // Only sinks for the control's own event interface can connect.
    if (!(*iid == kEventInterfaceId)) {
      return CONNECT_E_NOCONNECTION;
    }
    return guarded(nullptr, [&] {
      *cookie = of(self).m_events.add(sink);
      return S_OK;
    });
  }

  static MkvStatus Unadvise(MkvEventSource* self, uint32_t cookie) {
    return of(self).m_events.remove(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
  }

  static MkvStatus GetClassInfo(MkvProvideClassInfo* /*self*/, MkvTypeInfo** info) {
    if (info == nullptr) {
      return E_POINTER;
    }
    *info = nullptr;
    return guarded(nullptr, [&] {
      *info = newTypeInfo(TypeIndex::Class);
      return S_OK;
    });
  }

  // The control's life in its container.
  static MkvStatus InitNew(MkvControl* self, MkvErrorInfo* error) {
    // InitNew, Load, Save, Resize and AmbientChanged each pass the container's call on to the
    // matching UserControl_ handler, under the reference that call() holds.
    return call(self, error, [](ControlObject& object) {
      object.m_control.UserControl_InitProperties();
      return S_OK;
    });
  }
  static MkvStatus Load(MkvControl* self, MkvPropertyBag* bag, MkvErrorInfo* error) {
    if (bag == nullptr) {
      return E_POINTER;
    }
    return call(self, error, [&](ControlObject& object) {
      // The adapter wraps the container's bag only for the length of this one call.
      PropertyBagAdapter adapter(bag);
      object.m_control.UserControl_ReadProperties(adapter);
      return S_OK;
    });
  }
  static MkvStatus Save(MkvControl* self, MkvPropertyBag* bag, MkvErrorInfo* error) {
    if (bag == nullptr) {
      return E_POINTER;
    }
    return call(self, error, [&](ControlObject& object) {
      PropertyBagAdapter adapter(bag);
      object.m_control.UserControl_WriteProperties(adapter);
      return S_OK;
    });
  }
  static MkvStatus Resize(MkvControl* self, MkvErrorInfo* error) {
    return call(self, error, [](ControlObject& object) {
      object.m_control.UserControl_Resize();
      return S_OK;
    });
  }
  static MkvStatus AmbientChanged(MkvControl* self, const char* name, MkvErrorInfo* error) {
    if (name == nullptr) {
      return E_POINTER;
    }
    return call(self, error, [&](ControlObject& object) {
      // The container's UTF-8 name is converted with fromUtf8 before it reaches the control.
      object.m_control.UserControl_AmbientChanged(mkvorn::fromUtf8(name));
      return S_OK;
    });
  }

  // The entries follow the order of the vtable struct's fields, which is the order the container
  // calls through.
  static constexpr MkvDispatchVtbl kDispatchVtbl = {MKVORN_UNKNOWN_ENTRIES, &GetTypeInfo,
                                                    &GetIdOfName, &Invoke};
  static constexpr MkvEventSourceVtbl kEventSourceVtbl = {MKVORN_UNKNOWN_ENTRIES, &Advise,
                                                          &Unadvise};
  static constexpr MkvProvideClassInfoVtbl kClassInfoVtbl = {MKVORN_UNKNOWN_ENTRIES, &GetClassInfo};
  static constexpr MkvControlVtbl kControlVtbl = {
      MKVORN_UNKNOWN_ENTRIES, &InitNew, &Load, &Save, &Resize, &AmbientChanged};

  // Each face pairs its vtable with this object, which is how the static entries reach their
  // owner.
  Face m_dispatch{&kDispatchVtbl, this};
  Face m_eventSource{&kEventSourceVtbl, this};
  Face m_classInfo{&kClassInfoVtbl, this};
  Face m_controlFace{&kControlVtbl, this};
  // Declared in the order of construction: the site first, the control last, so that the
  // control lets go of the boxes before the adapters and the site go.
  Ref<MkvSite> m_site;
  // This is declared before m_adapter because the adapter's constructor takes it by reference.
  ConnectedSinks m_events;
  SiteAdapter m_adapter;
  maskVorn m_control;
};

class ClassFactory final : public RefCounted {
 public:
  void* findInterface(const MkvGuid& iid) override {
    if (iid == MKV_IID_Unknown || iid == MKV_IID_ClassFactory) {
      return &m_factory;
    }
    if (iid == MKV_IID_ProvideClassInfo) {
      return &m_classInfo;
    }
    return nullptr;
  }
  MkvClassFactory* face() { return m_factory.as<MkvClassFactory>(); }

 private:
  static MkvStatus CreateInstance(MkvClassFactory* /*self*/, MkvSite* site, const MkvGuid* iid,
                                  void** object, MkvErrorInfo* error) {
    if (object == nullptr) {
      return E_POINTER;
    }
    *object = nullptr;
    if (site == nullptr || iid == nullptr) {
      return E_POINTER;
    }
    // Creation and start are guarded separately. A constructor that throws leaves nothing to
    // release, while a failure in start or query still reaches the release below.
    ControlObject* created = nullptr;
    MkvStatus status = guarded(error, [&] {
      created = new ControlObject(site);
      return S_OK;
    });
    if (MKV_FAILED(status)) {
      return status;
    }
    status = guarded(error, [&] {
      created->start();
      return created->query(iid, object);
    });
    // The reference from creation is given back whether or not query succeeded, so the caller
    // holds only what query added.
    created->release();
    return status;
  }

  static MkvStatus LockServer(MkvClassFactory* /*self*/, int32_t lock) {
    if (lock != 0) {
      ++ModuleCounts::locks();
      return S_OK;
    }
    // Giving back a lock that was never taken would let the library go while in use.
    int64_t held = ModuleCounts::locks().load();
    // compare_exchange_weak reloads held when it fails, so the loop retries until the decrement
    // lands or the count is seen at zero. For example, 1 becomes 0 and returns S_OK, while 0 stays
    // 0 and returns E_UNEXPECTED.
    while (held > 0 && !ModuleCounts::locks().compare_exchange_weak(held, held - 1)) {
    }
    return held > 0 ? S_OK : E_UNEXPECTED;
  }

  static MkvStatus GetClassInfo(MkvProvideClassInfo* /*self*/, MkvTypeInfo** info) {
    if (info == nullptr) {
      return E_POINTER;
    }
    *info = nullptr;
    return guarded(nullptr, [&] {
      *info = newTypeInfo(TypeIndex::Class);
      return S_OK;
    });
  }

  static constexpr MkvClassFactoryVtbl kFactoryVtbl = {MKVORN_UNKNOWN_ENTRIES, &CreateInstance,
                                                       &LockServer};
  static constexpr MkvProvideClassInfoVtbl kClassInfoVtbl = {MKVORN_UNKNOWN_ENTRIES, &GetClassInfo};
  Face m_factory{&kFactoryVtbl, this};
  Face m_classInfo{&kClassInfoVtbl, this};
};

}  // namespace

// Each call creates a new factory and queries it for iid. It then drops the factory's creation
// reference, so only the caller's reference keeps it alive.
MkvStatus getClassObject(const MkvGuid* clsid, const MkvGuid* iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  if (clsid == nullptr || iid == nullptr) {
    return E_POINTER;
  }
  if (!(*clsid == kClassId)) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return guarded(nullptr, [&] {
    auto* factory = new ClassFactory;
    const MkvStatus status = factory->query(iid, object);
    factory->release();
    return status;
  });
}

MkvStatus canUnloadNow() {
  // S_FALSE tells the caller the library is still in use.
  return ModuleCounts::idle() ? S_OK : S_FALSE;
}

}  // namespace mkvorn::automation

// The machinery behind every object that the runtime hands across the C interface: reference
// counting, the count of live objects and locks that decides whether a library may be unloaded,
// interface faces, and the translation of C++ errors into status codes at the boundary.
#pragma once

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/automation/runtime.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace mkvorn::automation {

/// The live objects and server locks of this copy of the runtime.
struct ModuleCounts {
  static std::atomic<int64_t>& objects();
  static std::atomic<int64_t>& locks();
  /// True when no object is alive and no lock is held.
  static bool idle();
};

/// A reference-counted object. It starts with one reference, counts itself among the live objects
/// and deletes itself when the last reference goes.
class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  RefCounted(RefCounted&&) = delete;
  RefCounted& operator=(RefCounted&&) = delete;

  uint32_t addRef() { return ++m_refs; }
  uint32_t release();

  /// The face of interface `iid`, or nullptr when the object has none (no reference taken).
  virtual void* findInterface(const MkvGuid& iid) = 0;
  /// QueryInterface: the face of `iid` with a new reference, E_NOINTERFACE or E_POINTER.
  MkvStatus query(const MkvGuid* iid, void** object);

 protected:
  RefCounted();
  virtual ~RefCounted();

 private:
  std::atomic<uint32_t> m_refs{1};
};

/// One interface of an object: what a C caller holds as a pointer to the interface. Its first
/// member is the interface's table of functions, so a C caller sees the interface structure.
struct Face {
  const void* Vtbl;
  RefCounted* Owner;

  template <class Interface>
  Interface* as() {
    return reinterpret_cast<Interface*>(this);
  }
};

/// The object behind the interface pointer `self`.
template <class Object>
Object& ownerOf(const void* self) {
  return static_cast<Object&>(*static_cast<const Face*>(self)->Owner);
}

/// The three functions every table starts with.
MkvStatus unknownQueryInterface(void* self, const MkvGuid* iid, void** object);
uint32_t unknownAddRef(void* self);
uint32_t unknownRelease(void* self);

#define MKVORN_UNKNOWN_ENTRIES                                                        \
  &::mkvorn::automation::unknownQueryInterface, &::mkvorn::automation::unknownAddRef, \
      &::mkvorn::automation::unknownRelease

/// A failure of a call with its status, and where it has them an error number, a description
/// and the index of the argument at fault.
class CallFailure : public std::runtime_error {
 public:
  CallFailure(MkvStatus status, const std::string& description, int32_t number = 0,
              uint32_t argIndex = 0)
      : std::runtime_error(description), m_status(status), m_number(number), m_argIndex(argIndex) {}

  MkvStatus status() const { return m_status; }
  int32_t number() const { return m_number; }
  uint32_t argIndex() const { return m_argIndex; }

 private:
  MkvStatus m_status;
  int32_t m_number;
  uint32_t m_argIndex;
};

/// Fills `error` (when not null) with a number, a UTF-8 description and source.
void fillError(MkvErrorInfo* error, int32_t number, std::string_view description,
               std::string_view source, uint32_t argIndex = 0);

/// Runs `body` and turns what it throws into a status: mkvorn::Error gives DISP_E_EXCEPTION
/// with the error's number, description and source in `error`; CallFailure its own status;
/// running out of memory E_OUTOFMEMORY; anything else E_UNEXPECTED.
template <class Body>
MkvStatus guarded(MkvErrorInfo* error, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const Error& e) {
    fillError(error, e.number(), e.description(), e.source());
    return DISP_E_EXCEPTION;
  } catch (const CallFailure& e) {
    fillError(error, e.number(), e.what(), kControlSource, e.argIndex());
    return e.status();
  } catch (const std::bad_alloc&) {
    fillError(error, 7, "Out of memory", kControlSource);
    return E_OUTOFMEMORY;
  } catch (...) {
    fillError(error, 0, "Unexpected failure", kControlSource);
    return E_UNEXPECTED;
  }
}

/// Raises the failure that a callee reported: its numbered error as mkvorn::Error, otherwise a
/// CallFailure with the status. `what` names the operation for a failure without a description.
[[noreturn]] void raiseFailure(MkvStatus status, MkvErrorInfo& error, std::string_view what);

/// Holds one reference on a C interface pointer.
template <class Interface>
class Ref {
 public:
  Ref() = default;
  /// Takes over the reference that `p` carries.
  explicit Ref(Interface* p) : m_p(p) {}
  Ref(const Ref& other) : m_p(other.m_p) {
    if (m_p != nullptr) {
      m_p->Vtbl->AddRef(m_p);
    }
  }
  Ref(Ref&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  Ref& operator=(const Ref& other) {
    Ref copy(other);
    std::swap(m_p, copy.m_p);
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    Ref taken(std::move(other));
    std::swap(m_p, taken.m_p);
    return *this;
  }
  ~Ref() { reset(); }

  /// A new reference on `p`.
  static Ref share(Interface* p) {
    if (p != nullptr) {
      p->Vtbl->AddRef(p);
    }
    return Ref(p);
  }

  void reset() {
    if (Interface* p = std::exchange(m_p, nullptr)) {
      p->Vtbl->Release(p);
    }
  }
  Interface* get() const { return m_p; }
  Interface* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  /// Gives the reference to the caller.
  Interface* detach() { return std::exchange(m_p, nullptr); }
  /// For out-parameters: drops the current reference and lends the slot.
  Interface** put() {
    reset();
    return &m_p;
  }

 private:
  Interface* m_p = nullptr;
};

}  // namespace mkvorn::automation

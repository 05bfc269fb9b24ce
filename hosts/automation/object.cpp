/*
 * Provides the module's live-object and lock counts, reference counting, QueryInterface and the
 * three table thunks every face starts with. It also carries errors across the C boundary in both
 * directions: fillError writes a failure into an MkvErrorInfo, and raiseFailure turns a callee's
 * MkvErrorInfo back into a C++ exception.
 */
#include "mkvorn/hosts/automation/object.h"

#include "mkvorn/hosts/automation/values.h"

namespace mkvorn::automation {

// A function-local static gives one counter per copy of the runtime, created on first use.
std::atomic<int64_t>& ModuleCounts::objects() {
  static std::atomic<int64_t> count{0};
  return count;
}

std::atomic<int64_t>& ModuleCounts::locks() {
  static std::atomic<int64_t> count{0};
  return count;
}

// The two loads are separate, so the answer is only a snapshot.
bool ModuleCounts::idle() {
  return objects().load() == 0 && locks().load() == 0;
}

RefCounted::RefCounted() {
  ++ModuleCounts::objects();
}

RefCounted::~RefCounted() {
  --ModuleCounts::objects();
}

// The object is deleted when the count reaches zero, so a caller must not touch it after a return
// of 0.
uint32_t RefCounted::release() {
  const uint32_t left = --m_refs;
  if (left == 0) {
    delete this;
  }
  return left;
}

// The out pointer is set to null before `iid` is checked, so it is null after every failure except
// a null `object`.
MkvStatus RefCounted::query(const MkvGuid* iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  if (iid == nullptr) {
    return E_POINTER;
  }
  void* face = findInterface(*iid);
  if (face == nullptr) {
    return E_NOINTERFACE;
  }
  // A reference is taken only on success.
  addRef();
  *object = face;
  return S_OK;
}

MkvStatus unknownQueryInterface(void* self, const MkvGuid* iid, void** object) {
  return ownerOf<RefCounted>(self).query(iid, object);
}

uint32_t unknownAddRef(void* self) {
  return ownerOf<RefCounted>(self).addRef();
}

uint32_t unknownRelease(void* self) {
  return ownerOf<RefCounted>(self).release();
}

void fillError(MkvErrorInfo* error, int32_t number, std::string_view description,
               std::string_view source, uint32_t argIndex) {
  if (error == nullptr) {
    return;
  }
  // Any previous contents are cleared before the new fields are written.
  mkvErrorInfoClear(error);
  error->Number = number;
  error->ArgIndex = argIndex;
  error->Description = newString(description);
  error->Source = newString(source);
}

// The fields are copied out before the structure is cleared. A nonzero number becomes Error with
// default text. Otherwise a CallFailure keeps the argument index, and with what = "Invoke" and no
// description the text reads "Invoke failed".
void raiseFailure(MkvStatus status, MkvErrorInfo& error, std::string_view what) {
  const std::string description = toUtf8(error.Description);
  const std::string source = toUtf8(error.Source);
  const int32_t number = error.Number;
  const uint32_t argIndex = error.ArgIndex;
  mkvErrorInfoClear(&error);
  if (number != 0) {
    throw Error(number, description.empty() ? std::string(describeError(number)) : description,
                source.empty() ? std::string(kControlSource) : source);
  }
  throw CallFailure(status, description.empty() ? std::string(what) + " failed" : description, 0,
                    argIndex);
}

}  // namespace mkvorn::automation

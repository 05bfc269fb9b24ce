/*
 * Adapts the container's site, a table of function pointers reached through MkvSite, to the host
 * interfaces the control is written against: a surface, two edit boxes, a label, a locale and a
 * property bag. Most container calls go through check, which turns a failed status into a raised
 * failure carrying the container's error record. SiteAdapter builds all the adapters in one Parts
 * block and hands them out together as a host::Site. An edit box that is given a sink creates a
 * BoxEventTarget, a dispatch object the container calls back to raise that box's notifications on
 * the control.
 */
#include "mkvorn/hosts/automation/site_adapter.h"

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/label.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/host/surface.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/automation/box_properties.h"
#include "mkvorn/hosts/automation/dispatch.h"
#include "mkvorn/hosts/automation/events.h"
#include "mkvorn/hosts/automation/type_info.h"
#include "mkvorn/hosts/automation/values.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace mkvorn::automation {

namespace {

// Calls the container and raises what it reports when it refuses.
template <class Call>
void check(std::string_view what, Call&& call) {
  MkvErrorInfo error{};
  // The lambda receives the error record so the container can describe a refusal. raiseFailure
  // gets that description together with `what`.
  const MkvStatus status = std::forward<Call>(call)(&error);
  if (MKV_FAILED(status)) {
    raiseFailure(status, error, what);
  }
  // Releases whatever the container put in the error record, even when the call succeeded.
  mkvErrorInfoClear(&error);
}

// The receiver of one box's notifications as the container's site sees it: a dispatch object
// that raises each notification on the control's handlers. The control lets go of it before it
// goes, so a call that arrives later finds no target and is refused.
class BoxEventTarget final : public RefCounted {
 public:
  // The sink is not owned, and detach clears it. `owner` is only referenced, and its count is
  // raised for the length of each Invoke.
  BoxEventTarget(host::EventSink* target, RefCounted& owner) : m_target(target), m_owner(owner) {}

  // Both Unknown and Dispatch resolve to the same single face. Any other interface gives null.
  void* findInterface(const MkvGuid& iid) override {
    if (iid == MKV_IID_Unknown || iid == MKV_IID_Dispatch) {
      return &m_face;
    }
    return nullptr;
  }
  MkvDispatch* face() { return m_face.as<MkvDispatch>(); }
  // After this, Invoke refuses with E_UNEXPECTED. The object itself lives on for as long as the
  // container still holds references to it.
  void detach() { m_target = nullptr; }

 private:
  static MkvStatus GetTypeInfo(MkvDispatch* /*self*/, MkvTypeInfo** info) {
    if (info == nullptr) {
      return E_POINTER;
    }
    // Building the type info runs under guarded with no error record to fill.
    return guarded(nullptr, [&] {
      *info = newTypeInfo(TypeIndex::EventInterface);
      return S_OK;
    });
  }

  static MkvStatus GetIdOfName(MkvDispatch* /*self*/, const char* name, int32_t* dispId) {
    if (name == nullptr || dispId == nullptr) {
      return E_POINTER;
    }
    // Names resolve against the event interface. For an unknown name, dispId is left untouched.
    const auto id = eventIdOfName(name);
    if (!id) {
      return DISP_E_UNKNOWNNAME;
    }
    *dispId = *id;
    return S_OK;
  }

  static MkvStatus Invoke(MkvDispatch* self, int32_t dispId, uint16_t kind, MkvVariant* args,
                          uint32_t argCount, MkvVariant* result, MkvErrorInfo* error) {
    // Initialising the result first means the caller sees an empty variant on every return path,
    // refusals included.
    if (result != nullptr) {
      mkvVariantInit(result);
    }
    // `self` is the face embedded in m_face, and ownerOf maps it back to the target that holds it.
    auto& target = ownerOf<BoxEventTarget>(self);
    if (target.m_target == nullptr) {
      return E_UNEXPECTED;
    }
    // Only method invocations carry notifications. A property get or put is refused.
    if ((kind & MKV_INVOKE_METHOD) == 0) {
      return DISP_E_MEMBERNOTFOUND;
    }
    // The control's handler may release the last reference of the object that holds this one
    // while it runs, so hold one here.
    target.addRef();
    target.m_owner.addRef();
    // A failure in the handler is reported through `error`. The two references are then dropped in
    // the reverse order they were taken.
    const MkvStatus status = guarded(error, [&] {
      raiseEvent(*target.m_target, dispId, args, argCount);
      return S_OK;
    });
    target.m_owner.release();
    target.release();
    return status;
  }

  // One vtable is shared by every instance. Each instance is told apart through the back pointer
  // in its face.
  static constexpr MkvDispatchVtbl kVtbl = {MKVORN_UNKNOWN_ENTRIES, &GetTypeInfo, &GetIdOfName,
                                            &Invoke};
  // The container is handed a pointer to this face. The second member lets the static entry points
  // find this object.
  Face m_face{&kVtbl, this};
  host::EventSink* m_target;
  RefCounted& m_owner;
};

// Forwards each surface request to the site. Events are not routed through the site; they go to
// the sink supplied at construction.
class SurfaceAdapter final : public host::Surface {
 public:
  SurfaceAdapter(MkvSite* site, host::EventSink& events) : m_site(site), m_events(events) {}

  void setScaleMode(int16_t scaleMode) override {
    check("Setting the scale mode",
          [&](MkvErrorInfo* e) { return m_site->Vtbl->SetScaleMode(m_site, scaleMode, e); });
  }
  void repaint() override {
    check("Repainting", [&](MkvErrorInfo* e) { return m_site->Vtbl->Repaint(m_site, e); });
  }
  bool ambientUserMode() const override {
    // Starts as true, and stays true if the container succeeds without writing it.
    int16_t userMode = MKV_TRUE;
    check("Reading the ambient user mode",
          [&](MkvErrorInfo* e) { return m_site->Vtbl->GetAmbientUserMode(m_site, &userMode, e); });
    return userMode != 0;
  }
  std::u16string ambientScaleUnits() const override {
    StringHolder units;
    check("Reading the ambient scale units", [&](MkvErrorInfo* e) {
      return m_site->Vtbl->GetAmbientScaleUnits(m_site, units.put(), e);
    });
    return std::u16string(view(units.get()));
  }
  // Each of these accessors makes its own GetExtenderSize call, so reading both dimensions costs
  // two container calls.
  double extenderHeight() const override { return extenderSize().first; }
  double extenderWidth() const override { return extenderSize().second; }
  void setExtenderHeight(double height) override {
    check("Setting the extender's height",
          [&](MkvErrorInfo* e) { return m_site->Vtbl->SetExtenderHeight(m_site, height, e); });
  }
  void propertyChanged(std::u16string_view name) override {
    // The container takes names as UTF-8 C strings. Holding the converted string in a local keeps
    // it alive until the call returns.
    const std::string utf8 = mkvorn::toUtf8(name);
    check("Reporting a property change",
          [&](MkvErrorInfo* e) { return m_site->Vtbl->PropertyChanged(m_site, utf8.c_str(), e); });
  }
  host::EventSink& events() override { return m_events; }

 private:
  // The pair holds the height first, which is what extenderHeight reads, and the width second.
  std::pair<double, double> extenderSize() const {
    double height = 0;
    double width = 0;
    check("Reading the extender's size", [&](MkvErrorInfo* e) {
      return m_site->Vtbl->GetExtenderSize(m_site, &height, &width, e);
    });
    return {height, width};
  }

  MkvSite* m_site;
  host::EventSink& m_events;
};

// Stands for one box, identified by MkvBox on the shared site. It owns at most one event target at
// a time.
class EditBoxAdapter final : public host::EditBox {
 public:
  EditBoxAdapter(MkvSite* site, MkvBox box, RefCounted& owner)
      : m_site(site), m_box(box), m_owner(owner) {}
  // Disconnecting here stops the container from calling a target whose sink may already be gone.
  ~EditBoxAdapter() override { detachEvents(); }
  // A copy would share m_target and release it twice.
  EditBoxAdapter(const EditBoxAdapter&) = delete;
  EditBoxAdapter& operator=(const EditBoxAdapter&) = delete;
  EditBoxAdapter(EditBoxAdapter&&) = delete;
  EditBoxAdapter& operator=(EditBoxAdapter&&) = delete;

  void setEvents(host::EventSink* sink) override {
    if (sink == nullptr) {
      detachEvents();
      return;
    }
    // If the container refuses, `fresh` is released inside the lambda and check raises before
    // m_target changes, so the previous connection stays in place.
    auto* fresh = new BoxEventTarget(sink, m_owner);
    check("Connecting a box's notifications", [&](MkvErrorInfo* e) {
      const MkvStatus status = m_site->Vtbl->SetBoxEvents(m_site, m_box, fresh->face(), e);
      if (MKV_FAILED(status)) {
        fresh->release();
      }
      return status;
    });
    // The old target is cut off only after the container has accepted the new one.
    if (m_target != nullptr) {
      m_target->detach();
      m_target->release();
    }
    m_target = fresh;
  }

  // Each accessor names one row of the box table. The row fixes the value's type and whether it
  // may be read or written.
  std::u16string text() const override { return get<MKV_BOXPROP_TEXT>(); }
  void setText(std::u16string_view text) override { set<MKV_BOXPROP_TEXT>(text); }
  int32_t selStart() const override { return get<MKV_BOXPROP_SELSTART>(); }
  void setSelStart(int32_t start) override { set<MKV_BOXPROP_SELSTART>(start); }
  int32_t selLength() const override { return get<MKV_BOXPROP_SELLENGTH>(); }
  void setSelLength(int32_t length) override { set<MKV_BOXPROP_SELLENGTH>(length); }
  std::u16string selText() const override { return get<MKV_BOXPROP_SELTEXT>(); }
  int32_t maxLength() const override { return get<MKV_BOXPROP_MAXLENGTH>(); }
  void setMaxLength(int32_t length) override { set<MKV_BOXPROP_MAXLENGTH>(length); }
  void setEnabled(bool enabled) override { set<MKV_BOXPROP_ENABLED>(enabled); }
  void setVisible(bool visible) override { set<MKV_BOXPROP_VISIBLE>(visible); }
  void setLocked(bool locked) override { set<MKV_BOXPROP_LOCKED>(locked); }
  void setMasked(bool masked) override {
    // A container that predates the property refuses it; its boxes keep editing on their own.
    set<MKV_BOXPROP_MASKED>(masked, {E_INVALIDARG, E_NOTIMPL});
  }
  void setBackColor(host::Colour colour) override { set<MKV_BOXPROP_BACKCOLOR>(colour); }
  void setPasswordChar(std::u16string_view passwordChar) override {
    set<MKV_BOXPROP_PASSWORDCHAR>(passwordChar);
  }
  host::FontRef font() const override { return get<MKV_BOXPROP_FONT>(); }
  void setFont(host::FontRef font) override { set<MKV_BOXPROP_FONT>(font); }
  float height() const override { return get<MKV_BOXPROP_HEIGHT>(); }
  void setHeight(float height) override { set<MKV_BOXPROP_HEIGHT>(height); }
  float width() const override { return get<MKV_BOXPROP_WIDTH>(); }
  void setWidth(float width) override { set<MKV_BOXPROP_WIDTH>(width); }
  void setTop(float top) override { set<MKV_BOXPROP_TOP>(top); }
  void setLeft(float left) override { set<MKV_BOXPROP_LEFT>(left); }
  void setFocus() override {
    check("Setting the focus",
          [&](MkvErrorInfo* e) { return m_site->Vtbl->SetBoxFocus(m_site, m_box, e); });
  }

 private:
  // Marked noexcept because the destructor calls it. The container's status is ignored here, and
  // only its error record is released.
  void detachEvents() noexcept {
    if (m_target == nullptr) {
      return;
    }
    // Detaching before releasing means any call still held by the container finds no sink, even if
    // the target outlives this reference.
    m_target->detach();
    m_target->release();
    m_target = nullptr;
    MkvErrorInfo error{};
    m_site->Vtbl->SetBoxEvents(m_site, m_box, nullptr, &error);
    mkvErrorInfoClear(&error);
  }

  // Reads property `Id` from the container, in the type of its row in the box table.
  template <MkvBoxProperty Id>
  typename BoxPropertyOf<Id>::Type get() const {
    // Asking for a property that has no getter in the table fails at compile time instead of
    // reaching the container.
    static_assert(BoxPropertyOf<Id>::kReadable, "the box table has no getter for this property");
    VariantHolder value;
    check("Reading a box's property", [&](MkvErrorInfo* e) {
      return m_site->Vtbl->GetBoxProperty(m_site, m_box, Id, value.get(), e);
    });
    // Converts the container's variant into the row's type.
    return takeBoxValue<typename BoxPropertyOf<Id>::Type>(*value);
  }

  // Writes property `Id` to the container; a refusal with one of the `ignored` statuses is
  // taken as done.
  template <MkvBoxProperty Id>
  void set(BoxParam<typename BoxPropertyOf<Id>::Type> value,
           std::initializer_list<MkvStatus> ignored = {}) {
    static_assert(BoxPropertyOf<Id>::kWritable, "the box table has no setter for this property");
    VariantHolder v;
    putBoxValue(value, v.get());
    check("Setting a box's property", [&](MkvErrorInfo* e) {
      const MkvStatus status = m_site->Vtbl->SetBoxProperty(m_site, m_box, Id, v.get(), e);
      // An ignored status is turned into S_OK so check does not raise. For example, setMasked
      // meeting E_NOTIMPL returns normally.
      return std::find(ignored.begin(), ignored.end(), status) != ignored.end() ? S_OK : status;
    });
  }

  MkvSite* m_site;
  MkvBox m_box;
  RefCounted& m_owner;
  // Null whenever no sink is connected.
  BoxEventTarget* m_target = nullptr;
};

// Exposes only the label's font, read from the container on every call.
class LabelAdapter final : public host::Label {
 public:
  explicit LabelAdapter(MkvSite* site) : m_site(site) {}
  host::FontRef font() const override {
    Ref<MkvFont> font;
    check("Reading the label's font",
          [&](MkvErrorInfo* e) { return m_site->Vtbl->GetLabelFont(m_site, font.put(), e); });
    return fontFromMkv(font.get());
  }

 private:
  MkvSite* m_site;
};

// Number formatting, parsing and character-code conversion are all delegated to the container, so
// they follow its locale rather than the library's.
class LocaleAdapter final : public host::Locale {
 public:
  explicit LocaleAdapter(MkvSite* site) : m_site(site) {}

  std::u16string formatNumber(double value, std::u16string_view format) const override {
    // The container takes its own string type, so the UTF-16 format is converted first and held
    // until the call ends.
    StringHolder formatText(newString(format));
    StringHolder result;
    check("Formatting a number", [&](MkvErrorInfo* e) {
      return m_site->Vtbl->FormatNumber(m_site, value, formatText.get(), result.put(), e);
    });
    return std::u16string(view(result.get()));
  }
  double parseNumber(std::u16string_view text) const override {
    StringHolder textString(newString(text));
    double value = 0;
    check("Reading a number", [&](MkvErrorInfo* e) {
      return m_site->Vtbl->ParseNumber(m_site, textString.get(), &value, e);
    });
    return value;
  }
  char16_t charFromCode(int16_t keyAscii) const override {
    MkvChar ch = 0;
    check("Reading a character code",
          [&](MkvErrorInfo* e) { return m_site->Vtbl->CharFromCode(m_site, keyAscii, &ch, e); });
    // The container's character is narrowed to a single UTF-16 unit.
    return static_cast<char16_t>(ch);
  }
  int16_t codeFromChar(char16_t ch) const override {
    // This starting value is returned unchanged if the container succeeds without writing a code.
    int16_t code = 63;
    check("Reading a character's code", [&](MkvErrorInfo* e) {
      return m_site->Vtbl->CodeFromChar(m_site, static_cast<MkvChar>(ch), &code, e);
    });
    return code;
  }

 private:
  MkvSite* m_site;
};

}  // namespace

// Groups all the adapters so one allocation serves a SiteAdapter. The two boxes share the site and
// owner, and are told apart by their MkvBox identifiers.
struct SiteAdapter::Parts {
  Parts(MkvSite* site, host::EventSink& events, RefCounted& owner)
      : Surface(site, events),
        txtText(site, MKV_BOX_TEXT, owner),
        txtNumber(site, MKV_BOX_NUMBER, owner),
        Label1(site),
        Locale(site) {}

  SurfaceAdapter Surface;
  EditBoxAdapter txtText;
  EditBoxAdapter txtNumber;
  LabelAdapter Label1;
  LocaleAdapter Locale;
};

SiteAdapter::SiteAdapter(MkvSite* site, host::EventSink& events, RefCounted& owner)
    : m_parts(std::make_unique<Parts>(site, events, owner)) {}

SiteAdapter::~SiteAdapter() = default;

// The returned site refers into Parts, so it is valid only while this SiteAdapter lives.
host::Site SiteAdapter::site() {
  return host::Site{m_parts->Surface, m_parts->txtText, m_parts->txtNumber, m_parts->Label1,
                    m_parts->Locale};
}

const host::Locale& SiteAdapter::locale() const {
  return m_parts->Locale;
}

// The variant starts as the default, and the bag reads into that same variant. Whatever it holds
// after the call is what is returned.
host::Variant PropertyBagAdapter::read(std::u16string_view name,
                                       const host::Variant& defaultValue) {
  const std::string utf8 = mkvorn::toUtf8(name);
  VariantHolder value;
  toMkvVariant(defaultValue, value.get());
  check("Reading the property bag",
        [&](MkvErrorInfo* e) { return m_bag->Vtbl->Read(m_bag, utf8.c_str(), value.get(), e); });
  return toHostVariant(*value);
}

// Both variants are built before the call and stay alive until it returns.
void PropertyBagAdapter::write(std::u16string_view name, const host::Variant& value,
                               const host::Variant& defaultValue) {
  const std::string utf8 = mkvorn::toUtf8(name);
  VariantHolder v;
  VariantHolder d;
  toMkvVariant(value, v.get());
  toMkvVariant(defaultValue, d.get());
  check("Writing the property bag", [&](MkvErrorInfo* e) {
    return m_bag->Vtbl->Write(m_bag, utf8.c_str(), v.get(), d.get(), e);
  });
}

}  // namespace mkvorn::automation

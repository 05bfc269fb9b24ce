/*
 * Wraps the container's C++ site and property bag as reference-counted objects that expose the
 * runtime's C vtables, so a control loaded at run time can call back into the container. Each
 * static vtable entry recovers its owning object from the C pointer, checks its out-pointers first
 * (returning E_POINTER), then runs the host call inside guarded, which also receives the caller's
 * error info. Box notifications flow the other way: SetBoxEvents stores the control's dispatch
 * sink in that box's BoxNotifier and installs the notifier on the host box, which then forwards
 * each event to the sink's Invoke.
 */
#include "automation/site_bridge.h"

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/label.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/host/surface.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/automation/box_properties.h"
#include "mkvorn/hosts/automation/events.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/values.h"

#include <string>

namespace mkvorn::automation {

namespace {

// Passes one box's notifications to the sink that the control connected; an error the
// control's handler raised comes back into the box as that error.
class BoxNotifier final : public EventForwarder {
 public:
  // Replaces any earlier sink with `sink`, which SetBoxEvents passes as null to disconnect the
  // box.
  void connect(MkvDispatch* sink) { m_sink = Ref<MkvDispatch>::share(sink); }
  // The destructor uses this to find the boxes that still point at a notifier of this site.
  bool connected() const { return static_cast<bool>(m_sink); }

 protected:
  // Called by the EventForwarder base for each box event, with its dispatch id and arguments; with
  // no sink connected the event is dropped.
  void deliver(int32_t dispId, MkvVariant* args, uint32_t argCount) override {
    if (!m_sink) {
      return;
    }
    // The handler may disconnect this sink while it runs.
    const Ref<MkvDispatch> sink = m_sink;
    MkvErrorInfo error{};
    // Invoked as a method with no result slot; the sink fills `error` when it fails.
    const MkvStatus status =
        sink->Vtbl->Invoke(sink.get(), dispId, MKV_INVOKE_METHOD, args, argCount, nullptr, &error);
    if (MKV_FAILED(status)) {
      raiseFailure(status, error, "A box notification");
    }
    // Releases whatever the sink placed in `error`.
    mkvErrorInfoClear(&error);
  }

 private:
  Ref<MkvDispatch> m_sink;
};

// The site object behind newSite: it keeps its own copy of the host::Site and one notifier per
// box.
class BridgeSite final : public RefCounted {
 public:
  explicit BridgeSite(const host::Site& site) : m_site(site) {}
  // Boxes with a connected sink still hold a pointer into m_notifiers, so they are detached before
  // this object goes. The loop indexes m_notifiers by box id, so every id from MKV_BOX_TEXT to
  // MKV_BOX_NUMBER must fall within its two slots.
  ~BridgeSite() override {
    for (int32_t box = MKV_BOX_TEXT; box <= MKV_BOX_NUMBER; ++box) {
      if (m_notifiers[box].connected()) {
        boxOf(box).setEvents(nullptr);
      }
    }
  }
  BridgeSite(const BridgeSite&) = delete;
  BridgeSite& operator=(const BridgeSite&) = delete;
  BridgeSite(BridgeSite&&) = delete;
  BridgeSite& operator=(BridgeSite&&) = delete;

  // Both the unknown and the site identity resolve to the one face; any other interface id gives
  // null.
  void* findInterface(const MkvGuid& iid) override {
    if (iid == MKV_IID_Unknown || iid == MKV_IID_Site) {
      return &m_face;
    }
    return nullptr;
  }
  MkvSite* face() { return m_face.as<MkvSite>(); }

 private:
  // Recovers the BridgeSite from the C pointer that each vtable entry receives.
  static BridgeSite& of(MkvSite* self) { return ownerOf<BridgeSite>(self); }

  // Any id other than the two boxes throws CallFailure with E_INVALIDARG. Because each caller sits
  // inside guarded, this check also runs before SetBoxEvents indexes m_notifiers with the same id.
  host::EditBox& boxOf(int32_t box) {
    if (box == MKV_BOX_TEXT) {
      return m_site.txtText;
    }
    if (box == MKV_BOX_NUMBER) {
      return m_site.txtNumber;
    }
    throw CallFailure(E_INVALIDARG, "There is no box " + std::to_string(box));
  }

  // The UserControl entries forward their arguments unchanged; any range checking is the host's.
  static MkvStatus SetScaleMode(MkvSite* self, int16_t scaleMode, MkvErrorInfo* error) {
    return guarded(error, [&] {
      of(self).m_site.UserControl.setScaleMode(scaleMode);
      return S_OK;
    });
  }
  static MkvStatus Repaint(MkvSite* self, MkvErrorInfo* error) {
    return guarded(error, [&] {
      of(self).m_site.UserControl.repaint();
      return S_OK;
    });
  }
  // The host's bool is turned into the runtime's MKV_TRUE or MKV_FALSE.
  static MkvStatus GetAmbientUserMode(MkvSite* self, int16_t* userMode, MkvErrorInfo* error) {
    if (userMode == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      *userMode = of(self).m_site.UserControl.ambientUserMode() ? MKV_TRUE : MKV_FALSE;
      return S_OK;
    });
  }
  // The out string is nulled before the call, so a failure leaves the caller nothing to free.
  static MkvStatus GetAmbientScaleUnits(MkvSite* self, MkvString* units, MkvErrorInfo* error) {
    if (units == nullptr) {
      return E_POINTER;
    }
    *units = nullptr;
    return guarded(error, [&] {
      *units = newString(std::u16string_view(of(self).m_site.UserControl.ambientScaleUnits()));
      return S_OK;
    });
  }
  static MkvStatus GetExtenderSize(MkvSite* self, double* height, double* width,
                                   MkvErrorInfo* error) {
    if (height == nullptr || width == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      *height = of(self).m_site.UserControl.extenderHeight();
      *width = of(self).m_site.UserControl.extenderWidth();
      return S_OK;
    });
  }
  static MkvStatus SetExtenderHeight(MkvSite* self, double height, MkvErrorInfo* error) {
    return guarded(error, [&] {
      of(self).m_site.UserControl.setExtenderHeight(height);
      return S_OK;
    });
  }
  // The runtime passes the property name as UTF-8; the host receives it converted.
  static MkvStatus PropertyChanged(MkvSite* self, const char* name, MkvErrorInfo* error) {
    if (name == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      of(self).m_site.UserControl.propertyChanged(mkvorn::fromUtf8(name));
      return S_OK;
    });
  }

  // Each get and put of a box property is the box's own call, as the box table gives it.
  static MkvStatus GetBoxProperty(MkvSite* self, int32_t box, int32_t property, MkvVariant* value,
                                  MkvErrorInfo* error) {
    if (value == nullptr) {
      return E_POINTER;
    }
    // Initialized before the call, so even a failing read leaves `value` as a variant the caller
    // can clear.
    mkvVariantInit(value);
    return guarded(error, [&] {
      readBoxProperty(of(self).boxOf(box), property, value);
      return S_OK;
    });
  }
  static MkvStatus SetBoxProperty(MkvSite* self, int32_t box, int32_t property,
                                  const MkvVariant* value, MkvErrorInfo* error) {
    if (value == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      writeBoxProperty(of(self).boxOf(box), property, *value);
      return S_OK;
    });
  }

  static MkvStatus SetBoxFocus(MkvSite* self, int32_t box, MkvErrorInfo* error) {
    return guarded(error, [&] {
      of(self).boxOf(box).setFocus();
      return S_OK;
    });
  }

  // The sink is stored before the box learns of the notifier, so the box never points at a
  // notifier that has no sink. A null sink clears both the notifier and the box's event target.
  static MkvStatus SetBoxEvents(MkvSite* self, int32_t box, MkvDispatch* sink,
                                MkvErrorInfo* error) {
    return guarded(error, [&] {
      BridgeSite& site = of(self);
      host::EditBox& b = site.boxOf(box);
      BoxNotifier& notifier = site.m_notifiers[box];
      notifier.connect(sink);
      b.setEvents(sink != nullptr ? &notifier : nullptr);
      return S_OK;
    });
  }

  // Nulled first so a failure returns no font.
  static MkvStatus GetLabelFont(MkvSite* self, MkvFont** font, MkvErrorInfo* error) {
    if (font == nullptr) {
      return E_POINTER;
    }
    *font = nullptr;
    return guarded(error, [&] {
      *font = fontToMkv(of(self).m_site.Label1.font());
      return S_OK;
    });
  }

  // The format is passed as a view of the caller's string; only the result is a new string, owned
  // by the caller.
  static MkvStatus FormatNumber(MkvSite* self, double value, MkvString format, MkvString* result,
                                MkvErrorInfo* error) {
    if (result == nullptr) {
      return E_POINTER;
    }
    *result = nullptr;
    return guarded(error, [&] {
      *result = newString(
          std::u16string_view(of(self).m_site.LocaleService.formatNumber(value, view(format))));
      return S_OK;
    });
  }
  static MkvStatus ParseNumber(MkvSite* self, MkvString text, double* value, MkvErrorInfo* error) {
    if (value == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      *value = of(self).m_site.LocaleService.parseNumber(view(text));
      return S_OK;
    });
  }
  // The host's character is cast to the runtime's character type; CodeFromChar casts it back the
  // other way.
  static MkvStatus CharFromCode(MkvSite* self, int16_t code, MkvChar* ch, MkvErrorInfo* error) {
    if (ch == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      *ch = static_cast<MkvChar>(of(self).m_site.LocaleService.charFromCode(code));
      return S_OK;
    });
  }
  static MkvStatus CodeFromChar(MkvSite* self, MkvChar ch, int16_t* code, MkvErrorInfo* error) {
    if (code == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      *code = of(self).m_site.LocaleService.codeFromChar(static_cast<char16_t>(ch));
      return S_OK;
    });
  }

  // The entries must follow MkvSiteVtbl's field order, after the unknown entries that
  // MKVORN_UNKNOWN_ENTRIES supplies.
  static constexpr MkvSiteVtbl kVtbl = {
      MKVORN_UNKNOWN_ENTRIES, &SetScaleMode,    &Repaint,           &GetAmbientUserMode,
      &GetAmbientScaleUnits,  &GetExtenderSize, &SetExtenderHeight, &PropertyChanged,
      &GetBoxProperty,        &SetBoxProperty,  &SetBoxFocus,       &SetBoxEvents,
      &GetLabelFont,          &FormatNumber,    &ParseNumber,       &CharFromCode,
      &CodeFromChar};

  // Pairs the vtable with this object; ownerOf uses that pairing to get back from a C pointer to
  // its owner.
  Face m_face{&kVtbl, this};
  host::Site m_site;
  // Indexed by box id, one slot for each box that boxOf accepts.
  BoxNotifier m_notifiers[2];
};

// The property bag object behind newPropertyBag; unlike the site, it refers to the host's bag
// rather than copying it.
class BridgePropertyBag final : public RefCounted {
 public:
  explicit BridgePropertyBag(host::PropertyBag& bag) : m_bag(bag) {}

  void* findInterface(const MkvGuid& iid) override {
    if (iid == MKV_IID_Unknown || iid == MKV_IID_PropertyBag) {
      return &m_face;
    }
    return nullptr;
  }
  MkvPropertyBag* face() { return m_face.as<MkvPropertyBag>(); }

 private:
  // `value` comes in holding the default and goes out holding what was read. The result is built
  // in a temporary, and the incoming variant is cleared only after that succeeds, so a throw
  // leaves the caller's default in place.
  static MkvStatus Read(MkvPropertyBag* self, const char* name, MkvVariant* value,
                        MkvErrorInfo* error) {
    if (name == nullptr || value == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      const host::Variant defaultValue = toHostVariant(*value);
      const host::Variant read =
          ownerOf<BridgePropertyBag>(self).m_bag.read(mkvorn::fromUtf8(name), defaultValue);
      MkvVariant result{};
      toMkvVariant(read, &result);
      mkvVariantClear(value);
      *value = result;
      return S_OK;
    });
  }

  // All three pointers are required; both the value and its default are converted for the host's
  // write.
  static MkvStatus Write(MkvPropertyBag* self, const char* name, const MkvVariant* value,
                         const MkvVariant* defaultValue, MkvErrorInfo* error) {
    if (name == nullptr || value == nullptr || defaultValue == nullptr) {
      return E_POINTER;
    }
    return guarded(error, [&] {
      ownerOf<BridgePropertyBag>(self).m_bag.write(mkvorn::fromUtf8(name), toHostVariant(*value),
                                                   toHostVariant(*defaultValue));
      return S_OK;
    });
  }

  static constexpr MkvPropertyBagVtbl kVtbl = {MKVORN_UNKNOWN_ENTRIES, &Read, &Write};
  Face m_face{&kVtbl, this};
  host::PropertyBag& m_bag;
};

}  // namespace

// The only reference the caller gets is the returned face.
MkvSite* newSite(const host::Site& site) {
  return (new BridgeSite(site))->face();
}

// Same as newSite, over a bag that must outlive the object.
MkvPropertyBag* newPropertyBag(host::PropertyBag& bag) {
  return (new BridgePropertyBag(bag))->face();
}

}  // namespace mkvorn::automation

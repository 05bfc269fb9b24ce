// The automation site's box against the contract that every host's box keeps: the control's
// side of a container's C site, whose every call crosses the runtime's C interface to the
// container's own box, where the user's keys, Tab and clicks arrive.
#include "automation/site_bridge.h"
#include "mkvorn/host/events.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/site_adapter.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../contract/box_contract.h"

namespace {

namespace automation = mkvorn::automation;
namespace contract = mkvorn::contract;

/// An owner that nothing but the site's notifications holds.
class Owner final : public automation::RefCounted {
 public:
  Owner() = default;
  ~Owner() override = default;
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  Owner(Owner&&) = delete;
  Owner& operator=(Owner&&) = delete;
  void* findInterface(const MkvGuid& /*iid*/) override { return nullptr; }
};

class SiteBox final : public contract::BoxDriver {
 public:
  SiteBox() { m_adapter.site().txtText.setEvents(&m_events); }
  ~SiteBox() override = default;
  SiteBox(const SiteBox&) = delete;
  SiteBox& operator=(const SiteBox&) = delete;
  SiteBox(SiteBox&&) = delete;
  SiteBox& operator=(SiteBox&&) = delete;

  /// The box as the control sees it: every call goes through the site.
  mkvorn::host::EditBox& box() override { return m_adapter.site().txtText; }
  void press(char32_t key, bool shift) override { m_user.press(key, shift); }
  void setClipboard(std::u16string_view text) override { m_host.clipboard.Text = text; }
  std::u16string clipboard() override { return m_host.clipboard.Text; }
  std::vector<std::string> takeEvents() override { return m_events.take(); }
  void tabInto() override { m_host.txtText.enterFromKeyboard(); }
  void leave() override { m_host.txtText.setHasFocus(false); }
  void click(int32_t position) override { m_host.txtText.clickAt(position, 0, 0); }

 private:
  /// The user's keys on the container's box, as the box kit's own contract box presses them.
  class UserKeys {
   public:
    explicit UserKeys(mkvorn::reference::EditBox& box) : m_box(&box) {}
    void press(char32_t key, bool shift) {
      namespace keys = mkvorn::host::keys;
      const int16_t held = shift ? keys::kShiftMask : 0;
      switch (key) {
        case contract::kDel:
          m_box->pressKey(keys::kDelete, held);
          return;
        case contract::kLeft:
          m_box->pressKey(keys::kLeft, held);
          return;
        case contract::kRight:
          m_box->pressKey(keys::kRight, held);
          return;
        case contract::kHome:
          m_box->pressKey(keys::kHome, held);
          return;
        case contract::kEnd:
          m_box->pressKey(keys::kEnd, held);
          return;
        default:
          m_box->typeChar(key);
          return;
      }
    }

   private:
    mkvorn::reference::EditBox* m_box;
  };

  /// The container's site, released after the adapter that uses it has gone.
  struct SiteRef {
    MkvSite* Site;
    explicit SiteRef(MkvSite* site) : Site(site) {}
    ~SiteRef() { Site->Vtbl->Release(Site); }
    SiteRef(const SiteRef&) = delete;
    SiteRef& operator=(const SiteRef&) = delete;
    SiteRef(SiteRef&&) = delete;
    SiteRef& operator=(SiteRef&&) = delete;
  };

  mkvorn::box::FixedLocale m_locale{u".", u","};
  mkvorn::reference::Host m_host{m_locale};
  SiteRef m_site{automation::newSite(m_host.site())};
  Owner m_owner;
  mkvorn::host::NullEventSink m_controlEvents;
  automation::SiteAdapter m_adapter{m_site.Site, m_controlEvents, m_owner};
  mkvorn::box::EventRecorder m_events;
  UserKeys m_user{m_host.txtText};
};

}  // namespace

std::unique_ptr<contract::BoxDriver> makeBoxDriver() {
  return std::make_unique<SiteBox>();
}

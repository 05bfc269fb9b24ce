// A container that knows nothing of the control but the runtime's C interface: it loads the
// control library at run time, registers it, creates the class on sites of its own host, sets
// properties and reads values by dispatch identifier, receives the events and lets go of all.
#include "automation/site_bridge.h"
#include "mkvorn/hosts/automation/runtime.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "container_support.h"
#include <link.h>
#include <stdlib.h>

namespace mkvorn::automation_test {
namespace {

constexpr int32_t kChange = 1;
constexpr int32_t kKeyDown = 2;
constexpr int32_t kKeyPress = 3;
constexpr int32_t kKeyUp = 4;

// The file version in the library's ELF note, read from the mapped library.
std::string versionNoteOf(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) {
    return {};
  }
  struct Search {
    ElfW(Addr) Base;
    std::string Version;
  } search{map->l_addr, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& s = *static_cast<Search*>(data);
        if (info->dlpi_addr != s.Base) {
          return 0;
        }
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE) {
            continue;
          }
          const auto* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
          const char* end = p + ph.p_memsz;
          while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            const char* desc = name + ((note->n_namesz + 3) & ~3U);
            if (note->n_namesz == 7 && std::strcmp(name, "mkvorn") == 0 && note->n_type == 1) {
              s.Version.assign(desc, strnlen(desc, note->n_descsz));
            }
            p = desc + ((note->n_descsz + 3) & ~3U);
          }
        }
        return 1;
      },
      &search);
  return search.Version;
}

TEST(ContainerTest, RegistersCreatesTypesAndLetsGo) {
  TempRegistry registry;
  const auto before = registry.snapshot();
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(versionNoteOf(library.handle()), "1.0.0.3");

  // Registration, and the class found through the registry.
  ASSERT_EQ(library.Register(), S_OK);
  MkvGuid clsid{};
  ASSERT_EQ(mkvRegistryClassOfProgId("mkVorn.maskVorn", &clsid), S_OK);
  char* libraryPath = nullptr;
  ASSERT_EQ(mkvRegistryLibraryOfClass(&clsid, &libraryPath), S_OK);
  char resolved[PATH_MAX];
  EXPECT_STREQ(libraryPath, realpath(MKVORN_LIBRARY_FILE, resolved));
  mkvFree(libraryPath);
  char text[MKV_GUID_TEXT_LENGTH + 1];
  mkvGuidToString(&clsid, text);
  char* bitmap = nullptr;
  ASSERT_EQ(mkvRegistryGetValue((std::string("CLSID/") + text + "/ToolboxBitmap").c_str(), nullptr,
                                &bitmap),
            S_OK);
  std::ifstream picture(bitmap, std::ios::binary);
  mkvFree(bitmap);
  char header[26] = {};
  picture.read(header, sizeof header);
  int32_t width = 0;
  int32_t height = 0;
  std::memcpy(&width, header + 18, 4);
  std::memcpy(&height, header + 22, 4);
  EXPECT_EQ(std::string(header, 2), "BM");
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 15);

  // Two instances through the class object, each on a site of the container's host.
  MkvClassFactory* factory = nullptr;
  ASSERT_EQ(
      library.GetClassObject(&clsid, &MKV_IID_ClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  box::FixedLocale locale(u",", u".");
  RecordingSink dateSink;
  RecordingSink amountSink;
  Placed date(locale);
  Placed amount(locale);
  date.create(factory, dateSink);
  amount.create(factory, amountSink);

  // A character mask: the container sees each character (KeyPress) before it is placed (Change).
  put(date.Dispatch, "Mask", Var(u"99/99/9999"));
  dateSink.Events.clear();
  for (const char16_t ch : std::u16string_view(u"01022024")) {
    date.Host.txtText.typeChar(ch);
  }
  EXPECT_EQ(get(date.Dispatch, "text").text(), u"01/02/2024");
  CallResult value = invoke(date.Dispatch, idOf(date.Dispatch, "GetText"), MKV_INVOKE_METHOD);
  EXPECT_EQ(value.Status, S_OK);
  EXPECT_EQ(value.Value.text(), u"01022024");
  ASSERT_GE(dateSink.Events.size(), 4U);
  const std::vector<int32_t> ids = dateSink.ids();
  EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 4),
            (std::vector<int32_t>{kKeyDown, kKeyPress, kChange, kKeyUp}));
  EXPECT_EQ(dateSink.Events[1].ArgTypes, (std::vector<uint16_t>{MKV_VT_INT16 | MKV_VT_BYREF}));
  EXPECT_EQ(dateSink.Events[1].Args, (std::vector<double>{'0'}));

  // A numeric mask on the second instance, assigned by identifier. Its key-press handler raises
  // KeyPress first, so the container cancels the "5" through the by-reference argument.
  std::vector<Var> mask;
  mask.push_back(Var(u"#.##0,00"));
  EXPECT_EQ(invoke(amount.Dispatch, 0x68030008, MKV_INVOKE_PROPERTYPUT, std::move(mask)).Status,
            S_OK);
  std::vector<Var> text0;
  text0.push_back(Var(u"12"));
  EXPECT_EQ(invoke(amount.Dispatch, 0, MKV_INVOKE_PROPERTYPUT, std::move(text0)).Status, S_OK);
  EXPECT_EQ(get(amount.Dispatch, "Text").text(), u"12,00");
  amountSink.OnEvent = [](int32_t dispId, MkvVariant* args, uint32_t) {
    if (dispId == kKeyPress && *args[0].Value.PInt16 == '5') {
      *args[0].Value.PInt16 = 0;
    }
  };
  amountSink.Events.clear();
  amount.Host.txtNumber.setSelStart(2);
  amount.Host.txtNumber.typeChar(u'5');
  EXPECT_EQ(get(amount.Dispatch, "Text").text(), u"12,00");
  EXPECT_EQ(amountSink.ids(), (std::vector<int32_t>{kKeyDown, kKeyPress, kKeyUp}));
  amountSink.Events.clear();
  amount.Host.txtNumber.typeChar(u'3');
  EXPECT_EQ(get(amount.Dispatch, "Text").text(), u"123,00");
  EXPECT_EQ(amountSink.ids(), (std::vector<int32_t>{kKeyDown, kKeyPress, kChange, kKeyUp}));
  EXPECT_EQ(
      invoke(amount.Dispatch, idOf(amount.Dispatch, "GETTEXT"), MKV_INVOKE_METHOD).Value.text(),
      u"12300");
  EXPECT_EQ(dateSink.ids(), ids);

  // The site tells each box that the control keeps it masked: a paste is typed through the mask,
  // and a deletion is written once by the control.
  date.Host.txtText.selectAll();
  date.Host.txtText.pasteKeystroke(u"24/12/2025");
  EXPECT_EQ(get(date.Dispatch, "Text").text(), u"24/12/2025");
  amountSink.Events.clear();
  amount.Host.txtNumber.setSelStart(0);
  amount.Host.txtNumber.pressKey(46);
  EXPECT_EQ(get(amount.Dispatch, "Text").text(), u"23,00");
  EXPECT_EQ(amountSink.ids(), (std::vector<int32_t>{kKeyDown, kChange, kKeyUp}));

  // Everything let go: only then may the library unload; a lock keeps it.
  EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
  date.release();
  amount.release();
  EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->Vtbl->LockServer(factory, 1), S_OK);
  EXPECT_EQ(factory->Vtbl->Release(factory), 0U);
  EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
  EXPECT_EQ(dateSink.Refs, 1U);
  EXPECT_EQ(amountSink.Refs, 1U);
  MkvClassFactory* again = nullptr;
  ASSERT_EQ(library.GetClassObject(&clsid, &MKV_IID_ClassFactory, reinterpret_cast<void**>(&again)),
            S_OK);
  EXPECT_EQ(again->Vtbl->LockServer(again, 0), S_OK);
  again->Vtbl->Release(again);
  EXPECT_EQ(library.CanUnloadNow(), S_OK);

  // Unregistering leaves the registry as it was.
  EXPECT_EQ(library.Unregister(), S_OK);
  EXPECT_EQ(registry.snapshot(), before);
}

// Places a control made by the library's class factory, its events going to `sink`.
void placeThroughTheLibrary(LoadedLibrary& library, Placed& placed, RecordingSink& sink) {
  MkvGuid clsid{};
  ASSERT_EQ(mkvGuidFromString("{BDD65BD8-A8B0-4DE2-9A81-DD907FF4ED3E}", &clsid), S_OK);
  MkvClassFactory* factory = nullptr;
  ASSERT_EQ(
      library.GetClassObject(&clsid, &MKV_IID_ClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  placed.create(factory, sink);
  factory->Vtbl->Release(factory);
}

// A container may let go of the control from inside one of its events: the handler that raised
// the event finishes first, and the control goes when the notification is over.
TEST(ContainerTest, LettingGoInsideAnEventIsSafe) {
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());
  box::FixedLocale locale(u",", u".");
  RecordingSink sink;
  Placed placed(locale);
  ASSERT_NO_FATAL_FAILURE(placeThroughTheLibrary(library, placed, sink));
  put(placed.Dispatch, "Mask", Var(u"#.##0,00"));
  sink.OnEvent = [&placed](int32_t dispId, MkvVariant*, uint32_t) {
    if (dispId != kKeyPress || placed.Dispatch == nullptr) {
      return;
    }
    EXPECT_EQ(placed.Source->Vtbl->Unadvise(placed.Source, placed.Cookie), S_OK);
    placed.Source->Vtbl->Release(placed.Source);
    placed.Dispatch->Vtbl->Release(placed.Dispatch);
    placed.Source = nullptr;
    placed.Dispatch = nullptr;
  };
  placed.Host.txtNumber.typeChar(u'7');
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
  placed.Host.txtNumber.typeChar(u'8');
  placed.release();
  EXPECT_EQ(sink.Refs, 1U);
}

// Through the library, as through every host, a paste into a character mask is typed: each
// pasted character is one keystroke of the box (one beyond U+FFFF too), which the mask takes
// or refuses, and the literals of the mask are skipped.
TEST(ContainerTest, PasteIntoMaskedBoxTypesThroughTheMask) {
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());
  box::FixedLocale locale(u",", u".");
  RecordingSink sink;
  Placed date(locale);
  ASSERT_NO_FATAL_FAILURE(placeThroughTheLibrary(library, date, sink));
  put(date.Dispatch, "Mask", Var(u"99/99/9999"));
  box::EditBox& box = date.Host.txtText;
  const box::Keystroke ctrlV{86, 2, int16_t{22}};

  // The clipboard's digits, without the mask's literals, fill the date.
  date.Host.clipboard.Text = u"24122025";
  box.setSelStart(0);
  sink.Events.clear();
  box.keystroke(ctrlV);
  EXPECT_EQ(get(date.Dispatch, "Text").text(), u"24/12/2025");
  EXPECT_EQ(box.selStart(), 10);
  const std::vector<int32_t> ids = sink.ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kKeyPress), 1 + 8) << "Ctrl+V and each digit";

  // A refused character changes nothing; the next one is typed where the caret is.
  date.Host.clipboard.Text =
      u"x\U0001F600"
      u"7";
  box.setSelStart(3);
  sink.Events.clear();
  box.keystroke(ctrlV);
  EXPECT_EQ(get(date.Dispatch, "Text").text(), u"24/72/2025");
  const std::vector<int32_t> refused = sink.ids();
  EXPECT_EQ(std::count(refused.begin(), refused.end(), kKeyDown), 1 + 3)
      << "Ctrl+V, x, the face and 7";

  // A paste that does not come from the clipboard (a drop) is typed as well.
  box.setSelStart(0);
  box.pasteKeystroke(u"3");
  EXPECT_EQ(get(date.Dispatch, "Text").text(), u"34/72/2025");
  date.release();
}

}  // namespace
}  // namespace mkvorn::automation_test

/*
 * Converts values between the C runtime and the control's host types, and implements the runtime's
 * exported C functions. A runtime string is a malloc block with its 32-bit length in front of its
 * characters and a zero after them, and the pointer handed out points at the characters. Fonts
 * keep their identity through two process-wide maps: one from a host font to the runtime font
 * object wrapping it, and one from a foreign font object to the host copy made from it, held
 * weakly. Each map entry is removed when its object goes. Variants convert by their type tag,
 * reading by-reference values through their pointers.
 */
#include "mkvorn/hosts/automation/values.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/automation/object.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>

namespace mkvorn::automation {

namespace {

// A runtime string keeps its length in the 32 bits in front of its characters.
constexpr size_t kLengthPrefix = sizeof(uint32_t);

// Steps back from the characters to the length prefix; this is meaningful only for strings made by
// mkvStringAlloc.
uint32_t* lengthOf(MkvString s) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(s) - kLengthPrefix);
}

// The runtime's own font object: a host font reference behind the C interface.
class RuntimeFont final : public RefCounted {
 public:
  explicit RuntimeFont(host::FontRef font);
  ~RuntimeFont() override;
  RuntimeFont(const RuntimeFont&) = delete;
  RuntimeFont& operator=(const RuntimeFont&) = delete;
  RuntimeFont(RuntimeFont&&) = delete;
  RuntimeFont& operator=(RuntimeFont&&) = delete;

  // A runtime font answers only for Unknown and Font, both through its single face.
  void* findInterface(const MkvGuid& iid) override {
    if (iid == MKV_IID_Unknown || iid == MKV_IID_Font) {
      return &m_face;
    }
    return nullptr;
  }
  MkvFont* face() { return m_face.as<MkvFont>(); }
  const host::FontRef& font() const { return m_font; }

  static MkvStatus GetDesc(MkvFont* self, MkvFontDesc* desc);
  static const MkvFontVtbl kVtbl;

 private:
  // The C face whose owner is this object; ownerOf recovers the object from it.
  Face m_face{&kVtbl, this};
  host::FontRef m_font;
};

// The runtime font object of each host font that has one, so that handing out the same font
// twice gives the same object.
std::map<const host::Font*, RuntimeFont*>& runtimeFonts() {
  // Keyed by the host font's raw pointer; the destructor removes the entry, so a destroyed runtime
  // font leaves none behind.
  static std::map<const host::Font*, RuntimeFont*> fonts;
  return fonts;
}

// Holds a font object of another party for as long as the host font made from it lives.
struct ForeignFontDeleter {
  // The foreign font object whose reference the deleter gives back.
  MkvFont* Font;
  void operator()(host::Font* font) const;
};

// Held weakly, so the map alone never keeps a copied host font alive.
std::map<MkvFont*, std::weak_ptr<host::Font>>& foreignFonts() {
  static std::map<MkvFont*, std::weak_ptr<host::Font>> fonts;
  return fonts;
}

void ForeignFontDeleter::operator()(host::Font* font) const {
  auto& fonts = foreignFonts();
  // Erases only an expired entry, because a later fontFromMkv may already have stored a new live
  // copy under the same object.
  if (const auto it = fonts.find(Font); it != fonts.end() && it->second.expired()) {
    fonts.erase(it);
  }
  delete font;
  // Gives back the reference that fontFromMkv took when it made the copy.
  Font->Vtbl->Release(Font);
}

const MkvFontVtbl RuntimeFont::kVtbl = {MKVORN_UNKNOWN_ENTRIES, &RuntimeFont::GetDesc};

RuntimeFont::RuntimeFont(host::FontRef font) : m_font(std::move(font)) {
  // Registers itself so that handing out the same host font again finds this object.
  runtimeFonts()[m_font.get()] = this;
}

RuntimeFont::~RuntimeFont() {
  runtimeFonts().erase(m_font.get());
}

MkvStatus RuntimeFont::GetDesc(MkvFont* self, MkvFontDesc* desc) {
  if (desc == nullptr) {
    return E_POINTER;
  }
  return guarded(nullptr, [&] {
    const host::Font& font = *ownerOf<RuntimeFont>(self).font();
    // The name is a new runtime string that the caller owns; fontFromMkv frees it through a
    // StringHolder.
    desc->Name = newString(std::u16string_view(font.Name));
    desc->Size = font.Size;
    desc->Bold = font.Bold ? MKV_TRUE : MKV_FALSE;
    desc->Italic = font.Italic ? MKV_TRUE : MKV_FALSE;
    desc->Underline = font.Underline ? MKV_TRUE : MKV_FALSE;
    desc->Strikethrough = font.Strikethrough ? MKV_TRUE : MKV_FALSE;
    return S_OK;
  });
}

host::Font fontFromDesc(const MkvFontDesc& desc) {
  host::Font font;
  font.Name = std::u16string(view(desc.Name));
  font.Size = desc.Size;
  // Any non-zero flag counts as true.
  font.Bold = desc.Bold != 0;
  font.Italic = desc.Italic != 0;
  font.Underline = desc.Underline != 0;
  font.Strikethrough = desc.Strikethrough != 0;
  return font;
}

template <class T>
T deref(const MkvVariant& v, T value, T* pointer) {
  // A by-value variant yields its value, and a by-reference one is read through its pointer; a
  // null pointer raises the type-mismatch error.
  if ((v.Type & MKV_VT_BYREF) == 0) {
    return value;
  }
  if (pointer == nullptr) {
    raiseError(kErrTypeMismatch);
  }
  return *pointer;
}

}  // namespace

std::string guidText(const MkvGuid& guid) {
  // Room for the braced text plus its terminating NUL.
  std::array<char, MKV_GUID_TEXT_LENGTH + 1> text{};
  mkvGuidToString(&guid, text.data());
  return text.data();
}

std::u16string_view view(MkvString s) {
  if (s == nullptr) {
    return {};
  }
  // No copy is made, and the length comes from the prefix, so embedded zero characters are kept;
  // null gives an empty view.
  return {reinterpret_cast<const char16_t*>(s), *lengthOf(s)};
}

std::string toUtf8(MkvString s) {
  return mkvorn::toUtf8(view(s));
}

MkvString newString(std::u16string_view text) {
  MkvString s = mkvStringAlloc(reinterpret_cast<const MkvChar*>(text.data()),
                               static_cast<uint32_t>(text.size()));
  if (s == nullptr) {
    throw std::bad_alloc();
  }
  return s;
}

MkvString newString(std::string_view utf8) {
  return newString(mkvorn::fromUtf8(utf8));
}

char* newCString(std::string_view utf8) {
  // Allocated with malloc so that the C caller can free it with mkvFree.
  auto* text = static_cast<char*>(std::malloc(utf8.size() + 1));
  if (text == nullptr) {
    throw std::bad_alloc();
  }
  std::memcpy(text, utf8.data(), utf8.size());
  text[utf8.size()] = '\0';
  return text;
}

host::FontRef fontFromMkv(MkvFont* font) {
  if (font == nullptr) {
    return nullptr;
  }
  // A runtime font is recognised by its vtable, and the host font it wraps is returned as is.
  if (font->Vtbl == &RuntimeFont::kVtbl) {
    return ownerOf<RuntimeFont>(font).font();
  }
  auto& fonts = foreignFonts();
  // A foreign object seen before, whose copy still lives, gives back that same copy; an expired
  // entry falls through and is replaced below.
  if (const auto it = fonts.find(font); it != fonts.end()) {
    if (host::FontRef known = it->second.lock()) {
      return known;
    }
  }
  MkvFontDesc desc{};
  const MkvStatus status = font->Vtbl->GetDesc(font, &desc);
  if (MKV_FAILED(status)) {
    // A failing description call becomes a CallFailure that carries the object's status.
    throw CallFailure(status, "The font object gave no description");
  }
  // Frees the description's name string once it is copied, even when a later step throws.
  StringHolder name(desc.Name);
  auto copy = std::make_unique<host::Font>(fontFromDesc(desc));
  // The reference taken here is the one the deleter releases when the last host reference goes.
  font->Vtbl->AddRef(font);
  host::FontRef ref(copy.release(), ForeignFontDeleter{font});
  fonts[font] = ref;
  return ref;
}

MkvFont* fontToMkv(const host::FontRef& font) {
  if (font == nullptr) {
    return nullptr;
  }
  // A host font made from a foreign object goes back as that same object with a new reference, so
  // a round trip keeps its identity.
  if (const auto* foreign = std::get_deleter<ForeignFontDeleter>(font)) {
    foreign->Font->Vtbl->AddRef(foreign->Font);
    return foreign->Font;
  }
  // An existing runtime font is reused with a new reference.
  if (const auto it = runtimeFonts().find(font.get()); it != runtimeFonts().end()) {
    it->second->addRef();
    return it->second->face();
  }
  return (new RuntimeFont(font))->face();
}

host::Variant toHostVariant(const MkvVariant& v) {
  const auto& u = v.Value;
  // Switches on the base tag with the by-reference bit removed; each case then checks that bit
  // through deref.
  switch (v.Type & ~MKV_VT_BYREF) {
    case MKV_VT_EMPTY:
      if ((v.Type & MKV_VT_BYREF) != 0) {
        raiseError(kErrTypeMismatch);
      }
      return {};
    case MKV_VT_INT16:
      return deref(v, u.Int16, u.PInt16);
    case MKV_VT_INT32:
      return deref(v, u.Int32, u.PInt32);
    case MKV_VT_SINGLE:
      // A single-precision value is widened to double.
      return static_cast<double>(deref(v, u.Single, u.PSingle));
    case MKV_VT_DOUBLE:
      return deref(v, u.Double, u.PDouble);
    case MKV_VT_BOOLEAN:
      return deref(v, u.Boolean, u.PBoolean) != 0;
    case MKV_VT_STRING:
      return std::u16string(view(deref(v, u.String, u.PString)));
    case MKV_VT_COLOUR:
      return host::Colour{deref(v, u.Colour, u.PColour)};
    case MKV_VT_FONT:
      return fontFromMkv(deref(v, u.Font, u.PFont));
    // Any other tag raises the type-mismatch error.
    default:
      raiseError(kErrTypeMismatch);
  }
}

void toMkvVariant(const host::Variant& value, MkvVariant* out) {
  // Clears out first, so an empty value leaves it as an empty variant.
  mkvVariantInit(out);
  const auto& storage = value.storage();
  switch (value.type()) {
    case host::VarType::Empty:
      return;
    case host::VarType::Int16:
      out->Value.Int16 = std::get<int16_t>(storage);
      out->Type = MKV_VT_INT16;
      return;
    case host::VarType::Int32:
      out->Value.Int32 = std::get<int32_t>(storage);
      out->Type = MKV_VT_INT32;
      return;
    case host::VarType::Double:
      out->Value.Double = std::get<double>(storage);
      out->Type = MKV_VT_DOUBLE;
      return;
    case host::VarType::Boolean:
      out->Value.Boolean = std::get<bool>(storage) ? MKV_TRUE : MKV_FALSE;
      out->Type = MKV_VT_BOOLEAN;
      return;
    case host::VarType::String:
      // Copies the text into a new runtime string that the variant owns.
      out->Value.String = newString(std::u16string_view(std::get<std::u16string>(storage)));
      out->Type = MKV_VT_STRING;
      return;
    case host::VarType::Colour:
      out->Value.Colour = std::get<host::Colour>(storage).Value;
      out->Type = MKV_VT_COLOUR;
      return;
    case host::VarType::Font:
      // The variant holds a new reference on the font object.
      out->Value.Font = fontToMkv(std::get<host::FontRef>(storage));
      out->Type = MKV_VT_FONT;
      return;
  }
}

}  // namespace mkvorn::automation

// ---- The C functions of the runtime -------------------------------------------------------------

using namespace mkvorn::automation;

extern "C" {

const MkvGuid MKV_IID_Unknown = guidOf("{D624F866-F014-49AA-A9D1-7EA3BFDC77D6}");
const MkvGuid MKV_IID_ClassFactory = guidOf("{9454F63E-C042-4FE2-809E-39F33BFA2D71}");
const MkvGuid MKV_IID_Dispatch = guidOf("{FD90B2C5-DE63-4F3C-A6E6-DE18663662BD}");
const MkvGuid MKV_IID_EventSource = guidOf("{0C369876-4C60-43B4-B8AD-E3267CC55054}");
const MkvGuid MKV_IID_ProvideClassInfo = guidOf("{7A3953B1-EF36-49C1-AB50-DCD52C39DC41}");
const MkvGuid MKV_IID_Control = guidOf("{8CD5B02B-A82B-4C62-905D-830135A94616}");
const MkvGuid MKV_IID_TypeLib = guidOf("{CC7C8BC0-6187-4135-899C-09E2056141FD}");
const MkvGuid MKV_IID_TypeInfo = guidOf("{F6DC5773-CAE4-4484-84FF-21742C2F2B1B}");
const MkvGuid MKV_IID_Font = guidOf("{3112344C-725E-4FA2-BB79-553499E6FCC6}");
const MkvGuid MKV_IID_Site = guidOf("{A92F7AEF-99AA-4979-92AC-163279FC6866}");
const MkvGuid MKV_IID_PropertyBag = guidOf("{CC1B2CF5-31A9-4F9A-8C9C-A147227D1289}");

// guidOf throws on malformed text, and the catch turns that into E_INVALIDARG.
MkvStatus mkvGuidFromString(const char* text, MkvGuid* guid) {
  if (text == nullptr || guid == nullptr) {
    return E_POINTER;
  }
  try {
    *guid = guidOf(text);
    return S_OK;
  } catch (...) {
    return E_INVALIDARG;
  }
}

void mkvGuidToString(const MkvGuid* guid, char text[MKV_GUID_TEXT_LENGTH + 1]) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  size_t pos = 0;
  // Writes the given number of hex digits, most significant first; for example, Data2 0x1A2B with
  // 4 digits writes 1A2B.
  auto put = [&](uint64_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
      text[pos++] = kDigits[(value >> (4 * i)) & 0xF];
    }
  };
  text[pos++] = '{';
  put(guid->Data1, 8);
  text[pos++] = '-';
  put(guid->Data2, 4);
  text[pos++] = '-';
  put(guid->Data3, 4);
  text[pos++] = '-';
  // The first two bytes of Data4 form the fourth group, and the other six form the fifth.
  put(guid->Data4[0], 2);
  put(guid->Data4[1], 2);
  text[pos++] = '-';
  for (size_t i = 2; i < 8; ++i) {
    put(guid->Data4[i], 2);
  }
  text[pos++] = '}';
  text[pos] = '\0';
}

int mkvGuidEqual(const MkvGuid* a, const MkvGuid* b) {
  // A null on either side compares as unequal.
  return a != nullptr && b != nullptr && *a == *b ? 1 : 0;
}

MkvString mkvStringAlloc(const MkvChar* chars, uint32_t length) {
  // The size is the prefix plus length + 1 characters; for example, length 3 takes the prefix and
  // four characters, the last being the terminator.
  auto* block = static_cast<char*>(
      std::malloc(kLengthPrefix + (static_cast<size_t>(length) + 1) * sizeof(MkvChar)));
  if (block == nullptr) {
    return nullptr;
  }
  std::memcpy(block, &length, sizeof length);
  auto* s = reinterpret_cast<MkvString>(block + kLengthPrefix);
  // With no characters given but a non-zero length, the string is filled with zeros.
  if (length > 0 && chars != nullptr) {
    std::memcpy(s, chars, length * sizeof(MkvChar));
  } else if (length > 0) {
    std::memset(s, 0, length * sizeof(MkvChar));
  }
  s[length] = 0;
  return s;
}

MkvString mkvStringFromUtf8(const char* text) {
  try {
    return newString(std::string_view(text == nullptr ? "" : text));
  } catch (...) {
    return nullptr;
  }
}

void mkvStringFree(MkvString string) {
  if (string != nullptr) {
    // The block starts at the prefix, in front of the pointer handed out.
    std::free(reinterpret_cast<char*>(string) - kLengthPrefix);
  }
}

uint32_t mkvStringLength(MkvString string) {
  return string == nullptr ? 0 : *lengthOf(string);
}

char* mkvStringToUtf8(MkvString string) {
  try {
    // A null string converts to empty text, and any failure returns null.
    return newCString(toUtf8(string));
  } catch (...) {
    return nullptr;
  }
}

void mkvFree(void* memory) {
  std::free(memory);
}

void mkvVariantInit(MkvVariant* v) {
  if (v != nullptr) {
    std::memset(v, 0, sizeof *v);
  }
}

void mkvVariantClear(MkvVariant* v) {
  if (v == nullptr) {
    return;
  }
  // Only variants tagged exactly STRING or FONT are released; a by-reference variant owns nothing
  // here.
  if (v->Type == MKV_VT_STRING) {
    mkvStringFree(v->Value.String);
  } else if (v->Type == MKV_VT_FONT && v->Value.Font != nullptr) {
    v->Value.Font->Vtbl->Release(v->Value.Font);
  }
  mkvVariantInit(v);
}

MkvStatus mkvVariantCopy(MkvVariant* dest, const MkvVariant* src) {
  if (dest == nullptr || src == nullptr) {
    return E_POINTER;
  }
  // The copy is built apart, so dest is untouched on any failure; dest's old contents are
  // overwritten without being freed.
  MkvVariant copy{};
  copy.Type = static_cast<uint16_t>(src->Type & ~MKV_VT_BYREF);
  const bool byRef = (src->Type & MKV_VT_BYREF) != 0;
  const auto& u = src->Value;
  // The pointer members share the union's storage, so testing PInt16 tests whichever pointer was
  // set; an empty by-reference variant is refused.
  if (byRef && (copy.Type == MKV_VT_EMPTY || u.PInt16 == nullptr)) {
    return E_INVALIDARG;
  }
  switch (copy.Type) {
    case MKV_VT_EMPTY:
      break;
    case MKV_VT_INT16:
      copy.Value.Int16 = byRef ? *u.PInt16 : u.Int16;
      break;
    case MKV_VT_INT32:
      copy.Value.Int32 = byRef ? *u.PInt32 : u.Int32;
      break;
    case MKV_VT_SINGLE:
      copy.Value.Single = byRef ? *u.PSingle : u.Single;
      break;
    case MKV_VT_DOUBLE:
      copy.Value.Double = byRef ? *u.PDouble : u.Double;
      break;
    case MKV_VT_BOOLEAN:
      copy.Value.Boolean = byRef ? *u.PBoolean : u.Boolean;
      break;
    case MKV_VT_COLOUR:
      copy.Value.Colour = byRef ? *u.PColour : u.Colour;
      break;
    case MKV_VT_STRING: {
      MkvString s = byRef ? *u.PString : u.String;
      // The string is copied in full; a null source gives a new empty string.
      copy.Value.String = mkvStringAlloc(s, mkvStringLength(s));
      if (copy.Value.String == nullptr) {
        return E_OUTOFMEMORY;
      }
      break;
    }
    case MKV_VT_FONT:
      copy.Value.Font = byRef ? *u.PFont : u.Font;
      if (copy.Value.Font != nullptr) {
        // The copy shares the same font object and adds its own reference.
        copy.Value.Font->Vtbl->AddRef(copy.Value.Font);
      }
      break;
    default:
      return E_INVALIDARG;
  }
  *dest = copy;
  return S_OK;
}

void mkvErrorInfoClear(MkvErrorInfo* info) {
  if (info == nullptr) {
    return;
  }
  mkvStringFree(info->Description);
  mkvStringFree(info->Source);
  // Zeroing after the frees makes a second clear harmless.
  std::memset(info, 0, sizeof *info);
}

MkvStatus mkvFontCreate(const MkvFontDesc* desc, MkvFont** font) {
  if (desc == nullptr || font == nullptr) {
    return E_POINTER;
  }
  *font = nullptr;
  return guarded(nullptr, [&] {
    *font = fontToMkv(mkvorn::host::makeFont(fontFromDesc(*desc)));
    return S_OK;
  });
}

}  // extern "C"

#include "mkvorn/hosts/icu/icu_locale.h"

#include "mkvorn/host/error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include <unicode/decimfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/fmtable.h>
#include <unicode/parsepos.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>

namespace mkvorn::icu {
namespace {

constexpr std::string_view kSource = "IcuLocale";

// The description says what went wrong in the user's words; the number tells a program the kind.
[[noreturn]] void raiseInvalidArgument(std::string_view what) {
  throw Error(kErrInvalidCall, std::string(what), std::string(kSource));
}

// ICU answers yes or no with UBool, a small integer, and takes its flags so.
bool failed(UErrorCode status) {
  return U_FAILURE(status) != 0;
}
bool isSet(UBool flag) {
  return flag != 0;
}
constexpr UBool kIcuFalse = 0;
constexpr UBool kIcuTrue = 1;

// The neutral locale's own data: "." for decimals, "," for thousands, the plain code page.
constexpr const char* kNeutralLocale = "en_US_POSIX";

// "C" and "POSIX", with or without a code set or modifier ("C.UTF-8"), the neutral locale of the
// C library.
bool isNeutralName(std::string_view name) {
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  return base == "C" || base == "POSIX";
}

// A region the language has no data for would otherwise fall back to the language's data
// silently; a locale with data for the language in that region is required instead.
bool hasDataForRegion(const ::icu::Locale& locale) {
  if (*locale.getCountry() == '\0') {
    return true;
  }
  int32_t count = 0;
  const ::icu::Locale* available = ::icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i) {
    if (std::strcmp(available[i].getLanguage(), locale.getLanguage()) == 0 &&
        std::strcmp(available[i].getCountry(), locale.getCountry()) == 0) {
      return true;
    }
  }
  return false;
}

::icu::UnicodeString toUnicode(std::u16string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    raiseError(kErrOverflow);
  }
  return {text.data(), static_cast<int32_t>(text.size())};
}

std::u16string fromUnicode(const ::icu::UnicodeString& text) {
  return {text.getBuffer(), static_cast<size_t>(text.length())};
}

// The separators must be those that go with the digits 0-9, which is what the control types and
// shows, so a locale with native digits is asked for its Latin-digit symbols unless its name
// chooses a numbering system itself.
::icu::DecimalFormatSymbols symbolsFor(const ::icu::Locale& locale) {
  ::icu::Locale withDigits(locale);
  UErrorCode status = U_ZERO_ERROR;
  if (withDigits.getKeywordValue<std::string>("numbers", status).empty() && !failed(status)) {
    withDigits.setKeywordValue("numbers", "latn", status);
  }
  if (failed(status)) {
    withDigits = locale;
  }
  status = U_ZERO_ERROR;
  ::icu::DecimalFormatSymbols symbols(withDigits, status);
  if (failed(status)) {
    raiseInvalidArgument(std::string("no number symbols for locale \"") + locale.getName() +
                         "\" (" + u_errorName(status) + ")");
  }
  return symbols;
}

struct LanguageCodePage {
  std::string_view Language;
  std::string_view Script;  // "" for any script
  int CodePage;
};

// Entries with a script come first so that they win over the language's usual code page.
constexpr auto kCodePages = std::to_array<LanguageCodePage>({
    {"sr", "Latn", 1250}, {"bs", "Cyrl", 1251}, {"az", "Cyrl", 1251}, {"uz", "Cyrl", 1251},
    {"zh", "Hant", 950},  {"cs", "", 1250},     {"pl", "", 1250},     {"hu", "", 1250},
    {"sk", "", 1250},     {"sl", "", 1250},     {"hr", "", 1250},     {"ro", "", 1250},
    {"sq", "", 1250},     {"bs", "", 1250},     {"tk", "", 1250},     {"ru", "", 1251},
    {"uk", "", 1251},     {"be", "", 1251},     {"bg", "", 1251},     {"mk", "", 1251},
    {"sr", "", 1251},     {"kk", "", 1251},     {"ky", "", 1251},     {"tt", "", 1251},
    {"ba", "", 1251},     {"mn", "", 1251},     {"tg", "", 1251},     {"sah", "", 1251},
    {"el", "", 1253},     {"tr", "", 1254},     {"az", "", 1254},     {"uz", "", 1254},
    {"he", "", 1255},     {"yi", "", 1255},     {"ar", "", 1256},     {"fa", "", 1256},
    {"ur", "", 1256},     {"ps", "", 1256},     {"lt", "", 1257},     {"lv", "", 1257},
    {"et", "", 1257},     {"vi", "", 1258},     {"th", "", 874},      {"ja", "", 932},
    {"zh", "", 936},      {"ko", "", 949},
});

int codePageFor(const ::icu::Locale& locale) {
  // The likely script tells sr_RS (Cyrillic) from sr_Latn and zh_TW (traditional) from zh_CN.
  ::icu::Locale full(locale);
  UErrorCode status = U_ZERO_ERROR;
  full.addLikelySubtags(status);
  if (failed(status)) {
    full = locale;
  }
  const std::string_view language = full.getLanguage();
  const std::string_view script = full.getScript();
  for (const LanguageCodePage& entry : kCodePages) {
    if (entry.Language == language && (entry.Script.empty() || entry.Script == script)) {
      return entry.CodePage;
    }
  }
  return 1252;
}

std::string converterNameFor(int codePage) {
  return codePage == 932 ? std::string("windows-31j") : "windows-" + std::to_string(codePage);
}

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at an unmapped byte or character instead of substituting one, so that
// a miss can be told from a real "?" or U+001A.
Converter openConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status));
  if (failed(status)) {
    return nullptr;
  }
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  if (failed(status)) {
    return nullptr;
  }
  return converter;
}

constexpr char16_t kQuestionMark = u'?';
constexpr int16_t kNoCode = 63;

// The character of a code of the code page (a single byte 0..255, or a double-byte code with its
// lead byte high), through `converter`, which the conversion resets first.
char16_t convertCode(UConverter* converter, int16_t keyAscii) {
  std::array<char, 2> bytes{};
  int32_t count = 0;
  if (keyAscii >= 0 && keyAscii <= 255) {
    bytes[0] = static_cast<char>(static_cast<uint8_t>(keyAscii));
    count = 1;
  } else if (keyAscii < 0) {
    const auto code = static_cast<uint16_t>(keyAscii);
    bytes[0] = static_cast<char>(static_cast<uint8_t>(code >> 8));
    bytes[1] = static_cast<char>(static_cast<uint8_t>(code & 0xFF));
    count = 2;
  } else {
    return kQuestionMark;
  }
  std::array<UChar, 4> out{};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                       bytes.data(), count, &status);
  if (failed(status) || length != 1) {
    return kQuestionMark;
  }
  return out[0];
}

// The code of `ch` in the code page, through `converter`, which the conversion resets first.
int16_t convertChar(UConverter* converter, char16_t ch) {
  if (U16_IS_SURROGATE(ch)) {
    return kNoCode;
  }
  std::array<char, 8> out{};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), &ch, 1, &status);
  if (failed(status)) {
    return kNoCode;
  }
  const auto lead = static_cast<uint8_t>(out[0]);
  if (length == 1) {
    return lead;
  }
  if (length == 2) {
    return static_cast<int16_t>(static_cast<uint16_t>((lead << 8) | static_cast<uint8_t>(out[1])));
  }
  return kNoCode;
}

// How many patterns a locale keeps a formatter for; the control uses two or three.
constexpr size_t kFormatters = 8;

}  // namespace

struct IcuLocale::Cache {
  explicit Cache(Converter converter) : CodePage(std::move(converter)) {}

  // Guards everything below: a converter keeps state while it converts, and the formatters are
  // made on first use.
  std::mutex Mutex;
  Converter CodePage;
  struct Formatter {
    std::u16string Pattern;
    std::unique_ptr<::icu::DecimalFormat> Format;
  };
  // The most recently used first.
  std::vector<Formatter> Formatters;
  std::unique_ptr<::icu::DecimalFormat> Parser;

  // What the converter gives for the single-byte codes and for U+0000..U+00FF, worked out on
  // first use.
  std::once_flag TablesMade;
  std::array<char16_t, 256> CharOfByte{};
  std::array<int16_t, 256> CodeOfChar{};

  void makeTables() {
    std::call_once(TablesMade, [this] {
      const std::lock_guard<std::mutex> lock(Mutex);
      for (int16_t code = 0; code <= 255; ++code) {
        CharOfByte[static_cast<size_t>(code)] = convertCode(CodePage.get(), code);
      }
      for (char16_t ch = 0; ch <= 255; ++ch) {
        CodeOfChar[ch] = convertChar(CodePage.get(), ch);
      }
    });
  }
};

IcuLocale::IcuLocale(std::string_view name)
    : IcuLocale(FromIcu{}, ::icu::Locale::createCanonical(
                               isNeutralName(name) ? kNeutralLocale : std::string(name).c_str())) {
  // ICU falls back to the root or the process locale for a name it has no data for, so the
  // locale whose data was found must be of the language asked for.
  UErrorCode status = U_ZERO_ERROR;
  const ::icu::Locale valid = m_symbols.getLocale(ULOC_VALID_LOCALE, status);
  const char* language = m_locale.getLanguage();
  if (name.find('\0') != std::string_view::npos || isSet(m_locale.isBogus()) || failed(status) ||
      *language == '\0' || std::strcmp(valid.getLanguage(), language) != 0 ||
      !hasDataForRegion(m_locale)) {
    raiseInvalidArgument("unknown locale \"" + std::string(name.substr(0, name.find('\0'))) + "\"");
  }
}

std::vector<std::string> IcuLocale::knownNames() {
  int32_t count = 0;
  const ::icu::Locale* available = ::icu::Locale::getAvailableLocales(count);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    names.emplace_back(available[i].getName());
  }
  std::sort(names.begin(), names.end());
  return names;
}

IcuLocale::IcuLocale(FromIcu /*tag*/, const ::icu::Locale& locale)
    : m_locale(locale),
      m_symbols(symbolsFor(locale)),
      m_codePage(codePageFor(locale)),
      m_converterName(converterNameFor(m_codePage)) {
  Converter converter = openConverter(m_converterName);
  if (!converter) {
    raiseInvalidArgument("no converter for code page " + std::to_string(m_codePage));
  }
  m_cache = std::make_shared<Cache>(std::move(converter));
}

IcuLocale IcuLocale::processDefault() {
  return {FromIcu{}, ::icu::Locale::getDefault()};
}

std::string IcuLocale::name() const {
  return m_locale.getName();
}

std::u16string IcuLocale::formatNumber(double value, std::u16string_view format) const {
  Cache& cache = *m_cache;
  const std::lock_guard<std::mutex> lock(cache.Mutex);
  auto found = std::find_if(cache.Formatters.begin(), cache.Formatters.end(),
                            [format](const Cache::Formatter& entry) {
                              return std::u16string_view(entry.Pattern) == format;
                            });
  if (found == cache.Formatters.end()) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<::icu::DecimalFormat>(toUnicode(format), m_symbols, status);
    if (failed(status)) {
      raiseInvalidArgument("format text rejected (" + std::string(u_errorName(status)) + ")");
    }
    // Some locales (es) group only from five digits on; every grouping pattern groups 1636 here.
    formatter->setMinimumGroupingDigits(1);
    formatter->setRoundingMode(::icu::DecimalFormat::kRoundHalfUp);
    if (cache.Formatters.size() == kFormatters) {
      cache.Formatters.pop_back();
    }
    cache.Formatters.insert(cache.Formatters.begin(),
                            Cache::Formatter{std::u16string(format), std::move(formatter)});
    found = cache.Formatters.begin();
  } else if (found != cache.Formatters.begin()) {
    std::rotate(cache.Formatters.begin(), found, found + 1);
    found = cache.Formatters.begin();
  }
  UErrorCode status = U_ZERO_ERROR;
  ::icu::UnicodeString out;
  ::icu::FieldPosition position(::icu::FieldPosition::DONT_CARE);
  found->Format->format(value, out, position, status);
  if (failed(status)) {
    raiseInvalidArgument("number not formatted (" + std::string(u_errorName(status)) + ")");
  }
  return fromUnicode(out);
}

double IcuLocale::parseNumber(std::u16string_view text) const {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) {
    raiseError(kErrTypeMismatch);
  }
  text = text.substr(first, text.find_last_not_of(u' ') - first + 1);

  // The thousands separator is accepted wherever it stands, so it goes before the strict parse.
  ::icu::UnicodeString digits = toUnicode(text);
  const ::icu::UnicodeString& grouping =
      m_symbols.getConstSymbol(::icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
  if (!isSet(grouping.isEmpty())) {
    digits.findAndReplace(grouping, ::icu::UnicodeString());
  }
  bool hasDigit = false;
  for (int32_t i = 0; i < digits.length() && !hasDigit; ++i) {
    hasDigit = u_isdigit(digits.char32At(i)) != 0;
  }
  if (!hasDigit) {
    raiseError(kErrTypeMismatch);
  }

  // parse() with a ParsePosition tells where the number ends; the status-only overload accepts a
  // number followed by anything ("9,999,99" as 9,999).
  UErrorCode status = U_ZERO_ERROR;
  ::icu::Formattable result;
  ::icu::ParsePosition position(0);
  {
    Cache& cache = *m_cache;
    const std::lock_guard<std::mutex> lock(cache.Mutex);
    if (cache.Parser == nullptr) {
      auto parser = std::make_unique<::icu::DecimalFormat>(u"#,##0.###", m_symbols, status);
      if (failed(status)) {
        raiseInvalidArgument("number parser not built (" + std::string(u_errorName(status)) + ")");
      }
      parser->setLenient(kIcuFalse);
      parser->setParseNoExponent(kIcuTrue);
      cache.Parser = std::move(parser);
    }
    cache.Parser->parse(digits, result, position);
  }
  if (position.getErrorIndex() != -1 || position.getIndex() != digits.length()) {
    raiseError(kErrTypeMismatch);
  }
  const double value = result.getDouble(status);
  if (failed(status) || !std::isfinite(value)) {
    raiseError(kErrTypeMismatch);
  }
  return value;
}

char16_t IcuLocale::charFromCode(int16_t keyAscii) const {
  Cache& cache = *m_cache;
  if (keyAscii >= 0 && keyAscii <= 255) {
    cache.makeTables();
    return cache.CharOfByte[static_cast<size_t>(keyAscii)];
  }
  if (keyAscii > 255) {
    return kQuestionMark;
  }
  const std::lock_guard<std::mutex> lock(cache.Mutex);
  return convertCode(cache.CodePage.get(), keyAscii);
}

int16_t IcuLocale::codeFromChar(char16_t ch) const {
  Cache& cache = *m_cache;
  if (ch <= 255) {
    cache.makeTables();
    return cache.CodeOfChar[ch];
  }
  const std::lock_guard<std::mutex> lock(cache.Mutex);
  return convertChar(cache.CodePage.get(), ch);
}

}  // namespace mkvorn::icu

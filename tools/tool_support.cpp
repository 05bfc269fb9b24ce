#include "tools/tool_support.h"

#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/box/fixed_locale.h"

#include <charconv>
#include <limits>
#include <ostream>
#include <utility>

#include <CLI/CLI.hpp>

#ifdef MKVORN_TOOL_ICU
#  include "mkvorn/hosts/icu/icu_locale.h"
#endif

namespace mkvorn::tools {

namespace {

/// The one character that a separator option names.
std::u16string separatorFromArgument(const std::string& text, std::string_view option) {
  const std::u16string sep = utf16FromArgument(text, option);
  if (sep.size() != 1 || !host::isSeparatorChar(sep[0])) {
    throw UsageError(std::string(option) +
                     " takes one printable character other than a letter, a digit, \"#\", "
                     "\"?\" or \"_\" (such as \",\", \".\", \"'\" or a space), not \"" +
                     text + "\"");
  }
  return sep;
}

void appendEscape(std::string& out, char16_t unit) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out.push_back(kHex[static_cast<size_t>((unit >> shift) & 0xF)]);
  }
}

}  // namespace

void addLocaleOptions(CLI::App& command, LocaleOptions& options) {
  // The callbacks record that an option was given, even with an empty value.
  CLI::Option* name = command.add_option_function<std::string>(
      "--locale", [&options](const std::string& value) { options.Name = value; },
      "ICU locale name, such as de_DE or en_US (default: the process's locale)");
  CLI::Option* decimal = command.add_option_function<std::string>(
      "--decimal", [&options](const std::string& value) { options.Decimal = value; },
      "decimal separator: one punctuation mark, symbol or blank other than # ? _ "
      "(with --thousands)");
  CLI::Option* thousands = command.add_option_function<std::string>(
      "--thousands", [&options](const std::string& value) { options.Thousands = value; },
      "thousands separator: as for --decimal, and not the same character (with --decimal)");
  name->excludes(decimal)->excludes(thousands);
  decimal->needs(thousands);
  thousands->needs(decimal);
}

std::unique_ptr<host::Locale> makeLocale(const LocaleOptions& options) {
  if (options.Decimal || options.Thousands) {
    std::u16string decimal = separatorFromArgument(options.Decimal.value_or(""), "--decimal");
    std::u16string thousands = separatorFromArgument(options.Thousands.value_or(""), "--thousands");
    // One character for both would make every number that has it ambiguous.
    if (decimal == thousands) {
      throw UsageError("--decimal and --thousands must be different characters, not both \"" +
                       *options.Decimal + "\"");
    }
    return std::make_unique<box::FixedLocale>(std::move(decimal), std::move(thousands));
  }
#ifdef MKVORN_TOOL_ICU
  if (!options.Name) {
    try {
      return std::make_unique<icu::IcuLocale>(icu::IcuLocale::processDefault());
    } catch (const Error& error) {
      throw UsageError("the process's locale cannot be used (" + error.description() +
                       "); choose one with --locale");
    }
  }
  try {
    return std::make_unique<icu::IcuLocale>(*options.Name);
  } catch (const Error& error) {
    throw UsageError("--locale: " + error.description());
  }
#else
  if (options.Name) {
    throw UsageError("this build has no ICU locales; use --decimal and --thousands");
  }
  // Without ICU the process's locale cannot be asked for its separators: take the common ones.
  return std::make_unique<box::FixedLocale>(u".", u",");
#endif
}

bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    size_t extra = 0;
    uint32_t cp = 0;
    uint32_t smallest = 0;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1;
      cp = b0 & 0x1FU;
      smallest = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      cp = b0 & 0x0FU;
      smallest = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3;
      cp = b0 & 0x07U;
      smallest = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= text.size()) {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (b & 0x3FU);
    }
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::u16string utf16FromArgument(std::string_view text, std::string_view what) {
  if (!isValidUtf8(text)) {
    throw UsageError(std::string(what) + " is not valid UTF-8");
  }
  return mkvorn::fromUtf8(text);
}

std::string jsonString(std::u16string_view text) {
  std::string out = "\"";
  size_t runStart = 0;
  // Runs of ordinary characters go through the UTF-8 conversion whole; the units that JSON must
  // escape, and lone surrogates, are written one by one.
  auto flush = [&](size_t end) {
    if (end > runStart) {
      out += mkvorn::toUtf8(text.substr(runStart, end - runStart));
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if (!high && !low && unit >= 0x20 && unit != u'"' && unit != u'\\' && unit != 0x7F) {
      continue;
    }
    flush(i);
    runStart = i + 1;
    switch (unit) {
      case u'"':
        out += "\\\"";
        break;
      case u'\\':
        out += "\\\\";
        break;
      case u'\n':
        out += "\\n";
        break;
      case u'\r':
        out += "\\r";
        break;
      case u'\t':
        out += "\\t";
        break;
      case u'\b':
        out += "\\b";
        break;
      case u'\f':
        out += "\\f";
        break;
      default:
        appendEscape(out, unit);
    }
  }
  flush(text.size());
  out += '"';
  return out;
}

std::string jsonString(std::string_view utf8) {
  return jsonString(mkvorn::fromUtf8(utf8));
}

std::string jsonError(const Error& error) {
  return "{\"number\":" + std::to_string(error.number()) +
         ",\"description\":" + jsonString(std::string_view(error.description())) +
         ",\"source\":" + jsonString(std::string_view(error.source())) + "}";
}

void printError(std::ostream& out, const Error& error) {
  out << "mkvorn: error " << error.number() << ": " << mkvorn::printableText(error.description())
      << " (" << mkvorn::printableText(error.source()) << ")\n";
}

void printUsageError(std::ostream& out, std::string_view message) {
  out << "mkvorn: " << mkvorn::printableText(message) << '\n';
}

std::optional<int64_t> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (end != text.data() + text.size()) {
    return std::nullopt;
  }
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  if (ec == std::errc::result_out_of_range ||
      magnitude > static_cast<uint64_t>(kMax) + (negative ? 1U : 0U)) {
    return negative ? kMin : kMax;
  }
  if (negative) {
    return magnitude == static_cast<uint64_t>(kMax) + 1U ? kMin : -static_cast<int64_t>(magnitude);
  }
  return static_cast<int64_t>(magnitude);
}

}  // namespace mkvorn::tools

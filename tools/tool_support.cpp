/*
 * Provides what the tool's commands share: choosing a locale from command-line options, wrapping
 * help text to the terminal, JSON strings and error objects, lines for the error stream, and
 * strict integer parsing. addLocaleOptions fills a LocaleOptions through CLI11 callbacks, and
 * makeLocale must run after the parse to turn those fields into a FixedLocale or, when built with
 * MKVORN_TOOL_ICU, an ICU locale. helpWidth supplies the width that wrapHelp passes, line by line,
 * to appendWrappedLine. jsonError and the UTF-8 jsonString end in the UTF-16 jsonString, which
 * escapes unit by unit.
 */
#include "tools/tool_support.h"

#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/box/fixed_locale.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <utility>

#include <CLI/CLI.hpp>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef MKVORN_TOOL_ICU
#  include "mkvorn/hosts/icu/icu_locale.h"
#endif

namespace mkvorn::tools {

namespace {

/// The one character that a separator option names.
std::u16string separatorFromArgument(const std::string& text, std::string_view option) {
  // The size test counts UTF-16 units, so a character beyond the Basic Multilingual Plane, which
  // is a surrogate pair, is rejected. So is an empty argument, which makeLocale passes for a
  // separator that was not given.
  std::u16string sep = utf16FromArgument(text, option);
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

// Characters, not bytes: a UTF-8 continuation byte adds none.
size_t columnsOf(std::string_view text) {
  size_t count = 0;
  for (const char c : text) {
    // Only bytes of the form 10xxxxxx continue a sequence, so a two-byte character such as é
    // counts as one column.
    count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1U : 0U;
  }
  return count;
}

// Where a continued line of `line` starts: its description column, else its first character.
size_t continuationIndent(std::string_view line) {
  // For "  --locale   NAME", the first character is at 2, the first double blank after it is at
  // 10, and the description starts at 13, which is returned. A line with no double blank, or with
  // only trailing blanks after one, gives its first character.
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return 0;
  }
  const size_t gap = line.find("  ", first);
  if (gap != std::string_view::npos) {
    const size_t description = line.find_first_not_of(' ', gap);
    if (description != std::string_view::npos) {
      return description;
    }
  }
  return first;
}

void appendWrappedLine(std::string& out, std::string_view line, size_t room) {
  // Continued lines start under the description when that leaves room for a few words beside
  // it, else a little right of the line's own start, else at the margin.
  constexpr size_t kFewWords = 20;
  // With room 79 and an indent of 13, 13 + 20 fits, so continued lines start at 13. With room 30,
  // a line indented by 2 falls back to 6. With room 20 neither fits, and they start at 0.
  const size_t indent = continuationIndent(line);
  // For an all-blank line, npos is clamped to the line's size so that leading + 4 cannot wrap
  // around.
  const size_t leading = std::min(line.find_first_not_of(' '), line.size());
  size_t continued = 0;
  if (indent + kFewWords <= room) {
    continued = indent;
  } else if (leading + 4 + kFewWords <= room) {
    continued = leading + 4;
  }
  // A first line is not broken inside its own indent; a continued one holds no indent yet.
  size_t shortest = leading;
  while (columnsOf(line) > room) {
    // Stepping back over a run of blanks cuts at the run's start, so the emitted part carries no
    // trailing blanks.
    size_t cut = line.rfind(' ', room);
    while (cut != std::string_view::npos && cut > shortest && line[cut - 1] == ' ') {
      --cut;
    }
    // No blank fits between the indent and the room, so the word is too long. The cut moves to the
    // first blank after the room and the word overflows whole; with no later blank, the rest is
    // written unbroken.
    if (cut == std::string_view::npos || cut <= shortest) {
      cut = line.find(' ', room);
      if (cut == std::string_view::npos) {
        break;
      }
    }
    out.append(line.substr(0, cut));
    out += '\n';
    const size_t next = line.find_first_not_of(' ', cut);
    if (next == std::string_view::npos) {
      return;
    }
    line.remove_prefix(next);
    out.append(continued, ' ');
    // This happens only on the first pass of an indented line. The remaining text no longer holds
    // the continuation indent, so the room is narrowed by it once, with a floor of 1, and the
    // indent guard is lifted.
    if (shortest != 0) {
      room = room > continued ? room - continued : 1;
      shortest = 0;
    }
  }
  out.append(line);
  out += '\n';
}

}  // namespace

std::string wrapHelp(std::string_view help, int width) {
  const size_t room = width > 1 ? static_cast<size_t>(width - 1) : 1;
  std::string out;
  while (!help.empty()) {
    const size_t end = help.find('\n');
    appendWrappedLine(out, help.substr(0, end), room);
    if (end == std::string_view::npos) {
      // appendWrappedLine ends every line with a newline. Dropping it for a final line without one
      // of its own turns "a\nb" back into "a\nb", while help that ends in a newline keeps it.
      out.pop_back();
      break;
    }
    help.remove_prefix(end + 1);
  }
  return out;
}

int helpWidth() {
  constexpr int kWidest = 80;
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
    // A positive COLUMNS wins: "120" gives 80, while "0", "-5" or "wide" fall through to the
    // terminal check.
    if (const std::optional<int64_t> value = parseInteger(columns); value && *value > 0) {
      return static_cast<int>(std::min<int64_t>(*value, kWidest));
    }
  }
  struct winsize size {};
  if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0) {
    return std::min<int>(size.ws_col, kWidest);
  }
  return kWidest;
}

// The callbacks hold options by reference, so it must live until the command line has been parsed.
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
  // --locale cannot be combined with either separator, and a separator given without the other
  // fails the parse.
  name->excludes(decimal)->excludes(thousands);
  decimal->needs(thousands);
  thousands->needs(decimal);
}

std::unique_ptr<host::Locale> makeLocale(const LocaleOptions& options) {
  // If either field is set, separators were requested. A missing one reads as "" and fails the
  // one-character check, and --decimal is checked first.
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
    throw UsageError(error.description() +
                     " given to --locale; \"mkvorn locales\" lists the known ones");
  }
#else
  // The neutral locale needs no locale data.
  if (options.Name && (*options.Name == "C" || *options.Name == "POSIX")) {
    return std::make_unique<box::FixedLocale>(u".", u",");
  }
  if (options.Name) {
    throw UsageError("this build has no named locales; use --decimal and --thousands");
  }
  // Without ICU the process's locale cannot be asked for its separators: take the common ones.
  return std::make_unique<box::FixedLocale>(u".", u",");
#endif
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
    // A high surrogate followed by a low one stays in the run, so toUtf8 writes the pair as one
    // four-byte character. An unpaired surrogate of either kind falls through to the escape.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    // Units below 0x20, the quote, the backslash and DEL end the run. For a, quote, b, the run "a"
    // is flushed, \" is written, and the run restarts at b.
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
  out << "mkvorn: " << mkvorn::printableText(error.description()) << " (error " << error.number()
      << ", " << mkvorn::printableText(error.source()) << ")\n";
}

void printUsageError(std::ostream& out, std::string_view message) {
  out << "mkvorn: " << mkvorn::printableText(message) << '\n';
}

std::optional<int64_t> parseInteger(std::string_view text) {
  bool negative = false;
  // Only one sign is stripped, and from_chars on an unsigned type accepts none, so "--5" stops at
  // the second sign and yields nullopt.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Text must be digits to its end, so " 5", "5x" and "1.0" fail. On overflow, from_chars still
  // consumes every digit, so that case passes here and is clamped below.
  if (end != text.data() + text.size()) {
    return std::nullopt;
  }
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // A negative magnitude may reach 2^63, one more than the positive limit. "99999999999999999999"
  // gives kMax, and "-9223372036854775809" gives kMin.
  if (ec == std::errc::result_out_of_range ||
      magnitude > static_cast<uint64_t>(kMax) + (negative ? 1U : 0U)) {
    return negative ? kMin : kMax;
  }
  if (negative) {
    // 2^63 has no positive int64_t form, so negating it would overflow; it maps straight to kMin.
    return magnitude == static_cast<uint64_t>(kMax) + 1U ? kMin : -static_cast<int64_t>(magnitude);
  }
  return static_cast<int64_t>(magnitude);
}

}  // namespace mkvorn::tools

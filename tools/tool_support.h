// What the commands of the mkvorn tool share: the choice of locale from the command line, UTF-8
// and UTF-16 at the edges, JSON text, and the form of the messages on the error stream.
#pragma once

#include "mkvorn/host/error.h"
#include "mkvorn/host/locale.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace mkvorn::tools {

/// The exit statuses of every command.
inline constexpr int kExitOk = 0;
/// An action or a value failed; the command went on with the next one.
inline constexpr int kExitFailed = 1;
/// The command line was malformed; nothing was done.
inline constexpr int kExitUsage = 2;

/// A malformed command line, found before anything is done; its message goes to stderr.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The locale options of a command: `--locale NAME`, or `--decimal C` with `--thousands C`;
/// an option that was not given is empty.
struct LocaleOptions {
  std::optional<std::string> Name;
  std::optional<std::string> Decimal;
  std::optional<std::string> Thousands;
};

/// Adds --locale, --decimal and --thousands to `command`; --locale excludes the other two, and
/// each of those needs the other.
void addLocaleOptions(CLI::App& command, LocaleOptions& options);

/// The locale that `options` chooses: the named ICU locale, a locale with the two given
/// separators, or the process's default locale when neither is given. Throws UsageError for an
/// unknown locale name, a separator that is not one printable character other than a letter or
/// a digit (a blank, a punctuation mark or a symbol), two separators that are the same, or a
/// locale name in a build without ICU.
std::unique_ptr<host::Locale> makeLocale(const LocaleOptions& options);

/// `help` with every line longer than `width` - 1 characters broken at blanks, so that no line
/// reaches the last column. A continued line starts under the column of the line's description
/// (the text after the first run of two or more blanks inside it, as in "  --locale   NAME  the
/// locale"), or under its first character. A word longer than the room is left whole.
std::string wrapHelp(std::string_view help, int width);

/// The width that help is wrapped to: the COLUMNS variable or the terminal's width on
/// standard output, at most 80, and 80 when neither says.
int helpWidth();

/// `text` in UTF-16; throws UsageError naming `what` when it is not well-formed UTF-8.
std::u16string utf16FromArgument(std::string_view text, std::string_view what);

/// `text` as a quoted JSON string in UTF-8. Quotes, backslashes and control characters are
/// escaped; a lone surrogate, which has no UTF-8 form, is kept as a \uXXXX escape.
std::string jsonString(std::u16string_view text);
/// The same for text that is already UTF-8.
std::string jsonString(std::string_view utf8);

/// The JSON object {"number":N,"description":"...","source":"..."} of `error`.
std::string jsonError(const Error& error);

/// Writes "mkvorn: Type mismatch (error 13, source)" and a line break: what went wrong first.
/// Control characters in the description and the source are escaped (see mkvorn::printableText).
void printError(std::ostream& out, const Error& error);
/// Writes "mkvorn: <message>" and a line break; control characters in the message, line breaks
/// too, are escaped (see mkvorn::printableText), since it may quote files and arguments.
void printUsageError(std::ostream& out, std::string_view message);

/// A whole decimal number with an optional sign; std::nullopt when `text` is anything else.
/// Numbers beyond the 64-bit range are held at its ends, so that a later range check still fails.
std::optional<int64_t> parseInteger(std::string_view text);

}  // namespace mkvorn::tools

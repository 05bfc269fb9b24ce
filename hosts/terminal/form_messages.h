// The form screen's messages about its file, made to fit the screen: a long path is shortened
// from the left, and the reason for a failure or the question asked is always shown whole,
// over more than one line when it must.
#pragma once

#include "mkvorn/hosts/json/form_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::terminal {

/// `text` broken at its blanks into lines of at most `width` cells (each character taken as one
/// cell); a word longer than a line is broken where the line ends, so nothing is lost.
std::vector<std::string> wrapMessage(std::string_view text, int width);

/// `path` in at most `width` cells: whole when it fits, otherwise "…" and as much of its end as
/// fits, from a "/" when there is one; at least "…".
std::string shortenPath(std::string_view path, int width);

/// `before`, `path` and `after` joined, with `path` shortened (see shortenPath) as far as it
/// must for the whole to take at most `maxLines` lines of `width` cells once wrapped by
/// wrapMessage. Only the path is shortened: when even "…" leaves the rest too long, the message
/// takes more lines. Control characters in the parts are escaped (see mkvorn::printableText).
std::string fitPath(std::string_view before, std::string_view path, std::string_view after,
                    int width, int maxLines = 2);

/// "Saved to <path>.", that password fields are not saved when the form has any, and then
/// "Not acceptable: <unacceptable>." when that list (FormSession::unacceptableSummary) is not
/// empty. The list is always shown whole.
std::string savedMessage(std::string_view path, bool hasPasswordFields,
                         std::string_view unacceptable, int width);

/// "Not saved: <reason> (<path>)" for a save that failed with `error`.
std::string notSavedMessage(std::string_view path, const json::FormFileError& error, int width);

/// The question to ask before a save that `conflict` stopped, which says what would be written
/// where: "<path> was changed on disk ... Overwrite it? (y/n)" (see FormFileConflict::question).
std::string overwriteQuestion(std::string_view path, const json::FormFileConflict& conflict,
                              int width);

/// "Events: " and `events` in one line of at most `width` cells. When they do not fit, the line
/// scrolls: the earliest events give way to "…", so that the latest one is always seen (cut at
/// its end only when even it alone is wider than the line).
std::string eventsLine(const std::vector<std::string>& events, int width);

/// Every warning of the load in one message: the path once, made to fit, then each warning
/// without the file's name that it may begin with, separated by "; ".
std::string loadWarningMessage(std::string_view path, const std::vector<std::string>& warnings,
                               int width);

}  // namespace mkvorn::terminal

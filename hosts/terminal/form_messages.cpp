/*
 * Builds the terminal form's message lines, counting one cell per character: word wrapping,
 * shortening a file path from its front, and the saved, not-saved, overwrite, events and
 * load-warning texts. The path messages go through fitPath. It escapes each part with
 * printableText, then shortens only the path, one character at a time through shortenPath, until
 * wrapMessage puts the message on few enough lines. Byte offsets come from startOfLast and
 * endOfFirst, so a cut never splits a UTF-8 character.
 */
#include "mkvorn/hosts/terminal/form_messages.h"

#include "mkvorn/host/utf.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::terminal {

namespace {

// One character, so it takes one cell in the counts below.
constexpr std::string_view kEllipsis = "\u2026";

// Characters of UTF-8 text, each one cell.
size_t cells(std::string_view text) {
  return utf8Length(text);
}

// The byte at which the last `count` characters of `text` begin.
size_t startOfLast(std::string_view text, size_t count) {
  size_t at = text.size();
  // A byte that does not continue a UTF-8 sequence starts a character, so the count drops there; a
  // text with fewer characters gives 0.
  while (at > 0 && count > 0) {
    --at;
    if (!continuesUtf8(text[at])) {
      --count;
    }
  }
  return at;
}

// The byte after the first `count` characters of `text`.
size_t endOfFirst(std::string_view text, size_t count) {
  size_t at = 0;
  while (at < text.size() && count > 0) {
    ++at;
    while (at < text.size() && continuesUtf8(text[at])) {
      ++at;
    }
    --count;
  }
  return at;
}

std::string withPath(std::string_view before, const std::string& path, std::string_view after) {
  std::string out(before);
  out += path;
  out += after;
  return out;
}

}  // namespace

std::vector<std::string> wrapMessage(std::string_view text, int width) {
  const size_t room = static_cast<size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    // Words end at single spaces; two spaces in a row give an empty word, which still adds a space
    // to the line.
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view word = text.substr(start, end - start);
    start = end + 1;
    // The word does not fit after a space, so the line so far is finished.
    if (!line.empty() && cells(line) + 1 + cells(word) > room) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) {
      line += ' ';
    }
    // A word longer than a line goes on over the next.
    while (cells(line) + cells(word) > room) {
      // Only an empty line reaches here, since a word that overflows a nonempty line flushes it
      // first. Example with width 5: "abcdefghij" becomes "abcde", then "fghij".
      const size_t fits = endOfFirst(word, room - cells(line));
      line += word.substr(0, fits);
      word.remove_prefix(fits);
      lines.push_back(line);
      line.clear();
    }
    line += word;
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

std::string shortenPath(std::string_view path, int width) {
  const size_t room = static_cast<size_t>(std::max(width, 1));
  if (cells(path) <= room) {
    return std::string(path);
  }
  // room - 1 leaves a cell for the ellipsis. Example with width 6: "/a/bc/de" keeps "bc/de", trims
  // it to "/de" and gives "…/de".
  std::string_view tail = path.substr(startOfLast(path, room - 1));
  // From a whole name on, where the tail holds the start of one.
  const size_t slash = tail.find('/');
  // A slash as the tail's last character would leave only "/", so the tail is kept then.
  if (slash != std::string_view::npos && slash + 1 < tail.size()) {
    tail.remove_prefix(slash);
  }
  return std::string(kEllipsis) + std::string(tail);
}

std::string fitPath(std::string_view rawBefore, std::string_view rawPath, std::string_view rawAfter,
                    int width, int maxLines) {
  // The parts may quote a file's name and its content: nothing in them may reach the terminal
  // as a control sequence.
  const std::string before = printableText(rawBefore);
  const std::string escapedPath = printableText(rawPath);
  const std::string_view path = escapedPath;
  const std::string after = printableText(rawAfter);
  const auto lines = [&](const std::string& message) {
    return static_cast<int>(wrapMessage(message, width).size());
  };
  std::string message = withPath(before, std::string(path), after);
  // Tries ever shorter paths; if even one character of path leaves too many lines, that last try
  // is returned.
  for (int room = static_cast<int>(cells(path)) - 1; room >= 1 && lines(message) > maxLines;
       --room) {
    message = withPath(before, shortenPath(path, room), after);
  }
  return message;
}

std::string savedMessage(std::string_view path, bool hasPasswordFields,
                         std::string_view unacceptable, int width) {
  std::string after = hasPasswordFields ? " (password fields are not saved)." : ".";
  if (!unacceptable.empty()) {
    after += " Not acceptable: " + std::string(unacceptable) + ".";
  }
  return fitPath("Saved to ", path, after, width);
}

std::string notSavedMessage(std::string_view path, const json::FormFileError& error, int width) {
  constexpr std::string_view kNotSaved = "not saved: ";
  std::string_view reason = error.reason();
  // The message adds its own "Not saved: ", so a reason that starts with it would say it twice.
  if (reason.starts_with(kNotSaved)) {
    reason.remove_prefix(kNotSaved.size());
  }
  return fitPath("Not saved: " + std::string(reason) + " (", path, ").", width);
}

std::string overwriteQuestion(std::string_view path, const json::FormFileConflict& conflict,
                              int width) {
  return fitPath("", path, conflict.question() + " (y/n)", width);
}

std::string eventsLine(const std::vector<std::string>& events, int width) {
  constexpr std::string_view kLabel = "Events:";
  const size_t room = static_cast<size_t>(std::max(width, 0));
  std::string line(kLabel);
  size_t first = 0;
  const auto joined = [&](size_t from) {
    std::string text(kLabel);
    if (from > 0) {
      text += " " + std::string(kEllipsis);
    }
    for (size_t i = from; i < events.size(); ++i) {
      text += " " + events[i];
    }
    return text;
  };
  line = joined(first);
  // The oldest events give way first, marked by an ellipsis after the label, while more than one
  // is left.
  while (cells(line) > room && first + 1 < events.size()) {
    line = joined(++first);
  }
  // Still too wide: cut at a character boundary; a width of 0 gives an empty line.
  if (cells(line) > room) {
    line.resize(endOfFirst(line, room));
  }
  return line;
}

std::string loadWarningMessage(std::string_view path, const std::vector<std::string>& warnings,
                               int width) {
  const std::string prefix = std::string(path) + ": ";
  std::string after;
  for (const std::string& warning : warnings) {
    std::string_view text = warning;
    // The path is shown once in front, so a warning that repeats it drops it.
    if (text.starts_with(prefix)) {
      text.remove_prefix(prefix.size());
    }
    after += (after.empty() ? ": " : "; ") + std::string(text);
  }
  // Every warning is shown; only the path gives way, as far as two lines a warning need.
  return fitPath("", path, after, width, 2 * std::max(1, static_cast<int>(warnings.size())));
}

}  // namespace mkvorn::terminal

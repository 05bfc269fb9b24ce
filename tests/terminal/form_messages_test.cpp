// The form screen's messages about its file at the widths a terminal may have: the path gives
// way, the reason and the question never do.
#include "mkvorn/hosts/terminal/form_messages.h"

#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/form_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::terminal {
namespace {

using Lines = std::vector<std::string>;

constexpr std::string_view kLongPath = "/home/someone/projects/customer orders/2024/order.json";

TEST(FormMessages, WrapKeepsEveryCharacter) {
  struct Row {
    std::string_view Text;
    int Width;
    Lines Expected;
  };
  const Row kRows[] = {
      {"short", 10, {"short"}},
      {"two words here", 9, {"two words", "here"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a abcdefghij", 4, {"a", "abcd", "efgh", "ij"}},
      {"\u00e9\u00e9\u00e9 \u00e9", 3, {"\u00e9\u00e9\u00e9", "\u00e9"}},
      {"", 10, {}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Text) + " / " + std::to_string(row.Width));
    EXPECT_EQ(wrapMessage(row.Text, row.Width), row.Expected);
  }
}

TEST(FormMessages, PathIsShortenedFromTheLeft) {
  struct Row {
    int Width;
    std::string_view Expected;
  };
  const Row kRows[] = {
      {80, kLongPath},
      {30, "\u2026/2024/order.json"},
      {12, "\u2026/order.json"},
      {8, "\u2026er.json"},
      {1, "\u2026"},
      {0, "\u2026"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.Width);
    EXPECT_EQ(shortenPath(kLongPath, row.Width), row.Expected);
  }
}

// Each message at the narrowest screen a form fits on and at a wide one: the reason or the
// question is all there, and it takes at most two lines.
TEST(FormMessages, ReasonAndQuestionStayWhole) {
  const json::FormFileError failure(
      std::string(kLongPath), {}, {}, 0, 0,
      "not saved: cannot write the new file: No space left on device");
  const json::FormFileConflict changed(std::string(kLongPath), true, 0);
  const json::FormFileConflict linked(std::string(kLongPath), false, 2);
  struct Row {
    std::string_view Name;
    std::string Message;
    std::string_view Kept;
  };
  for (const int width : {40, 100}) {
    const Row kRows[] = {
        {"Saved", savedMessage(kLongPath, true, "", width), "(password fields are not saved)."},
        {"SavedUnacceptable",
         savedMessage(kLongPath, false, "Amount (above the maximum 100)", width),
         ". Not acceptable: Amount (above the maximum 100)."},
        {"NotSaved", notSavedMessage(kLongPath, failure, width),
         "Not saved: cannot write the new file: No space left on device ("},
        {"Changed", overwriteQuestion(kLongPath, changed, width),
         " was changed on disk since it was loaded or saved. Overwrite it? (y/n)"},
        {"Linked", overwriteQuestion(kLongPath, linked, width),
         " has 2 other hard links, which would keep the old file. Save anyway? (y/n)"},
        {"Warning",
         loadWarningMessage(kLongPath, {std::string(kLongPath) + ": records no separators"}, width),
         ": records no separators"},
    };
    for (const Row& row : kRows) {
      SCOPED_TRACE(std::string(row.Name) + " at " + std::to_string(width));
      EXPECT_NE(row.Message.find(row.Kept), std::string::npos) << row.Message;
      EXPECT_LE(wrapMessage(row.Message, width).size(), 2U) << row.Message;
      EXPECT_EQ(row.Message.find("not saved: "), std::string::npos) << row.Message;
      if (width == 100) {
        EXPECT_NE(row.Message.find(kLongPath), std::string::npos) << row.Message;
      }
    }
  }
}

// A file with several warnings shows every one of them in the form, at a narrow screen too: only
// the path gives way.
TEST(FormMessages, EveryLoadWarningIsShown) {
  const std::vector<std::string> warnings{
      std::string(kLongPath) + ": records no separators; read as written",
      std::string(kLongPath) + ": control \"Amount\": unknown property keys: Colour",
      "control \"Date\": unknown property keys: Shade"};
  for (const int width : {40, 100}) {
    SCOPED_TRACE(width);
    const std::string message = loadWarningMessage(kLongPath, warnings, width);
    EXPECT_NE(message.find(": records no separators; read as written; control \"Amount\": "
                           "unknown property keys: Colour; control \"Date\": unknown property "
                           "keys: Shade"),
              std::string::npos)
        << message;
    EXPECT_LE(wrapMessage(message, width).size(), 6U) << message;
  }
}

// The events line scrolls: what does not fit gives way from the front, the latest event stays.
TEST(FormMessages, EventsLineKeepsTheLatestEvents) {
  const std::vector<std::string> events{"KeyDown(49,0)", "KeyPress(49)", "Change", "KeyUp(49,0)"};
  struct Row {
    int Width;
    std::string_view Shown;
  };
  const Row kRows[] = {
      {80, "Events: KeyDown(49,0) KeyPress(49) Change KeyUp(49,0)"},
      {53, "Events: KeyDown(49,0) KeyPress(49) Change KeyUp(49,0)"},
      {52, "Events: \u2026 KeyPress(49) Change KeyUp(49,0)"},
      {40, "Events: \u2026 Change KeyUp(49,0)"},
      {27, "Events: \u2026 KeyUp(49,0)"},
      {12, "Events: \u2026 Ke"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.Width);
    EXPECT_EQ(eventsLine(events, row.Width), row.Shown);
  }
  EXPECT_EQ(eventsLine({}, 40), "Events:");
}

// What a message quotes of a file (its name, a key, a reason) reaches the terminal with its
// control characters escaped, printable text as it is.
TEST(FormMessages, ControlCharactersAreEscaped) {
  struct Row {
    std::string_view Name;
    std::string_view Text;
    std::string_view Shown;
  };
  const Row kRows[] = {
      {"Plain", "order.json", "order.json"},
      {"Retitle", "\x1b]2;x\x07", "\\u001b]2;x\\u0007"},
      {"LineBreakAndTab", "a\nb\tc", "a\\u000ab\\u0009c"},
      {"Delete", "a\x7f", "a\\u007f"},
      {"EightBitControl", "a\u009b2J", "a\\u009b2J"},
      {"Reordering", "a\u202eb", "a\\u202eb"},
      {"NoUtf8", "a\xff\xc3", "a\\xff\\xc3"},
      {"OtherScripts", "Gr\u00fc\u00dfe \u4e2d \U0001F600", "Gr\u00fc\u00dfe \u4e2d \U0001F600"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    EXPECT_EQ(mkvorn::printableText(row.Text), row.Shown);
  }
  const json::FormFileError failure(std::string(kLongPath), "A", "\x1b[2J", 0, 0,
                                    "not saved: key \x1b[2J");
  const std::string message = notSavedMessage("\x1b]2;x\x07.json", failure, 100);
  EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
  EXPECT_NE(message.find("\\u001b]2;x\\u0007.json"), std::string::npos) << message;
}

// A reason too long for two lines is not cut: the message takes more lines.
TEST(FormMessages, LongReasonTakesMoreLines) {
  const json::FormFileError failure(
      "form.json", "Amount", "Text", 0, 0,
      "is longer than the limit of 65,536 characters, and this reason goes on and on");
  const std::string message = notSavedMessage("form.json", failure, 20);
  EXPECT_EQ(message.find("form.json"), std::string::npos) << message;
  std::string joined;
  for (const std::string& line : wrapMessage(message, 20)) {
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, message);
  EXPECT_NE(message.find("and this reason goes on and on"), std::string::npos);
}

}  // namespace
}  // namespace mkvorn::terminal

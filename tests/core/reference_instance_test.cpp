// A control started on its own reference host the way a container starts it.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using mkvorn::toUtf8;
using mkvorn::box::FixedLocale;
using mkvorn::box::MemoryPropertyBag;
using mkvorn::host::Variant;
using mkvorn::reference::Instance;

const FixedLocale kLocale{u",", u"."};

TEST(ReferenceInstance, NewControlIsInitialisedAndSized) {
  Instance instance{kLocale};
  EXPECT_EQ(toUtf8(instance->state().DecimalSep), ",");
  EXPECT_EQ(toUtf8(instance->state().ThousandsSep), ".");
  EXPECT_TRUE(instance->Enabled());
  EXPECT_EQ(instance->BackColor(), mkvorn::host::kWindowBackground);
  EXPECT_EQ(instance->Font(), instance.host().txtNumber.font());
  EXPECT_EQ(toUtf8(instance->Mask()), "");
  EXPECT_THAT(instance.host().UserControl.propertyChanges(), testing::Contains(u"Enabled"));
  for (const auto* box : {&instance.host().txtText, &instance.host().txtNumber}) {
    EXPECT_EQ(box->width(), 4800.0F);
    EXPECT_EQ(box->height(), 1545.0F);
    EXPECT_EQ(box->top(), 0.0F);
  }
}

TEST(ReferenceInstance, LoadsSavedSettingsInTheUserModeGiven) {
  MemoryPropertyBag bag;
  bag.set(u"Mask", Variant(u"#.##0,00"));
  bag.set(u"Text", Variant(u"1234,5"));
  bag.set(u"SelStart", Variant(int16_t{3}));
  for (const bool userMode : {false, true}) {
    SCOPED_TRACE(userMode ? "application" : "designer");
    Instance instance{kLocale, {.UserMode = userMode, .Bag = &bag}};
    EXPECT_EQ(instance.host().UserControl.ambientUserMode(), userMode);
    EXPECT_EQ(toUtf8(instance->Mask()), "#.##0,00");
    EXPECT_EQ(toUtf8(instance->Text()), "1.234,50");
    // The selection is a setting of the running application only.
    EXPECT_EQ(instance->SelStart(), userMode ? 3 : 0);
    EXPECT_EQ(instance.host().txtNumber.width(), 4800.0F);
  }
}

// Every character is typed whole: plain entry and positions of any character keep what the user
// typed, in the code page or not, and a digit of any script fills a digit position or an amount
// as its ASCII digit, typed or pasted.
TEST(ReferenceInstance, TakesTheCharactersOfEveryScript) {
  struct Case {
    const char* Name;
    std::u16string_view Mask;
    std::u16string_view Typed;
    bool Pasted;
    std::u16string_view Text;
  };
  const Case kCases[] = {
      {"PlainEntry", u"", u"\u0141\u00F3d\u017A 東京\U0001F600", false,
       u"\u0141\u00F3d\u017A 東京\U0001F600"},
      {"PlainEntryPasted", u"", u"\u0141\u00F3d\u017A 東京\U0001F600", true,
       u"\u0141\u00F3d\u017A 東京\U0001F600"},
      // A position holds one UTF-16 unit: a character beyond U+FFFF is refused there.
      {"AnyCharacterPositions", u"XX-XX", u"\u0141\u6771\U0001F600\u00E9x", false,
       u"\u0141\u6771-\u00E9x"},
      {"LetterPositionsTakeAsciiLetters", u"????", u"\u0141a\uFF21b\u00E9cd", false, u"abcd"},
      {"FullWidthTelephone", u"(999) 999-9999", u"０３１２３４５６７８", false, u"(031) 234-5678"},
      {"ArabicIndicDate", u"99/99/9999", u"\u0662\u0664\u0661\u0662\u0662\u0660\u0662\u0665", false,
       u"24/12/2025"},
      {"PersianDatePasted", u"99/99/9999", u"\u06F2\u06F4/\u06F1\u06F2/\u06F2\u06F0\u06F2\u06F5",
       true, u"24/12/2025"},
      {"DevanagariAmount", u"#.##0,00", u"\u0967\u0968\u0969\u096A", false, u"1.234,00"},
      {"FullWidthAmountPasted", u"#.##0,00", u"１．２３４，５６", true, u"1.234,56"},
      {"ThaiDigitsInAnyCharacterPositions", u"X-XX", u"\u0E51\u0E52\u0E53", false, u"1-23"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    Instance instance{kLocale};
    instance->Mask(c.Mask);
    mkvorn::box::EditBox& box = instance.activeBox();
    if (c.Pasted) {
      box.pasteKeystroke(c.Typed);
    } else {
      for (size_t i = 0; i < c.Typed.size(); ++i) {
        char32_t ch = c.Typed[i];
        if (ch >= 0xD800 && ch <= 0xDBFF) {
          ch = 0x10000 + ((ch - 0xD800) << 10U) + (c.Typed[++i] - 0xDC00);
        }
        box.typeChar(ch);
      }
    }
    EXPECT_EQ(toUtf8(instance->Text()), toUtf8(c.Text));
  }
}

// The container sees the code page's code: 63 for a character the code page lacks, which the box
// still takes whole unless the container changed the code; a digit of another script as the
// ASCII digit's code.
TEST(ReferenceInstance, ContainerSeesCodePageCodes) {
  Instance instance{kLocale};
  instance->Mask(u"XX-XX");
  mkvorn::box::EditBox& box = instance.activeBox();
  instance.host().UserControl.recorder().take();
  box.typeChar(U'\u6771');
  box.typeChar(U'\u0663');
  EXPECT_EQ(toUtf8(instance->Text()), toUtf8(u"\u67713-__"));
  EXPECT_THAT(instance.host().UserControl.recorder().take(),
              testing::ElementsAre("KeyDown(0,0)", "KeyPress(63)", "Change", "KeyUp(0,0)",
                                   "KeyDown(0,0)", "KeyPress(51)", "Change", "KeyUp(0,0)"));
}

}  // namespace

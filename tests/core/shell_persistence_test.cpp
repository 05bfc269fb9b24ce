// Default initialisation, loading and saving of the control's settings through the in-memory
// property bag: the fixed orders, the conversions of values read, and failures part-way.
#include "core/shell_host.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/host/variant.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mkvorn::maskVorn;
using mkvorn::toUtf8;
using mkvorn::box::FixedLocale;
using mkvorn::box::MemoryPropertyBag;
using mkvorn::host::Colour;
using mkvorn::host::Variant;
using mkvorn::host::VarType;
using mkvorn::reference::Instance;
using mkvorn::tests::LoggedControl;
using Names = std::vector<std::string>;

// Under the separators "," and "." the tests show this mask turning the saved "1234" into
// "1.234,00".
constexpr std::u16string_view kMoney = u"#.##0,00";
// A character mask: with nothing typed, the control saves and shows its template "__/__/____".
constexpr std::u16string_view kDate = u"99/99/9999";
// The BackColor that both default initialisation and an empty bag give; the host log writes it in
// decimal as 2147483653.
constexpr Colour kWindowBackground{0x80000005U};

// Lists the names the surface was told had changed, in the order the control reported them, as
// UTF-8 so they compare with plain string literals.
Names reports(const mkvorn::reference::Host& host) {
  Names out;
  for (const std::u16string& name : host.UserControl.propertyChanges()) {
    out.push_back(toUtf8(name));
  }
  return out;
}

// The reports that follow the one for "Mask": what loading did once the mask was compiled.
Names reportsAfterMask(const mkvorn::reference::Host& host) {
  // Drops every report up to and including the first "Mask", so the reports the mask itself causes
  // stay out of the comparison; for {"Mask", "ValMin"} the result is {"ValMin"}.
  const Names all = reports(host);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "Mask") {
      // The +1 skips the "Mask" entry itself.
      return {all.begin() + static_cast<std::ptrdiff_t>(i) + 1, all.end()};
    }
  }
  // With no "Mask" report at all, the whole list comes back.
  return all;
}

// One run per user mode: the mode to start in and the reports expected in that mode.
struct ModeCase {
  std::string_view Name;
  bool UserMode;
  Names Reports;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.Name;
}
// The name becomes part of the test's name, so it may hold only identifier characters.
std::string modeName(const testing::TestParamInfo<ModeCase>& info) {
  return std::string(info.param.Name);
}

// --- Default initialisation -------------------------------------------------------------------

const ModeCase kInitCases[] = {
    {"RunTime",
     true,
     {"Enabled", "Locked", "BackColor", "SelStart", "SelLength", "PasswordChar", "Font"}},
    {"DesignTime", false, {"Enabled", "Locked", "BackColor", "PasswordChar", "Font"}},
};

class InitPropertiesTest : public testing::TestWithParam<ModeCase> {};

// With no property bag the instance goes through default initialisation; the test checks the
// defaults and that no mask was compiled.
TEST_P(InitPropertiesTest, DefaultsWithoutCompilingMask) {
  const ModeCase& c = GetParam();
  const FixedLocale locale(u",", u".");
  Instance instance(locale, {c.UserMode, nullptr});
  const maskVorn& control = instance.control();
  // At design time the SelStart and SelLength reports are missing, so the selection is set only at
  // run time.
  EXPECT_EQ(reports(instance.host()), c.Reports);
  EXPECT_TRUE(control.Enabled());
  EXPECT_FALSE(control.Locked());
  EXPECT_EQ(control.BackColor(), kWindowBackground);
  EXPECT_EQ(control.SelStart(), 0);
  EXPECT_EQ(control.PasswordChar(), u"");
  // Both boxes end up with the font of txtNumber.
  EXPECT_EQ(control.Font(), instance.host().txtNumber.font());
  EXPECT_EQ(instance.host().txtText.font(), control.Font());
  // No mask was compiled: the boxes keep their designed state.
  EXPECT_EQ(control.Mask(), u"");
  // A MaxLen of 0 is what remains when no mask has been compiled.
  EXPECT_EQ(control.state().MaxLen, 0);
  EXPECT_TRUE(instance.host().txtNumber.visible());
}

INSTANTIATE_TEST_SUITE_P(Modes, InitPropertiesTest, testing::ValuesIn(kInitCases), modeName);

// A failing step ends default initialisation with the same number and description and the
// source "MaskVorn"; the steps before it keep their effect.
TEST(InitPropertiesFailure, RaisedAgainWithControlSource) {
  // Refused names the host operation that fails, Number is the error it raises, and Done is the
  // log written before it.
  struct Row {
    std::string_view Refused;
    int32_t Number;
    std::vector<std::string> Done;
  };
  // A refused read such as "ambientUserMode" adds no log entry, because reads are checked but not
  // logged. The user mode is read right after BackColor and before the selection steps.
  // "txtText.setPasswordChar" has no parentheses because the empty password character converts to
  // an empty argument text.
  const Row kRows[] = {
      {"txtText.setLocked",
       mkvorn::kErrOverflow,
       {"txtText.setEnabled(1)", "report Enabled", "txtNumber.setLocked(0)"}},
      {"ambientUserMode",
       mkvorn::kErrInvalidPropertyValue,
       {"txtText.setEnabled(1)", "report Enabled", "txtNumber.setLocked(0)", "txtText.setLocked(0)",
        "report Locked", "txtNumber.setBackColor(2147483653)", "txtText.setBackColor(2147483653)",
        "report BackColor"}},
      {"txtNumber.font",
       mkvorn::kErrTypeMismatch,
       {"txtText.setEnabled(1)", "report Enabled", "txtNumber.setLocked(0)", "txtText.setLocked(0)",
        "report Locked", "txtNumber.setBackColor(2147483653)", "txtText.setBackColor(2147483653)",
        "report BackColor", "txtNumber.setSelStart(0)", "txtText.setSelStart(0)", "report SelStart",
        "txtNumber.setSelLength(0)", "txtText.setSelLength(0)", "report SelLength",
        "txtText.setPasswordChar", "txtNumber.setPasswordChar", "report PasswordChar"}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Refused));
    LoggedControl fixture;
    fixture.log().Refused = std::string(row.Refused);
    // The refusal raises this row's number, so the test can check that the control raises that
    // same number again.
    fixture.log().RefusalNumber = row.Number;
    try {
      fixture.control().UserControl_InitProperties();
      ADD_FAILURE() << "no error";
    } catch (const mkvorn::Error& e) {
      EXPECT_EQ(e.number(), row.Number);
      EXPECT_EQ(e.description(), mkvorn::describeError(row.Number));
      EXPECT_EQ(e.source(), "MaskVorn");
    }
    // The log holds exactly the writes and reports made before the refusal; nothing that came
    // after it.
    EXPECT_EQ(fixture.log().Entries, row.Done);
    // Enabled is applied first in every row, so it keeps its effect.
    EXPECT_TRUE(fixture.control().Enabled());
  }
}

// --- Loading ------------------------------------------------------------------------------------

const ModeCase kEmptyBagCases[] = {
    {"RunTime",
     true,
     {"ValMin", "ValMax", "Enabled", "BackColor", "SelStart", "SelLength", "PasswordChar", "Font",
      "Text", "Locked"}},
    {"DesignTime",
     false,
     {"ValMin", "ValMax", "Enabled", "BackColor", "PasswordChar", "Font", "Text", "Locked"}},
};

class EmptyBagTest : public testing::TestWithParam<ModeCase> {};

// An empty bag makes every read return its default, in the fixed load order. Locked comes last
// here, while default initialisation sets it second.
TEST_P(EmptyBagTest, LoadsDefaultsInOrder) {
  const ModeCase& c = GetParam();
  const FixedLocale locale(u",", u".");
  MemoryPropertyBag bag;
  Instance instance(locale, {c.UserMode, &bag});
  const maskVorn& control = instance.control();
  mkvorn::reference::Host& host = instance.host();

  EXPECT_EQ(reportsAfterMask(host), c.Reports);
  EXPECT_EQ(control.Mask(), u"");
  EXPECT_FALSE(control.state().NumericMode);
  // Both boxes get 255 as their maximum length, and only txtText stays visible.
  EXPECT_EQ(host.txtText.maxLength(), 255);
  EXPECT_EQ(host.txtNumber.maxLength(), 255);
  EXPECT_TRUE(host.txtText.visible());
  EXPECT_FALSE(host.txtNumber.visible());
  EXPECT_EQ(control.Text(), u"");
  EXPECT_EQ(control.ValMin(), 0);
  EXPECT_EQ(control.ValMax(), 0);
  EXPECT_TRUE(control.Enabled());
  EXPECT_EQ(control.BackColor(), kWindowBackground);
  EXPECT_EQ(control.PasswordChar(), u"");
  EXPECT_FALSE(control.Locked());
  // Without a saved font both boxes keep the font of txtNumber.
  EXPECT_EQ(control.Font(), host.txtNumber.font());
  EXPECT_EQ(host.txtText.font(), host.txtNumber.font());
}

INSTANTIATE_TEST_SUITE_P(Modes, EmptyBagTest, testing::ValuesIn(kEmptyBagCases), modeName);

// The saved selection is a run-time setting; the password character is read with or without
// its key.
TEST(ReadProperties, SelectionAndPasswordChar) {
  // At design time the bag holds selection 2 and 3, yet both read back as 0. Without a
  // PasswordChar key the value read is "".
  struct Row {
    std::string_view Name;
    bool UserMode;
    bool WithPasswordChar;
    int16_t SelStart;
    int16_t SelLength;
    std::u16string_view PasswordChar;
  };
  constexpr Row kRows[] = {
      {"RunTime", true, true, 2, 3, u"*"},
      {"DesignTime", false, true, 0, 0, u"*"},
      {"NoPasswordChar", true, false, 2, 3, u""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    const FixedLocale locale(u",", u".");
    MemoryPropertyBag bag;
    // A mask is compiled before the text is read, because loading formats the text through it.
    bag.set(u"Mask", u"XXXXXXXX");
    bag.set(u"Text", u"secret");
    // The selection is stored as 16-bit values; the load-failure rows show that a value outside
    // that range overflows.
    bag.set(u"SelStart", int16_t{2});
    bag.set(u"SelLength", int16_t{3});
    if (row.WithPasswordChar) {
      bag.set(u"PasswordChar", u"*");
    }
    Instance instance(locale, {row.UserMode, &bag});
    EXPECT_EQ(instance->SelStart(), row.SelStart);
    EXPECT_EQ(instance->SelLength(), row.SelLength);
    EXPECT_EQ(instance->PasswordChar(), row.PasswordChar);
    EXPECT_EQ(instance.host().txtText.passwordChar(), row.PasswordChar);
    EXPECT_EQ(instance->Text(), u"secret");
  }
}

// The saved text goes through the mask compiled just before it.
TEST(ReadProperties, SavedTextFormattedByMask) {
  struct Row {
    std::string_view Name;
    std::u16string_view Mask;
    std::u16string_view Saved;
    std::u16string_view Shown;
    // Every row uses the separators "," and "." except OtherLocale, which swaps them.
    std::u16string_view DecimalSep = u",";
    std::u16string_view ThousandsSep = u".";
  };
  // Traced for WholeNumber: "1234" under kMoney shows as "1.234,00". A blank text shows the zero
  // value "0,00". The date mask keeps a full date and also its own template.
  constexpr Row kRows[] = {
      {"WholeNumber", kMoney, u"1234", u"1.234,00"},
      {"ShortDecimals", kMoney, u"1.234,5", u"1.234,50"},
      {"Blank", kMoney, u"", u"0,00"},
      {"OtherLocale", kMoney, u"1,234.5", u"1,234.50", u".", u","},
      {"DateTemplate", kDate, u"__/__/____", u"__/__/____"},
      {"Date", kDate, u"12/05/2020", u"12/05/2020"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    const FixedLocale locale{std::u16string(row.DecimalSep), std::u16string(row.ThousandsSep)};
    MemoryPropertyBag bag;
    bag.set(u"Mask", std::u16string(row.Mask));
    bag.set(u"Text", std::u16string(row.Saved));
    Instance instance(locale, {true, &bag});
    // Comparing as UTF-8 makes a failing row print readable text.
    EXPECT_EQ(toUtf8(instance.control().Text()), toUtf8(row.Shown));
  }
}

// A value that cannot be converted, or a setter that fails, ends loading there; everything
// applied before it stays.
struct LoadFailureCase {
  std::string_view Name;
  std::u16string_view Key;
  Variant Value;
  int32_t Number;
  // Applied counts only the reports after the mask's, so it leaves out what compiling the date
  // mask reports.
  Names Applied;  // Reports after the mask's.
  bool UserMode = true;
};

void PrintTo(const LoadFailureCase& c, std::ostream* os) {
  *os << c.Name;
}
std::string loadFailureName(const testing::TestParamInfo<LoadFailureCase>& info) {
  return std::string(info.param.Name);
}

// Each row puts a bad value, or one the box refuses, under a single key. SelStart 40000 and -40000
// do not fit 16 bits and raise an overflow even at design time, where the selection is never
// applied. -1 fits, but the box refuses it. The fixed string "abc" cannot be read as a number.
const LoadFailureCase kLoadFailureCases[] = {
    {"MaskFont", u"Mask", mkvorn::host::makeFont(), mkvorn::kErrTypeMismatch, {}},
    {"ValMinText", u"ValMin", u"abc", mkvorn::kErrTypeMismatch, {}},
    {"EnabledWord", u"Enabled", u"maybe", mkvorn::kErrTypeMismatch, {"ValMin", "ValMax"}},
    {"BackColorFont",
     u"BackColor",
     mkvorn::host::makeFont(),
     mkvorn::kErrTypeMismatch,
     {"ValMin", "ValMax", "Enabled"}},
    {"SelStartOverflow",
     u"SelStart",
     int32_t{40000},
     mkvorn::kErrOverflow,
     {"ValMin", "ValMax", "Enabled", "BackColor"}},
    {"SelStartOverflowDesignTime",
     u"SelStart",
     int32_t{-40000},
     mkvorn::kErrOverflow,
     {"ValMin", "ValMax", "Enabled", "BackColor"},
     false},
    {"SelStartRefusedByBox",
     u"SelStart",
     int16_t{-1},
     mkvorn::kErrInvalidPropertyValue,
     {"ValMin", "ValMax", "Enabled", "BackColor"}},
    {"SelLengthOverflow",
     u"SelLength",
     1e6,
     mkvorn::kErrOverflow,
     {"ValMin", "ValMax", "Enabled", "BackColor", "SelStart"}},
    {"FontName",
     u"Font",
     u"Arial",
     mkvorn::kErrTypeMismatch,
     {"ValMin", "ValMax", "Enabled", "BackColor", "SelStart", "SelLength", "PasswordChar"}},
    {"TextFont",
     u"Text",
     mkvorn::host::makeFont(),
     mkvorn::kErrTypeMismatch,
     {"ValMin", "ValMax", "Enabled", "BackColor", "SelStart", "SelLength", "PasswordChar", "Font"}},
    {"LockedWord",
     u"Locked",
     u"x",
     mkvorn::kErrTypeMismatch,
     {"ValMin", "ValMax", "Enabled", "BackColor", "SelStart", "SelLength", "PasswordChar", "Font",
      "Text"}},
};

class LoadFailureTest : public testing::TestWithParam<LoadFailureCase> {};

TEST_P(LoadFailureTest, StopsAtFirstFailure) {
  const LoadFailureCase& c = GetParam();
  const FixedLocale locale(u",", u".");
  MemoryPropertyBag bag;
  bag.set(u"Mask", u"99/99/9999");
  bag.set(u"Text", u"12/05/2020");
  // For the Mask and Text rows this write replaces the date value set just above.
  bag.set(std::u16string(c.Key), c.Value);
  // The host is built by hand rather than through an Instance, so ReadProperties can be called
  // directly and its error caught; Initialize runs first, as in LoggedControl.
  mkvorn::reference::Host host(locale);
  host.UserControl.setAmbientUserMode(c.UserMode);
  maskVorn control(host.site());
  control.UserControl_Initialize();
  try {
    control.UserControl_ReadProperties(bag);
    FAIL() << "no error";
  } catch (const mkvorn::Error& e) {
    EXPECT_EQ(e.number(), c.Number);
    // Whatever the failing step raised, the error leaves loading with the control's own source.
    EXPECT_EQ(e.source(), std::string(mkvorn::kControlSource));
  }
  // A mask that cannot be read fails before any report. reportsAfterMask would then return the
  // whole list, so the test checks for no reports at all.
  if (c.Key == u"Mask") {
    EXPECT_TRUE(reports(host).empty());
    return;
  }
  EXPECT_EQ(reportsAfterMask(host), c.Applied);
  // In every other row the date mask was read and compiled before the failure.
  EXPECT_EQ(control.Mask(), u"99/99/9999");
}

INSTANTIATE_TEST_SUITE_P(Table, LoadFailureTest, testing::ValuesIn(kLoadFailureCases),
                         loadFailureName);

// --- Saving
// ---------------------------------------------------------------------------------------

// Writes into a memory bag until the key it refuses.
class RefusingBag final : public mkvorn::host::PropertyBag {
 public:
  // Keeps only a view of the name, so the text passed in must outlive the bag; the tests pass
  // elements of kWriteOrder.
  explicit RefusingBag(std::u16string_view refused) : m_refused(refused) {}
  Variant read(std::u16string_view name, const Variant& defaultValue) override {
    return m_inner.read(name, defaultValue);
  }
  void write(std::u16string_view name, const Variant& value, const Variant& defaultValue) override {
    // The refusal comes before the inner write, so the inner bag records only the keys written
    // before the refused one.
    if (name == m_refused) {
      mkvorn::raiseError(mkvorn::kErrInvalidPropertyValue);
    }
    m_inner.write(name, value, defaultValue);
  }
  const MemoryPropertyBag& inner() const { return m_inner; }

 private:
  std::u16string_view m_refused;
  MemoryPropertyBag m_inner;
};

// Text is written first and the selection never; each key is written once.
const std::vector<std::u16string> kWriteOrder = {u"Text",      u"Mask",    u"ValMin",
                                                 u"ValMax",    u"Enabled", u"Locked",
                                                 u"BackColor", u"Font",    u"PasswordChar"};

TEST(WriteProperties, KeysInOrderWithTheirTypes) {
  const FixedLocale locale(u",", u".");
  Instance instance(locale);
  // The blanks around the mask are saved as given, but the text saved from it has them trimmed.
  instance->Mask(u" 99/99/9999 ");
  instance->PasswordChar(u"*");
  MemoryPropertyBag bag;
  instance->UserControl_WriteProperties(bag);

  EXPECT_EQ(bag.writeOrder(), kWriteOrder);
  const auto& values = bag.values();
  // A character mask with nothing typed saves its template without the blanks around it.
  EXPECT_EQ(values.at(u"Text"), Variant(u"__/__/____"));
  EXPECT_EQ(values.at(u"Mask"), Variant(u" 99/99/9999 "));
  // ValMin is saved as a double.
  EXPECT_EQ(values.at(u"ValMin"), Variant(0.0));
  EXPECT_EQ(values.at(u"Enabled"), Variant(true));
  EXPECT_EQ(values.at(u"Locked"), Variant(false));
  EXPECT_EQ(values.at(u"BackColor"), Variant(kWindowBackground));
  EXPECT_EQ(values.at(u"Font"), Variant(instance->Font()));
  EXPECT_EQ(values.at(u"PasswordChar"), Variant(u"*"));
  EXPECT_FALSE(bag.contains(u"SelStart"));
  EXPECT_FALSE(bag.contains(u"SelLength"));
}

TEST(WriteProperties, StopsAtFirstFailure) {
  // Refusing each key in turn: the inner bag must hold exactly the keys before it, in the same
  // order.
  for (size_t failAt = 0; failAt < kWriteOrder.size(); ++failAt) {
    SCOPED_TRACE(toUtf8(kWriteOrder[failAt]));
    const FixedLocale locale(u",", u".");
    Instance instance(locale);
    RefusingBag bag(kWriteOrder[failAt]);
    EXPECT_THROW(instance->UserControl_WriteProperties(bag), mkvorn::Error);
    const std::vector<std::u16string> written(
        kWriteOrder.begin(), kWriteOrder.begin() + static_cast<std::ptrdiff_t>(failAt));
    EXPECT_EQ(bag.inner().writeOrder(), written);
  }
}

// Every saved setting comes back: the selection is set at run time only, so it is not saved.
TEST(WriteProperties, RoundTripThroughBag) {
  const FixedLocale locale(u",", u".");
  Instance saved(locale);
  saved->Mask(kMoney);
  // Under kMoney the six digits "123456" show as "1.234,56" once reloaded, while GetText returns
  // the digits alone.
  saved->SetText(u"123456");
  saved->ValMin(-0.5);
  // 1e300 comes back unchanged, so ValMax survives the bag at full double precision.
  saved->ValMax(1e300);
  saved->Enabled(false);
  saved->Locked(true);
  saved->BackColor(Colour{0x00336699});
  saved->Font(mkvorn::host::makeFont({u"Courier New", 12, false, true}));
  saved->PasswordChar(u"#");
  MemoryPropertyBag bag;
  saved->UserControl_WriteProperties(bag);

  Instance loaded(locale, {true, &bag});
  EXPECT_EQ(loaded->Text(), u"1.234,56");
  EXPECT_EQ(loaded->GetText(), u"123456");
  EXPECT_EQ(loaded->Mask(), kMoney);
  EXPECT_EQ(loaded->ValMin(), -0.5);
  EXPECT_EQ(loaded->ValMax(), 1e300);
  EXPECT_FALSE(loaded->Enabled());
  // A loaded Enabled of false reaches the numeric box as well.
  EXPECT_FALSE(loaded.host().txtNumber.enabled());
  EXPECT_TRUE(loaded->Locked());
  EXPECT_EQ(loaded->BackColor(), Colour{0x00336699});
  EXPECT_EQ(loaded->Font(), saved->Font());
  EXPECT_EQ(loaded->PasswordChar(), u"#");
}

}  // namespace

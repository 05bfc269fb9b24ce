// The control's layout: the surface's scale mode follows the container's unit names, both boxes
// cover the control on every resize, and the control grows to a box that will not shrink.
#include "core/shell_host.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/mask/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mkvorn::tests::LoggedControl;
using Log = std::vector<std::string>;

struct UnitCase {
  std::u16string_view Units;
  int16_t ScaleMode;
};

void PrintTo(const UnitCase& c, std::ostream* os) {
  *os << '"' << mkvorn::toUtf8(c.Units) << "\" -> " << c.ScaleMode;
}

std::string unitName(const testing::TestParamInfo<UnitCase>& info) {
  std::string name;
  for (const char ch : mkvorn::toUtf8(info.param.Units)) {
    name += (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ? ch : 'X';
  }
  return "N" + std::to_string(info.index) + name;
}

constexpr UnitCase kUnitCases[] = {
    {u"User", 0},
    {u"Twip", 1},
    {u"Point", 2},
    {u"Pixel", 3},
    {u"Character", 4},
    {u"Inch", 5},
    {u"Milimeter", 6},
    {u"Centimeter", 7},
    // Only the exact names count; anything else is taken as twips.
    {u"Millimeter", 1},
    {u"pixel", 1},
    {u"USER", 1},
    {u" Pixel", 1},
    {u"Pixels", 1},
    {u"", 1},
    {u"Inch ", 1},
};

class ScaleModeTest : public testing::TestWithParam<UnitCase> {};

TEST_P(ScaleModeTest, FromContainerUnits) {
  const UnitCase& c = GetParam();
  LoggedControl fixture;
  fixture.host().UserControl.setAmbientScaleUnits(std::u16string(c.Units));
  EXPECT_EQ(fixture.control().ScaleModeFromUnits(), c.ScaleMode);
  fixture.host().UserControl.setScaleMode(-1);
  fixture.control().UserControl_Resize();
  EXPECT_EQ(fixture.host().UserControl.scaleMode(), c.ScaleMode);
  fixture.host().UserControl.setScaleMode(-1);
  fixture.control().UserControl_AmbientChanged(u"ScaleUnit");
  EXPECT_EQ(fixture.host().UserControl.scaleMode(), c.ScaleMode);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleModeTest, testing::ValuesIn(kUnitCases), unitName);

const Log kFullResize = {"setScaleMode(1)",          "txtNumber.setHeight(1545)",
                         "txtNumber.setWidth(4800)", "txtNumber.setTop(0)",
                         "txtNumber.setLeft(0)",     "txtText.setHeight(1545)",
                         "txtText.setWidth(4800)",   "txtText.setLeft(0)"};

TEST(Resize, BothBoxesCoverTheControl) {
  LoggedControl fixture;
  const mkvorn::mask::State before = fixture.control().state();
  fixture.control().UserControl_Resize();
  EXPECT_EQ(fixture.log().Entries, kFullResize);
  for (const mkvorn::reference::EditBox* box :
       {&fixture.host().txtText, &fixture.host().txtNumber}) {
    EXPECT_EQ(box->top(), 0);
    EXPECT_EQ(box->left(), 0);
    EXPECT_EQ(box->width(), 4800);
    EXPECT_EQ(box->height(), 1545);
  }
  EXPECT_EQ(fixture.host().UserControl.extenderHeight(), 1545);
  // Layout keeps no state of its own.
  EXPECT_EQ(fixture.control().state().MaxLen, before.MaxLen);
  EXPECT_EQ(fixture.control().state().CaretPos, before.CaretPos);
}

// The control grows to the height the numeric box takes, and only when the box is taller.
TEST(Resize, ControlGrowsToBoxHeight) {
  struct Row {
    std::string_view Name;
    double ExtenderHeight;
    float MinimumBoxHeight;
    double Afterwards;
  };
  constexpr Row kRows[] = {
      {"Taller", 300, 420, 420},
      {"Equal", 420, 420, 420},
      {"Shorter", 500, 420, 500},
      // The box keeps the height at single precision: that is not a taller box.
      {"RoundedOnTheWay", 1545.3, 0, 1545.3},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    LoggedControl fixture;
    fixture.host().UserControl.setExtenderHeight(row.ExtenderHeight);
    fixture.host().txtNumber.setMinimumHeight(row.MinimumBoxHeight);
    fixture.control().UserControl_Resize();
    EXPECT_EQ(fixture.host().UserControl.extenderHeight(), row.Afterwards);
  }
}

// A host operation that fails ends the resize; what was done before it stays done.
TEST(Resize, HostFailureStopsPartWay) {
  struct Row {
    std::string_view Refused;
    size_t StepsDone;
  };
  constexpr Row kRows[] = {
      {"ambientScaleUnits", 0},
      {"extenderWidth", 2},
      {"txtText.setHeight", 5},
      {"txtText.setLeft", 7},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Refused));
    LoggedControl fixture;
    fixture.log().Refused = std::string(row.Refused);
    EXPECT_THROW(fixture.control().UserControl_Resize(), mkvorn::Error);
    EXPECT_EQ(
        fixture.log().Entries,
        Log(kFullResize.begin(), kFullResize.begin() + static_cast<std::ptrdiff_t>(row.StepsDone)));
  }
}

// Only a change of the scale units sets the scale mode again; the boxes wait for the next resize.
TEST(AmbientChanged, OnlyScaleUnit) {
  struct Row {
    std::u16string_view Property;
    Log Expected;
  };
  const Row kRows[] = {
      {u"ScaleUnit", {"setScaleMode(3)"}},
      {u"scaleunit", {}},
      {u"ScaleUnits", {}},
      {u"BackColor", {}},
      {u"", {}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(mkvorn::toUtf8(row.Property));
    LoggedControl fixture;
    fixture.host().UserControl.setAmbientScaleUnits(u"Pixel");
    fixture.control().UserControl_AmbientChanged(row.Property);
    EXPECT_EQ(fixture.log().Entries, row.Expected);
  }
}

}  // namespace

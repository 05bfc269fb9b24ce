// A control started on its own reference host the way a container starts it.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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

}  // namespace

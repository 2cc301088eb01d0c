// The HUD clock on the virtual clock the test advances: counting up and down from a time, hours
// dropped from what it shows, and a countdown that passes zero wrapping.

#include "gui/game/guiClockHud.h"

#include "console/simTestSupport.h"
#include "gui/guiTestSupport.h"
#include "platform/platformTime.h"

#include <cmath>
#include <string>

namespace
{
class GuiClockHudTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override { eval("new GuiClockHud(Clock) { extent = \"60 20\"; };"); }
   GuiClockHud* clock() { return named<GuiClockHud>("Clock"); }
   std::string call(std::initializer_list<const char*> args) { return SimTest::callMethod(clock(), args); }
};
} // namespace

TEST_F(GuiClockHudTest, CountsUpOrDownFromTheTimeGiven)
{
   const struct
   {
      const char* method;
      const char* seconds;
      U32 laterMs;
      const char* first;
      const char* later;
   } cases[] = {
       {"setTime", "120", 5000, "02:00", "02:05"},
       {"setReverseTime", "120", 5000, "02:00", "01:55"},
       {"setTime", "3725", 1000, "02:05", "02:06"},
       {"setTime", nullptr, 0, "01:00", "01:00"},
       // 2^32 - 500 ms is 4294966.796 s, which single precision rounds to 4294967: 02:47 of its hour.
       {"setReverseTime", "0.5", 1000, "00:00", "02:47"},
   };
   for (const auto& c : cases)
   {
      if (c.seconds)
         call({c.method, c.seconds});
      else
         call({c.method});
      EXPECT_EQ(std::string(clock()->clockText().chars()), c.first)
          << c.method << " " << (c.seconds ? c.seconds : "");
      Platform::advanceTime(c.laterMs);
      EXPECT_EQ(std::string(clock()->clockText().chars()), c.later)
          << c.method << " " << (c.seconds ? c.seconds : "");
   }
   // Passed zero, the countdown's milliseconds wrap modulo 2^32.
   EXPECT_NEAR(clock()->getTime(), 4294966.796f, 1.0f);
   call({"setTime", "90"});
   Platform::advanceTime(1500);
   EXPECT_FLOAT_EQ(std::stof(call({"getTime"})), 91.5f);
   // Values no 32-bit count holds saturate rather than wrap at random.
   call({"setTime", "1e30"});
   EXPECT_NEAR(clock()->getTime(), 2147483.647f, 1.0f);
   clock()->onRender(Point2I(0, 0), RectI(0, 0, 60, 20));
}

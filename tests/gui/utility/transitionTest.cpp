// Transitions without a canvas: how key texts and steps outside the data model parse and sample,
// the text a control's transition field reads as, a transition deleted while controls name it, the
// character count of text (UTF-8 and UTF-16) drawn under a transition, and out-of-range scales.

#include "gui/utility/transition.h"

#include "console/simTestSupport.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiTestSupport.h"

#include <climits>
#include <string>

namespace
{
class TransitionTest : public GuiTest::GuiFixture
{
protected:
   Transition* make(const std::string& name, const std::string& body)
   {
      eval(("new Transition(" + name + ") { " + body + " };").c_str());
      return named<Transition>(name.c_str());
   }
   std::string field(SimObject* object, const char* name)
   {
      return object->lookupFieldValue(ConsoleTest::intern(name), nullptr);
   }
};
} // namespace

TEST_F(TransitionTest, KeyTextsParseBlankByBlankWithNonNumbersAsZero)
{
   const struct
   {
      const char* text;
      std::vector<F32> keys;
   } cases[] = {
       {"1  2", {1.0f, 0.0f, 2.0f}},
       {" 1", {0.0f, 1.0f}},
       {"1 ", {1.0f}},
       {"abc 3", {0.0f, 3.0f}},
       // "nan" and "inf" are numbers to strtof; they read as 0 like other non-values.
       {"nan 1 inf -inf", {0.0f, 1.0f, 0.0f, 0.0f}},
       {"1e39", {0.0f}},
   };
   S32 n = 0;
   for (const auto& c : cases)
   {
      Transition* transition =
          make("Keys" + std::to_string(n++), std::string("dataString[3] = \"") + c.text + "\";");
      ASSERT_NE(transition->channel(3), nullptr) << c.text;
      const Vector<F32>& keys = transition->channel(3)->keys;
      ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
      for (U32 i = 0; i < keys.size(); i++)
         EXPECT_FLOAT_EQ(keys[i], c.keys[i]) << c.text << " key " << i;
   }
   // An empty text leaves the channel absent: it reads its default.
   Transition* empty = make("Empty", "");
   for (U32 channel = 0; channel < Transition::ChannelCount; channel++)
   {
      EXPECT_EQ(empty->channel(channel), nullptr) << channel;
      EXPECT_FLOAT_EQ(empty->sample(channel, 100, 0.25f), 0.25f) << channel;
   }
}

TEST_F(TransitionTest, StepsBelowOneCountAsOne)
{
   for (const char* step : {"0", "-5", "1"})
   {
      Transition* transition = make(std::string("Step") + (step[0] == '-' ? "Minus" : step),
                                    std::string("dataString[3] = \"0 1 2\"; dataStep[3] = ") + step + ";");
      EXPECT_FLOAT_EQ(transition->sample(3, 16, -1.0f), 0.5f) << step;
      EXPECT_FLOAT_EQ(transition->sample(3, 32, -1.0f), 1.0f) << step;
      EXPECT_FLOAT_EQ(transition->sample(3, 1000, -1.0f), 2.0f) << step;
      // The end test holds the milliseconds against the key count, whatever the step.
      EXPECT_TRUE(transition->channelFinished(3, 2)) << step;
      EXPECT_FALSE(transition->channelFinished(3, 1)) << step;
   }
}

TEST_F(TransitionTest, TheFieldReadsTheNameOrTheIdAndForgetsADeletedTransition)
{
   Transition* byName = make("Named", "dataString[3] = \"0.5\";");
   Transition* unnamed = new Transition();
   ASSERT_TRUE(unnamed->registerWithSim());
   eval(("new GuiControl(Pane) { normalTransition = Named; transition = " +
         std::string(unnamed->getIdString()) + "; extent = \"20 20\"; };")
            .c_str());
   GuiControl* pane = named("Pane");
   EXPECT_EQ(VL2Test::lowerCase(field(pane, "normalTransition")), "named");
   EXPECT_EQ(field(pane, "transition"), unnamed->getIdString());
   EXPECT_EQ(pane->currentTransition(), byName);

   // Deleted while the control names it: the field reads empty and drawing goes on without it.
   byName->deleteObject();
   unnamed->deleteObject();
   EXPECT_EQ(pane->currentTransition(), nullptr);
   EXPECT_EQ(field(pane, "normalTransition"), "");
   EXPECT_EQ(field(pane, "transition"), "");
   pane->onRender(Point2I(0, 0), RectI(0, 0, 20, 20));
   EXPECT_FLOAT_EQ(pane->getAlpha(), 1.0f);
}

TEST_F(TransitionTest, TextCountsBelowZeroShowNothingAndHugeOnesShowAll)
{
   eval("new GuiControl(Label) { extent = \"200 20\"; };");
   GuiControl* label = named("Label");
   GuiControlProfile* profile = named<GuiControlProfile>("GuiDefaultProfile");
   ASSERT_TRUE(profile->loadFont());
   GFont* font = profile->font();
   ASSERT_NE(font, nullptr);
   const struct
   {
      const char* keys;
      bool drawsText;
   } cases[] = {{"-3", false}, {"0.5", false}, {"1e30", true}, {"2", true}};
   S32 n = 0;
   for (const auto& c : cases)
   {
      Transition* transition =
          make("Count" + std::to_string(n++), std::string("dataString[6] = \"") + c.keys + "\";");
      const U32 end = transition->drawText(label, font, Point2I(10, 0), "Hello", nullptr, 9, 0.0f);
      EXPECT_EQ(end > 10, c.drawsText) << c.keys << " ends at " << end;
      // UTF-16 text shows as many characters.
      const UTF16 wide[] = {'H', 'e', 'l', 'l', 'o', 0};
      EXPECT_EQ(transition->drawText(label, font, Point2I(10, 0), wide, nullptr, 9, 0.0f), end) << c.keys;
      EXPECT_EQ(transition->drawTextN(label, font, Point2I(10, 0), wide, 3, nullptr, 9, 0.0f),
                transition->drawTextN(label, font, Point2I(10, 0), "Hello", 3, nullptr, 9, 0.0f))
          << c.keys;
   }
}

TEST_F(TransitionTest, ScalesBeyondTheIntegersSaturate)
{
   Transition* huge =
       make("Huge", "dataString[0] = \"1e30\"; dataString[1] = \"-1e30\"; dataString[7] = \"1e30\";");
   eval("new GuiControl(Box) { extent = \"40 40\"; };");
   RectI rect(10, 10, 40, 40);
   huge->applyToRect(named("Box"), rect);
   EXPECT_EQ(rect.point.x, INT_MAX);
   EXPECT_EQ(rect.extent.x, INT_MAX);
   EXPECT_EQ(rect.extent.y, INT_MIN);
}

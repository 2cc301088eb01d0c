// The GUI's value types through their console types: the sizing and alignment enumerations, the
// character sets, RectSpacingI's text forms, and the object-name check of the editors.

#include "gui/core/guiTypes.h"

#include "console/consoleTypes.h"
#include "gui/guiTestSupport.h"

#include <string>

namespace
{
class GuiTypesTest : public GuiTest::GuiFixture
{
protected:
   /// The value text a console type reads back after 'text' is written through it.
   std::string roundTrip(S32 type, const char* text)
   {
      // Starts at 0, so this helper alone can't tell an unknown name stored as 0 from a parse that
      // stored nothing; valueOf covers that.
      S32 value = 0;
      // The address of the single pointer serves as an argument array of length one.
      Con::parseTypedValue(type, &value, 0, 1, &text, nullptr, 0);
      // The returned text is copied into the std::string before the local value goes out of scope.
      return Con::formatTypedValue(type, &value, 0, nullptr, 0);
   }
   S32 valueOf(S32 type, const char* text)
   {
      // No case expects -1, so a parse that leaves the value untouched shows up as a failure.
      S32 value = -1;
      Con::parseTypedValue(type, &value, 0, 1, &text, nullptr, 0);
      return value;
   }
};
} // namespace

TEST_F(GuiTypesTest, EnumerationsReadNamesInAnyCaseAndUnknownNamesAsZero)
{
   struct Case
   {
      S32 type;
      const char* text;
      S32 value;
      // The table's own spelling, not the input's: "WIDTH" is stored as 1 and reads back as
      // "width", while "sideways" is stored as 0 and reads back as "right".
      const char* readBack;
   } cases[] = {
       {TypeGuiHorizontalSizing, "WIDTH", 1, "width"},
       {TypeGuiHorizontalSizing, "windowRelative", 5, "windowRelative"},
       {TypeGuiHorizontalSizing, "sideways", 0, "right"},
       {TypeGuiVerticalSizing, "Top", 2, "top"},
       {TypeGuiVerticalSizing, "nonsense", 0, "bottom"},
       {TypeGuiAlignmentType, "center", 2, "Center"},
       {TypeGuiAlignmentType, "Right", 1, "Right"},
       {TypeGuiAlignmentType, "Bottom", 4, "Bottom"},
       {TypeGuiFontCharset, "baltic", 18, "BALTIC"},
       {TypeGuiFontCharset, "SHIFTJIS", 2, "SHIFTJIS"},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(valueOf(c.type, c.text), c.value) << c.text;
      EXPECT_EQ(roundTrip(c.type, c.text), c.readBack) << c.text;
   }
   // The alignment names are listed with Center before Right although Right is 1.
   const EngineEnumTable* alignments = engineTypeGuiAlignmentType()->enumTable();
   // Stops the test on a shorter table, because the loop below indexes five entries.
   ASSERT_EQ(alignments->count, 5u);
   const char* order[] = {"Left", "Center", "Right", "Top", "Bottom"};
   for (U32 i = 0; i < 5; i++)
      EXPECT_STREQ(alignments->values[i].name, order[i]);
   EXPECT_EQ(engineTypeGuiFontCharset()->enumTable()->count, 19u);
}

TEST_F(GuiTypesTest, SpacingReadsTopBottomLeftRightAndRefusesOtherCounts)
{
   RectSpacingI spacing;
   const char* one[] = {"1 2 3 4"};
   Con::parseTypedValue(TypeRectSpacingI, &spacing, 0, 1, one, nullptr, 0);
   // The constructor takes left, top, bottom, right, whereas the text runs top, bottom, left,
   // right: "1 2 3 4" therefore becomes (3, 1, 2, 4).
   EXPECT_EQ(spacing, RectSpacingI(3, 1, 2, 4));
   EXPECT_STREQ(Con::formatTypedValue(TypeRectSpacingI, &spacing, 0, nullptr, 0), "1 2 3 4");

   // Sides the text lacks keep their values.
   const char* partial[] = {"9 8"};
   // The same spacing object is carried through each step, so left 3 and right 4 here are left
   // over from the first parse.
   Con::parseTypedValue(TypeRectSpacingI, &spacing, 0, 1, partial, nullptr, 0);
   EXPECT_EQ(spacing, RectSpacingI(3, 9, 8, 4));

   const char* four[] = {"5", "6", "7", "x"};
   Con::parseTypedValue(TypeRectSpacingI, &spacing, 0, 4, four, nullptr, 0);
   // Four separate arguments are read one per side, and "x", which isn't a number, gives a right
   // side of 0.
   EXPECT_EQ(spacing, RectSpacingI(7, 5, 6, 0));

   mCapture.clear();
   const char* two[] = {"1", "2"};
   // Two numbers inside one string were accepted above, but two separate arguments are refused and
   // the previous value stays whole.
   Con::parseTypedValue(TypeRectSpacingI, &spacing, 0, 2, two, nullptr, 0);
   EXPECT_EQ(spacing, RectSpacingI(7, 5, 6, 0));
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelNormal, "RectSpacingI must be set as { t, b, l, r } or \"t b l r\""));
}

TEST_F(GuiTypesTest, ObjectNamesMustBeUniqueIdentifiersThatNameNoClass)
{
   eval("new ScriptObject(TakenName);");
   SimObject* taken = Sim::lookupObject("TakenName");
   struct Case
   {
      const char* name;
      // The object that wants the name, or null for none yet. Passing the present holder of
      // TakenName makes the name valid, so an object may keep its own.
      const SimObject* object;
      bool valid;
      // Part of the expected message; null for valid names, whose console output isn't checked.
      const char* says;
   } cases[] = {
       {"", nullptr, true, nullptr},
       {"_Panel2", nullptr, true, nullptr},
       {"2Panel", nullptr, false, "'2Panel' is not a valid object name."},
       {"my-panel", nullptr, false, "'my-panel' is not a valid object name."},
       {"TakenName", nullptr, false, "there is an existing ScriptObject object with the name 'TakenName'"},
       {"TakenName", taken, true, nullptr},
       {"guicontrol", nullptr, false, "'guicontrol' is the name of an existing KorvexScript class."},
   };
   for (const Case& c : cases)
   {
      // Clears the last case's output, so a message can only match the case that caused it.
      mCapture.clear();
      EXPECT_EQ(validateObjectName(c.name, c.object), c.valid) << c.name;
      if (!c.says)
         continue;
      bool said = false;
      // Both the title and the reason must stand in the same console line; finding them in two
      // different lines doesn't count.
      for (const auto& line : mCapture.all())
         said = said || (line.text.find("Invalid Object Name") != std::string::npos &&
                         line.text.find(c.says) != std::string::npos);
      EXPECT_TRUE(said) << c.name;
   }
}

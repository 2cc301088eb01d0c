// The stack control: where its children land in each stacking order, the padding only between
// children once the stack has started, its own size and position when it fits itself to them, the
// dynamic type's choice, and freezing.

#include "gui/containers/guiStackControl.h"

#include "gui/guiTestSupport.h"

#include <string>

namespace
{
class GuiStackTest : public GuiTest::GuiFixture
{
protected:
   /// A stack "Stack" at (50, 100) of 100 x 100 with the fields, holding children of the heights
   /// (and widths) given, named C0, C1, ...
   GuiStackControl* stack(const std::string& fields, const std::vector<S32>& sizes)
   {
      std::string body =
          "new GuiStackControl(Stack) { position = \"50 100\"; extent = \"100 100\"; " + fields;
      for (size_t i = 0; i < sizes.size(); i++)
         body += " new GuiControl(C" + std::to_string(i) + ") { extent = \"" + std::to_string(sizes[i]) +
                 " " + std::to_string(sizes[i]) + "\"; };";
      eval((body + " };").c_str());
      return named<GuiStackControl>("Stack");
   }
   std::string places(size_t count)
   {
      std::string text;
      for (size_t i = 0; i < count; i++)
      {
         std::string name = "C";
         name += std::to_string(i);
         GuiControl* child = named(name.c_str());
         text += std::to_string(child->getPosition().x) + "," + std::to_string(child->getPosition().y) + " ";
      }
      return text;
   }
};
} // namespace

TEST_F(GuiStackTest, ChildrenStackInOrderWithPaddingBetweenThem)
{
   struct Case
   {
      const char* fields;
      std::vector<S32> sizes;
      const char* places;
      RectI bounds;
   } cases[] = {
       {"padding = 5;", {10, 0, 20}, "0,0 0,15 0,20 ", RectI(50, 100, 100, 40)},
       // A leading child of no height gets no gap after it.
       {"padding = 5;", {0, 10, 20}, "0,0 0,0 0,15 ", RectI(50, 100, 100, 35)},
       {"padding = 5; vertStacking = \"Bottom to Top\";",
        {10, 0, 20},
        "0,30 0,25 0,0 ",
        RectI(50, 100, 100, 40)},
       {"padding = 2; stackingType = Horizontal;", {10, 20}, "0,0 12,0 ", RectI(50, 100, 32, 100)},
       {"stackingType = Horizontal; horizStacking = \"Right to Left\";",
        {10, 20},
        "20,0 0,0 ",
        RectI(50, 100, 30, 100)},
       // Growing up keeps the bottom edge: 100 high before, 130 after.
       {"dynamicPos = true;", {50, 80}, "0,0 0,50 ", RectI(50, 70, 100, 130)},
       {"dynamicSize = false;", {10, 20}, "0,0 0,10 ", RectI(50, 100, 100, 100)},
       // No smaller than the minimum extent.
       {"", {4, 4}, "0,0 0,4 ", RectI(50, 100, 100, 16)},
       {"dynamicNonStackExtent = true; changeChildSizeToFit = false;",
        {30, 40},
        "0,0 0,30 ",
        RectI(50, 100, 40, 70)},
   };
   for (const Case& c : cases)
   {
      GuiStackControl* s = stack(c.fields, c.sizes);
      EXPECT_EQ(places(c.sizes.size()), c.places) << c.fields;
      EXPECT_EQ(s->getBounds(), c.bounds) << c.fields;
      s->deleteObject();
   }
}

TEST_F(GuiStackTest, DynamicStacksFollowTheirShapeAndFrozenStacksWait)
{
   GuiStackControl* s = stack("stackingType = Dynamic; dynamicSize = false;", {});
   eval("Stack.freeze(true); Stack.add(new GuiControl(C0) { extent = \"10 10\"; position = \"7 7\"; });"
        "Stack.add(new GuiControl(C1) { extent = \"10 10\"; position = \"7 7\"; });");
   EXPECT_EQ(eval("return Stack.isFrozen();"), "1");
   EXPECT_EQ(places(2), "7,7 7,7 ");
   // Unfreezing does not catch up; a square dynamic stack is not restacked.
   eval("Stack.freeze(false); Stack.updateStack();");
   EXPECT_EQ(places(2), "7,7 7,7 ");
   s->setExtent(Point2I(101, 100));
   EXPECT_EQ(places(2), "0,0 10,0 ");
   // The horizontal pass gave the children the stack's height.
   s->setExtent(Point2I(100, 101));
   EXPECT_EQ(places(2), "0,0 0,100 ");
   // A stack without children keeps its size.
   eval("C0.delete(); C1.delete(); Stack.dynamicSize = true; Stack.updateStack();");
   EXPECT_EQ(s->getExtent(), Point2I(100, 101));
}

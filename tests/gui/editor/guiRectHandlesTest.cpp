// The rectangle handles driven through the canvas with pushed SDL events: which of the nine handles a
// press takes, what a drag step of each does to the box, drags past the opposite edge and against the
// border, presses between handles, the script callback, and controls that cannot take a drag.

#include "gui/editor/guiRectHandles.h"

#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
class GuiRectHandlesTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(QuietProfile) { modal = true; };"
           "function Handles::onHandleRectChange(%this) { $changes++; }");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("$changes = 0;");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// Handles at (100, 100), 200 x 200, the box a quarter in from every side: canvas (150, 150) to
   /// (250, 250), handles of 10 pixels.
   GuiRectHandles* show(const char* rect = "0.25 0.25 0.5 0.5", const char* extent = "200 200")
   {
      eval((std::string("new GuiControl(Screen) { profile = QuietProfile; extent = \"640 480\"; "
                        "new GuiRectHandles(Handles) { profile = QuietProfile; position = \"100 100\"; extent = \"") +
            extent + "\"; handleRect = \"" + rect + "\"; }; }; Canvas.setContent(Screen);")
               .c_str());
      return named<GuiRectHandles>("Handles");
   }
   void drag(S32 fromX, S32 fromY, S32 toX, S32 toY)
   {
      moveTo(fromX, fromY);
      button(SDL_BUTTON_LEFT, true);
      moveTo(toX, toY);
   }
   static void expectRect(GuiRectHandles* h, F32 x, F32 y, F32 w, F32 hh, const std::string& context)
   {
      EXPECT_NEAR(h->handleRect().point.x, x, 1e-4f) << context;
      EXPECT_NEAR(h->handleRect().point.y, y, 1e-4f) << context;
      EXPECT_NEAR(h->handleRect().extent.x, w, 1e-4f) << context;
      EXPECT_NEAR(h->handleRect().extent.y, hh, 1e-4f) << context;
   }
};
} // namespace

TEST_F(GuiRectHandlesTest, EachHandleTakesItsZoneAndMovesItsEdges)
{
   // Each press is dragged 20 pixels right and down, a tenth of the extent.
   const struct
   {
      S32 x, y, handle;
      F32 rx, ry, rw, rh;
   } cases[] = {
       {151, 151, 1, 0.35f, 0.35f, 0.4f, 0.4f}, {200, 151, 2, 0.25f, 0.35f, 0.5f, 0.4f},
       {245, 151, 3, 0.25f, 0.35f, 0.6f, 0.4f}, {245, 200, 4, 0.25f, 0.25f, 0.6f, 0.5f},
       {245, 245, 5, 0.25f, 0.25f, 0.6f, 0.6f}, {200, 245, 6, 0.25f, 0.25f, 0.5f, 0.6f},
       {151, 245, 7, 0.35f, 0.25f, 0.4f, 0.6f}, {151, 200, 8, 0.35f, 0.25f, 0.4f, 0.5f},
       {200, 200, 9, 0.35f, 0.35f, 0.5f, 0.5f},
   };
   for (const auto& c : cases)
   {
      const std::string context = "handle " + std::to_string(c.handle);
      GuiRectHandles* h = show();
      ASSERT_NE(h, nullptr);
      eval("$changes = 0;");
      drag(c.x, c.y, c.x + 20, c.y + 20);
      EXPECT_EQ(h->hitHandle(), c.handle) << context;
      expectRect(h, c.rx, c.ry, c.rw, c.rh, context);
      EXPECT_NE(eval("return $changes + 0;"), "0") << context;
      button(SDL_BUTTON_LEFT, false);
      EXPECT_EQ(h->hitHandle(), 0) << context;
      eval("Screen.delete();");
   }
}

TEST_F(GuiRectHandlesTest, DragsStopAtTheOppositeEdgeAndTheBorder)
{
   // The left handle dragged past the right edge: x follows, the width shrinks to 0 and no further.
   GuiRectHandles* h = show();
   drag(151, 200, 290, 200);
   expectRect(h, 0.945f, 0.25f, 0.0f, 0.5f, "left past right");
   button(SDL_BUTTON_LEFT, false);
   eval("Screen.delete();");

   // The top handle dragged past the bottom edge.
   h = show();
   drag(200, 151, 200, 290);
   expectRect(h, 0.25f, 0.945f, 0.5f, 0.0f, "top past bottom");
   button(SDL_BUTTON_LEFT, false);
   eval("Screen.delete();");

   // The box moved against the right border keeps its width; x stops at 1 - width.
   h = show();
   drag(200, 200, 290, 200);
   expectRect(h, 0.5f, 0.25f, 0.5f, 0.5f, "moved against the border");
   button(SDL_BUTTON_LEFT, false);
   eval("Screen.delete();");

   // The right handle dragged past the control's right border: the width stops at 1 - x.
   h = show();
   drag(245, 200, 299, 200);
   moveTo(299, 201);
   expectRect(h, 0.25f, 0.25f, 0.75f, 0.5f, "right past the border");
   button(SDL_BUTTON_LEFT, false);
}

TEST_F(GuiRectHandlesTest, PressesThatTakeNoHandleChangeNothing)
{
   const struct
   {
      const char* rect;
      const char* extent;
      S32 x, y;
      const char* context;
   } cases[] = {
       {"0.25 0.25 0.5 0.5", "200 200", 175, 151, "between two handles"},
       {"0.25 0.25 0.5 0.5", "200 200", 149, 149, "outside the box"},
       {"0.25 0.25 0.5 0.5", "200 200", 250, 250, "on the box's far corner"},
       {"nan 0 1 1", "200 200", 105, 105, "a box that is no number"},
   };
   for (const auto& c : cases)
   {
      GuiRectHandles* h = show(c.rect, c.extent);
      const RectF before = h->handleRect();
      eval("$changes = 0;");
      drag(c.x, c.y, c.x + 20, c.y + 20);
      EXPECT_EQ(h->hitHandle(), 0) << c.context;
      EXPECT_EQ(eval("return $changes + 0;"), "0") << c.context;
      const RectF after = h->handleRect();
      if (c.rect[0] != 'n')
      {
         EXPECT_TRUE(after == before) << c.context;
      }
      button(SDL_BUTTON_LEFT, false);
      eval("Screen.delete();");
   }
}

TEST_F(GuiRectHandlesTest, AZeroSizeControlTakesNoDragStep)
{
   // A handle taken while the control had a size, then the control squeezed to nothing.
   GuiRectHandles* h = show();
   moveTo(200, 200);
   button(SDL_BUTTON_LEFT, true);
   ASSERT_EQ(h->hitHandle(), 9);
   h->resize(h->getPosition(), Point2I(0, 0));
   GuiInputEvent event;
   event.mousePoint.set(260, 260);
   h->onMouseDragged(event);
   expectRect(h, 0.25f, 0.25f, 0.5f, 0.5f, "zero size");
   EXPECT_EQ(eval("return $changes + 0;"), "0");
   button(SDL_BUTTON_LEFT, false);
}

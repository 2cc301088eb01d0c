// Tab headers on OpenGL (SDL's offscreen driver), read back from the window: the selected header in
// the profile's fill colour, the hovered one in its highlight fill, the others in the inactive fill,
// and the book's fill beyond the last header.

#include "gui/containers/guiTabBookCtrl.h"

#include "gui/guiGLTestSupport.h"
#include "gui/guiInputTestSupport.h"

#include <memory>
#include <string>

namespace
{
std::string textOf(const GLTest::Rgb& c)
{
   return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

class GuiTabBookGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };"
           "new GuiControlProfile(TabProfile) { modal = true; opaque = true; border = 0; "
           "   fillColor = \"200 0 0 255\"; fillColorHL = \"0 200 0 255\"; fillColorNA = \"0 0 200 255\"; "
           "   fontType = \"Arial\"; fontSize = 14; fontColor = \"255 255 255 255\"; };");
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
   }
   GuiTest::CanvasInput input;
};
} // namespace

TEST_F(GuiTabBookGLTest, HeadersFillBySelectionAndHover)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiTabBookCtrl(Book) { profile = TabProfile; position = \"100 100\"; extent = \"300 200\";"
        "      minTabWidth = 80; tabMargin = 0; }; };"
        "Canvas.setContent(Screen);"
        "for (%i = 0; %i < 3; %i++) Book.add(new GuiTabPageCtrl() { fitBook = true; text = \"\"; "
        "   profile = Backdrop; });"
        "Book.selectPage(0);");
   input.moveTo(270, 110);
   std::unique_ptr<GBitmap> image(frame());
   struct Case
   {
      const char* what;
      S32 x, y;
      const char* rgb;
   } cases[] = {
       {"selected header", 103, 103, "200 0 0"},
       {"other header", 183, 103, "0 0 200"},
       {"hovered header", 263, 103, "0 200 0"},
       {"after the last header: the book's fill", 390, 103, "200 0 0"},
       {"the page below the strip", 150, 200, "0 0 0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(textOf(at(image.get(), c.x, c.y)), c.rgb) << c.what;
}

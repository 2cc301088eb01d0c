// Bitmap buttons on the null device: which image file each state and modifier key shows (the images
// are told apart by their sizes), the modifier callbacks after the action, the fallback when no file
// exists, fitting the extent to the image, the base name taken back from a picked state file, and
// the hide at the end of a faded-out transition.

#include "gui/buttons/guiBitmapButtonCtrl.h"

#include "gfx/gfxTextureObject.h"
#include "gui/guiInputTestSupport.h"

#include <string>
#include <tuple>
#include <vector>

namespace
{
class GuiBitmapButtonTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(BitmapButtonProfile) { modal = true; };"
           "new GuiControlProfile(QuietProfile) { modal = false; };");
      makeCanvasWindow();
   }
   /// A square image of the side: the side tells the files apart.
   void image(const std::string& name, S32 side)
   {
      writeImage(name + ".png", {"-size", std::to_string(side) + "x" + std::to_string(side), "xc:blue"});
   }
   GuiBitmapButtonCtrl* button(const std::string& fields)
   {
      eval(("$log = \"\";"
            "new GuiControl(Screen) { profile = QuietProfile;"
            "   new GuiBitmapButtonCtrl(Ok) { position = \"100 100\"; extent = \"100 40\";"
            "      profile = BitmapButtonProfile; command = \"$log = $log @ \\\"cmd \\\";\"; " +
            fields + " }; }; Canvas.setContent(Screen);")
               .c_str());
      return named<GuiBitmapButtonCtrl>("Ok");
   }
   /// The side of the image the button shows now, 0 for none.
   S32 shown()
   {
      GFXTextureObject* texture = named<GuiBitmapButtonCtrl>("Ok")->currentStateTexture();
      return texture ? S32(texture->getWidth()) : 0;
   }
   /// The sides shown normally, under the mouse, pressed and inactive.
   std::vector<S32> states()
   {
      std::vector<S32> sides;
      moveTo(500, 400);
      sides.push_back(shown());
      moveTo(110, 110);
      sides.push_back(shown());
      GuiTest::GuiInputFixture::button(SDL_BUTTON_LEFT, true);
      sides.push_back(shown());
      GuiTest::GuiInputFixture::button(SDL_BUTTON_LEFT, false);
      moveTo(500, 400);
      eval("Ok.setActive(false);");
      sides.push_back(shown());
      eval("Ok.setActive(true);");
      return sides;
   }
};
} // namespace

TEST_F(GuiBitmapButtonTest, StatesAndModifierSetsPickTheirFilesAndFallBack)
{
   image("art/a/ok_n", 10);
   image("art/a/ok_h", 11);
   image("art/a/ok_d", 12);
   image("art/b/ok", 13);
   image("art/b/ok_h", 11);
   image("art/b/ok_ctrl", 14);
   image("art/b/ok_shift", 15);
   image("art/c/ok", 16);
   image("art/c/ok_ctrl", 17);
   image("art/c/ok_alt", 18);
   image("art/c/ok_shift", 19);
   struct Case
   {
      const char* what;
      const char* fields;
      Uint16 modifier;
      std::vector<S32> sides;
   } cases[] = {
       {"state files", "bitmap = \"art/a/ok\";", 0, {10, 11, 12, 10}},
       {"base and hover", "bitmap = \"art/b/ok\";", 0, {13, 11, 11, 13}},
       {"no states", "bitmap = \"art/b/ok\"; useStates = false;", 0, {13, 13, 13, 13}},
       // The control set's missing states fall back to its own base image.
       {"control held", "bitmap = \"art/b/ok\"; useModifiers = true;", KMOD_LCTRL, {14, 14, 14, 14}},
       // No alt files: the default set.
       {"alt held", "bitmap = \"art/b/ok\"; useModifiers = true;", KMOD_LALT, {13, 11, 11, 13}},
       {"control and shift",
        "bitmap = \"art/b/ok\"; useModifiers = true;",
        KMOD_LCTRL | KMOD_LSHIFT,
        {14, 14, 14, 14}},
       {"shift, no states",
        "bitmap = \"art/b/ok\"; useModifiers = true; useStates = false;",
        KMOD_RSHIFT,
        {15, 15, 15, 15}},
       {"modifiers unused", "bitmap = \"art/b/ok\";", KMOD_LCTRL, {13, 11, 11, 13}},
       // Control wins over alt, alt over shift.
       {"control and alt",
        "bitmap = \"art/c/ok\"; useModifiers = true; useStates = false;",
        KMOD_LCTRL | KMOD_LALT,
        {17, 17, 17, 17}},
       {"alt and shift",
        "bitmap = \"art/c/ok\"; useModifiers = true; useStates = false;",
        KMOD_LALT | KMOD_LSHIFT,
        {18, 18, 18, 18}},
   };
   for (const Case& c : cases)
   {
      button(c.fields);
      const SDL_Scancode keys[] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT,
                                   SDL_SCANCODE_RSHIFT};
      const Uint16 mods[] = {KMOD_LCTRL, KMOD_LALT, KMOD_LSHIFT, KMOD_RSHIFT};
      Uint16 held = 0;
      for (U32 i = 0; i < 4; i++)
         if (c.modifier & mods[i])
         {
            held |= mods[i];
            key(keys[i], true, held);
         }
      EXPECT_EQ(states(), c.sides) << c.what;
      for (U32 i = 0; i < 4; i++)
         if (c.modifier & mods[i])
         {
            held &= ~mods[i];
            key(keys[i], false, held);
         }
      eval("Screen.delete();");
   }
}

TEST_F(GuiBitmapButtonTest, AForcedOrSwitchedOnButtonShowsItsDepressedImage)
{
   image("art/f/ok_n", 10);
   image("art/f/ok_d", 12);
   image("art/f/ok_i", 14);
   // What a script does, then the side shown and whether the button is still active. Forcing the
   // highlight makes the button inactive, yet it shows pressed rather than inactive.
   const std::tuple<const char*, S32, bool> rows[] = {
       {"Ok.setForceHighlight(1);", 12, false},
       {"Ok.setForceHighlight(1); Ok.setForceHighlight(0);", 10, true},
       {"Ok.buttonType = \"ToggleButton\"; Ok.setStateOn(true);", 12, true},
       {"Ok.setActive(false);", 14, false},
   };
   for (const auto& row : rows)
   {
      button("bitmap = \"art/f/ok\";");
      moveTo(500, 400);
      eval(std::get<0>(row));
      EXPECT_EQ(shown(), std::get<1>(row)) << std::get<0>(row);
      EXPECT_EQ(eval("return Ok.isActive();"), std::get<2>(row) ? "1" : "0") << std::get<0>(row);
      eval("Screen.delete();");
   }
}

TEST_F(GuiBitmapButtonTest, ModifierCallbacksFollowTheActionEvenUnderTheLock)
{
   image("art/ok", 13);
   image("art/ok_ctrl", 14);
   eval("function Ok::onClick(%this) { $log = $log @ \"click \"; }"
        "function Ok::onDefaultClick(%this) { $log = $log @ \"default \"; }"
        "function Ok::onCtrlClick(%this) { $log = $log @ \"ctrl \"; }"
        "function Ok::onAltClick(%this) { $log = $log @ \"alt \"; }"
        "function Ok::onShiftClick(%this) { $log = $log @ \"shift \"; }");
   button("bitmap = \"art/ok\"; useModifiers = true;");
   moveTo(110, 110);
   click(SDL_BUTTON_LEFT);
   key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
   key(SDL_SCANCODE_LSHIFT, true, KMOD_LCTRL | KMOD_LSHIFT);
   click(SDL_BUTTON_LEFT);
   key(SDL_SCANCODE_LCTRL, false, KMOD_LSHIFT);
   click(SDL_BUTTON_LEFT);
   key(SDL_SCANCODE_LSHIFT, false, 0);
   EXPECT_EQ(Con::readVariable("$log"), std::string("click cmd default click cmd ctrl click cmd shift "));

   // The tutorial lock stops the action; the modifier callback still comes.
   eval("$log = \"\"; $gButtonsGenerallyDisabled = 1;");
   click(SDL_BUTTON_LEFT);
   eval("$gButtonsGenerallyDisabled = 0;");
   EXPECT_EQ(Con::readVariable("$log"), std::string("default "));

   // A command that deletes the dialog ends the click: no modifier callback on a deleted button.
   eval("$log = \"\"; Ok.command = \"Screen.delete();\";");
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(Con::readVariable("$log"), std::string("click "));
   EXPECT_EQ(named("Screen"), nullptr);

   // So may the modifier callbacks, by mouse and by accelerator: the release ends with them.
   eval("function Ok::onDefaultClick(%this) { Screen.delete(); }"
        "function Ok::onCtrlClick(%this) { Screen.delete(); }");
   button("bitmap = \"art/ok\"; useModifiers = true;");
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(named("Screen"), nullptr);
   button("bitmap = \"art/ok\"; useModifiers = true; accelerator = \"b\";");
   tap(SDL_SCANCODE_B);
   EXPECT_EQ(named("Screen"), nullptr);
   button("bitmap = \"art/ok\"; useModifiers = true;");
   key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(named("Screen"), nullptr);
   key(SDL_SCANCODE_LCTRL, false, 0);
}

TEST_F(GuiBitmapButtonTest, MissingFilesFallBackOnceAndPickedFilesGiveTheirBase)
{
   // Without the stand-in images either: one warning, no images, drawn as a text button.
   button("bitmap = \"art/none\";");
   EXPECT_EQ(shown(), 0);
   U32 warnings = 0;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      if (line.text == "GuiBitmapButtonCtrl::setBitmap - Unable to load texture: art/none")
         warnings++;
   EXPECT_EQ(warnings, 1u);
   pump();
   eval("Screen.delete();");

   image("core/art/unavailable", 9);
   button("bitmap = \"art/none\";");
   EXPECT_EQ(shown(), 9);
   EXPECT_EQ(eval("return Ok.bitmap;"), "core/art/unavailable");
   eval("Screen.delete();");

   // Fitting takes the normal image's size, at once when switched on later too.
   writeImage("art/wide.png", {"-size", "64x32", "xc:green"});
   GuiBitmapButtonCtrl* fitted = button("bitmap = \"art/wide\"; autoFitExtents = true;");
   EXPECT_EQ(fitted->getExtent(), Point2I(64, 32));
   eval("Screen.delete();");
   fitted = button("bitmap = \"art/wide\";");
   EXPECT_EQ(fitted->getExtent(), Point2I(100, 40));
   eval("Ok.autoFitExtents = true;");
   EXPECT_EQ(fitted->getExtent(), Point2I(64, 32));

   // A state file picked in the inspector stands for its base name.
   image("art/pick/ok_h", 11);
   image("art/pick/ok", 13);
   eval("Ok.bitmap = \"art/pick/ok_h.png\";");
   fitted->inspectPostApply();
   EXPECT_EQ(eval("return Ok.bitmap;"), "art/pick/ok");
   EXPECT_EQ(shown(), 13);
}

TEST_F(GuiBitmapButtonTest, AFadedOutTransitionHidesTheButtonAfterItsFrame)
{
   image("art/ok", 16);
   eval("new Transition(FadeAway) { dataString[3] = \"0 0 0 0\"; hideWhenFinished = true; };"
        "new Transition(FadeKept) { dataString[3] = \"0 0 0 0\"; hideWhenFinished = false; };"
        "new Transition(FadeFaint) { dataString[3] = \"0.5 0.5 0.5 0.5\"; hideWhenFinished = true; };");
   // With its picture the button draws it; without, it draws as a text button: both hide.
   struct Case
   {
      const char* fields;
      S32 elapsed;
      bool visible;
   } cases[] = {
       {"bitmap = \"art/ok\"; normalTransition = FadeAway;", 2, true},
       {"bitmap = \"art/ok\"; normalTransition = FadeAway;", 3, false},
       {"bitmap = \"art/ok\"; normalTransition = FadeAway;", 500, false},
       {"bitmap = \"art/ok\"; normalTransition = FadeKept;", 500, true},
       {"bitmap = \"art/ok\"; normalTransition = FadeFaint;", 500, true},
       {"normalTransition = FadeAway;", 500, false},
   };
   for (const Case& c : cases)
   {
      GuiBitmapButtonCtrl* ok = button(c.fields);
      ok->setWakeTime(S32(Sim::currentTime()) - c.elapsed);
      canvas->renderFrame(false, true);
      EXPECT_EQ(ok->isVisible(), c.visible) << c.fields << " at " << c.elapsed;
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiBitmapButtonTest, ImagesLiveFromWakeToSleepUnlessTheNameIsTexhandle)
{
   image("art/life/ok", 13);
   GuiBitmapButtonCtrl* ok = button("bitmap = \"art/life/ok\";");
   const auto normal = [ok]
   { return ok->texture(GuiBitmapButtonCtrl::ModifierNone, GuiBitmapButtonCtrl::StateNormal); };
   EXPECT_EQ(shown(), 13);

   // Asleep the images are released and the name kept; the next wake loads them again and makes the
   // button active again.
   eval("new GuiControl(Elsewhere) { profile = QuietProfile; }; Canvas.setContent(Elsewhere);"
        "Ok.setActive(false);");
   EXPECT_EQ(normal(), nullptr);
   EXPECT_EQ(eval("return Ok.bitmap;"), "art/life/ok");
   eval("Canvas.setContent(Screen);");
   EXPECT_EQ(shown(), 13);
   EXPECT_EQ(eval("return Ok.isActive();"), "1");

   // The name "texhandle", in any case, keeps the images in place, through a sleep too.
   eval("Ok.setBitmap(\"TexHandle\"); Canvas.setContent(Elsewhere);");
   EXPECT_NE(normal(), nullptr);
   eval("Canvas.setContent(Screen);");
   EXPECT_EQ(shown(), 13);

   // An empty name drops them: the button draws as a text button.
   eval("Ok.setBitmap(\"\");");
   EXPECT_EQ(shown(), 0);
   eval("Canvas.setContent(\"\"); Screen.delete(); Elsewhere.delete();");
}

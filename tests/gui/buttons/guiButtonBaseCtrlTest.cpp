// Buttons driven as a user drives them: SDL events through the canvas's dispatch on the null device,
// with the script callbacks, commands and variables they reach; radio groups, the tutorial lock, the
// value and state methods, and scripts that delete the dialog from the button's own callbacks.

#include "gui/buttons/guiButtonBaseCtrl.h"

#include "gfx/gFont.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/buttons/guiSwatchButtonCtrl.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiSoundTestSupport.h"
#include "gui/utility/langTable.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTestMedia.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
class GuiButtonTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(ButtonProfile) { modal = true; canKeyFocus = true; tab = true; "
           "fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(PassiveProfile) { modal = false; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      Con::writeVariable("$gButtonsGenerallyDisabled", "0");
      GuiTest::GuiInputFixture::TearDown();
   }

   /// A screen with the button "Ok" at (100, 100, 100, 40) whose callbacks, command and altCommand
   /// write into $log; 'fields' are added to the button's body.
   void makeLoggingButton(const std::string& fields)
   {
      eval("$log = \"\";"
           "function Ok::onClick(%this) { $log = $log @ \"click \"; }"
           "function Ok::onMouseDown(%this) { $log = $log @ \"down \"; }"
           "function Ok::onMouseUp(%this) { $log = $log @ \"up \"; }"
           "function Ok::onMouseEnter(%this) { $log = $log @ \"enter \"; }"
           "function Ok::onMouseLeave(%this) { $log = $log @ \"leave \"; }"
           "function Ok::onMouseDragged(%this) { $log = $log @ \"drag \"; }"
           "function Ok::onDoubleClick(%this) { $log = $log @ \"double \"; }"
           "function Ok::onRightClick(%this) { $log = $log @ \"right \"; }");
      eval(("new GuiControl(Screen) { profile = PassiveProfile;"
            "   new GuiButtonCtrl(Ok) { position = \"100 100\"; extent = \"100 40\"; profile = ButtonProfile;"
            "      useMouseEvents = true; accelerator = \"b\"; command = \"$log = $log @ \\\"cmd \\\";\";"
            "      altCommand = \"$log = $log @ \\\"alt \\\";\"; " +
            fields + " }; }; Canvas.setContent(Screen);")
               .c_str());
   }

   /// Runs steps written as words: "move x y", "down", "down2" (the second press of a double
   /// click), "up", "rdown", "rup", "key <space|return|b> <down|up>".
   void run(const std::string& steps)
   {
      std::istringstream in(steps);
      std::string word;
      while (in >> word)
      {
         if (word == "move")
         {
            S32 x, y;
            in >> x >> y;
            moveTo(x, y);
         }
         else if (word == "down" || word == "up")
            button(SDL_BUTTON_LEFT, word == "down");
         else if (word == "down2")
            button(SDL_BUTTON_LEFT, true, 2);
         else if (word == "rdown" || word == "rup")
            button(SDL_BUTTON_RIGHT, word == "rdown");
         else if (word == "key")
         {
            std::string name, how;
            in >> name >> how;
            const SDL_Scancode code = name == "space"
                                          ? SDL_SCANCODE_SPACE
                                          : (name == "return" ? SDL_SCANCODE_RETURN : SDL_SCANCODE_B);
            key(code, how == "down");
         }
         else
            ADD_FAILURE() << "unknown step " << word;
      }
   }
   std::string log() { return Con::readVariable("$log"); }
   /// The names of the tracks of the play-once sources now in the system.
   std::vector<std::string> playedOnce()
   {
      std::vector<std::string> names;
      SimSet* sources = Sim::getSFXSourceSet();
      for (U32 i = 0; sources && i < sources->size(); i++)
         if (SFXSource* source = dynamic_cast<SFXSource*>(sources->at(i)))
            if (SFXSystem::getSingleton()->isPlayOnce(source) && source->getTrack())
               names.push_back(source->getTrack()->getName());
      return names;
   }
   GuiButtonBaseCtrl* ok() { return named<GuiButtonBaseCtrl>("Ok"); }
};
} // namespace

TEST_F(GuiButtonTest, MouseKeysAndAcceleratorsRunTheActionAsTheButtonTableSays)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* steps;
      const char* log;
      bool depressed, highlighted;
   } cases[] = {
       {"click", "", "move 110 110 down up", "enter down up click cmd ", false, true},
       // The canvas reports a motion axis by axis: a drag event for each axis that moved.
       {"release outside", "", "move 110 110 down move 300 300 up", "enter down leave drag drag up ", false,
        false},
       {"leave and return", "", "move 110 110 down move 300 300 move 120 120 up",
        "enter down leave drag drag enter drag drag up click cmd ", false, true},
       // Exactly 2 pixels is no drag; 3 is.
       {"drag threshold", "", "move 110 110 down move 112 112 move 113 110", "enter down drag drag ", true,
        true},
       {"no mouse events", "useMouseEvents = false;", "move 110 110 down move 150 110 up", "click cmd ",
        false, true},
       {"double click", "", "move 110 110 down up down2 up",
        "enter down up click cmd down double alt up click cmd ", false, true},
       // Return and Space act only while the button is held; the release acts again.
       {"space while held", "",
        "move 110 110 down key space down key space up key return down key return up up",
        "enter down click cmd click cmd up click cmd ", false, true},
       {"space alone", "", "move 110 110 down up key space down key space up", "enter down up click cmd ",
        false, true},
       {"accelerator", "", "key b down key b up", "click cmd ", false, false},
       {"inactive", "active = false;", "move 110 110 down up key b down key b up rdown rup", "enter right ",
        false, true},
       {"right click", "", "move 110 110 rdown rup", "enter right ", false, true},
   };
   for (const Case& c : cases)
   {
      makeLoggingButton(c.fields);
      run(c.steps);
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(ok()->isDepressed(), c.depressed) << c.what;
      EXPECT_EQ(ok()->isHighlighted(), c.highlighted) << c.what;
      run("move 500 400");
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiButtonTest, PressesTakeTheKeyFocusAsTheProfileAllows)
{
   // A mouse press focuses a button whose profile can take the key focus; its accelerator only
   // when the profile is also a tab stop.
   eval("new GuiControlProfile(TabStop) { modal = true; tab = true; canKeyFocus = true; };"
        "new GuiControlProfile(NoTabStop) { modal = true; tab = false; canKeyFocus = true; };"
        "new GuiControlProfile(NoFocus) { modal = true; tab = false; canKeyFocus = false; };");
   struct Case
   {
      const char* profile;
      const char* steps;
      bool focused;
   } cases[] = {
       {"TabStop", "key b down", true},
       {"NoTabStop", "key b down", false},
       {"NoTabStop", "move 110 110 down", true},
       {"NoFocus", "move 110 110 down", false},
   };
   for (const Case& c : cases)
   {
      makeLoggingButton(std::string("profile = ") + c.profile + ";");
      run(c.steps);
      EXPECT_EQ(canvas->getFirstResponder() == ok(), c.focused) << c.profile << ": " << c.steps;
      run("up key b up move 500 400");
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiButtonTest, TheTutorialLockStopsTheActionButNotThePressOrItsCallbacks)
{
   Con::writeVariable("$gButtonsGenerallyDisabled", "1");
   makeLoggingButton("buttonType = \"ToggleButton\"; forceHighlightOnMouseDown = true;");
   run("move 110 110 down up");
   EXPECT_EQ(log(), "enter down up ");
   EXPECT_FALSE(ok()->isStateOn());
   EXPECT_FALSE(ok()->isForceHighlight());
   eval("Ok.performClick();");
   EXPECT_EQ(log(), "enter down up ");

   eval("Ok.tutorialEnabled = true; $log = \"\";");
   // Far enough apart not to count as a double click.
   mClock.advanceMilliseconds(1000);
   Platform::advanceTime(1000);
   run("down up");
   EXPECT_EQ(log(), "down up click cmd ");
   EXPECT_TRUE(ok()->isStateOn());
   EXPECT_TRUE(ok()->isForceHighlight());
   // Nothing but setForceHighlight clears the flag; the text "true" reads as 0.
   eval("Ok.setForceHighlight(1);");
   EXPECT_TRUE(ok()->isForceHighlight());
   EXPECT_FALSE(ok()->isActive());
   eval("Ok.setForceHighlight(\"true\");");
   EXPECT_FALSE(ok()->isForceHighlight());
   EXPECT_TRUE(ok()->isActive());
}

TEST_F(GuiButtonTest, RadioGroupsSpanOneParentAndOneGroupNumber)
{
   // Two 16 x 16 boxes: the radios wake with their look and take clicks through the canvas.
   writeImage("art/radio.png", {"-size", "34x17", "xc:red", "-fill", "blue", "-draw", "rectangle 0,1 15,16",
                                "-draw", "rectangle 17,1 32,16"});
   eval("new GuiControlProfile(RadioLook) { modal = true; bitmap = \"art/radio\"; hasBitmapArray = true; };"
        "new GuiControl(Screen) { profile = PassiveProfile;"
        "   new GuiControl(Left) { profile = PassiveProfile; extent = \"300 300\";"
        "      new GuiRadioCtrl(A) { profile = RadioLook; groupNum = 1; position = \"0 0\"; extent = \"100 "
        "20\"; variable = \"$aOn\"; };"
        "      new GuiRadioCtrl(B) { profile = RadioLook; groupNum = 1; position = \"0 30\"; extent = \"100 "
        "20\"; variable = \"$bOn\"; };"
        "      new GuiRadioCtrl(C) { profile = RadioLook; groupNum = 1; position = \"0 60\"; extent = \"100 "
        "20\"; };"
        "      new GuiRadioCtrl(D) { profile = RadioLook; groupNum = 2; position = \"0 90\"; extent = \"100 "
        "20\"; };"
        "   };"
        "   new GuiControl(Right) { profile = PassiveProfile; position = \"300 0\"; extent = \"300 300\";"
        "      new GuiRadioCtrl(E) { profile = RadioLook; groupNum = 1; extent = \"100 20\"; }; };"
        "};"
        "Canvas.setContent(Screen);");
   ASSERT_TRUE(named("A")->isAwake());
   auto on = [&]()
   {
      std::string states;
      for (const char* name : {"A", "B", "C", "D", "E"})
         states += named<GuiButtonBaseCtrl>(name)->isStateOn() ? "1" : "0";
      return states;
   };
   // Clicks on D, E (under the other parent) and A; then B; then A again.
   run("move 10 100 down up move 310 10 down up move 10 10 down up");
   EXPECT_EQ(on(), "10011");
   run("move 10 40 down up");
   EXPECT_EQ(on(), "01011");
   EXPECT_EQ(Con::readVariable("$bOn"), std::string("1"));
   run("move 10 10 down up");
   EXPECT_EQ(Con::readVariable("$bOn"), std::string("0"));
   // setStateOn(false) leaves the whole group off and writes no variable of its own (the group
   // notice still writes the others'); a push button only redraws.
   EXPECT_EQ(Con::readVariable("$aOn"), std::string("1"));
   eval("$aOn = \"kept\"; $bOn = \"kept\"; A.setStateOn(false);");
   EXPECT_EQ(on(), "00011");
   EXPECT_EQ(Con::readVariable("$aOn"), std::string("kept"));
   EXPECT_EQ(Con::readVariable("$bOn"), std::string("0"));
   eval("new GuiButtonCtrl(Push); Push.setStateOn(true);");
   EXPECT_FALSE(named<GuiButtonBaseCtrl>("Push")->isStateOn());
}

TEST_F(GuiButtonTest, ValuesVariablesAndTextIds)
{
   eval("new GuiButtonBaseCtrl(Plain);");
   GuiButtonBaseCtrl* plain = named<GuiButtonBaseCtrl>("Plain");
   EXPECT_EQ(eval("return Plain.getValue();"), "0");
   EXPECT_EQ(eval("return Plain.getText();"), "Button");
   struct Case
   {
      const char* text;
      const char* value;
   } cases[] = {{"TRUE", "1"}, {"2", "1"}, {"nan", "1"}, {"abc", "0"}, {"0.0", "0"}, {"", "0"}};
   for (const Case& c : cases)
   {
      plain->setValue(c.text);
      EXPECT_STREQ(plain->getValue(), c.value) << c.text;
   }

   // A toggle bound to a variable writes it on each click and reads it back when it wakes.
   eval("$opt = 1; new GuiControl(Screen) { profile = PassiveProfile; new GuiToggleButtonCtrl(Opt) {"
        "   variable = \"$opt\"; profile = ButtonProfile; position = \"0 0\"; extent = \"100 30\"; }; };"
        "Canvas.setContent(Screen);");
   GuiButtonBaseCtrl* opt = named<GuiButtonBaseCtrl>("Opt");
   EXPECT_TRUE(opt->isStateOn());
   run("move 10 10 down up");
   EXPECT_FALSE(opt->isStateOn());
   EXPECT_EQ(Con::readVariable("$opt"), std::string("0"));
   // The toggle follows the variable every frame.
   eval("$opt = 1;");
   pump();
   EXPECT_TRUE(opt->isStateOn());

   // A text id names a variable holding the string's number; -1 or empty changes nothing.
   eval("$noText = -1; Plain.setText(\"Mine\"); Plain.setTextID(\"$noText\");");
   EXPECT_EQ(eval("return Plain.getText();"), "Mine");
}

TEST_F(GuiButtonTest, ATextIdTakesTheLabelFromTheLanguageTableAndWakeReadsItAgain)
{
   LangTable* table = new LangTable;
   ASSERT_TRUE(table->registerWithSim());
   Vector<String> strings;
   strings.push_back("zero");
   strings.push_back("one");
   table->addLanguage(strings, "English");
   Con::writeVariable("$I18N::Labels", table->getIdString());
   eval("new GuiControl(Screen) { profile = PassiveProfile; new GuiButtonCtrl(Ok) { profile = ButtonProfile;"
        "   langTableMod = \"Labels\"; text = \"Mine\"; }; }; Canvas.setContent(Screen);");
   struct Case
   {
      const char* what;
      const char* id; // the value of $labelId before Ok.setTextID("labelId")
      const char* text;
      const char* textID;
   } cases[] = {
       {"empty variable", "", "Mine", ""},
       {"minus one", "-1", "Mine", ""},
       {"no such string", "7", "Mine", "labelid"},
       {"found", "1", "one", "labelid"},
   };
   for (const Case& c : cases)
   {
      Con::writeVariable("$labelId", c.id);
      eval("Ok.setTextID(\"labelId\");");
      EXPECT_EQ(eval("return Ok.getText();"), c.text) << c.what;
      EXPECT_EQ(VL2Test::lowerCase(eval("return Ok.textID;")), c.textID) << c.what;
   }
   // The id keeps the variable's name, so the next wake reads the variable again.
   Con::writeVariable("$labelId", "0");
   eval("Canvas.setContent(new GuiControl()); Canvas.setContent(Screen);");
   EXPECT_EQ(eval("return Ok.getText();"), "zero");
   Con::writeVariable("$labelId", "");
   Con::writeVariable("$I18N::Labels", "");
   table->deleteObject();
}

TEST_F(GuiButtonTest, ScriptsMayDeleteTheDialogFromEveryButtonCallback)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* steps;
   } cases[] = {
       {"command", "command = \"Screen.delete();\";", "move 110 110 down up"},
       {"onClick", "", "move 110 110 down up"},
       {"altCommand", "altCommand = \"Screen.delete();\";", "move 110 110 down up down2"},
       {"onMouseDown", "", "move 110 110 down"},
       {"onMouseEnter", "", "move 110 110"},
       {"accelerator", "command = \"Screen.delete();\";", "key b down key b up"},
       {"swatch altCommand", "", ""},
   };
   for (const Case& c : cases)
   {
      eval("function Ok::onClick(%this) {} function Ok::onMouseDown(%this) {} function "
           "Ok::onMouseEnter(%this) {}");
      if (std::string(c.what) == "onClick")
         eval("function Ok::onClick(%this) { Screen.delete(); }");
      if (std::string(c.what) == "onMouseDown")
         eval("function Ok::onMouseDown(%this) { Screen.delete(); }");
      if (std::string(c.what) == "onMouseEnter")
         eval("function Ok::onMouseEnter(%this) { Screen.delete(); }");
      eval((std::string("new GuiControl(Screen) { profile = PassiveProfile;"
                        "   new GuiButtonCtrl(Ok) { position = \"100 100\"; extent = \"100 40\"; profile = "
                        "ButtonProfile; useMouseEvents = true; accelerator = \"b\"; ") +
            c.fields +
            "};"
            "   new GuiSwatchButtonCtrl(Swatch) { altCommand = \"Screen.delete();\"; }; };"
            "Canvas.setContent(Screen);")
               .c_str());
      if (std::string(c.what) == "swatch altCommand")
      {
         eval("Swatch.setColor(\"1 0 0 0.5\");");
      }
      else
         run(c.steps);
      EXPECT_EQ(named("Screen"), nullptr) << c.what;
      run("up move 500 400");
      pump();
   }
}

TEST_F(GuiButtonTest, PressAndHoverPlayTheProfilesSoundsOnce)
{
   GuiTest::NullSound sound;
   ASSERT_TRUE(sound.ok);
   SFXTestMedia::writeFile(gameFile("blip.wav"), SFXTestMedia::wavFile(1, 1000, 8, 100));
   // Looping sounds stay in the system, so that every play can be counted.
   // Each in the root group, which the simulation's shut-down deletes.
   SFXDescription* description = new SFXDescription();
   description->mIsLooping = true;
   ASSERT_TRUE(description->registerWithSim());
   SimTest::inRoot(description);
   for (const char* name : {"DownSound", "OverSound"})
   {
      SFXProfile* profile = new SFXProfile(description, gameFile("blip.wav").c_str(), false);
      profile->assignName(name);
      ASSERT_TRUE(profile->registerWithSim());
      SimTest::inRoot(profile);
   }
   eval("ButtonProfile.soundButtonDown = DownSound; ButtonProfile.soundButtonOver = OverSound;");
   makeLoggingButton("");
   run("move 110 110");
   EXPECT_EQ(playedOnce(), (std::vector<std::string>{"OverSound"}));
   run("down");
   EXPECT_EQ(playedOnce(), (std::vector<std::string>{"OverSound", "DownSound"}));
   // Coming back while held is silent, and so is hovering an inactive button.
   run("move 300 300 move 110 110 up move 300 300");
   eval("Ok.setActive(false);");
   run("move 110 110");
   EXPECT_EQ(playedOnce().size(), 2u);
   // A deleted sound plays nothing (its playing source went with it).
   eval("Ok.setActive(true); OverSound.delete();");
   run("move 300 300 move 110 110");
   EXPECT_EQ(playedOnce(), (std::vector<std::string>{"DownSound"}));

   // The fields read back the track's name; a name of no track leaves the field, an empty text
   // clears it, and a deleted track reads as none.
   EXPECT_EQ(eval("return ButtonProfile.soundButtonOver;"), "");
   eval("ButtonProfile.soundButtonDown = NoSuchSound;");
   EXPECT_EQ(eval("return ButtonProfile.soundButtonDown;"), "DownSound");
   eval("ButtonProfile.soundButtonDown = \"\";");
   EXPECT_EQ(eval("return ButtonProfile.soundButtonDown;"), "");
}

TEST_F(GuiButtonTest, CheckBoxesFitTheirBoxAndLabel)
{
   writeImage("art/boxes.png", {"-size", "34x17", "xc:red", "-fill", "blue", "-draw", "rectangle 0,1 15,16",
                                "-draw", "rectangle 17,1 32,16"});
   eval("new GuiControlProfile(BoxProfile) { bitmap = \"art/boxes\"; hasBitmapArray = true; fontType = "
        "\"Arial\";"
        "   fontSize = 14; };"
        "new GuiCheckBoxCtrl(Box) { profile = BoxProfile; text = \"Label text\"; };");
   GuiCheckBoxCtrl* box = named<GuiCheckBoxCtrl>("Box");
   box->fitToText();
   GuiControlProfile* profile = named<GuiControlProfile>("BoxProfile");
   ASSERT_NE(profile->font(), nullptr);
   const S32 textWidth = S32(profile->getStringWidth("Label text"));
   const S32 fontHeight = S32(profile->font()->getHeight());
   // Box, two pixels, the label, two pixels; the taller of box and font, and four.
   EXPECT_EQ(box->getExtent(), Point2I(16 + 2 + textWidth + 2, std::max(16, fontHeight) + 4));
   // The measure of a sleeping control loads the profile and gives it back.
   EXPECT_EQ(profile->loadCount(), 0);
   // An indent widens the control by as much.
   box->setIndent(4);
   box->fitToText();
   EXPECT_EQ(box->getExtent(), Point2I(4 + 16 + 2 + textWidth + 2, std::max(16, fontHeight) + 4));
}

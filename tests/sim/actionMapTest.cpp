/*
 * Drives ActionMap with script calls and made-up input events and checks the results by text. The
 * names tests call its static parsers and formatters directly; the fixture's tests bind through
 * eval, send events through dispatch and read the script global $calls, to which the handlers fn
 * and other append. The map stack, the keyboard layout and the list of held releases are shared
 * state, so the fixture sets the layout and clears the holds before a test and clears the holds
 * again after it. Reading the log empties it, so an expectation covers just the events since the
 * last read.
 */
#include "sim/actionMap.h"

#include "console/scriptObjectTestSupport.h"
#include "console/scriptTestSupport.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "platform/input/input.h"
#include "platform/input/keyboardLayout.h"
#include "platform/input/keyboardLayoutSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
using KeyboardLayoutTest::LayoutScope;
using KeyboardLayoutTest::TableLayout;

// The code goes into objInst, which the maps compare with a binding's key, button or axis.
// deviceInst is not set here, so a test for a second device has to set it itself.
InputEvent makeEvent(U32 deviceType, U32 objType, U32 code, U32 action, F32 value, U32 modifiers = 0)
{
   InputEvent event;
   event.deviceType = deviceType;
   event.objType = objType;
   event.objInst = code;
   event.action = action;
   event.fValue = value;
   event.modifier = modifiers;
   return event;
}

// Only a press carries the value 1; a release and a repeat both carry 0.
InputEvent key(U32 code, U32 action, U32 modifiers = 0)
{
   return makeEvent(KeyboardDeviceType, SI_KEY, code, action, action == SI_MAKE ? 1.0f : 0.0f, modifiers);
}

const U32 kKeyA = KEY_A;
// Letter codes run on from KEY_A without gaps, so s is KEY_A + 18.
const U32 kKeyS = KEY_A + ('s' - 'a');

// Gives each test a running script interpreter with two maps on the stack, and a log of handler
// calls.
class ActionMapTest : public ScriptRunTest::ScriptFixture
{
protected:
   // The base comes first because eval needs its interpreter, and the layout is set before any
   // binding because key names are looked up in the layout in force.
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      KeyboardLayout::setActive(&KeyboardLayout::usLayout());
      Input::buildCharacterTable();
      // Holds outlive the map that made them, so one left by an earlier test would spoil the
      // counts and the log.
      ActionMap::releaseAllHeld();
      // The global map is pushed first and lies at the bottom; moveMap ends on top and is the
      // current map.
      eval("$calls = \"\";"
           "function fn(%v) { $calls = $calls @ \"fn:\" @ %v @ \" \"; }"
           "function other(%v) { $calls = $calls @ \"other:\" @ %v @ \" \"; }"
           "new ActionMap(GlobalActionMap); GlobalActionMap.push();"
           "new ActionMap(moveMap); moveMap.push();");
      takeLines();
   }
   void TearDown() override
   {
      // Releasing a hold calls its script handler, so this has to run while the interpreter is
      // still up.
      ActionMap::releaseAllHeld();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// Offers the event as the window's input generator does, without a canvas.
   bool dispatch(const InputEvent& event)
   {
      // The global map is asked first, and an event it takes never reaches the stack, so one event
      // gives at most one handler call here.
      return ActionMap::dispatchToGlobal(event) || ActionMap::dispatchToStack(event);
   }
   // Looks for the text inside any captured line, not just the latest, so a test that expects the
   // same message twice has to clear the capture in between.
   bool printed(const std::string& text)
   {
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text.find(text) != std::string::npos)
            return true;
      return false;
   }
   // Returns the log and empties it, so a second call without events in between gives "".
   std::string calls()
   {
      std::string text = eval("return $calls;");
      eval("$calls = \"\";");
      return text;
   }
};
} // namespace

// --- names ------------------------------------------------------------------------------------------------

// A host reads the method exports' prototypes to call them; fields refer to maps by their types.
TEST(ActionMapExportsTest, BindCmdPrototypeAndConsoleTypes)
{
   // The comparison is exact, down to the blanks inside the brackets, so a changed parameter name
   // or type shows up here.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnActionMap_bindCmd"),
                "virtual bool bindCmd( const char* device, const char* action, const char* makeCmd, "
                "const char* breakCmd )");
   for (const char* name : {"TypeActionMap", "TypeActionMapRef"})
      EXPECT_NE(ConsoleBaseType::lookupByName(name), nullptr) << name;
}

// Names match in any letter case and a trailing number is the instance. A tail that is no number
// does not spoil the name: "joystick-3" and "gamepadx" both give instance 0.
TEST(ActionMapNamesTest, DeviceNames)
{
   struct Case
   {
      const char* text;
      bool parses;
      U32 type, instance;
   };
   const Case cases[] = {
       {"keyboard", true, KeyboardDeviceType, 0},   {"keyboard0", true, KeyboardDeviceType, 0},
       {"KEYBOARD7", true, KeyboardDeviceType, 7},  {"mouse", true, MouseDeviceType, 0},
       {"joystick-3", true, JoystickDeviceType, 0}, {"gamepadx", true, GamepadDeviceType, 0},
       {"gamepad12", true, GamepadDeviceType, 12},  {"pad0", false, 0, 0},
       {"Mouse3", true, MouseDeviceType, 3},
   };
   for (const Case& c : cases)
   {
      // No case expects 99, so a parser that returns true without writing its outputs fails the
      // comparison.
      U32 type = 99, instance = 99;
      EXPECT_EQ(ActionMap::parseDeviceName(c.text, &type, &instance), c.parses) << c.text;
      if (c.parses)
      {
         EXPECT_EQ(type, c.type) << c.text;
         EXPECT_EQ(instance, c.instance) << c.text;
      }
   }
   char name[16];
   // The keyboard is named without its instance, so 7 is dropped, while a gamepad keeps its 2.
   ASSERT_TRUE(ActionMap::getDeviceName(KeyboardDeviceType, 7, name));
   EXPECT_STREQ(name, "keyboard");
   ASSERT_TRUE(ActionMap::getDeviceName(GamepadDeviceType, 2, name));
   EXPECT_STREQ(name, "gamepad2");
   VL2Test::ConsoleCapture capture;
   // An unknown type gives false and a console line with both numbers.
   EXPECT_FALSE(ActionMap::getDeviceName(9, 1, name));
   EXPECT_TRUE(capture.contains("ActionMap::getDeviceName: unknown device type specified, 9 (inst: 1)"));
}

TEST(ActionMapNamesTest, Descriptors)
{
   // There is no fixture here, so the test puts the US layout in force itself.
   LayoutScope layout(&KeyboardLayout::usLayout());
   struct Case
   {
      const char* text;
      bool parses;
      U32 modifiers, type, code;
   };
   // A modifier word sets the bits of both its left and right key: shift is 0x03, ctrl 0x0C, alt
   // 0x30 and opt 0xC0. "ctrl-shift" is therefore 0x0F in either order, and "opt--ctrl" is 0xCC in
   // spite of the doubled dash. An unknown word such as "hyper" adds nothing and the key still
   // parses, but a modifier without a key after it is refused.
   const Case cases[] = {
       {"ctrl-shift s", true, 0x0F, SI_KEY, kKeyS},
       {"shift-ctrl s", true, 0x0F, SI_KEY, kKeyS},
       {"Shift-Alt A", true, 0x33, SI_KEY, kKeyA},
       {"hyper a", true, 0, SI_KEY, kKeyA},
       {"cmd x", true, SI_ALT, SI_KEY, KEY_A + ('x' - 'a')},
       {"alt x", true, SI_ALT, SI_KEY, KEY_A + ('x' - 'a')},
       {"opt--ctrl f1", true, 0xCC, SI_KEY, KEY_F1},
       {"enter", true, 0, SI_KEY, KEY_RETURN},
       {"space", true, 0, SI_KEY, KEY_SPACE},
       {"minus", true, 0, SI_KEY, KEY_MINUS},
       {"-", true, 0, SI_KEY, KEY_MINUS},
       {"7", true, 0, SI_KEY, KEY_0 + 7},
       {"dpadu", true, 0, SI_BUTTON, SI_UPOV},
       {"thumblx", true, 0, SI_AXIS, XI_THUMBLX},
       // A character name takes the layout's key; one the layout lacks has no key row to fall to.
       {"grave", true, 0, SI_KEY, KEY_TILDE},
       {"super2", false, 0, 0, 0},
       {"NumPad5", true, 0, SI_KEY, 75},
       {"ctrl rpov2", true, SI_CTRL, SI_POV, SI_RPOV2},
       {"shift ", false, 0, 0, 0},
       {"", false, 0, 0, 0},
       {" ", false, 0, 0, 0},
       {"\x01", false, 0, 0, 0},
       {"\x7f", false, 0, 0, 0},
       {"nosuchkey", false, 0, 0, 0},
   };
   for (const Case& c : cases)
   {
      EventDescriptor descriptor;
      EXPECT_EQ(ActionMap::parseEventDescriptor(c.text, &descriptor), c.parses) << c.text;
      // After a refusal the descriptor's contents are not part of the contract, so they are not
      // compared.
      if (!c.parses)
         continue;
      EXPECT_EQ(descriptor.flags, c.modifiers) << c.text;
      EXPECT_EQ(descriptor.eventType, c.type) << c.text;
      EXPECT_EQ(descriptor.eventCode, c.code) << c.text;
   }
   // A name of a thousand characters has to end in a plain refusal, like any other unknown name.
   std::string longText(1000, 'x');
   EventDescriptor descriptor;
   EXPECT_FALSE(ActionMap::parseEventDescriptor(longText.c_str(), &descriptor));
}

TEST(ActionMapNamesTest, KeyStringsAndModifierPrefixes)
{
   LayoutScope layout(&KeyboardLayout::usLayout());
   struct Case
   {
      U32 code;
      const char* text;
   };
   // One code may have several names but is written with one: "enter" parses to KEY_RETURN, which
   // is written "return", and "dpadu" comes back as "upov".
   const Case cases[] = {
       {KEY_RETURN, "return"},
       {SI_UPOV, "upov"},
       {KEY_SPACE, "space"},
       {KEY_MINUS, "minus"},
       {75, "numpad5"},
       {kKeyA, "a"},
       {KEY_0 + 3, "3"},
       {KEY_SLASH, "/"},
       {KEY_APOSTROPHE, "apostrophe"},
       {XI_Y, "btn_y"},
       {KEY_ANYKEY, "anykey"},
       // The layout's character first: the grave accent has a name, the bracket is written as is.
       {KEY_TILDE, "grave"},
       {KEY_LBRACKET, "["},
       {KEY_COMMA, "comma"},
       // Codes without a character take the first row of their code.
       {KEY_ALT, "alt"},
       {KEY_OPT, "opt"},
       {KEY_F1 + 23, "f24"},
       {KEY_RALT, "ralt"},
       {SI_SLIDER, "slider"},
       {SI_RPOV2, "rpov2"},
   };
   for (const Case& c : cases)
   {
      String text;
      ASSERT_TRUE(ActionMap::getKeyString(c.code, &text)) << c.code;
      EXPECT_STREQ(text.chars(), c.text);
   }
   VL2Test::ConsoleCapture capture;
   String text;
   // Code 0 has no name: the lookup fails with a console line, and describeEvent turns that into
   // an empty text.
   EXPECT_FALSE(ActionMap::getKeyString(0, &text));
   EXPECT_TRUE(capture.contains("ActionMap::getKeyString: no string for action 0"));
   EXPECT_STREQ(ActionMap::describeEvent(key(0, SI_MAKE)).chars(), "");
   // One side is enough to write the word: left ctrl with right alt gives "ctrl-alt".
   EXPECT_STREQ(ActionMap::describeEvent(key(kKeyA, SI_MAKE, SI_LCTRL | SI_RALT)).chars(), "ctrl-alt a");

   // The text ends in a blank so that a key name can follow it directly. The alt bits are written
   // "alt" in 0x3C, where no opt bit is set, but as a leading "cmd" in 0xF0 and 0xFF, where the
   // opt bits are set too.
   EXPECT_STREQ(ActionMap::formatModifiers(0x01), "shift ");
   EXPECT_STREQ(ActionMap::formatModifiers(0xF0), "cmd-opt ");
   EXPECT_STREQ(ActionMap::formatModifiers(0x00), "");
   EXPECT_STREQ(ActionMap::formatModifiers(0xFF), "cmd-shift-ctrl-opt ");
   EXPECT_STREQ(ActionMap::formatModifiers(0x3C), "ctrl-alt ");
}

// Control characters, the blank and the Windows-1252 range 127-159 are not plain, apart from its
// curly single quotes; only the low byte counts.
TEST(ActionMapNamesTest, PlainCharacters)
{
   // The last three rows show the masking: 0x141 counts as 0x41, a letter, 0x120 as the blank
   // 0x20, and 0x190 as 144, which lies in the refused range.
   const struct
   {
      U32 character;
      bool plain;
   } cases[] = {
       {0, false},   {31, false},   {32, false},    {33, true},     {126, true},  {127, false},
       {144, false}, {145, true},   {146, true},    {147, false},   {159, false}, {160, true},
       {255, true},  {0x141, true}, {0x120, false}, {0x190, false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(isPlainCharacter(c.character), c.plain) << c.character;
}

TEST(ActionMapNamesTest, KeysAreNamedByTheLayoutInForce)
{
   // A German-like layout: y and z change places, the minus key gives a sharp s.
   TableLayout german;
   // Fills every letter with its own character first; the y and z rows below then overwrite two of
   // them, so the loop has to come before them.
   for (U32 code = KEY_A; code <= KEY_Z; code++)
      german.keys[code] = {UTF16('a' + (code - KEY_A)), UTF16('A' + (code - KEY_A))};
   german.keys[KEY_A + ('y' - 'a')] = {'z', 'Z'};
   german.keys[KEY_A + ('z' - 'a')] = {'y', 'Y'};
   german.keys[KEY_MINUS] = {0xDF, '?'};
   // The dash moves to the slash key, so the name "minus" has to lead there and no longer to
   // KEY_MINUS.
   german.keys[KEY_SLASH] = {'-', '_'};
   // Declared after the table, so it is destroyed first and the layout does not outlive its
   // scope's use of it.
   LayoutScope layout(&german);

   EventDescriptor descriptor;
   ASSERT_TRUE(ActionMap::parseEventDescriptor("z", &descriptor));
   // The key that types z sits where the US layout has y, and the code follows the position.
   EXPECT_EQ(descriptor.eventCode, KEY_A + ('y' - 'a'));
   ASSERT_TRUE(ActionMap::parseEventDescriptor("minus", &descriptor));
   EXPECT_EQ(descriptor.eventCode, KEY_SLASH);
   // These two bytes are the sharp s in UTF-8, while the table holds it as the single UTF-16 unit
   // 0xDF, so parsing has to decode the name before comparing.
   ASSERT_TRUE(ActionMap::parseEventDescriptor("\xC3\x9F", &descriptor));
   EXPECT_EQ(descriptor.eventCode, KEY_MINUS);

   String text;
   // The way back has to agree: each code is written with the name that parses to it under this
   // layout.
   ASSERT_TRUE(ActionMap::getKeyString(KEY_A + ('y' - 'a'), &text));
   EXPECT_STREQ(text.chars(), "z");
   ASSERT_TRUE(ActionMap::getKeyString(KEY_MINUS, &text));
   EXPECT_STREQ(text.chars(), "\xC3\x9F");
   ASSERT_TRUE(ActionMap::getKeyString(KEY_SLASH, &text));
   EXPECT_STREQ(text.chars(), "minus");
}

// --- binding and dispatch ---------------------------------------------------------------------------------

TEST_F(ActionMapTest, PressAndReleaseCallTheBoundFunction)
{
   // The handler gets the event's value, 1 for the press and 0 for the release.
   eval("moveMap.bind(keyboard, a, fn);");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   EXPECT_EQ(calls(), "fn:1 fn:0 ");
   // An event without a binding is reported as not taken, which leaves it free for others. A
   // repeat is not taken even though the key is bound.
   EXPECT_FALSE(dispatch(key(kKeyS, SI_MAKE)));
   EXPECT_FALSE(dispatch(key(kKeyA, SI_REPEAT)));
}

TEST_F(ActionMapTest, StackFallsBackToThePlainKeyButTheGlobalMapDoesNot)
{
   eval("moveMap.bind(keyboard, a, fn); GlobalActionMap.bind(keyboard, s, other);");
   // There is no "shift a" binding, so the stack tries the plain a and takes the event.
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE, SI_LSHIFT)));
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK, SI_LSHIFT)));
   EXPECT_EQ(calls(), "fn:1 fn:0 ");
   // The global map wants the modifiers to fit exactly, so shift with s passes it by and only the
   // bare s reaches its binding.
   EXPECT_FALSE(dispatch(key(kKeyS, SI_MAKE, SI_LSHIFT)));
   EXPECT_TRUE(dispatch(key(kKeyS, SI_MAKE)));
   EXPECT_EQ(calls(), "other:1 ");
}

TEST_F(ActionMapTest, ModifiersMustBeEqualAndReleasesIgnoreThem)
{
   // With both bindings present the exact one wins, so the fallback to the plain key must not be
   // tried first. The right shift key alone is enough to match the word "shift".
   eval("moveMap.bind(keyboard, a, fn); moveMap.bind(keyboard, \"shift a\", other);");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE, SI_RSHIFT)));
   // The shift key went up first: the release still reaches the shift binding.
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   EXPECT_EQ(calls(), "other:1 other:0 ");
}

TEST_F(ActionMapTest, ValueTransforms)
{
   struct Case
   {
      const char* bind;
      InputEvent event;
      const char* expected;
   };
   // Inside the dead zone the result is 0. Outside it is rescaled: 0.8 gives 0.8333, which is 1.0
   // / 1.2, the distance from -0.2 to the value over the distance from -0.2 to 1. Scale and
   // inversion combine, so 0.25 with scale 2 gives -0.5. N bends the curve but keeps the sign:
   // 0.152 is 0.5 to the power e. The mouse move takes its scale but neither dead zone nor curve:
   // 2 lies inside "0 5" and still gives 2 * 3 = 6.
   const Case cases[] = {
       {"bind(gamepad, thumblx, D, \"-0.2 0.2\", fn)",
        makeEvent(GamepadDeviceType, SI_AXIS, XI_THUMBLX, SI_MOVE, 0.1f), "fn:0 "},
       {"bind(gamepad, thumblx, D, \"-0.2 0.2\", fn)",
        makeEvent(GamepadDeviceType, SI_AXIS, XI_THUMBLX, SI_MOVE, 0.8f), "fn:0.833333313 "},
       {"bind(gamepad, thumblx, D, \"-0.2 0.2\", fn)",
        makeEvent(GamepadDeviceType, SI_AXIS, XI_THUMBLX, SI_MOVE, -0.8f), "fn:-0.833333313 "},
       {"bind(joystick0, xaxis, SI, 2, fn)", makeEvent(JoystickDeviceType, SI_AXIS, SI_XAXIS, SI_MOVE, 0.25f),
        "fn:-0.5 "},
       {"bind(joystick0, xaxis, N, fn)", makeEvent(JoystickDeviceType, SI_AXIS, SI_XAXIS, SI_MOVE, -0.5f),
        "fn:-0.151955232 "},
       {"bind(mouse, xaxis, SDN, \"0 5\", 3, fn)",
        makeEvent(MouseDeviceType, SI_AXIS, SI_XAXIS, SI_MOVE, 2.0f), "fn:6 "},
       {"bind(mouse, xaxis, I, fn)", makeEvent(MouseDeviceType, SI_AXIS, SI_XAXIS, SI_MOVE, 4.0f), "fn:-4 "},
   };
   for (const Case& c : cases)
   {
      // Several cases bind the same axis, so each bind has to replace the flags of the one before
      // it.
      eval((std::string("moveMap.") + c.bind + ";").c_str());
      EXPECT_TRUE(dispatch(c.event)) << c.bind;
      EXPECT_EQ(calls(), c.expected) << c.bind;
   }
   EXPECT_FALSE(dispatch(makeEvent(KeyboardDeviceType, SI_KEY, kKeyA, SI_MOVE, 1.0f)));
}

TEST_F(ActionMapTest, RangedAndInvertedButtons)
{
   struct Case
   {
      const char* flags;
      const char* expected;
   };
   const Case cases[] = {{"R", "fn:1 fn:-1 "}, {"RI", "fn:-1 fn:1 "}, {"I", "fn:0 fn:1 "}};
   for (const Case& c : cases)
   {
      eval((std::string("moveMap.bind(joystick1, button3, ") + c.flags + ", fn);").c_str());
      InputEvent press = makeEvent(JoystickDeviceType, SI_BUTTON, KEY_BUTTON0 + 3, SI_MAKE, 1.0f);
      // The binding is on joystick1, so the event has to name instance 1; the release copies it
      // from the press.
      press.deviceInst = 1;
      InputEvent release = press;
      release.action = SI_BREAK;
      release.fValue = 0.0f;
      EXPECT_TRUE(dispatch(press));
      EXPECT_TRUE(dispatch(release));
      EXPECT_EQ(calls(), c.expected) << c.flags;
   }
}

TEST_F(ActionMapTest, FlagArgumentsMustMatchTheirCount)
{
   // S calls for a scale before the command. With fn as the only argument left the count is wrong
   // and the bind is refused.
   EXPECT_EQ(eval("return moveMap.bind(keyboard, a, S, fn);"), "0");
   // The script's interned names may give the flags text in another letter case.
   EXPECT_TRUE(printed("Improperly specified bind for key: S") ||
               printed("Improperly specified bind for key: s"));
   // The dead zone comes before the scale in the arguments, although the flags name S first.
   EXPECT_EQ(eval("return moveMap.bind(keyboard, a, SD, \"0 1\", 2, fn);"), "1");
   EXPECT_EQ(eval("return moveMap.getScale(keyboard, a);"), "2");
   EXPECT_EQ(eval("return moveMap.getDeadZone(keyboard, a);"), "0 1");
   EXPECT_EQ(eval("return moveMap.bind(nodevice, a, fn);"), "0");
   EXPECT_TRUE(printed("processBind: unknown device: nodevice"));
   // A modifier with no key after it gives no descriptor, so nothing is bound.
   EXPECT_EQ(eval("return moveMap.bind(keyboard, \"shift \", fn);"), "0");
   EXPECT_TRUE(printed("Could not create a description for binding: shift "));
}

TEST_F(ActionMapTest, EmptyCommandIsHandledAndHeld)
{
   // A binding to an empty command still uses up the key: press and release are both taken, and no
   // handler runs.
   eval("moveMap.bind(keyboard, a, \"\");");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   // The press is held like any other, which is how the release finds its binding.
   EXPECT_EQ(ActionMap::heldReleaseCount(), 1u);
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   EXPECT_EQ(calls(), "");
}

TEST_F(ActionMapTest, ObjectBindingsAreHeldWeakly)
{
   // Object bindings of one key to different objects exist side by side. The one made first
   // answers, so second never appears in the log.
   eval("new ScriptObject(first); new ScriptObject(second);"
        "function first::go(%this, %v) { $calls = $calls @ \"first:\" @ %v @ \" \"; }"
        "function second::go(%this, %v) { $calls = $calls @ \"second:\" @ %v @ \" \"; }"
        "moveMap.bindObj(keyboard, a, go, first); moveMap.bindObj(keyboard, a, go, second);");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   EXPECT_EQ(calls(), "first:1 first:0 ");

   // Deleted while its key is held: neither the press nor the release reaches anything.
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   eval("first.delete();");
   // Events of the dead object's binding still count as taken, and they do not pass on to second.
   // The log therefore holds just the press made before the deletion.
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   EXPECT_EQ(calls(), "first:1 ");

   // An object that cannot be found is refused with a message, both when unbinding and when
   // binding.
   EXPECT_EQ(eval("return moveMap.unbindObj(keyboard, a, nosuch);"), "0");
   EXPECT_TRUE(printed("ActionMap::unbindObj() - Cannot unbind, specified object was not found!"));
   EXPECT_EQ(eval("return moveMap.bindObj(keyboard, a, go, nosuch);"), "0");
   EXPECT_TRUE(printed("ActionMap::bindObj() - Cannot bind, specified object was not found!"));
   EXPECT_EQ(eval("return moveMap.unbindObj(keyboard, a, second);"), "1");
   ASSERT_EQ(ActionMap::getGlobalMap()->getName(), std::string("GlobalActionMap"));
   ActionMap* map = dynamic_cast<ActionMap*>(Sim::lookupObject("moveMap"));
   // All the bindings here are on the first keyboard, so they share one device map.
   ASSERT_EQ(map->deviceMaps().size(), 1u);
   // Taking away second's binding leaves the one of the deleted first, which stays in the map
   // until unbind removes it. The device map itself stays, empty.
   EXPECT_EQ(map->deviceMaps()[0]->nodeMap.size(), 1u);
   EXPECT_EQ(eval("return moveMap.unbind(keyboard, a);"), "1");
   EXPECT_EQ(map->deviceMaps()[0]->nodeMap.size(), 0u);
}

TEST_F(ActionMapTest, PushMovesToTheTopAndPopRemovesFromTheMiddle)
{
   // upper is pushed after moveMap, so it is asked first for the key that both bind.
   eval("new ActionMap(upper); upper.push(); moveMap.bind(keyboard, a, fn); upper.bind(keyboard, a, other);");
   // Lowered before comparing, since interned names may come back in another letter case.
   EXPECT_EQ(VL2Test::lowerCase(eval("return getCurrentActionMap().getName();")), "upper");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   // moveMap is already on the stack; pushing it again moves it above upper.
   eval("moveMap.push();");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   // upper now lies below the top, and the pop has to remove it there and leave moveMap current.
   eval("upper.pop();");
   EXPECT_EQ(eval("return getCurrentActionMap().getName();"), "moveMap");
   EXPECT_EQ(calls(), "other:1 other:0 fn:1 fn:0 ");
}

TEST_F(ActionMapTest, TheCurrentMapIsEmptyWhenTheTopIsNoMapOrTheStackIsEmpty)
{
   SimSet* stack = Sim::getActiveActionMapSet();
   eval("new ScriptObject(notAMap);");
   // With something that is no map on top the query gives "", rather than looking further down for
   // one.
   stack->appendObject(Sim::lookupObject("notAMap"));
   EXPECT_EQ(eval("return getCurrentActionMap();"), "");
   // Deleting an object also takes it off the stack, so moveMap is on top again.
   eval("notAMap.delete();");
   EXPECT_EQ(eval("return getCurrentActionMap().getName();"), "moveMap");

   Vector<SimObject*> held;
   // Takes the stack apart from the top, so held lists the maps in reverse order.
   while (!stack->empty())
   {
      held.push_back(stack->last());
      stack->dropObject(stack->last());
   }
   EXPECT_EQ(eval("return getCurrentActionMap();"), "");
   // With nothing on the stack there is no global map to ask, and the call has to return false.
   EXPECT_FALSE(ActionMap::dispatchToGlobal(key(kKeyA, SI_MAKE)));
   // Walks held backwards to restore the old order, with the global map at the bottom again. The
   // counter is signed because the loop ends by passing below 0.
   for (S32 i = S32(held.size()) - 1; i >= 0; i--)
      stack->appendObject(held[U32(i)]);
}

TEST_F(ActionMapTest, HeldKeyIsReleasedThroughItsBindingAfterThePopOrTheDeletion)
{
   // Quotes are escaped twice, once for C++ and once for the script's string, so the command that
   // finally runs is $calls = $calls @ "down ";.
   eval("moveMap.bind(keyboard, a, fn); moveMap.bindCmd(keyboard, s, \"$calls = $calls @ \\\"down \\\";\", "
        "\"$calls = $calls @ \\\"up \\\";\");");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   EXPECT_TRUE(dispatch(key(kKeyS, SI_MAKE)));
   // Both keys are still down here. The hold has to keep what the release needs, since the map and
   // its bindings are gone when the keys come up.
   eval("moveMap.pop(); moveMap.delete();");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_BREAK)));
   EXPECT_TRUE(dispatch(key(kKeyS, SI_BREAK)));
   EXPECT_EQ(calls(), "fn:1 down fn:0 up ");
}

TEST_F(ActionMapTest, ReleaseAllHeldRunsTheLastReleaseFirst)
{
   // Inverted, so the release of s gives 1 and can be told from that of a, which gives 0.
   eval("moveMap.bind(keyboard, a, fn); moveMap.bind(keyboard, s, I, other);");
   dispatch(key(kKeyA, SI_MAKE));
   dispatch(key(kKeyS, SI_MAKE));
   // Throws away the presses, so that the log below shows the releases alone.
   calls();
   ActionMap::releaseAllHeld();
   // s went down last and comes up first.
   EXPECT_EQ(calls(), "other:1 fn:0 ");
   EXPECT_EQ(ActionMap::heldReleaseCount(), 0u);
}

TEST_F(ActionMapTest, CommandBindings)
{
   // The break command is left out: the release is still taken but runs nothing.
   EXPECT_EQ(eval("return moveMap.bindCmd(keyboard, space, \"$calls = $calls @ \\\"jump \\\";\");"), "1");
   EXPECT_TRUE(dispatch(key(KEY_SPACE, SI_MAKE)));
   EXPECT_TRUE(dispatch(key(KEY_SPACE, SI_BREAK)));
   EXPECT_EQ(calls(), "jump ");
   EXPECT_EQ(eval("return moveMap.bindCmd(mouse, xaxis, \"a\", \"b\");"), "0");
   EXPECT_TRUE(printed(
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."));

   // A command binding made over a function binding keeps the function for the release.
   eval("moveMap.bind(keyboard, a, fn); moveMap.bindCmd(keyboard, a, \"$calls = $calls @ \\\"make \\\";\", "
        "\"$calls = $calls @ \\\"break \\\";\");");
   // The make and break commands come back as one text with a tab between them.
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, a);"),
             "$calls = $calls @ \"make \";\t$calls = $calls @ \"break \";");
   // The press runs the new make command, yet the release calls fn with 0 and the break command
   // does not run.
   dispatch(key(kKeyA, SI_MAKE));
   dispatch(key(kKeyA, SI_BREAK));
   EXPECT_EQ(calls(), "make fn:0 ");
}

TEST_F(ActionMapTest, BindCmdRefusesAxesAndTheXYPovsButTakesPovButtons)
{
   const struct
   {
      const char* descriptor;
      bool accepted;
   } cases[] = {{"xpov", false},   {"ypov", false},  {"upov", true},   {"rpov", true},  {"xaxis", false},
                {"slider", false}, {"xpov2", false}, {"ypov2", false}, {"upov2", true}, {"rpov2", true}};
   const char* warning =
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.";
   for (const auto& c : cases)
   {
      // The warning is the same for every refused case, so an old one has to go before the next
      // case is judged.
      mCapture.clear();
      const std::string call = std::string("return moveMap.bindCmd(joystick, ") + c.descriptor + ", \"a\");";
      EXPECT_EQ(eval(call.c_str()), c.accepted ? "1" : "0") << c.descriptor;
      EXPECT_EQ(printed(warning), !c.accepted) << c.descriptor;
      // A refusal has to leave no binding behind. An accepted one reads "a" and a tab, with
      // nothing after the tab because no break command was given.
      EXPECT_EQ(eval((std::string("return moveMap.getCommand(joystick, ") + c.descriptor + ");").c_str()),
                c.accepted ? "a\t" : "")
          << c.descriptor;
   }
}

TEST_F(ActionMapTest, AnyKeyCatchesPlainCharacterCodesOnly)
{
   eval("moveMap.bind(keyboard, anykey, fn);");
   EXPECT_TRUE(dispatch(key(kKeyA, SI_MAKE)));
   // The digit, a code beyond the last function key f24 and a button all pass by, so the log holds
   // the single call for the letter.
   EXPECT_FALSE(dispatch(key(KEY_0 + 5, SI_MAKE)));
   EXPECT_FALSE(dispatch(key(KEY_F1 + 40, SI_MAKE)));
   EXPECT_FALSE(dispatch(key(KEY_BUTTON0, SI_MAKE)));
   EXPECT_EQ(calls(), "fn:1 ");
}

TEST_F(ActionMapTest, AltTabNeverReachesAnAltTabBinding)
{
   eval("GlobalActionMap.bind(keyboard, \"alt tab\", fn); moveMap.bind(keyboard, \"alt tab\", fn);");
   // SI_ALT has the bits of both alt keys set, and in that form the event is turned away although
   // both maps bind it.
   EXPECT_FALSE(dispatch(key(KEY_TAB, SI_MAKE, SI_ALT)));
   // With the left alt bit alone the same binding answers, and once only, since the first map to
   // take the event ends the dispatch.
   EXPECT_TRUE(dispatch(key(KEY_TAB, SI_MAKE, SI_LALT)));
   EXPECT_EQ(calls(), "fn:1 ");
}

TEST_F(ActionMapTest, Queries)
{
   eval("moveMap.bind(keyboard, \"ctrl w\", fn); moveMap.bind(joystick1, button2, fn);"
        "moveMap.bindCmd(keyboard, q, \"fn(1);\", \"\"); moveMap.bind(keyboard, e, I, other);");
   // Each binding of the function adds a device and a descriptor, all split by tabs. The command
   // "fn(1);" on q is not listed, as it is a command text and not the function fn.
   EXPECT_EQ(eval("return moveMap.getBinding(fn);"), "keyboard\tctrl w\tjoystick1\tbutton2");
   EXPECT_EQ(eval("return moveMap.getBinding(nothing);"), "");
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, \"ctrl w\");"), "fn");
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, x);"), "");
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, q);"), "fn(1);\t");
   EXPECT_EQ(eval("return moveMap.isInverted(keyboard, e);"), "1");
   // A binding made without a dead zone or scale reports "0 0" and 1.
   EXPECT_EQ(eval("return moveMap.getDeadZone(keyboard, e);"), "0 0");
   EXPECT_EQ(eval("return moveMap.getScale(keyboard, e);"), "1");
   // An unbound key also answers "0", so only the console line tells it from a binding that is not
   // inverted.
   EXPECT_EQ(eval("return moveMap.isInverted(keyboard, x);"), "0");
   EXPECT_TRUE(printed("The input event specified by keyboard x is not in this action map!"));
}

// --- input-map files --------------------------------------------------------------------------------------

TEST_F(ActionMapTest, SaveWritesAScriptThatRebuildsTheMap)
{
   VL2Test::TempFolder folder;
   std::string path = folder.file("keys.cs");
   // The flags are given as DS and the devices in mixed order, to show that the file has an order
   // of its own.
   eval("moveMap.bind(keyboard, w, moveForward);"
        "moveMap.bind(gamepad, thumblx, DS, \"-0.23 0.23\", 2, turn);"
        "moveMap.bind(mouse, xaxis, N, yaw);"
        "moveMap.bindCmd(keyboard, space, \"echo(\\\"hi\\\");\", \"\");"
        "moveMap.bind(keyboard, \"shift a\", strafe);");
   eval((std::string("moveMap.save(\"") + path + "\");").c_str());
   // Bindings are grouped by device, so the "shift a" made last stands with the other keyboard
   // lines. The gamepad and mouse are written with their number and the keyboard without.
   EXPECT_EQ(ConsoleTest::readFile(path),
             "// Korvex Input Map File\n"
             "if (isObject(moveMap)) moveMap.delete();\n"
             "new ActionMap(moveMap);\n"
             "moveMap.bind(keyboard, \"w\", moveForward);\n"
             "moveMap.bindCmd(keyboard, \"space\", \"echo(\\\"hi\\\");\", \"\");\n"
             "moveMap.bind(keyboard, \"shift a\", strafe);\n"
             "moveMap.bind(gamepad0, \"thumblx\", SD, \"-0.23 0.23\", 2, turn);\n"
             "moveMap.bind(mouse0, \"xaxis\", N, yaw);\n");

   // The second argument appends to the file instead of replacing it.
   eval((std::string("moveMap.save(\"") + path + "\", true);").c_str());
   std::string twice = ConsoleTest::readFile(path);
   // The search starts at 1 to step over the header at the very beginning; a second one must not
   // follow, while the lines that create the map do appear twice.
   EXPECT_EQ(twice.find("// Korvex Input Map File", 1), std::string::npos);
   EXPECT_NE(twice.find("new ActionMap(moveMap);", twice.find("new ActionMap(moveMap);") + 1),
             std::string::npos);

   // The file now builds the map twice. Its isObject line deletes the earlier map each time, so
   // the bindings read below come from the last copy.
   eval((std::string("exec(\"") + path + "\");").c_str());
   EXPECT_EQ(eval("return moveMap.getCommand(gamepad, thumblx);"), "turn");
   EXPECT_EQ(eval("return moveMap.getDeadZone(gamepad, thumblx);"), "-0.23 0.23");
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, space);"), "echo(\"hi\");\t");
   EXPECT_EQ(eval("return moveMap.getBinding(strafe);"), "keyboard\tshift a");
}

// Flag letters come in one order whatever order they were given in; an object binding and a second
// keyboard are written as a plain function binding of "keyboard".
TEST_F(ActionMapTest, SaveWritesFlagsInTheirOrderAndDropsObjectsAndKeyboardNumbers)
{
   VL2Test::TempFolder folder;
   std::string path = folder.file("keys.cs");
   // IR is written back as RI, and the lower-case nirds as SRDIN, with the dead zone and the scale
   // after it.
   eval("new ScriptObject(Watcher);"
        "moveMap.bind(gamepad, thumbly, IR, pitch);"
        "moveMap.bind(gamepad, thumbrx, nirds, \"-0.1 0.1\", 0.5, look);"
        "moveMap.bindObj(keyboard, o, fn, Watcher);"
        "moveMap.bind(keyboard1, k, other);");
   eval((std::string("moveMap.save(\"") + path + "\");").c_str());
   EXPECT_EQ(ConsoleTest::readFile(path),
             "// Korvex Input Map File\n"
             "if (isObject(moveMap)) moveMap.delete();\n"
             "new ActionMap(moveMap);\n"
             "moveMap.bind(gamepad0, \"thumbly\", RI, pitch);\n"
             "moveMap.bind(gamepad0, \"thumbrx\", SRDIN, \"-0.1 0.1\", 0.5, look);\n"
             "moveMap.bind(keyboard, \"o\", fn);\n"
             "moveMap.bind(keyboard, \"k\", other);\n");
   // The map refers to the object weakly, so it can go while its binding still exists.
   eval("Watcher.delete();");
}

// A name beginning "./" is the folder of the script that saves.
TEST_F(ActionMapTest, SaveExpandsANameRelativeToTheRunningScript)
{
   VL2Test::TempFolder folder;
   // save has to be called from inside the executed file, since only then is there a running
   // script whose folder "./" can stand for.
   folder.write("bindings.cs", "moveMap.bind(keyboard, w, fn);\nmoveMap.save(\"./saved.cs\");\n");
   eval((std::string("exec(\"") + folder.file("bindings.cs") + "\");").c_str());
   EXPECT_EQ(ConsoleTest::readFile(folder.file("saved.cs")), "// Korvex Input Map File\n"
                                                             "if (isObject(moveMap)) moveMap.delete();\n"
                                                             "new ActionMap(moveMap);\n"
                                                             "moveMap.bind(keyboard, \"w\", fn);\n");
}

TEST_F(ActionMapTest, AMapWithoutBindingsSavesItsCreationAndAppendingSkipsTheHeader)
{
   VL2Test::TempFolder folder;
   const std::string fresh = folder.file("fresh.cs");
   const std::string appended = folder.file("appended.cs");
   // These two lines are written even when there is nothing to bind, so that running the file
   // still replaces the map with an empty one.
   const std::string creation = "if (isObject(emptyMap)) emptyMap.delete();\n"
                                "new ActionMap(emptyMap);\n";
   eval("new ActionMap(emptyMap);");
   eval((std::string("emptyMap.save(\"") + fresh + "\");").c_str());
   EXPECT_EQ(ConsoleTest::readFile(fresh), "// Korvex Input Map File\n" + creation);
   // The file does not exist yet: appending creates it, and it starts without the header all the
   // same.
   eval((std::string("emptyMap.save(\"") + appended + "\", true);").c_str());
   EXPECT_EQ(ConsoleTest::readFile(appended), creation);
}

TEST_F(ActionMapTest, SaveSkipsCommandNamesThatWouldRunAsCode)
{
   VL2Test::TempFolder folder;
   std::string path = folder.file("keys.cs");
   // Only f and g can be written. The others fail as function names by a bracket and semicolon, a
   // blank, a leading digit, a second "::" and nothing after the "::".
   eval("moveMap.bind(keyboard, a, \"foo); $injected = 1; //\");"
        "moveMap.bind(keyboard, b, \"two words\");"
        "moveMap.bind(keyboard, c, \"9lives\");"
        "moveMap.bind(keyboard, d, \"A::b::c\");"
        "moveMap.bind(keyboard, e, \"Ns::\");"
        "moveMap.bind(keyboard, f, \"Ns::fire\");"
        "moveMap.bind(keyboard, g, _look2);");
   takeLines();
   eval((std::string("moveMap.save(\"") + path + "\");").c_str());
   // A name with a namespace is written in quotes and a plain one bare. The skipped bindings leave
   // no line at all, and the rest are still saved.
   EXPECT_EQ(ConsoleTest::readFile(path), "// Korvex Input Map File\n"
                                          "if (isObject(moveMap)) moveMap.delete();\n"
                                          "new ActionMap(moveMap);\n"
                                          "moveMap.bind(keyboard, \"f\", \"Ns::fire\");\n"
                                          "moveMap.bind(keyboard, \"g\", _look2);\n");
   EXPECT_TRUE(printed("ActionMap::save - skipped the binding of \"a\": \"foo); $injected = 1; //\" is not a "
                       "function name"));
   EXPECT_TRUE(printed("skipped the binding of \"e\""));

   // Running the file back shows that it parses, that $injected was never set and that the quoted
   // name arrives unchanged.
   eval((std::string("exec(\"") + path + "\");").c_str());
   EXPECT_FALSE(printed("parse error"));
   EXPECT_EQ(eval("return $injected;"), "");
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, f);"), "Ns::fire");
}

TEST_F(ActionMapTest, SaveRefusesAMapNameThatWouldRunAsCode)
{
   VL2Test::TempFolder folder;
   std::string path = folder.file("keys.cs");
   // Kept in $map because this name cannot be typed as a bare word in the calls that follow.
   eval("$map = new ActionMap(\"m); $injected = 1; //\"); $map.bind(keyboard, a, fn);");
   takeLines();
   eval((std::string("$map.save(\"") + path + "\");").c_str());
   EXPECT_TRUE(printed("ActionMap::save - the map name \"m); $injected = 1; //\" cannot be written into an "
                       "input-map file"));
   // The name would stand in every line of the file, so the whole save is refused and not even an
   // empty file is left.
   EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ActionMapTest, SaveWithoutAFileListsTheBindings)
{
   eval("moveMap.bindCmd(keyboard, space, \"echo(\\\"hi\\\");\");");
   takeLines();
   eval("moveMap.save();");
   // The listing shows the command as it is, with its inner quotes unescaped, so unlike a saved
   // file it is meant for reading and not for running.
   EXPECT_TRUE(printed("moveMap.bindCmd(keyboard, \"space\", \"echo(\"hi\");\", \"\");"));
   VL2Test::TempFolder folder;
   // An ordinary file stands where the path needs a folder, so opening keys.cs below it has to
   // fail, and save reports the path.
   folder.write("plain", "a file, not a folder");
   std::string path = folder.file("plain") + "/keys.cs";
   eval((std::string("moveMap.save(\"") + path + "\");").c_str());
   EXPECT_TRUE(printed("Unable to open file '" + path + "' for writing.")) << takeLines().back();
}

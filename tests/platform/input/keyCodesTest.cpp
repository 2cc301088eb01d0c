#include "platform/input/input.h"
#include "platform/input/keyboardLayout.h"
#include "platform/input/keyboardLayoutSupport.h"

#include <gtest/gtest.h>

using KeyboardLayoutTest::LayoutScope;
using KeyboardLayoutTest::TableLayout;

TEST(KeyCodesTest, VirtualKeysAndScanCodesTranslateBothWays)
{
   EXPECT_EQ(Input::virtualKeyToKeyCode(0x0D), KEY_RETURN);
   EXPECT_EQ(Input::virtualKeyToKeyCode(0x41), KEY_A);
   EXPECT_EQ(Input::virtualKeyToKeyCode(0xE2), KEY_OEM_102);
   EXPECT_EQ(Input::virtualKeyToKeyCode(0x07), 0);
   EXPECT_EQ(Input::virtualKeyToKeyCode(300), 0);
   EXPECT_EQ(Input::keyCodeToVirtualKey(KEY_NUMPADENTER), 0u);
   EXPECT_EQ(Input::keyCodeToVirtualKey(KEY_F24), 0x87u);
   EXPECT_EQ(Input::keyCodeToVirtualKey(123), 0u);
   EXPECT_EQ(Input::scanCodeToKeyCode(0x9C), KEY_NUMPADENTER);
   EXPECT_EQ(Input::scanCodeToKeyCode(0x1E), KEY_A);
   EXPECT_EQ(Input::keyCodeToScanCode(KEY_RSHIFT), 0x36u);
   EXPECT_EQ(Input::keyCodeToScanCode(KEY_HELP), 0u);
   EXPECT_EQ(Input::keyCodeToScanCode(KEY_F24), 0u);
}

TEST(KeyCodesTest, UsLayoutFillsLowerAndUpperSlots)
{
   LayoutScope scope(&KeyboardLayout::usLayout());
   EXPECT_EQ(Input::getAscii(KEY_A, 0), 'a');
   EXPECT_EQ(Input::getAscii(KEY_A, 1), 'A');
   EXPECT_EQ(Input::getAscii(KEY_A, 2), 0);
   EXPECT_EQ(Input::getAscii(KEY_NUMPAD0 + 5, 0), '5');
   EXPECT_EQ(Input::getAscii(KEY_NUMPAD0 + 5, 1), 0);
   EXPECT_EQ(Input::getKeyCode('!'), 24);
   EXPECT_EQ(Input::getKeyCode('-'), KEY_MINUS);
   EXPECT_EQ(Input::getKeyCode(' '), KEY_SPACE);
}

TEST(KeyCodesTest, LookupsOutsideTheTableGiveNothing)
{
   LayoutScope scope(&KeyboardLayout::usLayout());
   EXPECT_EQ(Input::getAscii(129, 0), 0);
   EXPECT_EQ(Input::getAscii(KEY_A, 3), 0);
   // Key codes below 9 keep empty slots and are never the key of a character.
   EXPECT_EQ(Input::getAscii(KEY_BACKSPACE, 0), 0);
   EXPECT_EQ(Input::getKeyCode(0), 0);
   EXPECT_EQ(Input::getKeyCode(0x20AC), 0);
}

TEST(KeyCodesTest, AScheduledTableReadsAsTheLayoutInForceWhenItWasAskedFor)
{
   TableLayout first;
   first.keys[KEY_A] = {'x', 'X', 0};
   TableLayout second;
   second.keys[KEY_A] = {'y', 'Y', 0};
   LayoutScope scope(&first);

   // Built at the first read, from the layout in force.
   KeyboardLayout::setActive(&second);
   Input::scheduleCharacterTable();
   EXPECT_EQ(Input::getAscii(KEY_A, 0), 'y');

   // A change of layout before the first read builds it from the layout it replaces.
   Input::scheduleCharacterTable();
   KeyboardLayout::setActive(&first);
   EXPECT_EQ(Input::getKeyCode('Y'), KEY_A);
   EXPECT_EQ(Input::getAscii(KEY_A, 1), 'Y');
   Input::buildCharacterTable();
   EXPECT_EQ(Input::getAscii(KEY_A, 1), 'X');
}

TEST(KeyCodesTest, CharacterTypedOnlyWithCtrlAltIsFoundThroughTheGoofySlot)
{
   TableLayout layout;
   layout.keys[KEY_A + ('q' - 'a')] = {'q', 'Q', '@'};
   layout.keys[KEY_TILDE] = {'^', 0xB0, 0, true};
   LayoutScope scope(&layout);
   EXPECT_EQ(Input::getKeyCode('@'), KEY_A + ('q' - 'a'));
   EXPECT_EQ(Input::getAscii(KEY_TILDE, 0), '^');
   EXPECT_TRUE(Input::isDeadKey(KEY_TILDE, 0));
   EXPECT_FALSE(Input::isDeadKey(KEY_TILDE, 1));
}

TEST(KeyCodesTest, AltTabIsExcludedWhateverElseIsHeld)
{
   struct Case
   {
      U32 objType, code, modifiers;
      bool excluded;
   };
   const Case cases[] = {
       {SI_KEY, KEY_TAB, SI_ALT, true},     {SI_KEY, KEY_TAB, SI_ALT | SI_SHIFT, true},
       {SI_KEY, KEY_TAB, SI_LALT, false},   {SI_KEY, KEY_TAB, SI_RALT, false},
       {SI_KEY, KEY_TAB, 0, false},         {SI_KEY, KEY_A, SI_ALT, false},
       {SI_BUTTON, KEY_TAB, SI_ALT, false},
   };
   for (const Case& c : cases)
   {
      InputEvent event;
      event.objType = c.objType;
      event.objInst = c.code;
      event.modifier = c.modifiers;
      EXPECT_EQ(Platform::checkKeyboardInputExclusion(event), c.excluded) << c.code << " " << c.modifiers;
   }
}

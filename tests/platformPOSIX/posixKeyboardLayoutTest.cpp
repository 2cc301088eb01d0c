/*
 * Checks the translation of key codes to characters by xkb layouts, chosen by name and needing no
 * keyboard. Each test builds one layout and asks it for keys in the Lower, Upper or Goofy state;
 * character 0 means the key gives none.
 */
#include "platformPOSIX/posixKeyboardLayout.h"
#include "support/outsideReaders.h"

#include "platform/input/inputEvent.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::unique_ptr<KeyboardLayout> xkbLayout(const char* name)
{
   return std::unique_ptr<KeyboardLayout>(Platform::makeXkbKeyboardLayout(name, nullptr));
}
} // namespace

TEST(PosixKeyboardLayoutTest, UsLayoutGivesShiftedCharacters)
{
   std::unique_ptr<KeyboardLayout> layout = xkbLayout("us");
   // The layout is null when it can't be made, so this check must come before the first translate.
   VL2_REQUIRE_PEER(layout != nullptr, "libxkbcommon's layouts (xkb-data)");
   EXPECT_EQ(layout->translate(KEY_A, KeyboardLayout::Lower).character, 'a');
   EXPECT_EQ(layout->translate(KEY_A, KeyboardLayout::Upper).character, 'A');
   EXPECT_EQ(layout->translate(24, KeyboardLayout::Upper).character, '!');
   EXPECT_EQ(layout->translate(KEY_A, KeyboardLayout::Goofy).character, 0);
   // Number pad codes are consecutive, so adding 7 to KEY_NUMPAD0 gives the key for '7'.
   EXPECT_EQ(layout->translate(KEY_NUMPAD0 + 7, KeyboardLayout::Lower).character, '7');
   EXPECT_EQ(layout->translate(KEY_F1, KeyboardLayout::Lower).character, 0);
}

TEST(PosixKeyboardLayoutTest, GermanLayoutSwapsYAndZAndHasDeadKeysAndAltGr)
{
   std::unique_ptr<KeyboardLayout> layout = xkbLayout("de");
   VL2_REQUIRE_PEER(layout != nullptr, "libxkbcommon's layouts (xkb-data)");
   // Key codes are named after the US positions: the key called y sits where a German keyboard has
   // z.
   EXPECT_EQ(layout->translate(KEY_A + ('y' - 'a'), KeyboardLayout::Lower).character, 'z');
   EXPECT_EQ(layout->translate(KEY_A + ('z' - 'a'), KeyboardLayout::Lower).character, 'y');
   KeyboardLayout::Translation circumflex = layout->translate(KEY_TILDE, KeyboardLayout::Lower);
   EXPECT_EQ(circumflex.character, '^');
   // A dead key still reports its own character, with the flag telling that it waits for the next
   // letter.
   EXPECT_TRUE(circumflex.dead);
   EXPECT_EQ(layout->translate(KEY_A + ('q' - 'a'), KeyboardLayout::Goofy).character, '@');
}

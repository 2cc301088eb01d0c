// The formatted-text control's tag stripper.

#include "gui/controls/guiMLTextCtrl.h"
#include "console/consoleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(GuiMLTextStripTags, RemovesStylingTagsAndKeepsTheRest)
{
   ConsoleTest::startConsole();
   const struct
   {
      const char* text;
      const char* stripped;
   } cases[] = {
       {"plain text", "plain text"},
       {"a\nb\tc\x01"
        "d",
        "abcd"},
       {"<color:FF00AA>abc", "abc"},
       // Only the six-digit colour is removed; the eight-digit form reads as text.
       {"<color:FF00AA80>abc", "<color:FF00AA80>abc"},
       {"<color:FF00A>abc", "<color:FF00A>abc"},
       {"<font:Arial Bold:14>x", "x"},
       {"<font:Arial>x", "<font:Arial>x"},
       {"<FONT:Arial:>x", "<FONT:Arial:>x"},
       {"<bitmap:art/gui/a>x<spush>y<spop>z<sbreak>", "xyz"},
       {"<just:left>l<just:right>r<just:center>c", "lrc"},
       {"<a:www.example.com>link</a>", "link"},
       // A link target holding ':' stops at it and is not removed.
       {"<a:http://x>link</a>", "<a:http://x>link"},
       {"<lmargin%:10><lmargin:5><rmargin%:90><rmargin:3>m", "m"},
       {"<clip:40>c</clip><div:1>d<tab:10,20>t<tag:3>g", "cdtg"},
       // Tags that do not only style the text stay.
       {"a<br>b<shadow:1:1>c<linkcolor:FF0000>d<bitmapk:x>e",
        "a<br>b<shadow:1:1>c<linkcolor:FF0000>d<bitmapk:x>e"},
       {"<tag:>x", "<tag:>x"},
       {"<unknown>x", "<unknown>x"},
       {"", ""},
   };
   for (const auto& c : cases)
      EXPECT_STREQ(stripMLControlChars(c.text), c.stripped) << c.text;
}

TEST(GuiMLTextStripTags, CutsAt63BytesAndPassesNull)
{
   ConsoleTest::startConsole();
   const std::string longText(100, 'x');
   EXPECT_EQ(std::string(stripMLControlChars(longText.c_str())), std::string(63, 'x'));
   EXPECT_EQ(std::string(stripMLControlChars(("<color:123456>" + longText).c_str())), std::string(63, 'x'));
   EXPECT_EQ(stripMLControlChars(nullptr), nullptr);
}

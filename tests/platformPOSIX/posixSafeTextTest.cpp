/*
 * Checks the fixed-size text buffer and the small file helpers beside it. The buffer's append
 * calls chain and cut text that doesn't fit; the file helpers work on real files in a temporary
 * folder and report failure through their return values.
 */
#include "platformPOSIX/posixSafeText.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(SafeTextTest, FormatsLikeTheCLibraryAndCutsAtItsCapacity)
{
   SafeTextBuffer<64> text;
   // The second argument is the least number of digits, so 7 becomes "007".
   text.appendDecimal(-42).appendChar(' ').appendDecimal(7, 3).appendChar(' ').appendHex(0xBEEF);
   text.appendChar(' ').appendPointer(0x1234).appendChar(' ').appendPointer(0);
   // The lowest 64-bit value is built by subtraction because its positive form doesn't fit the
   // signed type.
   text.appendChar(' ').appendDecimal(S64(-9223372036854775807LL - 1));
   EXPECT_STREQ(text.text(), "-42 007 beef 0x1234 (nil) -9223372036854775808");

   // Capacity includes the terminator: six bytes keep "abc" and the first two letters of "defgh".
   SafeTextBuffer<6> small;
   small.append("abc").append("defgh");
   EXPECT_STREQ(small.text(), "abcde");
   EXPECT_EQ(small.length(), 5u);
   small.clear();
   EXPECT_TRUE(small.isEmpty());
   // A null text adds nothing, and the length 1 takes just the "x" of "xy".
   small.append(nullptr).append("xy", 1);
   EXPECT_STREQ(small.text(), "x");
}

TEST(SafeTextTest, FileHelpers)
{
   VL2Test::TempFolder folder;
   std::string nested = folder.file("a/b/c");
   ASSERT_TRUE(SafeIO::createFolders(nested.c_str()));
   EXPECT_TRUE(std::filesystem::is_directory(nested));

   std::string source = folder.file("source.txt");
   ASSERT_TRUE(SafeIO::writeFile(source.c_str(), "contents", 8));
   std::string copy = folder.file("a/copy.txt");
   // True as the last argument refuses an existing target.
   EXPECT_TRUE(SafeIO::copyFile(source.c_str(), copy.c_str(), true));
   // No-overwrite keeps the first copy.
   SafeIO::writeFile(source.c_str(), "changed", 7);
   EXPECT_FALSE(SafeIO::copyFile(source.c_str(), copy.c_str(), true));
   char buffer[5];
   // One of the five bytes is kept for the terminator, so four of the eight bytes are read.
   EXPECT_EQ(SafeIO::readFile(copy.c_str(), buffer, sizeof(buffer)), 4u);
   EXPECT_STREQ(buffer, "cont");
   EXPECT_TRUE(SafeIO::copyFile(source.c_str(), copy.c_str(), false));
   std::ifstream in(copy);
   std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   EXPECT_EQ(read, "changed");

   EXPECT_FALSE(SafeIO::copyFile(folder.file("missing").c_str(), copy.c_str(), false));
   // A folder as the source is refused, just like a missing file.
   EXPECT_FALSE(SafeIO::copyFile(folder.path().c_str(), folder.file("dir-copy").c_str(), false));
   EXPECT_EQ(SafeIO::readFile(folder.file("missing").c_str(), buffer, sizeof(buffer)), 0u);
}

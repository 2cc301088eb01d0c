#include "app/net/tcpLineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Feeds each block through the splitter as a TCPObject does and collects the lines; a final
/// "<partial>" entry holds a line still waiting for its end.
std::vector<std::string> split(const std::vector<std::string>& blocks, U32 cap = 65536)
{
   TCPLineSplitter splitter;
   std::vector<std::string> lines;
   for (const std::string& block : blocks)
   {
      const U8* bytes = reinterpret_cast<const U8*>(block.data());
      U32 left = U32(block.size());
      while (left > 0)
      {
         const U32 used = splitter.take(bytes, left, cap);
         if (splitter.hasLine())
            lines.push_back(splitter.line());
         bytes += used;
         left -= used;
      }
   }
   if (const char* partial = splitter.finishPartial())
      lines.push_back(std::string("<partial>") + partial);
   return lines;
}

typedef std::vector<std::string> Lines;
} // namespace

TEST(TCPLineSplitterTest, SplitsLinesAsTheyArrive)
{
   struct Case
   {
      Lines blocks;
      Lines expected;
   } cases[] = {
       {{"a\r\nb", "c\n"}, {"a", "bc"}},
       {{"\n\n"}, {"", ""}},
       {{std::string("x\0y\n", 4)}, {"x", "y"}},
       {{"\r\n", "\r", "\n"}, {"", ""}},
       // Only one final carriage return goes; one inside the line stays.
       {{"a\r\r\n", "b\rc\n"}, {"a\r", "b\rc"}},
       {{"xyz"}, {"<partial>xyz"}},
       // The last piece of a line is ended as it is, carriage return and all.
       {{"ab", "c\r"}, {"<partial>abc\r"}},
       {{}, {}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(split(c.blocks), c.expected) << testing::PrintToString(c.blocks);
}

TEST(TCPLineSplitterTest, ALineLongerThanTheCapIsDeliveredInPieces)
{
   EXPECT_EQ(split({"0123456789ab\n"}, 4), (Lines{"0123", "4567", "89ab"}));
   EXPECT_EQ(split({"01", "23", "45", "\n"}, 4), (Lines{"0123", "45"}));
   // A line of exactly the cap's length is one line.
   EXPECT_EQ(split({"0123", "\n"}, 4), (Lines{"0123"}));
   EXPECT_EQ(split({"012345"}, 4), (Lines{"0123", "<partial>45"}));
}

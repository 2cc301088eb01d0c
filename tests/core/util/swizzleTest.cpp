/*
 * Checks how the global swizzles reorder byte channels, through both the copying and the in-place
 * call. Both paths must give the same order and must leave a trailing incomplete pixel alone.
 */
#include "core/util/swizzle.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
typedef std::vector<U8> Bytes;

template<dsize_t N> Bytes copied(const Swizzle<U8, N>& swizzle, const Bytes& source)
{
   // The 0xEE fill marks bytes that toBuffer did not write, so a stray write past the last whole
   // pixel shows up.
   Bytes out(source.size(), 0xEE);
   swizzle.toBuffer(out.data(), source.data(), source.size());
   return out;
}

template<dsize_t N> Bytes inPlace(const Swizzle<U8, N>& swizzle, Bytes data)
{
   swizzle.inPlace(data.data(), data.size());
   return data;
}
} // namespace

TEST(Swizzle, GlobalInstancesReorderChannels)
{
   // The tens digit is the channel and the units digit the pixel: 31 is the third channel of the
   // second pixel.
   const Bytes rgba = {10, 20, 30, 40, 11, 21, 31, 41};
   struct Case
   {
      const Swizzle<U8, 4>* swizzle;
      Bytes want;
   } cases[] = {
       {&SwizzleBGRA, {30, 20, 10, 40, 31, 21, 11, 41}}, {&SwizzleARGB, {40, 10, 20, 30, 41, 11, 21, 31}},
       {&SwizzleRGBA, {10, 20, 30, 40, 11, 21, 31, 41}}, {&SwizzleABGR, {40, 30, 20, 10, 41, 31, 21, 11}},
       {&SwizzleNull, {10, 20, 30, 40, 11, 21, 31, 41}},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(c.want, copied(*c.swizzle, rgba));
      EXPECT_EQ(c.want, inPlace(*c.swizzle, rgba));
   }
   EXPECT_EQ((Bytes{30, 20, 10, 32, 22, 12}), copied(SwizzleBGR, {10, 20, 30, 12, 22, 32}));
   EXPECT_EQ((Bytes{30, 20, 10, 32, 22, 12}), inPlace(SwizzleBGR, {10, 20, 30, 12, 22, 32}));
   EXPECT_EQ((Bytes{10, 20, 30}), inPlace(SwizzleRGB, {10, 20, 30}));
}

TEST(Swizzle, PartialPixelsAreNotWritten)
{
   EXPECT_EQ((Bytes{30, 20, 10, 40, 0xEE, 0xEE, 0xEE}), copied(SwizzleBGRA, {10, 20, 30, 40, 1, 2, 3}));
   EXPECT_EQ((Bytes{30, 20, 10, 40, 1, 2, 3}), inPlace(SwizzleBGRA, {10, 20, 30, 40, 1, 2, 3}));
   EXPECT_EQ((Bytes{30, 20, 10, 0xEE, 0xEE}), copied(SwizzleBGR, {10, 20, 30, 1, 2}));
   EXPECT_EQ((Bytes{10, 20, 30, 40, 0xEE, 0xEE}), copied(SwizzleNull, {10, 20, 30, 40, 1, 2}));
   // Three bytes are less than one four-channel pixel, so nothing is written.
   EXPECT_EQ((Bytes{0xEE, 0xEE, 0xEE}), copied(SwizzleABGR, {1, 2, 3}));
}

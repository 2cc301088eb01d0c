/*
 * Checks how a FloatCurve stores, samples, merges and cuts its keys. Curves are built by curveOf,
 * which feeds (time, value) pairs through addKey in the listed order, and are read back with
 * keysOf or sample. The curve stores its last sample's time and value, so some tests sample once
 * before a change and again after it to see whether the stored result is still used.
 */
#include "game/timeline/floatCurve.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::pair<F32, F32>> CurveKeys;

FloatCurve curveOf(const CurveKeys& keys)
{
   FloatCurve curve;
   for (const auto& key : keys)
      curve.addKey(key.first, key.second);
   return curve;
}

CurveKeys keysOf(const FloatCurve& curve)
{
   CurveKeys keys;
   for (const FloatCurveKey& key : curve.keys)
      keys.push_back({key.time, key.value});
   return keys;
}
} // namespace

TEST(FloatCurve, AddKeyKeepsTimeOrderAndDoublesAnEqualTime)
{
   struct Case
   {
      const char* what;
      CurveKeys inserted;
      CurveKeys expected;
   };
   // addKey overwrites the keys of an equal time and adds another only while that time is held
   // once. After {100, 1} and {100, 2} there are two keys of value 2; {100, 3} then changes both
   // and adds no third.
   const Case cases[] = {
       {"out of order", {{300, 3}, {100, 1}, {200, 2}}, {{100, 1}, {200, 2}, {300, 3}}},
       {"appended after the last", {{100, 1}, {200, 2}}, {{100, 1}, {200, 2}}},
       {"an equal time is overwritten and inserted again before the later key",
        {{100, 1}, {300, 3}, {100, 5}},
        {{100, 5}, {100, 5}, {300, 3}}},
       {"an equal last time is overwritten and appended", {{100, 1}, {100, 2}}, {{100, 2}, {100, 2}}},
       {"a time held twice is only overwritten",
        {{100, 1}, {100, 1}, {200, 2}, {50, 0}, {100, 7}},
        {{50, 0}, {100, 7}, {100, 7}, {200, 2}}},
       {"a time held twice at the end is only overwritten",
        {{100, 1}, {100, 2}, {100, 3}, {100, 4}},
        {{100, 4}, {100, 4}}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(keysOf(curveOf(c.inserted)), c.expected) << c.what;
}

TEST(FloatCurve, SamplesClampedLinearAndMinusOneWhenEmpty)
{
   FloatCurve empty;
   EXPECT_EQ(empty.sample(0.0f), -1.0f);
   EXPECT_EQ(empty.sample(1234.0f), -1.0f);

   FloatCurve curve = curveOf({{1000, 40}, {2000, 60}, {4000, 20}});
   // Times outside the keys take the nearest end's value. Between keys the value runs linearly:
   // 3000 is halfway from 2000 to 4000, so 60 and 20 give 40.
   const std::pair<F32, F32> samples[] = {
       {-50, 40}, {1000, 40}, {1500, 50}, {2000, 60}, {3000, 40}, {4000, 20}, {9000, 20},
   };
   for (const auto& s : samples)
      EXPECT_FLOAT_EQ(curve.sample(s.first), s.second) << "at " << s.first;

   FloatCurve single = curveOf({{500, 7}});
   EXPECT_EQ(single.sample(0.0f), 7.0f);
   EXPECT_EQ(single.sample(500.0f), 7.0f);
   EXPECT_EQ(single.sample(800.0f), 7.0f);
}

TEST(FloatCurve, SampleCacheFollowsKeyChanges)
{
   FloatCurve curve = curveOf({{0, 0}, {1000, 100}});
   EXPECT_EQ(curve.sample(500.0f), 50.0f);
   curve.addKey(500.0f, 7.0f);
   EXPECT_EQ(curve.sample(500.0f), 7.0f) << "a new key invalidates the cached sample";

   // A key pushed without addKey changes the count, which the cache checks.
   curve.keys.push_back({2000.0f, 0.0f});
   // 1500 is halfway between the keys 1000 (100) and 2000 (0), hence 50. This call also fills the
   // cache that the next check reads.
   EXPECT_EQ(curve.sample(1500.0f), 50.0f);
   curve.keys.last().value = 300.0f;
   EXPECT_EQ(curve.sample(1500.0f), 50.0f) << "same time, same count: the cached value";
   // With the key at 2000 now holding 300, a fresh sample is halfway from 100 to 300, which is
   // 200.
   curve.keys.push_back({3000.0f, 0.0f});
   EXPECT_EQ(curve.sample(1500.0f), 200.0f) << "a changed count refreshes the sample";

   FloatCurve copy = curve;
   EXPECT_EQ(keysOf(copy), keysOf(curve));
   EXPECT_EQ(copy.lastSampleTime, curve.lastSampleTime);
   EXPECT_EQ(copy.lastSampleValue, curve.lastSampleValue);
}

TEST(FloatCurve, MergeKeepsTheExistingKeyOfAnEqualTime)
{
   FloatCurve target = curveOf({{0, 1}, {500, 2}, {1000, 3}});
   EXPECT_EQ(target.sample(500.0f), 2.0f);
   FloatCurve incoming = curveOf({{250, 9}, {500, 8}, {1000, 7}, {1500, 6}});
   target.merge(incoming);
   EXPECT_EQ(keysOf(target), (CurveKeys{{0, 1}, {250, 9}, {500, 2}, {1000, 3}, {1500, 6}}));
   EXPECT_TRUE(incoming.keys.empty());
   EXPECT_EQ(target.sample(250.0f), 9.0f) << "the merge invalidates the cache";

   // A doubled key already in the target collapses with the merge too.
   FloatCurve doubled = curveOf({{100, 1}, {100, 2}});
   // addKey left two keys of value 2 at 100, so even merging an empty curve shortens the list.
   FloatCurve none;
   doubled.merge(none);
   EXPECT_EQ(keysOf(doubled), (CurveKeys{{100, 2}}));
}

TEST(FloatCurve, ClearRangeWithAndWithoutEnds)
{
   FloatCurve fov = curveOf({{0, 40}, {3000, 70}});
   // The ends get keys with the values sampled there: 40 to 70 over 3000 rises 10 per 1000, giving
   // 50 and 60.
   fov.clearRange(1000.0f, 2000.0f, true);
   EXPECT_EQ(keysOf(fov), (CurveKeys{{0, 40}, {1000, 50}, {2000, 60}, {3000, 70}}));

   // Without ends the range is open at 'from' and closed at 'to'.
   FloatCurve bare = curveOf({{1000, 1}, {1500, 2}, {2000, 3}, {2500, 4}});
   bare.clearRange(1000.0f, 2000.0f, false);
   EXPECT_EQ(keysOf(bare), (CurveKeys{{1000, 1}, {2500, 4}}));
   // The line now runs straight from (1000, 1) to (2500, 4), and 1750 is its middle.
   EXPECT_EQ(bare.sample(1750.0f), 2.5f);

   FloatCurve empty;
   empty.clearRange(0.0f, 100.0f, true);
   EXPECT_EQ(keysOf(empty), (CurveKeys{{0, -1}, {100, -1}})) << "the empty curve's sample is kept";
}

TEST(FloatCurve, ResetEmptiesAndClearsTheFlag)
{
   FloatCurve curve = curveOf({{0, 1}});
   curve.flag = 1;
   // Fills the cache at time 0, so the same query after the reset would show a stale 1.
   EXPECT_EQ(curve.sample(0.0f), 1.0f);
   curve.reset();
   EXPECT_EQ(curve.flag, 0);
   EXPECT_TRUE(curve.keys.empty());
   EXPECT_EQ(curve.sample(0.0f), -1.0f);
   EXPECT_EQ(FloatCurve().lastSampleTime, -100.0f) << "a fresh curve's cache time";
}

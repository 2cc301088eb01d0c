/*
 * Checks how a speed profile becomes time program entries, first built into an empty program and
 * then inserted into a filled one. Both functions walk the path in fixed steps and let each step
 * last the step length divided by the profile's speed at the point reached. They use up the
 * profile they are given, so the tests make a new one for each call. Refused input must leave the
 * program as it was.
 */
#include "game/timeline/cameraLine.h"
#include "game/timeline/easeRemap.h"
#include "game/timeline/floatCurve.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
// Keys are stored in the order given, so callers list them by ascending time.
FloatCurve remapProfile(std::initializer_list<std::pair<F32, F32>> keys)
{
   FloatCurve curve;
   for (const auto& k : keys)
      curve.keys.push_back(FloatCurveKey{k.first, k.second});
   return curve;
}

// Copies entries into pairs so that time and value can be compared together.
std::vector<std::pair<F32, F32>> remapKeys(const Vector<TimeProgramEntry>& program)
{
   std::vector<std::pair<F32, F32>> out;
   for (const TimeProgramEntry& entry : program)
      out.push_back({entry.time, entry.value});
   return out;
}
} // namespace

TEST(EaseRemap, BuildStepsThroughThePathAtTheProfilesSpeed)
{
   struct Case
   {
      const char* name;
      std::vector<std::pair<F32, F32>> profile;
      // The path runs from a up to but not including b in steps of s: 100 to 120 by 5 gives the
      // values 100, 105, 110 and 115. Profile times are fractions of that span, so path 5 of 0 to
      // 20 reads the profile at 0.25.
      F32 a, b, s;
      std::vector<std::pair<F32, F32>> keys;
   };
   const Case cases[] = {
       {"even", {{0, 1}, {1, 1}}, 100, 120, 5, {{0, 100}, {5, 105}, {10, 110}, {15, 115}}},
       {"half speed", {{0, 0.5f}}, 100, 120, 5, {{0, 100}, {10, 105}, {20, 110}, {30, 115}}},
       // Speeds 0.875, 0.75 and 0.625 at path 5, 10 and 15.
       {"slowing", {{0, 1}, {1, 0.5f}}, 0, 20, 5, {{0, 0}, {5 / 0.875f, 5}, {5 / 0.875f + 5 / 0.75f, 10},
                                                   {5 / 0.875f + 5 / 0.75f + 5 / 0.625f, 15}}},
       {"span not above the step", {{0, 1}}, 0, 5, 5, {{0, 0}}},
   };
   for (const Case& c : cases)
   {
      FloatCurve profile;
      for (const auto& k : c.profile)
         profile.keys.push_back(FloatCurveKey{k.first, k.second});
      Vector<TimeProgramEntry> program;
      ASSERT_TRUE(buildEaseRemap(program, profile, c.a, c.b, c.s)) << c.name;
      const auto keys = remapKeys(program);
      // Stops the test on a wrong count, since the loop below indexes both lists.
      ASSERT_EQ(keys.size(), c.keys.size()) << c.name;
      for (size_t i = 0; i < keys.size(); i++)
      {
         EXPECT_NEAR(keys[i].first, c.keys[i].first, 1e-4f) << c.name << " " << i;
         EXPECT_FLOAT_EQ(keys[i].second, c.keys[i].second) << c.name << " " << i;
      }
      EXPECT_TRUE(profile.keys.empty()) << c.name;
   }
}

TEST(EaseRemap, HostileStepsAndSpeedsAreRefused)
{
   struct Case
   {
      std::vector<std::pair<F32, F32>> profile;
      F32 s;
      F32 b;
   };
   // The rows cover steps that are zero, negative or not a number, speeds that are not positive
   // and finite, an empty profile, a step needing ten million entries for its span, and an endless
   // span.
   const Case cases[] = {{{{0, 1}}, 0, 100},          {{{0, 1}}, -5, 100},    {{{0, 1}}, std::nanf(""), 100},
                         {{{0, 0}}, 5, 100},          {{{0, -1}}, 5, 100},    {{{0, std::nanf("")}}, 5, 100},
                         {{{0, INFINITY}}, 5, 100},    {{}, 5, 100},           {{{0, 1}}, 1e-4f, 1000},
                         {{{0, 1}}, 5, INFINITY}};
   for (const Case& c : cases)
   {
      FloatCurve profile;
      for (const auto& k : c.profile)
         profile.keys.push_back(FloatCurveKey{k.first, k.second});
      Vector<TimeProgramEntry> program;
      // This entry makes a refusal visible: the program must still hold just this one afterwards.
      TimeProgramEntry kept;
      kept.time = 7;
      program.push_back(kept);
      VL2Test::ConsoleCapture capture;
      EXPECT_FALSE(buildEaseRemap(program, profile, 0, c.b, c.s)) << c.s;
      EXPECT_TRUE(capture.contains("buildEaseRemap - ")) << c.s;
      EXPECT_EQ(program.size(), 1u);
      // The profile is emptied even when the call is refused.
      EXPECT_TRUE(profile.keys.empty());

      FloatCurve absolute;
      for (const auto& k : c.profile)
         absolute.keys.push_back(FloatCurveKey{k.first, k.second});
      // appendEaseRemap takes its span from the profile's own key times, so a row with a special
      // end needs a key there to pose the same problem.
      if (c.b != 100)
         absolute.keys.push_back(FloatCurveKey{c.b, 1});
      // A refused append returns the start time it was given, 3, meaning that no time was added.
      EXPECT_EQ(appendEaseRemap(program, absolute, 3, c.s), 3.0f) << c.s;
      EXPECT_EQ(program.size(), 1u);
   }
}

TEST(EaseRemap, AppendMakesRoomAndShiftsTheKeysAfterIt)
{
   Vector<TimeProgramEntry> program;
   for (F32 t : {0.0f, 100.0f, 200.0f})
   {
      TimeProgramEntry entry;
      entry.time = t;
      entry.value = t;
      program.push_back(entry);
   }
   // These keys lie at absolute path times, so the span is 1000 to 1020 and the speed falls from 1
   // to 0.5 across it.
   FloatCurve profile = remapProfile({{1000, 1}, {1020, 0.5f}});
   // Speeds 0.875, 0.75, 0.625 at profile times 1005, 1010, 1015.
   const F32 end = appendEaseRemap(program, profile, 100, 5);
   // About 5.71 + 6.67 + 8 = 20.38 ms, so the section ends near 120.38.
   const F32 grown = 5 / 0.875f + 5 / 0.75f + 5 / 0.625f;
   EXPECT_NEAR(end, 100 + grown, 1e-3f);
   const auto keys = remapKeys(program);
   // The section has four entries, but its first replaces the one at 100, so three entries become
   // six.
   ASSERT_EQ(keys.size(), 6u);
   EXPECT_EQ(keys[0], std::make_pair(0.0f, 0.0f));
   // The key at 100 takes the segment's first value.
   EXPECT_EQ(keys[1], std::make_pair(100.0f, 1000.0f));
   EXPECT_FLOAT_EQ(keys[4].second, 1015.0f);
   // The old entry at 200 moves by the length of the section to about 220.38 and keeps its value
   // of 200.
   EXPECT_NEAR(keys[5].first, 200 + grown, 1e-3f);
   EXPECT_EQ(keys[5].second, 200.0f);
   EXPECT_TRUE(profile.keys.empty());
}

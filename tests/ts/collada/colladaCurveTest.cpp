// Animation curves: the value at times before, between, on and after the keys for each kind of
// interpolation, and which part of a target a channel writes.

#include "ts/collada/colladaAnimation.h"
#include "ts/collada/colladaShapeLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
std::string source(const std::string& id, const std::string& values, U32 count, U32 stride)
{
   return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\">" + values +
          "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
          std::to_string(count) + "\" stride=\"" + std::to_string(stride) +
          "\"><param name=\"V\" type=\"float\"/></accessor>"
          "</technique_common></source>";
}

/// Keys at 0, 1 and 2 with values 0, 10 and 30, all of one interpolation, with tangents when given.
struct CurveFixture
{
   CurveFixture(const char* kind, const std::string& inTangents = "", const std::string& outTangents = "",
                U32 tangentStride = 1, const std::string& values = "0 10 30")
   {
      text = "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
             "version=\"1.4.1\"><asset/><library_animations><animation id=\"a\">" +
             source("in", "0 1 2", 3, 1) + source("out", values, 3, 1) +
             (inTangents.empty() ? "" : source("it", inTangents, 3, tangentStride)) +
             (outTangents.empty() ? "" : source("ot", outTangents, 3, tangentStride)) +
             "<source id=\"kind\"><Name_array id=\"kind-a\">" + kind + " " + kind + " " + kind +
             "</Name_array><technique_common><accessor source=\"#kind-a\" count=\"3\" stride=\"1\"><param "
             "name=\"INTERPOLATION\" type=\"name\"/></accessor></technique_common></source>"
             "</animation></library_animations><library_visual_scenes><visual_scene id=\"s\"/>"
             "</library_visual_scenes></COLLADA>";
      clearColladaDatabase();
      root = openColladaDocumentFromMemory("/tmp/curveTest.dae", text.c_str(), U32(text.size()));
      if (!root)
         return;
      curve.input.bindElement(ColladaUtils::resolveUrl(root, "#in"), nullptr);
      curve.output.bindElement(ColladaUtils::resolveUrl(root, "#out"), nullptr);
      curve.interpolation.bindElement(ColladaUtils::resolveUrl(root, "#kind"), nullptr);
      if (!inTangents.empty())
         curve.inTangent.bindElement(ColladaUtils::resolveUrl(root, "#it"), nullptr);
      if (!outTangents.empty())
         curve.outTangent.bindElement(ColladaUtils::resolveUrl(root, "#ot"), nullptr);
   }
   ~CurveFixture() { clearColladaDatabase(); }

   std::string text;
   daeElement* root = nullptr;
   ColladaAnimCurve curve;
};
} // namespace

TEST(ColladaCurveTest, ValuesByInterpolation)
{
   struct Row
   {
      const char* kind;
      F32 time;
      double value;
   };
   const Row rows[] = {
       {"LINEAR", 0.5f, 5}, {"LINEAR", 1.5f, 20}, {"LINEAR", 5.0f, 30}, {"LINEAR", -1.0f, 0},
       {"STEP", 0.5f, 0},   {"STEP", 1.5f, 10},   {"STEP", 5.0f, 10},   {"STEP", -1.0f, 0},
       {"BEZIER", 0.5f, 5}, {"BEZIER", 1.5f, 20}, {"OTHER", 1.5f, 20},
   };
   for (const Row& row : rows)
   {
      CurveFixture fixture(row.kind);
      ASSERT_NE(fixture.root, nullptr);
      // Without tangents BEZIER falls back to a straight line.
      EXPECT_NEAR(fixture.curve.evaluate(row.time, 0), row.value, 1e-6) << row.kind << " at " << row.time;
   }
   // A straight Bezier: tangents of one value along the line stay on it.
   CurveFixture straight("BEZIER", "10 10 20", "10 20 20");
   ASSERT_NE(straight.root, nullptr);
   EXPECT_NEAR(straight.curve.evaluate(0.5f, 0), 5.0, 1e-4);
   EXPECT_NEAR(straight.curve.evaluate(1.5f, 0), 20.0, 1e-4);
   // On a key, and past the ends, a Bezier segment is at its end point exactly, not a search's
   // last step away from it.
   for (const auto& [time, value] :
        {std::pair<F32, double>{0.0f, 0.0}, {1.0f, 10.0}, {2.0f, 30.0}, {-1.0f, 0.0}})
      EXPECT_EQ(straight.curve.evaluate(time, 0), value) << "at " << time;
   // Hermite tangents given as (x, y) pairs convert a third of the way along.
   CurveFixture hermite("HERMITE", "3 30 3 30 3 60", "3 30 3 60 3 60", 2);
   ASSERT_NE(hermite.root, nullptr);
   EXPECT_NEAR(hermite.curve.evaluate(0.5f, 0), 5.0, 1e-3);
}

// The blend between two keys is worked in single precision, as the keys are stored: a value the
// document gives as 0.1 is the float nearest to it, and so is the blend.
TEST(ColladaCurveTest, AStraightBlendIsWorkedInSinglePrecision)
{
   CurveFixture fixture("LINEAR", "", "", 1, "0.1 0.7 1.3");
   ASSERT_NE(fixture.root, nullptr);
   const struct
   {
      F32 time, w0, w1, u;
   } rows[] = {{0.3f, 0.1f, 0.7f, 0.3f}, {1.9f, 0.7f, 1.3f, 1.9f - 1.0f}};
   for (const auto& row : rows)
   {
      const F32 expected = row.w0 + row.u * (row.w1 - row.w0);
      EXPECT_EQ(fixture.curve.evaluate(row.time, 0), double(expected)) << "at " << row.time;
   }
}

TEST(ColladaCurveTest, TargetParts)
{
   static const char* const xyzAngle[] = {".X", ".Y", ".Z", ".ANGLE", ""};
   struct Row
   {
      const char* target;
      S32 full;
      const char* const* members;
      S32 offset, count;
   };
   const Row rows[] = {
       {"node/matrix(1)(2)", 16, nullptr, 6, 1}, {"node/array(3)", 8, nullptr, 3, 1},
       {"node/rotate.ANGLE", 4, xyzAngle, 3, 1}, {"node/rotate.W", 4, xyzAngle, 0, 4},
       {"node/translate", 3, nullptr, 0, 3},     {"node/bad(x)", 16, nullptr, 0, 16},
   };
   for (const Row& row : rows)
   {
      ColladaAnimCurve curve;
      curve.parseTarget(row.target, row.full, row.members);
      EXPECT_EQ(curve.targetOffset, row.offset) << row.target;
      EXPECT_EQ(curve.targetCount, row.count) << row.target;
   }
   // No keys read 0; one key reads its value.
   ColladaAnimCurve empty;
   EXPECT_EQ(empty.evaluate(1.0f, 0), 0.0);
}

namespace
{
/// A linear curve of 'count' keys a second apart, values twice the time.
struct LongCurve
{
   explicit LongCurve(U32 count, bool shuffled = false)
   {
      std::string times, values;
      for (U32 i = 0; i < count; i++)
      {
         const U32 key = shuffled && i == 1 ? count - 1 : shuffled && i == count - 1 ? 1 : i;
         times += std::to_string(key) + " ";
         values += std::to_string(2 * key) + " ";
      }
      text = "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
             "version=\"1.4.1\"><asset/><library_animations><animation id=\"a\">" +
             source("in", times, count, 1) + source("out", values, count, 1) +
             "</animation></library_animations><library_visual_scenes><visual_scene id=\"s\"/>"
             "</library_visual_scenes></COLLADA>";
      clearColladaDatabase();
      root = openColladaDocumentFromMemory("/tmp/longCurveTest.dae", text.c_str(), U32(text.size()));
      if (!root)
         return;
      curve.input.bindElement(ColladaUtils::resolveUrl(root, "#in"), nullptr);
      curve.output.bindElement(ColladaUtils::resolveUrl(root, "#out"), nullptr);
   }
   ~LongCurve() { clearColladaDatabase(); }

   /// Samples between every two keys; the key times read doing so.
   U64 sampleReads(U32 count)
   {
      const U64 before = curve.keyReads();
      double sum = 0.0;
      for (U32 i = 0; i < count; i++)
         sum += curve.evaluate(F32(i) + 0.5f, 0);
      EXPECT_GT(sum, 0.0);
      return curve.keyReads() - before;
   }

   std::string text;
   daeElement* root = nullptr;
   ColladaAnimCurve curve;
};
} // namespace

TEST(ColladaCurveTest, SamplingALongCurveGrowsWithItsKeys)
{
   // One document at a time: the database holds one. A million keys, the animation that took
   // 107 s, in a document of 14 MB (each of its arrays a text node over 10 MB); the sanitizer
   // trees take a twelfth.
#if defined(VL2_ADDRESS_SANITIZER)
   const U32 n = 20000;
#else
   const U32 n = 250000;
#endif
   U64 smallReads = 0, largeReads = 0;
   {
      LongCurve small(n);
      ASSERT_TRUE(small.root);
      smallReads = small.sampleReads(n);
   }
   {
      LongCurve large(4 * n);
      ASSERT_TRUE(large.root);
      EXPECT_DOUBLE_EQ(large.curve.evaluate(1234.25f, 0), 2468.5);
      EXPECT_DOUBLE_EQ(large.curve.evaluate(F32(4 * n - 1), 0), 2.0 * (4 * n - 1));
      EXPECT_DOUBLE_EQ(large.curve.evaluate(-5.0f, 0), 0.0);
      largeReads = large.sampleReads(4 * n);
   }
   // Four times the keys sampled four times as often: a walk from the first key reads sixteen
   // times as many, halving a little over four times; either way a few dozen a sample at most.
   EXPECT_LT(largeReads, 6 * smallReads) << smallReads << " key reads, then " << largeReads;
   EXPECT_LT(largeReads, 40u * 4u * n);

   // Keys out of order (0 7 2 3 4 5 6 1) are still walked as before: the time is held to the last
   // key's, 1, and falls in the first segment, whose end (7) is after it.
   LongCurve shuffled(8, true);
   ASSERT_TRUE(shuffled.root);
   EXPECT_DOUBLE_EQ(shuffled.curve.evaluate(3.5f, 0), 2.0);
}

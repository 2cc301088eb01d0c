/*
 * Feeds hand-written animation, option and sound lines through the parser and checks the variant
 * records that come out. The measures in those records, such as length, key count, travel and
 * speed, come from the sequences of a small test shape held by a timeline. Further tests follow
 * the path from a data object's lines to its database, which is built once and then reused, and
 * the script-registered tables, which are shared by the whole process and so are reset around
 * their test. The last test fills a database by hand, so the duration arithmetic is checked
 * without the parser.
 */
#include "game/timeline/animDatabase.h"

#include "console/console.h"
#include "console/scriptEval.h"
#include "game/timeline/timeline.h"
#include "game/timeline/unitShapeFixture.h"
#include "game/world/gamePlayerData.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using TimelineTest::animName;

// Gives every test a new shape and a timeline pointed at it. The shape is set before lookUpNodes
// runs, and the lines are parsed only after both steps.
class AnimDatabaseTest : public testing::Test
{
protected:
   void SetUp() override
   {
      shape = TimelineTest::makeUnitShape();
      timeline.shape = shape.get();
      timeline.lookUpNodes();
   }

   // Parses under ISS_Run whatever the lines say, so the interstate in a record comes from this
   // call and not from the text. The names in the list are measured against the fixture's shape.
   AnimVariantRecord parse(const char* list, const char* options = "", const char* sounds = "")
   {
      AnimVariantRecord record;
      parseAnimVariant(record, ISS_Run, list, options, sounds, timeline);
      return record;
   }

   // Owns the shape, while the timeline is handed only the raw pointer. Members are destroyed in
   // reverse order, so declaring the shape first keeps it alive until the timeline is gone.
   std::unique_ptr<TSShape> shape;
   Timeline timeline;
};
} // namespace

TEST_F(AnimDatabaseTest, AnimationListLine)
{
   // Fields are split by spaces. The first is the duration part, the second the program kind, the
   // fourth the ball times, the fifth the transition time, the sixth the blend switch and the
   // seventh the groups; the names follow. Here "0*1|2*3" makes two groups of two, one value for
   // each of the four names.
   const AnimVariantRecord record = parse("0 3 0 -1*-1 120 false 0*1|2*3 walk long rise still");
   ASSERT_EQ(record.entries.size(), 4u);
   EXPECT_EQ(record.groupCount(), 2);
   EXPECT_EQ(record.groupAngles[0].size(), 2u);
   // The first group takes entries 0 and 1, so the second group's first value belongs to entry 2,
   // "rise".
   EXPECT_EQ(record.groupEntries[1][0], 2) << "values are numbered across the groups";
   EXPECT_EQ(record.programKind, 3);
   EXPECT_EQ(record.transitionTime, 120.0f);
   EXPECT_EQ(record.blendOff, 0);
   EXPECT_EQ(record.interstate, ISS_Run);
   for (const AnimEntry& entry : record.entries)
      EXPECT_EQ(entry.ballTime, -1.0f);
   EXPECT_STREQ(record.carrierNames[0], "walk_bc");

   // The measures of "walk": 1000 ms, five keys, sqrt(20) game units, no rise.
   const AnimEntry& walk = record.entries[0];
   EXPECT_EQ(walk.length, 1000.0f);
   EXPECT_EQ(walk.keyCount, 5);
   EXPECT_NEAR(walk.locoDistance, std::sqrt(20.0f), 1e-4f);
   EXPECT_NEAR(walk.speed, std::sqrt(20.0f) / 1000.0f, 1e-7f);
   EXPECT_EQ(walk.offsetPoint, 500.0f) << "half the length when the root never rises";
   EXPECT_NEAR(record.entries[2].offsetPoint, 150.0f, 1e-3f);
   EXPECT_EQ(record.minSpeed, 0.0f) << "\"rise\" does not travel from its first key to its last";
   EXPECT_NEAR(record.maxSpeed, std::sqrt(20.0f) / 1000.0f, 1e-7f);
   EXPECT_EQ(record.findEntry(animName("long")), 1);
   // An entry is found by its carrier name as well as by its animation name, and both lead to the
   // same index.
   EXPECT_EQ(record.findEntry(gInternTable->intern("walk_bc")), 0);
   EXPECT_EQ(record.findEntry(animName("nothing")), -1);

   struct Case
   {
      const char* line;
      S32 groups;
      U8 blendOff;
      F32 secondBallTime;
   };
   // Entries of the first group take the first ball time and later ones the second; a lone time
   // serves both. In the first line "5" stands alone after the bar and adds no group, yet "rise"
   // still gets 200. With "x" there are no groups, so all the entries take 100. The blend switch
   // accepts "true" in either case and nonzero numbers, and is stored as 1.
   const Case cases[] = {
       {"0 0 0 100*200 0 true 0*1|5 walk long rise", 1, 1, 200},
       {"0 0 0 100*200 0 TRUE 0*1|5*6 walk long rise", 2, 1, 200},
       {"0 0 0 100 0 2 0*1|5*6 walk long rise", 2, 1, 100},
       {"0 0 0 100*200 0 0 x walk long rise", 0, 0, 100},
   };
   for (const Case& c : cases)
   {
      const AnimVariantRecord r = parse(c.line);
      EXPECT_EQ(r.groupCount(), c.groups) << c.line;
      EXPECT_EQ(r.blendOff, c.blendOff) << c.line;
      ASSERT_EQ(r.entries.size(), 3u) << c.line;
      EXPECT_EQ(r.entries[1].ballTime, 100.0f) << "inside the first group: " << c.line;
      EXPECT_EQ(r.entries[2].ballTime, c.secondBallTime) << c.line;
   }
}

TEST_F(AnimDatabaseTest, MissingAnimationsAndCapacities)
{
   // The unknown name keeps its place with zero measures, so "walk" stays at index 1 and the group
   // values still match their entries.
   const AnimVariantRecord missing = parse("0 0 0 0 0 0 0 nothingHere walk");
   ASSERT_EQ(missing.entries.size(), 2u) << "the entry stays";
   EXPECT_EQ(missing.entries[0].length, 0.0f);
   EXPECT_EQ(missing.entries[0].speed, 0.0f);
   EXPECT_EQ(missing.entries[1].keyCount, 5);

   // Forty names are given and 32 entries are kept; the surplus is dropped and the record stays
   // usable.
   std::string many = "0 0 0 0 0 0 0";
   for (S32 i = 0; i < 40; i++)
      many += " walk";
   EXPECT_EQ(parse(many.c_str()).entries.size(), 32u);

   // A sequence of no length or keys measures as zero.
   const AnimVariantRecord empty = parse("0 0 0 0 0 0 0 empty");
   // Speed is distance divided by length, so a zero length needs its own answer: zero, not a value
   // that is no number.
   EXPECT_EQ(empty.entries[0].speed, 0.0f);
   EXPECT_EQ(empty.entries[0].length, 0.0f);
}

TEST_F(AnimDatabaseTest, OptionsAndSoundLines)
{
   // Tabs separate the options and spaces the fields inside one. The unknown "bogus" is passed
   // over without disturbing the options before it.
   const AnimVariantRecord record = parse("0 0 0 0 0 0 0 walk",
                                          "neverSpeedUp\tminThrowDistance 300\tpfx sparks 1*2 U_B_Ballpos 4 "
                                          "true\tshake thud 2.5 1 2  9\tbogus 1",
                                          "sfxTest_planning_step outcome 1 2\tstep planning\tboom nowhere 3");
   EXPECT_EQ(record.neverSpeedUp, 1);
   EXPECT_EQ(record.minThrowDistance, 300.0f);
   // No option set this distance, so it keeps -1, the mark for no value given.
   EXPECT_EQ(record.maxThrowDistance, -1.0f);
   ASSERT_EQ(record.effects.size(), 1u);
   // The fields after "pfx" are the effect name, parameters joined by "*", the node, an extra
   // number and the switches. The ball node is recognised by its name and recorded as a flag.
   const AnimEffectEntry& effect = record.effects[0];
   EXPECT_STREQ(effect.effect, "sparks");
   EXPECT_EQ(effect.nodeIsBall, 1);
   ASSERT_EQ(effect.parameters.size(), 2u);
   EXPECT_EQ(effect.parameters[1], 2.0f);
   EXPECT_EQ(effect.extra, 4);
   EXPECT_EQ(effect.switches[0], 1);
   EXPECT_EQ(effect.effectIndex, -1) << "no match manager, no registry";
   ASSERT_EQ(record.shakes.size(), 1u);
   EXPECT_EQ(record.shakes[0].value, 2.5f);
   // Two spaces in a row form the empty unit: 1 and 2 are read, and the 9 behind it is ignored.
   EXPECT_EQ(record.shakes[0].parameters.size(), 2u) << "floats up to the first empty unit";
   ASSERT_EQ(record.sounds.size(), 3u);
   EXPECT_EQ(record.sounds[0].testSound, 1);
   // The word after the name decides this, not the name: "planning" inside the sound's name has no
   // effect. An unknown word such as "nowhere" gives 0, the same code as "everywhere".
   EXPECT_EQ(record.sounds[0].where, 2);
   EXPECT_EQ(record.sounds[0].parameters.size(), 2u);
   EXPECT_EQ(record.sounds[1].where, 1);
   EXPECT_EQ(record.sounds[1].testSound, 0);
   EXPECT_EQ(record.sounds[2].where, 0);
}

// Each flag keyword sets its own flag and no other; each where word gives its code.
TEST_F(AnimDatabaseTest, EveryFlagKeywordAndWhereWord)
{
   using Flag = U8 AnimVariantRecord::*;
   const struct
   {
      const char* keyword;
      Flag flag;
   } flags[] = {
       {"useSecondBallBone", &AnimVariantRecord::useSecondBallBone},
       {"switchToSecondBB", &AnimVariantRecord::switchToSecondBB},
       {"ambientHasHeadlook", &AnimVariantRecord::ambientHasHeadlook},
       {"disableLocoNormStuff", &AnimVariantRecord::disableLocoNormStuff},
       {"checkTerrainClipping", &AnimVariantRecord::checkTerrainClipping},
       {"playEndingAnim", &AnimVariantRecord::playEndingAnim},
       {"neverSelectUnlessPreOrdained", &AnimVariantRecord::neverSelectUnlessPreOrdained},
       {"neverSpeedUp", &AnimVariantRecord::neverSpeedUp},
       {"noDoubleTransFix", &AnimVariantRecord::noDoubleTransFix},
   };
   for (const auto& given : flags)
   {
      // Each of the nine keywords is checked against all nine flags. The loops hold references
      // into the same array, so comparing addresses tells whether both stand on the same row.
      const AnimVariantRecord record = parse("0 0 0 0 0 0 0 walk", given.keyword);
      for (const auto& other : flags)
         EXPECT_EQ(record.*other.flag, &other == &given ? 1 : 0)
             << given.keyword << " sets " << other.keyword;
   }
   EXPECT_EQ(parse("0 0 0 0 0 0 0 walk", "maxThrowDistance 450").maxThrowDistance, 450.0f);

   // The words are listed in the order of their codes, from 0 for "everywhere" to 4 for
   // "outcomeFast", so the loop index is also the expected code.
   const AnimVariantRecord record =
       parse("0 0 0 0 0 0 0 walk", "", "a everywhere\tb planning\tc outcome\td outcomeSlow\te outcomeFast");
   ASSERT_EQ(record.sounds.size(), 5u);
   for (S32 i = 0; i < 5; i++)
      EXPECT_EQ(record.sounds[U32(i)].where, i) << record.sounds[U32(i)].name;
}

TEST_F(AnimDatabaseTest, ParsesAnObjectOnceAndFreesItsRecords)
{
   PlayerAnimData* data = new PlayerAnimData();
   data->animList[ISS_Run][0] = gInternTable->intern("0 0 0 0 0 0 0 walk");
   data->animList[ISS_Run][1] = gInternTable->intern("0 0 0 0 0 0 0 long");
   // Slot 2 is left empty on purpose: the line in slot 3 lies behind the gap and must not be
   // counted.
   data->animList[ISS_Run][3] = gInternTable->intern("0 0 0 0 0 0 0 rise");
   data->animList[ISS_Idle][0] = gInternTable->intern("1 0 0 0 0 0 0 still");
   timeline.animData = data;
   timeline.prepareAnimationNodes();
   EXPECT_EQ(timeline.locoNode, 1);
   const AnimDatabase* database = animDatabaseOf(data);
   ASSERT_NE(database, nullptr);
   EXPECT_EQ(database->variantCount(ISS_Run), 2) << "the first empty line ends the variants";
   EXPECT_EQ(data->parsedCounts[ISS_Run], 2);
   EXPECT_EQ(database->variantCount(ISS_Idle), 1);
   EXPECT_EQ(database->variantCount(ISS_Anchor), 0);
   EXPECT_EQ(database->variant(ISS_Idle, 0)->durationPart, 1);
   EXPECT_EQ(database->variant(ISS_Idle, 1), nullptr);
   EXPECT_EQ(database->variant(-1, 0), nullptr);
   // Interstates run from 0 to 95, so 96 is the first one past the end. Bad indices give null or a
   // count of zero.
   EXPECT_EQ(database->variant(96, 0), nullptr);
   EXPECT_EQ(database->variantCount(500), 0);

   data->animList[ISS_Idle][1] = gInternTable->intern("0 0 0 0 0 0 0 walk");
   timeline.prepareAnimationNodes();
   EXPECT_EQ(animDatabaseOf(data), database);
   EXPECT_EQ(database->variantCount(ISS_Idle), 1) << "later changes are not seen";
   delete data;
}

TEST(AnimTables, RegisteredTablesAndTheirLimits)
{
   // Registrations outlive a test, and the capacity checks below count on starting from empty
   // tables.
   resetAnimTables();
   F32 time = 0.0f;
   EXPECT_FALSE(bespokeTransitionTime(ISS_Run, ISS_Idle, time));
   // Scripts pass interstates as plain numbers: 3 is ISS_Run and 1 is ISS_Idle. The entry works in
   // that direction only, as the reversed query below shows.
   Con::evaluateScript("registerBespokeTransition(3, 1, 80);");
   Con::evaluateScript("registerOptionalAnimType(15);");
   // Registered with a capital and queried without one: these names are compared without regard to
   // case.
   Con::evaluateScript("registerStarkLocoDataAnim(\"Walk\");");
   ASSERT_TRUE(bespokeTransitionTime(ISS_Run, ISS_Idle, time));
   EXPECT_EQ(time, 80.0f);
   EXPECT_FALSE(bespokeTransitionTime(ISS_Idle, ISS_Run, time));
   EXPECT_TRUE(isOptionalAnimType(ISS_Into_Idle));
   EXPECT_FALSE(isOptionalAnimType(ISS_Run));
   EXPECT_TRUE(isStarkLocoDataAnim("walk"));
   EXPECT_FALSE(isStarkLocoDataAnim("long"));

   // Rejected calls use up no slot; otherwise the loops below would hit the limits too early.
   EXPECT_FALSE(registerBespokeTransition(-1, 1, 10.0f));
   EXPECT_FALSE(registerBespokeTransition(1, 96, 10.0f));
   EXPECT_FALSE(registerOptionalAnimType(-5));
   EXPECT_FALSE(registerOptionalAnimType(96));
   // Counting starts at 1 because the script call already took one slot: 1 + 31 = 32. The
   // remainder by 90 keeps the interstates in range, which matters in the next loop, where i
   // reaches 127. Values repeat there, and a repeat still takes a slot of its own.
   for (S32 i = 1; i < 32; i++)
      EXPECT_TRUE(registerBespokeTransition(i % 90, 2, 1.0f));
   EXPECT_FALSE(registerBespokeTransition(4, 4, 1.0f)) << "32 at most";
   for (S32 i = 1; i < 128; i++)
      EXPECT_TRUE(registerOptionalAnimType(i % 90));
   EXPECT_FALSE(registerOptionalAnimType(2)) << "128 at most";
   for (S32 i = 1; i < 128; i++)
      EXPECT_TRUE(registerStarkLocoDataAnim("x"));
   EXPECT_FALSE(registerStarkLocoDataAnim("y"));
   resetAnimTables();
}

TEST(AnimMeasures, VariantDurationMixesTowardsTheSecondGroupsFirstEntry)
{
   auto entry = [](F32 length, F32 offset)
   {
      AnimEntry e;
      e.length = length;
      e.offsetPoint = offset;
      return e;
   };
   AnimDatabase database;
   // Variant 0: one group of two entries. Variant 1: groups of two and one; the partner is entry 2.
   AnimVariantRecord one;
   one.entries = {entry(400, 100), entry(900, 300)};
   one.groupAngles = {{0.0f, 90.0f}};
   AnimVariantRecord two;
   two.entries = {entry(400, 100), entry(900, 300), entry(800, 200)};
   // The partner's index is the size of the first group: two angles there make entry 2 the first
   // of the second group.
   two.groupAngles = {{0.0f, 90.0f}, {0.0f}};
   two.durationPart = AnimPartRest;
   AnimVariantRecord empty;
   database.variants[ISS_Run] = {one, two, empty};

   struct Case
   {
      S32 variant;
      F32 mix;
      S32 part;
      F32 expected;
   };
   // The part picks what is measured on both entries: the length, the offset point, or the length
   // minus the offset. The result is first + (partner - first) x mix. By default, variant 1
   // measures the rest, and mix 0 gives 400 - 100 = 300.
   const Case cases[] = {
       {0, 0.5f, AnimPartWhole, 400.0f},           // one group: the first entry for both ends
       {1, -1.0f, AnimPartWhole, 400.0f},          // mix -1: the first entry
       {1, 0.5f, AnimPartWhole, 600.0f},           // 400 + (800 - 400) x 0.5
       {1, 0.25f, AnimPartOffset, 125.0f},         // 100 + (200 - 100) x 0.25
       {1, 0.25f, AnimPartOffsetThenRest, 125.0f}, // part 3 measures the offset part too
       {1, 1.0f, AnimPartRest, 600.0f},            // the partner's rest: 800 - 200
       {1, 0.0f, AnimPartDefault, 300.0f},         // the variant's own part: the rest
       {1, std::nanf(""), AnimPartWhole, 400.0f},  // a mix that is not a number mixes nothing
       {2, 0.5f, AnimPartWhole, 0.0f},             // no entries
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.variant << " " << c.mix << " " << c.part);
      EXPECT_FLOAT_EQ(variantDuration(database, ISS_Run, c.variant, c.mix, c.part), c.expected);
   }
   EXPECT_EQ(variantPartnerEntry(two), 2);
   EXPECT_EQ(variantPartnerEntry(one), -1);

   // A partner index past the entries (a group line longer than the list) reads the first entry.
   AnimVariantRecord shortList;
   shortList.entries = {entry(400, 100), entry(900, 300)};
   // Three angles in the first group would put the partner at index 3, but the entries end at 1.
   shortList.groupAngles = {{0.0f, 90.0f, 180.0f}, {0.0f}};
   EXPECT_EQ(variantPartnerEntry(shortList), -1);

   // The database holds variants 0 to 2, so 3 is just past the end. Unlike the empty variant 2,
   // these do not exist, and the zero comes with a console message. A new capture in each pass
   // ties that message to its own call.
   for (const S32 bad : {3, -1, 12})
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(variantDuration(database, ISS_Run, bad, 0.5f), 0.0f);
      EXPECT_TRUE(capture.contains("animation does not exist!"));
   }
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(variantDuration(database, 500, 0, 0.5f), 0.0f);
   EXPECT_TRUE(capture.contains("animation does not exist!"));
}

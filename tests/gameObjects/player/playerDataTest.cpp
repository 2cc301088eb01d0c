// The player datablock: the action table built from the biped's sequences, preload's clamps and
// derived values, the table's limit of 511 entries, and the datablock stream.

#include "core/stream/bitStream.h"
#include "gameObjects/player/playerTestSupport.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
using PlayerTestSupport::PlayerFixture;
using PlayerTestSupport::Sequence;

// Adds to the player fixture a way to declare datablocks from script, which runs their preload on
// the way, and a search through the captured console lines.
class PlayerDataTest : public PlayerFixture
{
protected:
   /// A fresh datablock on the shape, preloaded on the server after the script lines.
   PlayerData* preloaded(const std::string& name, const std::string& shape, const std::string& fields = "")
   {
      // The extra fields are pasted in after shapeFile, so a row can override anything but has to
      // bring its own semicolons. The result is looked up by name, and callers check it for null
      // before use.
      eval(("datablock PlayerData(" + name + ") { shapeFile = \"" + shape + "\"; " + fields + " };").c_str());
      return playerData(name.c_str());
   }
   bool printed(const std::string& text) const
   {
      // The whole line has to match, so a changed prefix or ending fails as well. Tests that count
      // lines clear the capture first.
      for (const auto& line : mCapture.all())
         if (line.text == text)
            return true;
      return false;
   }
};

TEST_F(PlayerDataTest, TheActionTableFollowsTheBuiltInsThenTheShapesOtherSequences)
{
   PlayerData* data = playerData("BipedData");
   ASSERT_NE(data, nullptr);
   TSShape* shape = data->shape();
   ASSERT_NE(shape, nullptr);
   // The expected indices are asked of the shape by name, so the test does not depend on the order
   // in which the shape stores its sequences.
   const S32 root = shape->findSequence("root");
   const S32 run = shape->findSequence("run");
   EXPECT_EQ(data->actionList[PlayerData::RootAnim].sequenceIndex, root);
   EXPECT_EQ(data->actionList[PlayerData::RunForwardAnim].sequenceIndex, run);
   // The sprint actions fall back to the stand ones, keeping their own names.
   const struct
   {
      // The biped has neither a back nor a side sequence, so for those actions the fallback finds
      // nothing either and the index stays -1. Left and right share the name "sprint_side".
      S32 action;
      S32 sequence;
      const char* name;
   } sprint[] = {{PlayerData::SprintRootAnim, root, "sprint_root"},
                 {PlayerData::SprintForwardAnim, run, "sprint_forward"},
                 {PlayerData::SprintBackwardAnim, -1, "sprint_backward"},
                 {PlayerData::SprintLeftAnim, -1, "sprint_side"},
                 {PlayerData::SprintRightAnim, -1, "sprint_right"}};
   for (const auto& row : sprint)
   {
      EXPECT_EQ(data->actionList[row.action].sequenceIndex, row.sequence) << row.name;
      EXPECT_STREQ(data->actionList[row.action].sequenceName, row.name);
   }
   EXPECT_EQ(data->actionList[PlayerData::BackBackwardAnim].sequenceIndex, -1);
   // 28 built-in actions plus the four sequences that no built-in claimed. "root" and "run" are
   // already used by built-ins and are not added a second time.
   ASSERT_EQ(data->actionCount, 32u);
   // The added entries start at index 28. "Death2" is spelt with a capital on purpose: it must
   // still count as a death sequence below.
   const char* const added[] = {"look", "death1", "Death2", "wave"};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_STREQ(data->actionList[28 + i].sequenceName, added[i]);
      EXPECT_FALSE(data->actionList[28 + i].scalesWithVelocity);
   }
   // Index 28 is the first added entry, "look".
   EXPECT_EQ(data->lookAction, 28);
   EXPECT_TRUE(data->actionList[29].isDeath);
   EXPECT_TRUE(data->actionList[30].isDeath);
   EXPECT_FALSE(data->actionList[31].isDeath);
   // Death sequences got ground keyframes of no motion.
   EXPECT_GT(shape->sequences()[U32(data->actionList[29].sequenceIndex)].numGroundFrames, 0);

   // Ground motion of three units a second forward; "root" without motion stands.
   const PlayerData::ActionEntry& runEntry = data->actionList[PlayerData::RunForwardAnim];
   // The speed is the length of the sequence's ground motion per second and the direction is that
   // motion normalised, hence the small tolerances.
   EXPECT_NEAR(runEntry.groundSpeed, 3.0f, 1e-4f);
   EXPECT_NEAR(runEntry.moveDirection.y, 1.0f, 1e-5f);
   EXPECT_NEAR(runEntry.moveDirection.x, 0.0f, 1e-5f);
   EXPECT_TRUE(runEntry.scalesWithVelocity);
   EXPECT_EQ(data->actionList[PlayerData::RootAnim].groundSpeed, 0.0f);
   // Spine nodes are matched by name; a slot whose node the shape lacks holds -1, as does a recoil
   // slot without a sequence.
   EXPECT_EQ(data->spineNode[1], shape->findNode("Bip01 Spine"));
   EXPECT_EQ(data->spineNode[0], -1);
   EXPECT_EQ(data->recoilSequence[0], -1);
}

TEST_F(PlayerDataTest, ADirectionalActionWithoutGroundMotionKeepsItsTableDirection)
{
   // Three cases in one shape: "root" has no motion, "back" is directional but has no motion, and
   // "side" moves two units to the left.
   writeBiped("shapes/walker.dts", {{"root"}, {"back"}, {"side", Point3F(-2, 0, 0)}});
   PlayerData* data = preloaded("Walker", "shapes/walker.dts");
   ASSERT_NE(data, nullptr);
   const PlayerData::ActionEntry& back = data->actionList[PlayerData::BackBackwardAnim];
   // Without ground motion the entry keeps the built-in direction and a speed of 1, and it is not
   // scaled by velocity. That tells it apart from "side", whose values come from the shape: (-2,
   // 0, 0) gives speed 2 and direction (-1, 0, 0).
   EXPECT_EQ(back.moveDirection, Point3F(0, -1, 0));
   EXPECT_EQ(back.groundSpeed, 1.0f);
   EXPECT_FALSE(back.scalesWithVelocity);
   const PlayerData::ActionEntry& side = data->actionList[PlayerData::SideLeftAnim];
   EXPECT_NEAR(side.groundSpeed, 2.0f, 1e-4f);
   EXPECT_NEAR(side.moveDirection.x, -1.0f, 1e-5f);
   // A shape without a "look" sequence leaves 0 here, not the -1 used for missing sequences.
   EXPECT_EQ(data->lookAction, 0);
}

TEST_F(PlayerDataTest, ATableOfMoreSequencesThanItHoldsStopsAt511WithOneLine)
{
   std::vector<std::string> names;
   std::vector<Sequence> sequences;
   // The sequences below keep c_str() pointers into these strings. All names are therefore in
   // place before the first pointer is taken, since a growing vector would move the strings and
   // leave the pointers dangling.
   names.reserve(600);
   for (S32 i = 0; i < 600; i++)
      names.push_back("extra" + std::to_string(i));
   for (const std::string& name : names)
      sequences.push_back({name.c_str(), Point3F(0, 0, 0), false});
   writeBiped("shapes/crowded.dts", sequences);
   mCapture.clear();
   PlayerData* data = preloaded("Crowded", "shapes/crowded.dts");
   ASSERT_NE(data, nullptr);
   // 28 built-ins and the first 483 extras fill the table: entry 510 is extra number 510 - 28 =
   // 482. The other 117 are dropped, and the preload still succeeds.
   EXPECT_EQ(data->actionCount, 511u);
   EXPECT_STREQ(data->actionList[510].sequenceName, "extra482");
   S32 lines = 0;
   // The comparison yields 0 or 1, so the sum counts matching lines; one warning per dropped
   // sequence would give 117.
   for (const auto& line : mCapture.all())
      lines += line.text.find("has more sequences than the action table holds (511)") != std::string::npos;
   EXPECT_EQ(lines, 1);
   EXPECT_TRUE(
       printed("PlayerData::preload - shape shapes/crowded.dts has more sequences than the action table "
               "holds (511)"));
}

TEST_F(PlayerDataTest, PreloadClampsAndDerives)
{
   const struct
   {
      // The radius is held between one and two box widths, and the margin is what exceeds one
      // width, cut to an integer. For a width of 1: 0 becomes 1 with margin 0, 5 becomes 2 with
      // margin 1, and 1.5 stays with 0.5 cut to 0. In the last row 1.5e10 - 1e10 = 5e9 is too
      // large, and 2147483520 is the largest F32 that still fits an S32.
      const char* fields;
      F32 pickupRadius;
      S32 pickupMargin;
   } pickups[] = {{"pickupRadius = 0;", 1.0f, 0},
                  {"pickupRadius = 5;", 2.0f, 1},
                  {"pickupRadius = 1.5;", 1.5f, 0},
                  // A margin beyond what an integer holds stops at its limit.
                  {"pickupRadius = 1.5e10; boundingBox = \"1e10 1 2\";", 1.5e10f, 2147483520}};
   S32 n = 0;
   for (const auto& row : pickups)
   {
      // Each row gets a name of its own, Pickup0 to Pickup3, so no row redefines the datablock of
      // the row before.
      PlayerData* data = preloaded("Pickup" + std::to_string(n++), "shapes/biped.dts", row.fields);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->pickupRadius, row.pickupRadius) << row.fields;
      EXPECT_EQ(data->pickupMargin, row.pickupMargin) << row.fields;
   }

   // Cleared so that the messages checked below can only come from this preload.
   mCapture.clear();
   PlayerData* clamped =
       preloaded("Clamped", "shapes/biped.dts",
                 "jumpDelay = 200; recoverDelay = 300; minJumpSpeed = 1000; maxJumpSpeed = 1000; "
                 "jumpEnergyDrain = 20; minJumpEnergy = 5; jetJumpEnergyDrain = 4; "
                 "fallingSpeedThreshold = 2;");
   ASSERT_NE(clamped, nullptr);
   EXPECT_EQ(clamped->jumpDelay, 127);
   EXPECT_EQ(clamped->recoverDelay, 127);
   // The maximum must lie above the minimum: with both at 1000 it is lifted by 0.1.
   EXPECT_EQ(clamped->maxJumpSpeed, 1000.1f);
   // A jump may not start with less energy than it drains, so the minimum of 5 is raised to the
   // drain of 20. The jet jump's minimum ends at its own drain of 4 in the same way.
   EXPECT_EQ(clamped->minJumpEnergy, 20.0f);
   EXPECT_EQ(clamped->jetMinJumpEnergy, 4.0f);
   // A positive threshold is reported but kept, unlike the delays, which are cut to 127.
   EXPECT_EQ(clamped->fallingSpeedThreshold, 2.0f);
   EXPECT_TRUE(printed("PlayerData:: Jump delay exceeds range (0-127)"));
   EXPECT_TRUE(printed("PlayerData:: Recover delay exceeds range (0-127)"));
   EXPECT_TRUE(printed("PlayerData:: Falling speed threshold should be downwards (negative)"));
   // The slope limit is stored as a cosine; the expected value is that of 80 degrees.
   EXPECT_NEAR(clamped->runSlopeCosine, std::cos(80.0f * 3.1415927f / 180.0f), 1e-6f);

   // The constructor's own defaults over ShapeBaseData's.
   const PlayerData fresh;
   EXPECT_EQ(fresh.mass, 9.0f);
   EXPECT_EQ(fresh.drag, 0.3f);
   EXPECT_EQ(fresh.maxEnergy, 60.0f);
   EXPECT_EQ(fresh.shadowSize, 256);
   EXPECT_EQ(fresh.maxProneSideSpeed, 0.0f);
   EXPECT_EQ(fresh.maxProneForwardSpeed, 2.0f);
}

TEST_F(PlayerDataTest, IdsThatNameNoDatablockOfTheirClassAreLoggedAndLeftEmpty)
{
   // As a client holds them after unpacking: references empty, ids set. One id names nothing, the
   // other an object of another class (the datablock itself).
   PlayerData* data = preloaded("Unpacked", "shapes/biped.dts");
   ASSERT_NE(data, nullptr);
   const S32 nothing = 0x7ffff0;
   // The datablock's own id does name an object, but not one of the classes that the decal and
   // emitter slots expect.
   const S32 wrongClass = S32(data->getId());
   data->footPuffEmitterId = nothing;
   data->decalDataId = wrongClass;
   data->dustEmitterId = nothing;
   data->splashDataId = nothing;
   // One bad element among zeros, so exactly one particle emitter line is expected.
   for (S32 i = 0; i < PlayerData::SplashEmitterCount; i++)
      data->splashEmitterIds[i] = i == 1 ? wrongClass : 0;
   mCapture.clear();
   String errorText;
   // Bad ids do not fail a client's preload; each reference is left null and the datablock stays
   // usable.
   EXPECT_TRUE(data->preload(false, errorText)) << errorText.chars();
   // Room for "0x", eight hex digits and the terminator, 11 characters in all.
   char wrong[16];
   std::snprintf(wrong, sizeof(wrong), "0x%x", U32(wrongClass));
   EXPECT_TRUE(printed("PlayerData::preload - Invalid packet, bad datablockId(footPuffEmitter): 0x7ffff0"));
   EXPECT_TRUE(
       printed(std::string("PlayerData::preload Invalid packet, bad datablockId(decalData): ") + wrong));
   EXPECT_TRUE(printed("PlayerData::preload - Invalid packet, bad datablockId(dustEmitter): 0x7ffff0"));
   EXPECT_TRUE(printed(
       std::string("PlayerData::onAdd - Invalid packet, bad datablockId(particle emitter): ") + wrong));
   EXPECT_EQ(mCapture.all().size(), 4u) << "a splash id naming nothing is silent, an id of 0 is none";
   EXPECT_EQ(data->footPuffEmitter, nullptr);
   EXPECT_EQ(data->decalData, nullptr);
   EXPECT_EQ(data->dustEmitter, nullptr);
   EXPECT_EQ(data->splash, nullptr);
   for (S32 i = 0; i < PlayerData::SplashEmitterCount; i++)
      EXPECT_EQ(data->splashEmitterList[i], nullptr);
}

TEST_F(PlayerDataTest, AMissingArmShapeFailsThePreloadWithItsText)
{
   // A bare object that is never registered: preload is called directly, and the arm shape in slot
   // 1 is what makes it fail. The slot number appears in the error text.
   PlayerData data;
   data.shapeNameFP[1] = gInternTable->intern("shapes/noArms.dts");
   String error;
   EXPECT_FALSE(data.preload(true, error));
   EXPECT_STREQ(error.chars(), "PlayerData: Couldn't load mounted image 1 shape \"shapes/noArms.dts\"");

   PlayerData arms;
   arms.shapeNameFP[2] = gInternTable->intern("shapes/biped.dts");
   EXPECT_TRUE(arms.preload(true, error));
   EXPECT_TRUE(arms.armShapeLoaded[2]);
   // Slots without a name are skipped and stay unloaded, which is no error.
   EXPECT_FALSE(arms.armShapeLoaded[0]);
}

TEST_F(PlayerDataTest, TheDatablockStreamRoundTripsWithArmChecksumsOnlyWhenAsked)
{
   PlayerData* data = playerData("BipedData");
   data->maxForwardSpeed = 12.5f;
   data->jumpDelay = 17;
   data->transitionToLand = true;
   data->boxSize.set(1.5f, 1.25f, 2.5f);
   data->groundImpactShakeAmp.set(1, 2, 3);
   data->imageAnimPrefix = gInternTable->intern("pistol");
   // An arm shape in slot 3 gives the checksum of that slot something to belong to.
   data->shapeNameFP[3] = gInternTable->intern("shapes/biped.dts");
   data->footPuffEmitterId = 40;
   const struct
   {
      bool crc;
   } rows[] = {{false}, {true}};
   S32 bits[2] = {};
   for (U32 r = 0; r < 2; r++)
   {
      // The flag is set on the sending side alone; the copy has to find out from the stream
      // whether checksums follow.
      data->computeCRC = rows[r].crc;
      // Set by hand, so the value that arrives can be recognised without computing a real
      // checksum.
      data->armShapeCrc[3] = 0xABCD1234u;
      std::vector<U8> buffer(8192);
      BitStream out(buffer.data(), S32(buffer.size()));
      data->packData(&out);
      // A second stream over the same bytes starts reading at bit 0.
      BitStream in(buffer.data(), S32(buffer.size()));
      PlayerData copy;
      copy.unpackData(&in);
      // Reader and writer must agree to the bit; a field read at the wrong width would shift
      // everything packed after it.
      EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
      bits[r] = out.getBitPosition();
      EXPECT_EQ(copy.maxForwardSpeed, 12.5f);
      EXPECT_EQ(copy.jumpDelay, 17);
      EXPECT_TRUE(copy.transitionToLand);
      EXPECT_EQ(copy.boxSize, Point3F(1.5f, 1.25f, 2.5f));
      EXPECT_EQ(copy.groundImpactShakeAmp, Point3F(1, 2, 3));
      EXPECT_STREQ(copy.imageAnimPrefix, "pistol");
      EXPECT_STREQ(copy.shapeNameFP[3], "shapes/biped.dts");
      EXPECT_EQ(copy.footPuffEmitterId, 40);
      EXPECT_EQ(copy.armShapeCrc[3], rows[r].crc ? 0xABCD1234u : 0u);
      // Not sent: the pickup radius and everything derived at preload.
      EXPECT_EQ(copy.pickupRadius, 0.0f);
      EXPECT_EQ(copy.actionCount, 0u);
   }
   // The shape's own checksum and the four arm checksums.
   EXPECT_EQ(bits[1] - bits[0], 5 * 32);
   // The flag was left on by the last row and is switched off again on the datablock.
   data->computeCRC = false;
}

TEST_F(PlayerDataTest, ADatablockFloatThatIsNoNumberIsAnInvalidPacketAndAMassBelowZeroIsMended)
{
   PlayerData* data = playerData("BipedData");
   // Both spoilt fields get usable values back as soon as the stream is written, so the bad ones
   // exist only in the buffer.
   const F32 saved = data->runForce;
   data->runForce = std::numeric_limits<F32>::quiet_NaN();
   data->mass = -3.0f;
   std::vector<U8> buffer(8192);
   BitStream out(buffer.data(), S32(buffer.size()));
   data->packData(&out);
   data->runForce = saved;
   data->mass = 9.0f;
   BitStream in(buffer.data(), S32(buffer.size()));
   PlayerData copy;
   NetConnection::recordPacketError("%s", "");
   copy.unpackData(&in);
   // The two bad values are treated differently: the NaN raises a packet error, while the negative
   // mass is raised to 0.01 on arrival.
   EXPECT_TRUE(NetConnection::hasPacketError());
   // The copy ends up with a usable force and not the NaN.
   EXPECT_EQ(copy.runForce, 360.0f);
   EXPECT_EQ(copy.mass, 0.01f);
   // The rest of the datablock is still read after the bad float, so the stream position stays in
   // step.
   EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   NetConnection::recordPacketError("%s", "");
}
} // namespace

namespace
{
TEST_F(PlayerDataTest, AClientLoadsArmShapesOnlyFromWhatAServerMayName)
{
   // A client preload: the arm shape must be a servable file of the game volume.
   PlayerData outside;
   // An absolute path that does not lie in the game volume. The client refuses it with the same
   // text as a shape that cannot be loaded.
   outside.shapeNameFP[0] = gInternTable->intern("/etc/hostname");
   String error;
   EXPECT_FALSE(outside.preload(false, error));
   EXPECT_STREQ(error.chars(), "PlayerData: Couldn't load mounted image 0 shape \"/etc/hostname\"");

   PlayerData inside;
   inside.shapeNameFP[0] = gInternTable->intern("shapes/biped.dts");
   // The same client preload with a file of the game volume, to show that it is the location and
   // not the client side that made the first one fail.
   EXPECT_TRUE(inside.preload(false, error)) << error.chars();
   EXPECT_TRUE(inside.armShapeLoaded[0]);
}

TEST_F(PlayerDataTest, ASecondDatablockSwitchOnAClientReplacesTheArmShapes)
{
   // Both datablocks inherit from BipedData and differ in their arm slots: the first fills slot 1,
   // the second slots 1 and 2.
   eval("datablock PlayerData(ArmsData : BipedData) { shapeNameFP[1] = \"shapes/biped.dts\"; };"
        "datablock PlayerData(OtherArmsData : BipedData) { shapeNameFP[1] = \"shapes/biped.dts\";"
        " shapeNameFP[2] = \"shapes/biped.dts\"; };");
   Player* player = new Player();
   // The player becomes a ghost before it gets its datablock and is registered, so it is a client
   // object when the arm shapes are set up.
   player->becomeGhost(0);
   player->assignDataBlock(playerData("ArmsData"));
   ASSERT_TRUE(player->registerWithSim());
   Sim::rootGroup()->addObject(player);
   ASSERT_NE(player->armShapeInst[1], nullptr);
   EXPECT_EQ(player->armShapeInst[2], nullptr);
   EXPECT_NE(player->armStateThread[1], nullptr);
   // The old instances go first (the sanitizer run would see them leak otherwise).
   ASSERT_TRUE(player->assignDataBlock(playerData("OtherArmsData")));
   EXPECT_NE(player->armShapeInst[1], nullptr);
   EXPECT_NE(player->armShapeInst[2], nullptr);
   // BipedData names no arm shape, so this switch has to remove instances without putting new ones
   // in their place.
   ASSERT_TRUE(player->assignDataBlock(playerData("BipedData")));
   EXPECT_EQ(player->armShapeInst[1], nullptr);
   player->deleteObject();
}
} // namespace

// Mounted-image datablocks: the state table built from the script arrays, preload of the shapes and
// their indices, the datablock stream field by field, and a hostile server's values on a client.

#include "gameObjects/shapeImageData.h"
#include "core/stream/bitStream.h"
#include "core/util/frameScratch.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/projectile.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;
typedef ShapeBaseImageData::StateData State;

class ShapeImageDataTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      mCapture.clear();
      execFixture("image.cs");
      execLines = takeLines();
   }

   static ShapeBaseImageData* image(const char* name)
   {
      return Sim::lookupObjectOf<ShapeBaseImageData>(name);
   }

   /// A server datablock, preloaded.
   ShapeBaseImageData* preloaded(const char* name)
   {
      ShapeBaseImageData* data = image(name);
      String error;
      EXPECT_TRUE(data->preload(true, error)) << error.chars();
      return data;
   }

   /// What a client unpacks from the datablock's stream.
   static std::unique_ptr<ShapeBaseImageData> copyOf(ShapeBaseImageData* data, S32* bits = nullptr)
   {
      std::vector<U8> buffer(16384);
      BitStream out(buffer.data(), S32(buffer.size()));
      data->packData(&out);
      BitStream in(buffer.data(), S32(buffer.size()));
      auto copy = std::make_unique<ShapeBaseImageData>();
      copy->unpackData(&in);
      EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
      if (bits)
         *bits = out.getBitPosition();
      return copy;
   }

   std::vector<std::string> execLines;
};

TEST_F(ShapeImageDataTest, TransitionsResolveByNameWithoutCase)
{
   const ShapeBaseImageData* gun = image("Gun");
   const State* states = gun->imageStates;
   EXPECT_EQ(states[0].nextOnLoaded[1], 1); // "activate" finds "Activate"
   EXPECT_EQ(states[0].nextOnLoaded[0], -1);
   EXPECT_EQ(states[0].nextOnAmmo[0], 5);
   EXPECT_EQ(states[1].nextOnTimeout, 2);
   // Two states named "Ready" (ignoring case): the lower index wins.
   EXPECT_EQ(states[2].nextOnTrigger[1], 3);
   EXPECT_EQ(states[2].nextOnMotion[1], 2);
   EXPECT_EQ(states[2].nextOnGeneric[2][1], 4);
   EXPECT_EQ(states[2].nextOnGeneric[2][0], -1);
   EXPECT_EQ(states[30].nextOnTimeout, 30);
   // An unknown name leads to state 0, with an error.
   EXPECT_EQ(states[5].nextOnAltTrigger[1], 0);
   EXPECT_NE(std::find(execLines.begin(), execLines.end(),
                       "ShapeBaseImageData:: Could not resolve state \"NoSuchGunState\" for image \"Gun\""),
             execLines.end());
   EXPECT_EQ(gun->firstFireState, 3);
   EXPECT_EQ(gun->firstAltFireState, 5);
   EXPECT_EQ(gun->firstReloadState, 4);
   // The rest of the table copies the arrays, with the array defaults.
   EXPECT_FALSE(states[2].waitForTimeout);
   EXPECT_TRUE(states[1].waitForTimeout);
   EXPECT_EQ(states[3].recoil, State::LightRecoil);
   EXPECT_EQ(states[3].spin, State::SpinUp);
   EXPECT_EQ(states[1].loaded, State::Loaded);
   EXPECT_FALSE(states[4].allowImageChange);
   EXPECT_TRUE(states[3].direction);
   EXPECT_EQ(states[1].sequenceTransitionTime, 0.25f);
   EXPECT_EQ(states[3].energyDrain, 1.5f);
   EXPECT_STREQ(states[3].script, "onFire");
   EXPECT_EQ(states[3].emitter, Sim::lookupObject("GunSmoke"));
}

TEST_F(ShapeImageDataTest, PreloadFindsTheShapesNodesAndSequences)
{
   ShapeBaseImageData* gun = preloaded("Gun");
   const TSShape* shape = gun->imageShapes[0].getPointer();
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(gun->shapeLoaded[0]);
   EXPECT_EQ(gun->spinSequenceIndex[0], shape->findSequence("spin"));
   EXPECT_EQ(gun->ambientSequenceIndex[0], -1);
   EXPECT_EQ(gun->imageStates[1].sequenceIndex[0], shape->findSequence("open"));
   EXPECT_EQ(gun->imageStates[4].sequenceIndex[0], -1);
   EXPECT_TRUE(gun->hasStateSequences[0]);
   // No "spin_vis": no flash sequence.
   EXPECT_FALSE(gun->imageStates[3].hasFlashSequence[0]);
   // The emitter follows its node; states without one follow the muzzle point (none here).
   EXPECT_EQ(gun->imageStates[3].emitterNodeIndex[0], shape->findNode("eye"));
   EXPECT_EQ(gun->imageStates[2].emitterNodeIndex[0], -1);
   // "eye" also stands in for the eye node; the shape has no mount point node.
   EXPECT_EQ(gun->imageEyeNodeIndex[0], shape->findNode("eye"));
   EXPECT_EQ(gun->imageMountTransform[0].getPosition(), Point3F(0.1f, 0.2f, 0.3f));

   // The first-person shape loads only with an eye offset (however small) or the eye node.
   EXPECT_FALSE(gun->hasFirstPersonShape);
   EXPECT_FALSE(gun->shapeLoaded[1]);
   ShapeBaseImageData* thirdPerson = preloaded("ThirdPersonGun");
   EXPECT_FALSE(thirdPerson->shapeLoaded[1]);
   ShapeBaseImageData* nudged = preloaded("NudgedGun");
   EXPECT_TRUE(nudged->eyeOffsetSet);
   EXPECT_TRUE(nudged->hasFirstPersonShape);
   EXPECT_TRUE(nudged->shapeLoaded[1]);
}

TEST_F(ShapeImageDataTest, TheMountOffsetIsTakenRelativeToTheShapesMountPointNode)
{
   // "mountPoint" hangs from "mount0" (turned a quarter about z), which hangs from a raised root.
   std::unique_ptr<TSShape> shape = TSShapeTest::makeShapeBox();
   const S32 root = shape->findNode("root");
   const S32 parent = shape->findNode("mount0");
   const S32 mount = shape->findNode("mount2");
   shape->nodes[U32(mount)].nameIndex = TSShapeTest::addShapeName(*shape, "mountPoint");
   shape->nodes[U32(mount)].parentIndex = parent;
   shape->rootPoseTranslations[U32(root)] = Point3F(0, 0, 1);
   shape->rootPoseRotations[U32(parent)] = TSShapeTest::packedAbout(1.5707964f, Point3F(0, 0, 1));
   writeShapeFile("shapes/mounted.dts", *shape);
   eval("datablock ShapeBaseImageData(MountedGun) { shapeFile = \"shapes/mounted.dts\"; "
        "offset = \"0.1 0.2 0.3\"; };");
   ShapeBaseImageData* gun = image("MountedGun");
   ASSERT_NE(gun, nullptr);

   // The node's chain: its turn, and its own, its parent's and the root's rise and shift.
   MatrixF chain;
   shape->rootPoseRotations[U32(parent)].toFloatQuat().toMatrix(&chain);
   chain.setPosition(Point3F(0.5f, 0, 1.5f));
   MatrixF back;
   back.mul(gun->imageMountTransform[0], chain);
   const MatrixF& offset = gun->mountOffset;
   for (S32 i = 0; i < 16; i++)
      EXPECT_NEAR(back.m[i], offset.m[i], 1e-5f) << i;
}

TEST_F(ShapeImageDataTest, PreloadFailsWithoutAShape)
{
   const struct
   {
      const char* name;
      const char* script;
      const char* error;
   } rows[] = {
       {"NoShape", "datablock ShapeBaseImageData(NoShape) { stateName[0] = \"A\"; };",
        "Bad Datablock from server"},
       {"Lost", "datablock ShapeBaseImageData(Lost) { shapeFile = \"shapes/none.dts\"; };",
        "Unable to load shape: shapes/none.dts"},
   };
   for (const auto& row : rows)
   {
      // The server's preload runs when the datablock is declared; its failure refuses it.
      takeLines();
      eval(row.script);
      EXPECT_EQ(image(row.name), nullptr);
      const std::string expected =
          VL2Test::lowerCase(std::string("preload failed for ") + row.name + ": " + row.error + ".");
      const std::vector<std::string> lines = VL2Test::lowerCase(takeLines());
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                              [&](const std::string& line)
                              {
                                 return line.size() >= expected.size() &&
                                        line.compare(line.size() - expected.size(), expected.size(),
                                                     expected) == 0;
                              }))
          << expected;
   }
}

TEST_F(ShapeImageDataTest, ShapeChecksumsAreComparedWithTheServers)
{
   // Room for the 4 MiB blocks the file checksum reads through, as at start-up.
   if (FrameScratch::getCapacity() < (8u << 20))
      FrameScratch::init(8u << 20);
   ShapeBaseImageData* nudged = image("NudgedGun");
   nudged->computeCRC = true;
   mCapture.clear();
   ShapeBaseImageData* server = preloaded("NudgedGun");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "Validation required for shape: shapes/box.dts"));
   EXPECT_NE(server->imageShapeCrc[0], 0xFFFFFFFFu);
   EXPECT_EQ(server->imageShapeCrc[1], server->imageShapeCrc[0]);

   String error;
   auto same = copyOf(server);
   EXPECT_EQ(same->imageShapeCrc[1], server->imageShapeCrc[1]);
   EXPECT_TRUE(same->preload(false, error)) << error.chars();

   // Either shape differing from the server's refuses the datablock.
   for (S32 shape = 0; shape < 2; shape++)
   {
      auto other = copyOf(server);
      other->imageShapeCrc[shape] ^= 1;
      error = "";
      EXPECT_FALSE(other->preload(false, error)) << shape;
      EXPECT_STREQ(error.chars(), "Shape \"shapes/box.dts\" does not match version on server.");
   }
}

TEST_F(ShapeImageDataTest, EveryStateValueAndIndexRoundTrips)
{
   ShapeBaseImageData* gun = preloaded("Gun");
   S32 bits = 0;
   auto copy = copyOf(gun, &bits);
   EXPECT_TRUE(copy->stateTableFromStream);
   EXPECT_STREQ(copy->shapeFile[0], "shapes/box.dts");
   EXPECT_EQ(copy->mountPoint, 1);
   EXPECT_EQ(copy->mountOffset.getPosition(), Point3F(0.1f, 0.2f, 0.3f));
   EXPECT_TRUE(ShapeBaseImageData::matrixIsExactIdentity(copy->eyeOffset));
   EXPECT_EQ(copy->projectileId, S32(gun->projectile->getId()));
   EXPECT_EQ(copy->casingId, S32(gun->casing->getId()));
   EXPECT_EQ(copy->lightType, ShapeBaseImageData::PulsingLight);
   EXPECT_EQ(copy->lightDuration, 300);
   EXPECT_EQ(copy->lightRadius, 4.0f);
   EXPECT_NEAR(copy->lightColor.green, 0.25f, 1.0f / 127);
   EXPECT_EQ(copy->camShakeAmp, Point3F(4, 5, 6));
   EXPECT_EQ(copy->shellExitDir, gun->shellExitDir);
   EXPECT_TRUE(copy->usesEnergy);
   EXPECT_EQ(copy->maxConcurrentSounds, 3);
   EXPECT_TRUE(copy->useRemainderDT);

   for (S32 i = 0; i < ShapeBaseImageData::MaxStates; i++)
   {
      SCOPED_TRACE(i);
      // An unnamed state costs one bit and keeps the client's default entry.
      if (!gun->imageStates[i].name || !gun->imageStates[i].name[0])
      {
         EXPECT_EQ(copy->imageStates[i].nextOnTimeout, -1);
         EXPECT_TRUE(copy->imageStates[i].waitForTimeout);
         EXPECT_FALSE(copy->imageStates[i].direction);
         continue;
      }
      const State& a = gun->imageStates[i];
      const State& b = copy->imageStates[i];
      EXPECT_STREQ(b.name ? b.name : "", a.name ? a.name : "");
      for (S32 k = 0; k < 2; k++)
      {
         EXPECT_EQ(b.nextOnLoaded[k], a.nextOnLoaded[k]);
         EXPECT_EQ(b.nextOnAmmo[k], a.nextOnAmmo[k]);
         EXPECT_EQ(b.nextOnTarget[k], a.nextOnTarget[k]);
         EXPECT_EQ(b.nextOnTrigger[k], a.nextOnTrigger[k]);
         EXPECT_EQ(b.nextOnAltTrigger[k], a.nextOnAltTrigger[k]);
         EXPECT_EQ(b.nextOnWet[k], a.nextOnWet[k]);
         EXPECT_EQ(b.nextOnMotion[k], a.nextOnMotion[k]);
         for (S32 g = 0; g < ShapeBaseImageData::MaxGenericTriggers; g++)
            EXPECT_EQ(b.nextOnGeneric[g][k], a.nextOnGeneric[g][k]);
         EXPECT_EQ(b.sequenceIndex[k], a.sequenceIndex[k]);
         EXPECT_EQ(b.flashSequenceIndex[k], a.flashSequenceIndex[k]);
         EXPECT_EQ(b.hasFlashSequence[k], a.hasFlashSequence[k]);
         if (a.emitter)
         {
            EXPECT_EQ(b.emitterNodeIndex[k], a.emitterNodeIndex[k]);
         }
      }
      EXPECT_EQ(b.nextOnTimeout, a.nextOnTimeout);
      EXPECT_EQ(b.timeoutValue, a.timeoutValue);
      EXPECT_EQ(b.waitForTimeout, a.waitForTimeout);
      EXPECT_EQ(b.fire, a.fire);
      EXPECT_EQ(b.altFire, a.altFire);
      EXPECT_EQ(b.reload, a.reload);
      EXPECT_EQ(b.ejectShell, a.ejectShell);
      EXPECT_EQ(b.scaleAnimation, a.scaleAnimation);
      EXPECT_EQ(b.scaleAnimationFP, a.scaleAnimationFP);
      EXPECT_EQ(b.direction, a.direction);
      EXPECT_EQ(b.sequenceTransitionIn, a.sequenceTransitionIn);
      EXPECT_EQ(b.sequenceTransitionOut, a.sequenceTransitionOut);
      EXPECT_EQ(b.sequenceNeverTransition, a.sequenceNeverTransition);
      EXPECT_EQ(b.sequenceTransitionTime, a.sequenceTransitionTime);
      EXPECT_STREQ(b.shapeSequence ? b.shapeSequence : "", a.shapeSequence ? a.shapeSequence : "");
      EXPECT_EQ(b.scaleShapeSequence, a.scaleShapeSequence);
      EXPECT_EQ(b.energyDrain, a.energyDrain);
      EXPECT_EQ(b.loaded, a.loaded);
      EXPECT_EQ(b.spin, a.spin);
      EXPECT_EQ(b.recoil, a.recoil);
      EXPECT_EQ(b.ignoreLoadedForReady, a.ignoreLoadedForReady);
      EXPECT_EQ(copy->stateEmitterId[i], a.emitter ? S32(a.emitter->getId()) : 0);
      // Never sent: the client keeps the default.
      EXPECT_TRUE(b.allowImageChange);
      EXPECT_EQ(b.script, nullptr);
   }
   // A client's preload resolves the ids.
   String error;
   ASSERT_TRUE(copy->preload(false, error)) << error.chars();
   EXPECT_EQ(copy->projectile, gun->projectile);
   EXPECT_EQ(copy->casing, gun->casing);
   EXPECT_EQ(copy->imageStates[3].emitter, Sim::lookupObject("GunSmoke"));
   EXPECT_EQ(copy->firstFireState, -1); // onAdd (not run here) records them
}

TEST_F(ShapeImageDataTest, AClientKeepsTheFlashSequencesTheServerFound)
{
   // Clients never receive the sequence names, so their preload finds no flash sequence itself; the
   // flags and indices from the stream must survive it, or no client would make a flash thread.
   ShapeBaseImageData* gun = preloaded("Gun");
   const S32 spin = gun->imageShapes[0]->findSequence("spin");
   ASSERT_NE(spin, -1);
   gun->imageStates[3].flashSequenceIndex[0] = spin;
   gun->imageStates[3].hasFlashSequence[0] = true;
   gun->hasFlashSequences[0] = true;
   auto copy = copyOf(gun);
   EXPECT_TRUE(copy->hasFlashSequences[0]);
   String error;
   ASSERT_TRUE(copy->preload(false, error)) << error.chars();
   EXPECT_TRUE(copy->hasFlashSequences[0]);
   EXPECT_TRUE(copy->imageStates[3].hasFlashSequence[0]);
   EXPECT_EQ(copy->imageStates[3].flashSequenceIndex[0], spin);
   EXPECT_TRUE(copy->hasStateSequences[0]);
}

TEST_F(ShapeImageDataTest, ReferencedDatablocksThatGoAreForgotten)
{
   // Deleted by script, or clobbered by a server's datablock of another class: the server's image
   // and a client's copy forget them, and the image still travels.
   ShapeBaseImageData* gun = preloaded("Gun");
   auto copy = copyOf(gun, nullptr);
   String error;
   ASSERT_TRUE(copy->preload(false, error)) << error.chars();
   eval("GunBullet.delete(); GunSmoke.delete(); GunShell.delete();");
   for (ShapeBaseImageData* image : {gun, copy.get()})
   {
      EXPECT_EQ(image->projectile, nullptr);
      EXPECT_EQ(image->casing, nullptr);
      for (S32 i = 0; i < ShapeBaseImageData::MaxStates; i++)
         EXPECT_EQ(image->imageStates[i].emitter, nullptr) << i;
   }
   S32 bits = 0;
   copyOf(gun, &bits);
   EXPECT_GT(bits, 0);
}

TEST_F(ShapeImageDataTest, WithoutALightTheLightValuesStayHome)
{
   ShapeBaseImageData* gun = preloaded("Gun");
   S32 withLight = 0, withoutLight = 0;
   copyOf(gun, &withLight);
   gun->lightType = ShapeBaseImageData::NoLight;
   gun->lightRadius = 99;
   auto copy = copyOf(gun, &withoutLight);
   EXPECT_EQ(withLight - withoutLight, 32 + 32 + 4 * 7 + 32);
   EXPECT_EQ(copy->lightRadius, 10.0f);
}

TEST_F(ShapeImageDataTest, AHostileServersValuesAreRefusedOrBounded)
{
   ShapeBaseImageData* gun = preloaded("Gun");
   const struct
   {
      const char* what;
      void (*spoil)(ShapeBaseImageData*);
   } invalid[] = {
       {"recoil 7", [](ShapeBaseImageData* d) { d->imageStates[3].recoil = State::RecoilState(7); }},
       {"light type 6", [](ShapeBaseImageData* d) { d->lightType = 6; }},
       {"spin 5", [](ShapeBaseImageData* d) { d->imageStates[3].spin = State::SpinState(5); }},
       {"loaded 3", [](ShapeBaseImageData* d) { d->imageStates[3].loaded = State::LoadedState(3); }},
   };
   for (const auto& row : invalid)
   {
      SCOPED_TRACE(row.what);
      clearPacketError();
      const State savedState = gun->imageStates[3];
      const S32 savedLight = gun->lightType;
      row.spoil(gun);
      auto copy = copyOf(gun);
      EXPECT_TRUE(NetConnection::hasPacketError());
      EXPECT_LT(copy->imageStates[3].recoil, State::NumRecoilStates);
      EXPECT_LT(copy->imageStates[3].spin, State::NumSpinStates);
      EXPECT_LT(copy->lightType, S32(ShapeBaseImageData::NumLightTypes));
      gun->imageStates[3] = savedState;
      gun->lightType = savedLight;
   }
   clearPacketError();

   // Indices beyond the client's own shape become -1 (the emitter then follows the muzzle point),
   // with one error line for the datablock.
   gun->imageStates[1].sequenceIndex[0] = 40;
   gun->imageStates[3].flashSequenceIndex[0] = 12;
   gun->imageStates[3].hasFlashSequence[0] = true;
   gun->imageStates[3].emitterNodeIndex[0] = 999;
   auto copy = copyOf(gun);
   takeLines();
   String error;
   ASSERT_TRUE(copy->preload(false, error)) << error.chars();
   EXPECT_EQ(copy->imageStates[1].sequenceIndex[0], -1);
   EXPECT_EQ(copy->imageStates[3].flashSequenceIndex[0], -1);
   EXPECT_FALSE(copy->imageStates[3].hasFlashSequence[0]);
   EXPECT_EQ(copy->imageStates[3].emitterNodeIndex[0], copy->muzzlePointIndex[0]);
   const std::vector<std::string> lines = takeLines();
   EXPECT_EQ(std::count(lines.begin(), lines.end(),
                        "ShapeBaseImageData::preload - image \"\" names sequences or nodes that shape "
                        "\"shapes/box.dts\" lacks"),
             1);

   // Without a first-person shape on the client, whatever the stream named in it names nothing.
   ShapeBaseImageData* thirdPerson = preloaded("ThirdPersonGun");
   thirdPerson->imageStates[0].sequenceIndex[1] = 3;
   thirdPerson->imageStates[0].flashSequenceIndex[1] = 5;
   thirdPerson->imageStates[0].hasFlashSequence[1] = true;
   thirdPerson->imageStates[0].emitterNodeIndex[1] = 70;
   auto client = copyOf(thirdPerson);
   ASSERT_TRUE(client->preload(false, error)) << error.chars();
   EXPECT_FALSE(client->shapeLoaded[1]);
   EXPECT_EQ(client->imageStates[0].sequenceIndex[1], -1);
   EXPECT_EQ(client->imageStates[0].flashSequenceIndex[1], -1);
   EXPECT_FALSE(client->imageStates[0].hasFlashSequence[1]);
   EXPECT_EQ(client->imageStates[0].emitterNodeIndex[1], -1);
}
} // namespace

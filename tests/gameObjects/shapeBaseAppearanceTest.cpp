// What cloak, fade, skins, hidden meshes and material changes do to a shape and its client ghost:
// the per-frame cloak and fade, skin pieces renaming the ghost's material targets, mesh bits
// reaching the shape instances, and material replacement by target name.

#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "scene/sceneContainer.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

namespace
{
using ShapeBaseTestSupport::ShapeGhostFixture;

// Each test changes the server object `shape`, lets `passes(4)` carry the change to its client
// copy `ghost`, and then reads the ghost. Effects that run over time are stepped by hand with
// `advanceFrame`, so the expected values come from frame lengths and not from a clock. Two pieces
// of global state are put back in `TearDown`: the static cloak speed, and a material manager when
// a test had to create one. The static helpers read mesh flags and target names through
// `shapeInst`, so they need an object that has a shape instance.
class ShapeBaseAppearanceTest : public ShapeGhostFixture
{
protected:
   void SetUp() override
   {
      ShapeGhostFixture::SetUp();
      // A fatal assertion in the base `SetUp` leaves that function alone, so without this check
      // the lines below would go on to use a ghost that may not be there.
      if (HasFatalFailure())
         return;
      savedCloakSpeed = ShapeBase::sCloakSpeed;
      ASSERT_NE(ghost->shapeInst, nullptr);
   }
   void TearDown() override
   {
      // gtest runs `TearDown` even after `SetUp` returned early. In that case nothing was saved,
      // and the member's initial 0.5 is written here.
      ShapeBase::sCloakSpeed = savedCloakSpeed;
      ShapeGhostFixture::TearDown();
      // The manager goes after the base teardown, so whatever that teardown releases still finds
      // it in place.
      if (ownManager)
         MaterialManager::destroyGlobal();
   }

   /// A target is renamed only to a name the material manager maps: "blueMat", "redMat", "greenMat".
   void mapSkinTargets()
   {
      // A manager that already exists is used as it is and survives the test. Call this once per
      // test: a second call would find the manager made by the first, clear the flag, and leave it
      // standing after `TearDown`.
      ownManager = MaterialManager::get() == nullptr;
      if (ownManager)
         MaterialManager::createGlobal();
      // For "blue" the call gets "blueMat" and "blueSkin". "purple" is absent, and the skin test
      // relies on that for its unmapped name.
      for (const char* name : {"blue", "red", "green"})
         MaterialManager::get()->bindTextureToMaterial(String(name) + "Mat", String(name) + "Skin");
   }
   static S32 objectIndex(ShapeBase* object, const char* name)
   {
      return object->shapeInst->getShape()->findObject(name);
   }
   // The index is cast to unsigned, so pass a name the shape has; a negative index would turn into
   // a huge one.
   static bool forceHidden(ShapeBase* object, const char* name)
   {
      return object->shapeInst->meshObject(U32(objectIndex(object, name))).forceHidden;
   }
   // Reads the instance's own material list, which a skin may rename, and not the list of the
   // shape behind it. The name is copied, so a later rename leaves an earlier answer alone.
   static std::string ghostTarget(ShapeBase* object)
   {
      return object->shapeInst->getMaterialList()->getMaterialName(0).chars();
   }

   F32 savedCloakSpeed = 0.5f;
   bool ownManager = false;
};

TEST_F(ShapeBaseAppearanceTest, TheCloakAmountFollowsTheFramesAtTheCloakSpeed)
{
   // The expected amount is frames x frame / speed, held at 1: 2 x 0.25 / 1.0 gives 0.5, while 4 x
   // 0.2 / 0.5 would be 1.6 and stops at 1. A speed of zero or less finishes in a single frame,
   // even one of no length.
   struct Case
   {
      F32 speed;
      F32 frame;
      int frames;
      F32 expected;
   };
   // Frames of 0.1 s: a half-second cloak is at 0.6 after three and done after five.
   const Case cases[] = {{0.5f, 0.1f, 3, 0.6f},  {0.5f, 0.1f, 5, 1.0f}, {0.5f, 0.2f, 4, 1.0f},
                         {1.0f, 0.25f, 2, 0.5f}, {0.0f, 0.0f, 1, 1.0f}, {-1.0f, 0.01f, 1, 1.0f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.frames << " frames of " << c.frame);
      ShapeBase::sCloakSpeed = c.speed;
      shape->setCloaked(true);
      passes(4);
      ASSERT_TRUE(ghost->cloakOn);
      // Set by hand once the cloak flag has arrived, so the frames count from a known amount
      // whatever happened during the passes.
      ghost->cloakAmount = 0.0f;
      for (int i = 0; i < c.frames; i++)
         ghost->advanceFrame(c.frame);
      EXPECT_NEAR(ghost->cloakAmount, c.expected, 1e-5f);
      // Uncloaking runs the same way back.
      shape->setCloaked(false);
      passes(4);
      ghost->cloakAmount = 1.0f;
      for (int i = 0; i < c.frames; i++)
         ghost->advanceFrame(c.frame);
      // From 1 the amount falls by the same steps: where cloaking reached 0.6, uncloaking stands
      // at 0.4, and it stops at 0.
      EXPECT_NEAR(ghost->cloakAmount, 1.0f - c.expected, 1e-5f);
   }
}

TEST_F(ShapeBaseAppearanceTest, AFadeWithoutLengthEndsAtOnceOnTheClient)
{
   struct Case
   {
      F32 seconds;
      F32 frame;
      bool out;
      F32 alpha;
   };
   const Case cases[] = {{0.0f, 0.0f, true, 0.0f}, {0.0f, 0.016f, false, 1.0f}, {-2.0f, 0.0f, true, 0.0f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "fade of " << c.seconds << " s, frame " << c.frame);
      shape->startFade(c.seconds, 0.0f, c.out);
      passes(4);
      ASSERT_TRUE(ghost->fadeActive);
      // The -2 seconds of the last case arrive as zero, so a negative length behaves like none.
      EXPECT_EQ(ghost->fadeDuration, 0.0f);
      // The fade is still active until a frame runs, but a frame of length zero is enough to end
      // it at its final alpha.
      ghost->advanceFrame(c.frame);
      EXPECT_FALSE(ghost->fadeActive);
      EXPECT_EQ(ghost->fadeAlpha, c.alpha);
      EXPECT_EQ(ghost->drawOpacity(), c.alpha);
      // The server's tick ends it too.
      shape->tick(nullptr);
      EXPECT_FALSE(shape->fadeActive);
   }
}

TEST_F(ShapeBaseAppearanceTest, SkinPiecesRenameTheGhostsTargetsFromTheLastAppliedName)
{
   ASSERT_EQ(ghostTarget(ghost), "boxMat");
   mapSkinTargets();
   struct Case
   {
      const char* skin;
      const char* target;
      const char* applied;
   };
   // A piece without "=" renames from the name the previous piece applied; a name nothing maps
   // renames no target but still becomes the applied name.
   const Case cases[] = {
       {"box=blue", "blueMat", "blue"},
       {"blue=red;green", "greenMat", "green"},
       {"green=purple", "greenMat", "purple"},
       {"nothing=here", "greenMat", "here"},
   };
   // The cases build on one another and cannot be reordered. In the second, "blue=red" turns
   // blueMat into redMat, then "green" starts from the applied "red" and turns redMat into
   // greenMat. In the third, purpleMat is not mapped, so the target stays greenMat although
   // "purple" becomes the applied name.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.skin);
      shape->setSkinName(c.skin);
      passes(4);
      EXPECT_STREQ(ghost->skinNameTag.text(), c.skin);
      EXPECT_EQ(ghostTarget(ghost), c.target);
      EXPECT_EQ(ghost->appliedSkinBase, c.applied);
   }
   // The server's own instance never changes, and clients cannot set a skin.
   EXPECT_STREQ(shape->shapeInst->getShape()->materialList->getMaterialName(0).chars(), "boxMat");
   ghost->setSkinName("other");
   EXPECT_STREQ(ghost->skinNameTag.text(), "nothing=here");
}

TEST_F(ShapeBaseAppearanceTest, HiddenMeshesReachTheInstancesOnBothSides)
{
   shape->setMeshHidden("Lid", true);
   // The server's instance changes within the call itself; the ghost's needs the passes below.
   EXPECT_TRUE(forceHidden(shape, "Lid"));
   EXPECT_FALSE(forceHidden(shape, "Box"));
   passes(4);
   EXPECT_TRUE(ghost->hiddenMeshes.test(U32(objectIndex(ghost, "Lid"))));
   EXPECT_TRUE(forceHidden(ghost, "Lid"));
   EXPECT_FALSE(forceHidden(ghost, "Box"));

   shape->setAllMeshesHidden(true);
   passes(4);
   EXPECT_TRUE(forceHidden(ghost, "Box"));
   shape->setAllMeshesHidden(false);
   passes(4);
   // Lid was first hidden by its own name, yet showing all meshes shows it too: the single request
   // is not remembered apart.
   EXPECT_FALSE(forceHidden(ghost, "Lid"));
   EXPECT_FALSE(forceHidden(ghost, "Box"));
}

TEST_F(ShapeBaseAppearanceTest, MeshBitsAreAppliedOnlyAsFarAsBothTheBitsAndTheObjectsGo)
{
   const U32 objects = ghost->shapeInst->getShape()->objects.size();
   struct Case
   {
      U32 bits;
      bool hidden;
   };
   // More bits than objects hides every object and must not reach past the last one; one bit hides
   // object 0 alone; no bits hide nothing.
   const Case cases[] = {{objects + 100, true}, {1, true}, {0, false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.bits << " bits for " << objects << " objects");
      // Flags from the round before are cleared first. Otherwise the round with one bit could
      // still find the other objects hidden by the round that covered them all.
      for (U32 i = 0; i < objects; i++)
         ghost->shapeInst->setMeshForceHidden(S32(i), false);
      ghost->hiddenMeshes.resizeBits(c.bits, false);
      ghost->hiddenMeshes.setAll();
      ghost->pushMeshVisibility();
      for (U32 i = 0; i < objects; i++)
         EXPECT_EQ(ghost->shapeInst->meshObject(i).forceHidden, c.hidden && i < c.bits) << "object " << i;
   }
}

TEST_F(ShapeBaseAppearanceTest, AMeshNameTheShapeLacksChangesNothing)
{
   // Cleared first, so that a mask bit found at the end can come only from the two calls below.
   shape->clearDirtyBits(ShapeBase::MeshHiddenMask);
   shape->setMeshHidden("NoSuchMesh", true);
   // A null name is accepted and ignored like an unknown one.
   shape->setMeshHidden(nullptr, true);
   for (U32 i = 0; i < shape->hiddenMeshes.bitCount(); i++)
      EXPECT_FALSE(shape->hiddenMeshes.test(i));
   EXPECT_EQ(shape->dirtyMask() & ShapeBase::MeshHiddenMask, 0u);
}

TEST_F(ShapeBaseAppearanceTest, ChangeMaterialReplacesOneTargetOnTheServerAndItsGhost)
{
   Material* oldMaterial = new Material();
   ASSERT_TRUE(oldMaterial->registerWithSimNamed("BoxOldMaterial"));
   Sim::rootGroup()->addObject(oldMaterial);
   Material* newMaterial = new Material();
   ASSERT_TRUE(newMaterial->registerWithSimNamed("BoxNewMaterial"));
   Sim::rootGroup()->addObject(newMaterial);
   mCapture.clear();

   struct Refused
   {
      const char* mapTo;
      Material* material;
      const char* line;
   };
   // "BoxMat" differs from the real target "boxMat" in case alone and is still refused, so the
   // spelling has to match exactly.
   const Refused refused[] = {
       {"boxMat", nullptr, "ShapeBase::changeMaterial failed: New material does not exist!"},
       {"BoxMat", newMaterial, "ShapeBase::changeMaterial failed: Invalid mapTo name 'BoxMat'"},
       {"", newMaterial, "ShapeBase::changeMaterial failed: Invalid mapTo name ''"},
   };
   for (const Refused& r : refused)
   {
      EXPECT_FALSE(shape->changeMaterial(r.mapTo, oldMaterial, r.material));
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, r.line)) << r.line;
   }
   // The refusals come before any change: the old material has not lost its mapping.
   EXPECT_NE(oldMaterial->mMapTo, "unmapped_mat");

   ASSERT_TRUE(shape->changeMaterial("boxMat", oldMaterial, newMaterial));
   EXPECT_EQ(oldMaterial->mMapTo, "unmapped_mat");
   EXPECT_EQ(newMaterial->mMapTo, "boxMat");
   // No passes run between the call and these checks, so the ghost's material is replaced by the
   // call itself. The server's is read from the shape's list, the ghost's from its instance's
   // list.
   MatInstance* serverInstance = shape->shapeInst->getShape()->materialList->getMaterialInst(0);
   ASSERT_NE(serverInstance, nullptr);
   EXPECT_EQ(serverInstance->getMaterial(), newMaterial);
   MatInstance* ghostInstance = ghost->shapeInst->getMaterialList()->getMaterialInst(0);
   ASSERT_NE(ghostInstance, nullptr);
   EXPECT_EQ(ghostInstance->getMaterial(), newMaterial);
}

TEST_F(ShapeBaseAppearanceTest, TargetsAreReadFromTheGhostAndAShapeWithoutInstanceHasNone)
{
   EXPECT_EQ(shape->targetCount(), 1);
   EXPECT_STREQ(shape->targetName(0), "boxMat");
   mapSkinTargets();
   shape->setSkinName("box=blue");
   passes(4);
   // The ghost's own list answers for the server object.
   EXPECT_STREQ(shape->targetName(0), "blueMat");
   // With one target, 0 is the sole valid index; one below and one above both give an empty name,
   // not an error.
   EXPECT_STREQ(shape->targetName(-1), "");
   EXPECT_STREQ(shape->targetName(1), "");

   ShapeBase* bare = makeShape("EmptyData");
   ASSERT_EQ(bare->shapeInst, nullptr);
   // -1 tells "no shape instance" apart from a shape with zero targets.
   EXPECT_EQ(bare->targetCount(), -1);
   EXPECT_STREQ(bare->targetName(0), "");
   Material* material = new Material();
   ASSERT_TRUE(material->registerWithSim());
   Sim::rootGroup()->addObject(material);
   mCapture.clear();
   // The null old material is not what gets refused: the message below names the target, which a
   // shape without an instance cannot have.
   EXPECT_FALSE(bare->changeMaterial("boxMat", nullptr, material));
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "ShapeBase::changeMaterial failed: Invalid mapTo name 'boxMat'"));
   bare->deleteObject();
}

TEST_F(ShapeBaseAppearanceTest, TheMeshDumpPrintsOneLinePerObject)
{
   shape->setMeshHidden("Lid", true);
   mCapture.clear();
   shape->dumpMeshVisibility();
   const S32 lid = objectIndex(shape, "Lid");
   const S32 box = objectIndex(shape, "Box");
   // The object names print as the process first spelt them: lines compare in lower case.
   auto printed = [this](const std::string& text)
   {
      for (const auto& line : mCapture.all())
         if (line.level == ConsoleLogLevelNormal && VL2Test::lowerCase(line.text) == VL2Test::lowerCase(text))
            return true;
      return false;
   };
   // Force-hiding leaves the visibility value at 1; the two are printed, and kept, separately.
   EXPECT_TRUE(printed(std::to_string(lid) + " - Lid - forceHidden = true, visibility = 1.000000"));
   EXPECT_TRUE(printed(std::to_string(box) + " - Box - forceHidden = false, visibility = 1.000000"));
   // This counts captured lines of every level, so any other message during the dump would fail
   // it. That is why the capture is cleared just before.
   EXPECT_EQ(mCapture.all().size(), shape->shapeInst->meshObjectCount());
}
} // namespace

// The invincible glow on the client: it rises by the pulse rate each frame, turns down past
// 0.3 x the fade scale + 0.05 and up again at 0.05, each upturn scaling the next peak by the time
// left over the duration, and goes out once the time is spent. The server only sends the values.
TEST_F(ShapeBaseAppearanceTest, TheInvincibleGlowPulsesAndFadesOnTheClient)
{
   shape->startInvincibleEffect(4.0f, 0.125f);
   EXPECT_FALSE(shape->invincibleActive);
   EXPECT_EQ(shape->invincibleDuration, 4.0f);
   passes(4);
   ASSERT_TRUE(ghost->invincibleActive);
   // The passes use up none of the time; it runs down in `advanceFrame`.
   EXPECT_EQ(ghost->invincibleTimeLeft, 4.0f);
   EXPECT_EQ(ghost->invincibleFadeScale, 1.0f);

   // Frames of a quarter second; the peaks fall from 0.375 to 0.25 (fade scale 0.625 and 0.375)
   // and to 0.125 (0.125).
   const F32 glows[] = {0.125f, 0.25f, 0.375f, 0.25f, 0.125f, 0.0f, 0.125f, 0.25f,
                        0.125f, 0.0f,  0.125f, 0.25f, 0.125f, 0.0f, 0.125f, 0.0f};
   // The first turn is past 0.3 x 1 + 0.05 = 0.35, so at 0.375. The glow is back at 0 after six
   // frames with 2.5 s left, which makes the scale 2.5 / 4 = 0.625 and the next turning point
   // 0.2375, passed at 0.25.
   for (U32 frame = 0; frame < sizeof(glows) / sizeof(glows[0]); frame++)
   {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      ghost->advanceFrame(0.25f);
      EXPECT_FLOAT_EQ(ghost->invincibleGlowLevel(), glows[frame]);
      EXPECT_TRUE(ghost->invincibleActive);
   }
   EXPECT_FLOAT_EQ(ghost->invincibleFadeScale, 0.125f);
   // Sixteen frames of 0.25 s spend exactly the 4 s, and the effect is still active after the
   // sixteenth; it takes one more frame to end it.
   ghost->advanceFrame(0.25f);
   EXPECT_FALSE(ghost->invincibleActive);
   EXPECT_EQ(ghost->invincibleGlowLevel(), 0.0f);
}

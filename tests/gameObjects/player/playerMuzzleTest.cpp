// A player's weapon: the muzzle pulled back to a wall standing between the image's mount and its
// retraction point (not for a disabled player, and not turned by the free-look yaw), and the
// muzzle vector corrected toward what the controlling camera looks at, except for AI connections
// and images that ask for no correction.

#include "gameObjects/gameConnection.h"
#include "gameObjects/player/playerTestSupport.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using PlayerTestSupport::makeGun;
using PlayerTestSupport::PlayerFixture;

class PlayerMuzzleTest : public PlayerFixture
{
protected:
   void SetUp() override
   {
      PlayerFixture::SetUp();
      writeShapeFile("shapes/gun.dts", *makeGun(true));
      writeShapeFile("shapes/stubby.dts", *makeGun(false));
      eval("datablock ShapeBaseImageData(RifleImage) { shapeFile = \"shapes/gun.dts\"; };"
           "datablock ShapeBaseImageData(StubbyImage) { shapeFile = \"shapes/stubby.dts\"; };"
           "datablock ShapeBaseImageData(UncorrectedImage : RifleImage) { correctMuzzleVector = false; };"
           "datablock ShapeBaseImageData(SightedImage : RifleImage) { eyeOffset = \"0.3 0.5 -0.4\"; };");
   }
   static ShapeBaseImageData* imageNamed(const char* name)
   {
      return Sim::lookupObjectOf<ShapeBaseImageData>(name);
   }
   Player* armedPlayer(const char* image)
   {
      Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
      EXPECT_TRUE(player->requestImageMount(imageNamed(image), 0, true, 0));
      EXPECT_NE(player->images[0].shapeInstances[0], nullptr);
      return player;
   }
   /// An armed player at (x, 0, 0) facing a wall whose near face is at y = 'wallY' (none at 0).
   Player* armedPlayerBeforeWall(const char* image, F32 x, F32 wallY)
   {
      Player* player = armedPlayer(image);
      player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(x, 0, 0)));
      if (wallY > 0.0f)
         makeBlock(Point3F(x, wallY + 0.05f, 0), Point3F(4, 0.1f, 4));
      return player;
   }
   static Point3F muzzleAt(Player* player)
   {
      MatrixF muzzle;
      player->muzzleTransform(0, &muzzle);
      return muzzle.getPosition();
   }
};

// The biped's "mount0" is at (0.4, 0.3, 1.2): the gun's mount there, its retraction point at
// y = 1.3 and its muzzle at y = 1.5.
TEST_F(PlayerMuzzleTest, AWallBetweenTheMountAndTheRetractionPointHoldsTheMuzzle)
{
   const struct
   {
      const char* what;
      const char* image;
      F32 wallY;
      bool disabled;
      Point3F expected;
   } rows[] = {
       {"no wall", "RifleImage", 0.0f, false, Point3F(0.4f, 1.5f, 1.2f)},
       {"a wall at 1.1", "RifleImage", 1.1f, false, Point3F(0.4f, 1.1f, 1.2f)},
       {"a wall beyond the retraction point", "RifleImage", 1.4f, false, Point3F(0.4f, 1.5f, 1.2f)},
       {"a disabled player", "RifleImage", 1.1f, true, Point3F(0.4f, 1.5f, 1.2f)},
       // Without a retraction point the muzzle stands for it.
       {"no retraction point, wall at 1.45", "StubbyImage", 1.45f, false, Point3F(0.4f, 1.45f, 1.2f)},
   };
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      x += 20.0f;
      Player* player = armedPlayerBeforeWall(row.image, x, row.wallY);
      if (row.disabled)
         player->setDamageState(ShapeBase::Disabled);
      const Point3F expected = row.expected + Point3F(x, 0, 0);
      EXPECT_NEAR((muzzleAt(player) - expected).len(), 0.0f, 1e-3f)
          << row.what << ": " << muzzleAt(player).x << " " << muzzleAt(player).y << " " << muzzleAt(player).z;
      // The render version agrees where the render transform is the transform.
      MatrixF render;
      player->renderMuzzleTransform(0, &render);
      EXPECT_NEAR((render.getPosition() - expected).len(), 0.0f, 1e-3f) << row.what;
      // The wall test leaves the player's own collision as it was.
      EXPECT_EQ(player->getCollisionSuspendCount(), 0u) << row.what;
   }
}

TEST_F(PlayerMuzzleTest, TheFreeLookYawTurnsTheEyeButNotAnEyeMountedMuzzle)
{
   // Servers see every player in first person: the sighted image hangs from the eye.
   Player* player = armedPlayer("SightedImage");
   const Point3F straight = muzzleAt(player);
   MatrixF eye;
   player->eyeTransform(&eye);
   const Point3F eyeAhead = eye.getColumn(1);
   player->headAngles.z = 0.5f;
   EXPECT_NEAR((muzzleAt(player) - straight).len(), 0.0f, 1e-5f);
   player->eyeTransform(&eye);
   EXPECT_GT((eye.getColumn(1) - eyeAhead).len(), 0.1f);
   EXPECT_TRUE(player->eyeUsesFreelook);
   // The head's pitch does move it.
   player->headAngles.set(0.3f, 0, 0);
   EXPECT_GT((muzzleAt(player) - straight).len(), 0.01f);
}

TEST_F(PlayerMuzzleTest, TheMuzzleVectorAimsAtWhatTheCameraSeesForAPersonsConnection)
{
   connectLocalClient();
   // The eye is at (0, 0.2, 2) looking along +y; the muzzle at (0.4, 1.5, 1.2).
   const Point3F muzzle(0.4f, 1.5f, 1.2f);
   const auto toward = [&](const Point3F& target)
   {
      Point3F v = target - muzzle;
      v.normalize();
      return v;
   };
   const struct
   {
      const char* what;
      const char* image;
      F32 wallY;
      bool ai;
      bool freeLook;
      Point3F expected;
   } rows[] = {
       {"a wall at 10", "RifleImage", 10.0f, false, false, toward(Point3F(0, 10, 2))},
       {"nothing in view", "RifleImage", 0.0f, false, false, toward(Point3F(0, 500.2f, 2))},
       {"free look does not move the aim", "RifleImage", 10.0f, false, true, toward(Point3F(0, 10, 2))},
       {"an AI connection", "RifleImage", 10.0f, true, false, Point3F(0, 1, 0)},
       {"an image without correction", "UncorrectedImage", 10.0f, false, false, Point3F(0, 1, 0)},
   };
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      x += 20.0f;
      Player* player = armedPlayerBeforeWall(row.image, x, row.wallY);
      server->setControlObject(player);
      server->setAIControlled(row.ai);
      if (row.freeLook)
         player->headAngles.z = player->interp.fromHead.z = 0.6f;
      const VectorF aim = player->muzzleDirection(0);
      EXPECT_NEAR((aim - row.expected).len(), 0.0f, 2e-3f)
          << row.what << ": " << aim.x << " " << aim.y << " " << aim.z;
      EXPECT_TRUE(player->eyeUsesFreelook) << row.what;
      server->setAIControlled(false);
      server->setControlObject(nullptr);
   }
   // A player no connection controls fires along its muzzle.
   Player* loose = armedPlayer("RifleImage");
   EXPECT_NEAR((loose->muzzleDirection(0) - Point3F(0, 1, 0)).len(), 0.0f, 1e-5f);
}
} // namespace

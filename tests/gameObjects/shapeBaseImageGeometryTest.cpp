// Where a mounted image is: its transforms on the mount point, the render variants, the muzzle of
// an image without muzzle or retraction points, and the aim correction towards what the
// controlling client's eye looks at.

#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/shapeImageData.h"
#include "gameObjects/staticShape.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void expectSameMatrix(const MatrixF& a, const MatrixF& b, const char* what)
{
   for (S32 i = 0; i < 16; i++)
      EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " element " << i;
}

void expectSameVector(const VectorF& a, const VectorF& b)
{
   EXPECT_NEAR(a.x, b.x, 1e-5f);
   EXPECT_NEAR(a.y, b.y, 1e-5f);
   EXPECT_NEAR(a.z, b.z, 1e-5f);
}

class ShapeBaseImageGeometryTest : public ShapeBaseTestSupport::ShapeGhostFixture
{
protected:
   void SetUp() override
   {
      ShapeGhostFixture::SetUp();
      execFixture("image.cs");
      MatrixF at;
      at.setPosition(Point3F(2.0f, 3.0f, 4.0f));
      shape->setTransform(at);
      clearLog();
   }
   void TearDown() override
   {
      ShapeBase::sFullCorrectionDistance = 0.5f;
      ShapeGhostFixture::TearDown();
   }
   static ShapeBaseImageData* image(const char* name)
   {
      return Sim::lookupObjectOf<ShapeBaseImageData>(name);
   }
   /// The mount point of the gun (mount node 1) times its offset.
   MatrixF gunTransform()
   {
      MatrixF mount;
      shape->mountPointTransform(1, MatrixF(), &mount);
      MatrixF offset;
      offset.setPosition(Point3F(0.1f, 0.2f, 0.3f));
      MatrixF result;
      result.mul(mount, offset);
      return result;
   }
   /// A crate whose near face (y from its centre − 0.5) is 'distance' ahead of the shape's eye.
   StaticShape* crateAhead(F32 distance)
   {
      eval("new StaticShape(AimCrate) { dataBlock = CrateData; };");
      StaticShape* crate = Sim::lookupObjectOf<StaticShape>("AimCrate");
      MatrixF eye;
      shape->renderEyeTransform(&eye);
      MatrixF at;
      at.setPosition(eye.getPosition() + Point3F(0.0f, distance + 0.5f, -0.25f));
      crate->setTransform(at);
      inContainer(crate);
      return crate;
   }
};

TEST_F(ShapeBaseImageGeometryTest, AnImageSitsOnItsMountPointAndItsMuzzleFallsBackToIt)
{
   // An empty slot gives the object's transform.
   MatrixF out;
   shape->imageTransform(0, &out);
   expectSameMatrix(out, shape->transformRef(), "empty image");
   shape->renderMuzzleTransform(0, &out);
   expectSameMatrix(out, shape->getRenderTransform(), "empty render muzzle");
   expectSameVector(shape->muzzleDirection(0), shape->transformRef().getColumn(1));

   shape->requestImageMount(image("Gun"), 0, true, 0);
   const MatrixF gun = gunTransform();
   shape->imageTransform(0, &out);
   expectSameMatrix(out, gun, "image");
   // Without "muzzlePoint" or "retractionPoint" nodes both are the image's own transform.
   shape->muzzleTransform(0, &out);
   expectSameMatrix(out, gun, "muzzle");
   shape->retractionTransform(0, &out);
   expectSameMatrix(out, gun, "retraction");
   shape->imageNodeTransformByName(0, "eye", &out);
   MatrixF eyeNode = shape->images[0].shapeInstances[0]->nodeTransforms()[shape->imageNodeIndex(0, "eye")];
   MatrixF expected;
   expected.mul(gun, eyeNode);
   expectSameMatrix(out, expected, "eye node of the image");
   // An unknown node name is the image itself.
   shape->imageNodeTransformByName(0, "nosuchnode", &out);
   expectSameMatrix(out, gun, "unknown node");

   // At rest the render variants agree with the plain ones.
   shape->applyRenderTransform(shape->transformRef());
   for (bool plain : {false, true})
   {
      shape->renderImageTransform(0, plain, &out);
      expectSameMatrix(out, gun, "render image");
   }
   shape->renderRetractionTransform(0, &out);
   expectSameMatrix(out, gun, "render retraction");
   EXPECT_EQ(shape->renderMuzzlePoint(0), shape->muzzlePoint(0));
   expectSameVector(shape->renderMuzzleDirection(0), gun.getColumn(1));
}

TEST_F(ShapeBaseImageGeometryTest, TheControllingClientsAimCorrectsTheMuzzleVector)
{
   shape->requestImageMount(image("Gun"), 0, true, 0);
   const Point3F muzzle = gunTransform().getPosition();
   // Without a controlling client the muzzle's own axis.
   expectSameVector(shape->muzzleDirection(0), gunTransform().getColumn(1));

   server->setControlObject(shape);
   MatrixF eye;
   shape->renderEyeTransform(&eye);
   const Point3F start = eye.getPosition();
   auto towards = [&](const Point3F& target)
   {
      VectorF v = target - muzzle;
      v.normalize();
      return v;
   };
   // Nothing in view: 500 units along the eye's forward axis.
   expectSameVector(shape->muzzleDirection(0), towards(start + Point3F(0.0f, 500.0f, 0.0f)));

   // A crate 6 ahead: its face; nearer than the full correction distance: pushed out to it.
   crateAhead(6.0f);
   expectSameVector(shape->muzzleDirection(0), towards(start + Point3F(0.0f, 6.0f, 0.0f)));
   ShapeBase::sFullCorrectionDistance = 10.0f;
   expectSameVector(shape->muzzleDirection(0), towards(start + Point3F(0.0f, 10.0f, 0.0f)));

   // A muzzle within 0.2 of the aim point keeps its axis (the target is now 10 ahead).
   MatrixF close;
   close.setPosition(start + Point3F(0.0f, 10.1f, 0.0f));
   VectorF untouched(7.0f, 7.0f, 7.0f);
   EXPECT_FALSE(shape->aimAtEyeTarget(close, &untouched));
   EXPECT_EQ(untouched, VectorF(7.0f, 7.0f, 7.0f));

   // In third person "correctMuzzleVectorTP" decides (the client's camera moved all the way out).
   client->setFirstPerson(false);
   MatrixF camera;
   ASSERT_TRUE(client->computeCameraTransform(100.0f, &camera));
   passes(2);
   ASSERT_FALSE(server->isFirstPerson());
   image("Gun")->correctMuzzleVector = false;
   EXPECT_NE(shape->muzzleDirection(0), gunTransform().getColumn(1));
   image("Gun")->correctMuzzleVectorTP = false;
   expectSameVector(shape->muzzleDirection(0), gunTransform().getColumn(1));
   image("Gun")->correctMuzzleVectorTP = true;
   image("Gun")->correctMuzzleVector = true;
   client->setFirstPerson(true);
   ASSERT_TRUE(client->computeCameraTransform(100.0f, &camera));
   passes(2);
   ASSERT_TRUE(server->isFirstPerson());

   // An AI connection and an image that corrects nothing aim along the muzzle.
   server->setAIControlled(true);
   expectSameVector(shape->muzzleDirection(0), gunTransform().getColumn(1));
   server->setAIControlled(false);
   image("Gun")->correctMuzzleVector = false;
   expectSameVector(shape->muzzleDirection(0), gunTransform().getColumn(1));
   image("Gun")->correctMuzzleVector = true;
}

// In third person the view starts behind the shape: what the view ray hits behind the shape is no
// target, so the muzzle aims at the far end of the view, as with nothing hit; in front it is one.
TEST_F(ShapeBaseImageGeometryTest, AHitBehindTheShapeIsNoAimPoint)
{
   shape->requestImageMount(image("Gun"), 0, true, 0);
   server->setControlObject(shape);
   client->setFirstPerson(false);
   MatrixF camera;
   ASSERT_TRUE(client->computeCameraTransform(100.0f, &camera));
   passes(2);
   ASSERT_FALSE(server->isFirstPerson());
   F32 position = 1.0f;
   shape->eyeCameraTransform(&position, &camera);
   const Point3F start = camera.getPosition();
   const VectorF forward = camera.getColumn(1);
   const Point3F at = shape->transformRef().getPosition();
   const Point3F muzzle = gunTransform().getPosition();
   auto towards = [&](const Point3F& target)
   {
      VectorF v = target - muzzle;
      v.normalize();
      return v;
   };
   // A crate whose near face is just behind the shape's position, between the view's start and it.
   eval("new StaticShape(AimCrate) { dataBlock = CrateData; };");
   StaticShape* crate = Sim::lookupObjectOf<StaticShape>("AimCrate");
   MatrixF place;
   place.setPosition(Point3F(start.x, at.y - 0.05f + 0.5f, start.z - 0.25f));
   crate->setTransform(place);
   inContainer(crate);
   expectSameVector(shape->muzzleDirection(0), towards(start + forward * 500.0f));
}

} // namespace

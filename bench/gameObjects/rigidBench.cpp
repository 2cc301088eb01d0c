// Rigid shapes against Bullet's rigid bodies: 200 box rigid shapes (the tests' 0.4 item cube, one
// physics step a tick) dropped from 0.5 units onto a flat static floor and ticked 1000 times,
// against 200 Bullet boxes of the same size dropped onto a flat static box, stepped with the same
// 32 ms step and sleeping turned off. The two models differ (per-step GJK with penalty forces
// against persistent manifolds); the boxes stand 1.5 units apart so that each only meets the
// floor. Prints body-ticks per second of both, their mean final heights (with a hash of the engine's
// final transforms) and the ratio of the rates
// (goal: at least 0.5). With one step a tick a box dropped from 1 unit crosses the 0.1 contact band
// in a single step and falls through the floor, which would time free fall instead.
//
//   rigidBench [bodies] [ticks]      defaults 200 bodies, 1000 ticks

#include "fuzz/shapeFuzzSupport.h"
#include "gameObjects/rigidShape.h"
#include "gameObjects/staticShape.h"
#include "scene/sceneContainer.h"

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
const F32 kSpacing = 1.5f;
const F32 kDropHeight = 0.5f;
/// How far from the floor's top a resting box's bottom may end: the engine's contact band and more.
const F32 kRestBand = 0.2f;

double secondsSince(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

Point3F gridPoint(U32 index, U32 columns, F32 height)
{
   return Point3F(F32(index % columns) * kSpacing, F32(index / columns) * kSpacing, height);
}

/// The engine's bodies: returns the seconds their ticks took, the mean final height and a hash of
/// the bytes of every final transform (equal hashes show that a speed-up kept the results).
double runEngine(U32 bodies, U32 ticks, U32 columns, F32* meanHeight, U32* finalHash, U32* resting)
{
   Con::evaluateScript("datablock RigidShapeData(BenchBox) { shapeFile = \"shapes/itemBox.dts\"; "
                       "massCenter = \"0 0 0.2\"; bodyRestitution = 0.3; bodyFriction = 0.5; };",
                       false, "rigidBench");
   RigidShapeData* data = Sim::lookupObjectOf<RigidShapeData>("BenchBox");
   if (!data)
   {
      std::fprintf(stderr, "the rigid datablock did not load\n");
      std::exit(1);
   }
   StaticShape* floor = new StaticShape();
   floor->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("GroundData"));
   const F32 width = F32(columns) * kSpacing + 10.0f;
   floor->setScale(Point3F(width / 0.4f, width / 0.4f, 1.0f));
   if (!floor->registerWithSim())
      std::exit(1);
   floor->setTransform(
       MatrixF(EulerAnglesF(0, 0, 0), Point3F(width * 0.5f - 5.0f, width * 0.5f - 5.0f, -0.4f)));
   if (!SceneContainer::global().addObject(floor))
      std::exit(1);

   std::vector<RigidShape*> shapes;
   for (U32 i = 0; i < bodies; i++)
   {
      RigidShape* shape = new RigidShape();
      shape->assignDataBlock(data);
      shape->setTransform(MatrixF(EulerAnglesF(0, 0, 0), gridPoint(i, columns, kDropHeight)));
      if (!shape->registerWithSim() || !SceneContainer::global().addObject(shape))
         std::exit(1);
      shapes.push_back(shape);
   }
   const Clock::time_point start = Clock::now();
   for (U32 t = 0; t < ticks; t++)
      for (RigidShape* shape : shapes)
         shape->tickStep(nullptr);
   const double seconds = secondsSince(start);
   F32 height = 0.0f;
   U32 hash = 2166136261u;
   for (RigidShape* shape : shapes)
   {
      const auto* bytes = reinterpret_cast<const U8*>(&shape->transformRef());
      for (U32 i = 0; i < sizeof(MatrixF); i++)
         hash = (hash ^ bytes[i]) * 16777619u;
      height += shape->transformRef().getPosition().z;
      *resting += std::fabs(shape->transformRef().getPosition().z) <= kRestBand ? 1 : 0;
      SceneContainer::global().removeObject(shape);
      shape->deleteObject();
   }
   *meanHeight = height / F32(bodies);
   *finalHash = hash;
   SceneContainer::global().removeObject(floor);
   floor->deleteObject();
   return seconds;
}

/// Bullet's bodies, sleeping off: the seconds of their steps and the mean final height.
double runBullet(U32 bodies, U32 ticks, U32 columns, F32* meanHeight, U32* resting)
{
   btDefaultCollisionConfiguration configuration;
   btCollisionDispatcher dispatcher(&configuration);
   btDbvtBroadphase broadphase;
   btSequentialImpulseConstraintSolver solver;
   btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
   world.setGravity(btVector3(0, 0, -20));

   // The floor is a thick static box whose top is z = 0, as the engine's is.
   const btScalar width = btScalar(columns) * kSpacing + 10.0f;
   btBoxShape floor(btVector3(width, width, 1));
   btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floor);
   floorInfo.m_startWorldTransform.setOrigin(btVector3(width * 0.5f - 5.0f, width * 0.5f - 5.0f, -1));
   btRigidBody ground(floorInfo);
   world.addRigidBody(&ground);

   btBoxShape box(btVector3(0.2f, 0.2f, 0.2f));
   btVector3 inertia;
   box.calculateLocalInertia(1, inertia);
   std::vector<std::unique_ptr<btDefaultMotionState>> motions;
   std::vector<std::unique_ptr<btRigidBody>> rigid;
   for (U32 i = 0; i < bodies; i++)
   {
      const Point3F p = gridPoint(i, columns, kDropHeight + 0.2f);
      motions.push_back(std::make_unique<btDefaultMotionState>(
          btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
      btRigidBody::btRigidBodyConstructionInfo info(1, motions.back().get(), &box, inertia);
      info.m_restitution = 0.3f;
      info.m_friction = 0.5f;
      rigid.push_back(std::make_unique<btRigidBody>(info));
      rigid.back()->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(rigid.back().get());
   }
   const Clock::time_point start = Clock::now();
   for (U32 t = 0; t < ticks; t++)
      world.stepSimulation(0.032f, 0);
   const double seconds = secondsSince(start);
   F32 height = 0.0f;
   for (std::unique_ptr<btRigidBody>& body : rigid)
   {
      height += F32(body->getWorldTransform().getOrigin().z()) - 0.2f;
      *resting += std::fabs(F32(body->getWorldTransform().getOrigin().z()) - 0.2f) <= kRestBand ? 1 : 0;
      world.removeRigidBody(body.get());
   }
   world.removeRigidBody(&ground);
   *meanHeight = height / F32(bodies);
   return seconds;
}
} // namespace

int main(int argc, char** argv)
{
   const U32 bodies = argc > 1 ? U32(std::atoi(argv[1])) : 200;
   const U32 ticks = argc > 2 ? U32(std::atoi(argv[2])) : 1000;
   if (bodies == 0 || ticks == 0)
      return 1;
   const U32 columns = U32(std::ceil(std::sqrt(double(bodies))));
   startShapeEngineForFuzzing();

   F32 engineHeight = 0.0f, bulletHeight = 0.0f;
   U32 engineHash = 0, engineResting = 0, bulletResting = 0;
   const double engineSeconds = runEngine(bodies, ticks, columns, &engineHeight, &engineHash, &engineResting);
   const double bulletSeconds = runBullet(bodies, ticks, columns, &bulletHeight, &bulletResting);
   const double bodyTicks = double(bodies) * double(ticks);
   const double engineRate = bodyTicks / engineSeconds;
   const double bulletRate = bodyTicks / bulletSeconds;
   std::printf("bodies %u, ticks %u\n", bodies, ticks);
   std::printf("rigid shapes:  %.0f body-ticks per second (mean origin height %.3f, final state %08x)\n",
               engineRate, engineHeight, engineHash);
   std::printf("Bullet bodies: %.0f body-ticks per second (mean bottom height %.3f)\n", bulletRate,
               bulletHeight);
   // Both sets must end resting on the floor (the engine's within its contact band): a box through the
   // floor or bounced away would time another fall.
   const bool resting = engineResting == bodies && bulletResting == bodies;
   if (resting)
      std::printf("ratio rigid shapes / Bullet: %.2f (goal >= 0.5)\n", engineRate / bulletRate);
   else
      std::printf("no ratio: %u of the engine's and %u of Bullet's %u boxes rest on the floor, not the same "
                  "work\n",
                  engineResting, bulletResting, bodies);
   return resting ? 0 : 1;
}

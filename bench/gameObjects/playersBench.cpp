// Players against Bullet's kinematic character controller: 100 players (the tests' 1 x 1 x 2.3
// biped) walking forward in slow circles on a flat static floor among 400 static 1 x 1 x 3
// boxes (static meshes answering with their collision mesh), 1000 ticks on a headless server,
// against 100 Bullet character controllers of the same box on the same layout, walking the same
// way in the same 32 ms steps. Prints player-ticks per second for the whole tick and for movement
// plus collision alone (the sweep, the contact search and the working set, the part Bullet's
// controller does), and the ratio of the latter to Bullet's (goal: at least 1).
//
//   playersBench [players] [ticks]      defaults 100 players, 1000 ticks

#include "fuzz/shapeFuzzSupport.h"
#include "gameObjects/player/bipedShape.h"
#include "gameObjects/player/player.h"
#include "gameObjects/tsStatic.h"
#include "scene/sceneContainer.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// boxPoint() lays these out 20 to a row, so 400 boxes fill a 20 x 20 grid.
const U32 kBoxes = 400;
const F32 kBoxSpacing = 5.0f;
const F32 kPlayerSpacing = 10.0f;
// Read by runBullet() alone, where it becomes 10 * 0.032 = 0.32 units a step. The engine's players
// get just a full forward move, and the closing comparison of mean travel shows whether the two
// speeds match.
const F32 kWalkSpeed = 10.0f;
const F32 kTick = 0.032f;

double secondsSince(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

Point3F boxPoint(U32 index)
{
   // Index 45 is column 5, row 2, so (25, 10, 0); the last box, 399, is at (95, 95, 0). The z of 0
   // is the floor's top, so a caller that places a box by its centre has to add half its height.
   return Point3F(F32(index % 20) * kBoxSpacing, F32(index / 20) * kBoxSpacing, 0.0f);
}

/// Players stand between the boxes.
Point3F playerPoint(U32 index, U32 columns)
{
   // The 2.5 is half of kBoxSpacing and puts a player midway between four boxes: index 13 with 10
   // columns gives (32.5, 12.5), among boxes at 30 and 35 in x and 10 and 15 in y. Players past
   // the first 100 start beyond the last row of boxes, index 100 at y 102.5.
   return Point3F(F32(index % columns) * kPlayerSpacing + 2.5f, F32(index / columns) * kPlayerSpacing + 2.5f,
                  0.0f);
}

/// The yaw turn of player i's move in tick t: circles of about 32 units, half of them each way,
/// so that the walk stays among the boxes.
F32 turnOf(U32 i, U32)
{
   // The tick is ignored, so the turn is constant. At 0.32 units a step, 0.01 radians a step gives
   // a radius of 0.32 / 0.01 = 32 units and a full circle in about 628 ticks.
   return i % 2 ? 0.01f : -0.01f;
}

TSStatic* makeStatic(const char* name, const Point3F& position, const Point3F& size)
{
   // The name goes into the script unquoted and is then the key for the lookup, so it has to be a
   // plain identifier that no other object uses.
   const std::string script =
       std::string("new TSStatic(") + name +
       ") { shapeName = \"shapes/itemBox.dts\"; collisionType = \"Collision Mesh\"; };";
   Con::evaluateScript(script.c_str(), false, "playersBench");
   TSStatic* object = Sim::lookupObjectOf<TSStatic>(name);
   if (!object)
      std::exit(1);
   // Dividing by 0.4, the unscaled shape's edge, turns a wanted size into a scale: 1 becomes 2.5
   // and 3 becomes 7.5.
   object->setScale(Point3F(size.x / 0.4f, size.y / 0.4f, size.z / 0.4f));
   object->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
   if (!SceneContainer::global().addObject(object))
      std::exit(1);
   return object;
}

// Results of two separate walks: wholeSeconds and meanTravel come from the first, movementSeconds
// from the second.
struct EngineRun
{
   double wholeSeconds = 0.0;
   double movementSeconds = 0.0;
   F32 meanTravel = 0.0f;
};

// Player i starts with a yaw of i * 0.7, the same as yaws[i] in runBullet(); change both together
// or the two sides walk different ways. The players stay registered and in the container until
// removePlayers() takes them out.
std::vector<Player*> makePlayers(PlayerData* data, U32 count, U32 columns)
{
   std::vector<Player*> players;
   for (U32 i = 0; i < count; i++)
   {
      Player* player = new Player();
      player->assignDataBlock(data);
      player->setTransform(MatrixF(EulerAnglesF(0, 0, F32(i) * 0.7f), playerPoint(i, columns)));
      if (!player->registerWithSim() || !SceneContainer::global().addObject(player))
         std::exit(1);
      players.push_back(player);
   }
   return players;
}

// Travel is the straight horizontal distance from start to end, not the length of the path,
// averaged over the players. It is read before the player is deleted. The list must not be empty
// when travel is asked for, as the sum is divided by its size.
void removePlayers(std::vector<Player*>& players, F32* travel)
{
   F32 sum = 0.0f;
   for (U32 i = 0; i < players.size(); i++)
   {
      // The 10 has to equal the columns given to makePlayers(), or the distance is taken from
      // another start point.
      const Point3F moved = players[i]->transformRef().getPosition() - playerPoint(i, 10);
      sum += std::sqrt(moved.x * moved.x + moved.y * moved.y);
      SceneContainer::global().removeObject(players[i]);
      players[i]->deleteObject();
   }
   if (travel)
      *travel = sum / F32(players.size());
   players.clear();
}

Move walkMove(U32 i, U32 t)
{
   Move move = Move::NullMove;
   move.y = 1.0f;
   move.yaw = turnOf(i, t);
   // Quantized last, after both fields are set, so that the forward move and the turn both go
   // through it.
   move.quantize();
   return move;
}

// Walks the same course twice, with new players each time, so that both timings start from the
// same state. The floor and boxes are made once and stay for both walks.
EngineRun runEngine(U32 count, U32 ticks, U32 columns)
{
   Con::evaluateScript("datablock PlayerData(BenchBiped) { shapeFile = \"shapes/biped.dts\"; };", false,
                       "playersBench");
   PlayerData* data = Sim::lookupObjectOf<PlayerData>("BenchBiped");
   if (!data || !data->shape())
   {
      std::fprintf(stderr, "the player datablock did not load\n");
      std::exit(1);
   }
   // Centred on 47.5, the middle of a box grid running from 0 to 95. At 400 wide the floor reaches
   // from -152.5 to 247.5, which leaves room for circles 64 units across.
   makeStatic("BenchFloor", Point3F(47.5f, 47.5f, -1.0f), Point3F(400, 400, 1));
   for (U32 i = 0; i < kBoxes; i++)
      makeStatic(("BenchBox" + std::to_string(i)).c_str(), boxPoint(i), Point3F(1, 1, 3));

   EngineRun run;
   std::vector<Player*> players = makePlayers(data, count, columns);
   Clock::time_point start = Clock::now();
   for (U32 t = 0; t < ticks; t++)
      for (U32 i = 0; i < players.size(); i++)
      {
         const Move move = walkMove(i, t);
         players[i]->tickStep(&move);
      }
   run.wholeSeconds = secondsSince(start);
   // Outside the timed span, and before the second set is made, so the first players are not in
   // its way.
   removePlayers(players, &run.meanTravel);

   // The same walk with only what moves and collides: the working set, the move and the sweep.
   players = makePlayers(data, count, columns);
   start = Clock::now();
   for (U32 t = 0; t < ticks; t++)
      for (U32 i = 0; i < players.size(); i++)
      {
         const Move move = walkMove(i, t);
         // These three calls replace tickStep(); whatever else a tick does stays out of this
         // timing.
         players[i]->refreshNearbyConvexes();
         players[i]->integrateMove(&move);
         players[i]->advancePosition(kTick);
      }
   run.movementSeconds = secondsSince(start);
   removePlayers(players, nullptr);
   return run;
}

double runBullet(U32 count, U32 ticks, U32 columns, F32* meanTravel)
{
   btDefaultCollisionConfiguration configuration;
   btCollisionDispatcher dispatcher(&configuration);
   btDbvtBroadphase broadphase;
   btGhostPairCallback ghostCallback;
   // Without this callback the ghost objects are never told of their overlapping pairs, and the
   // controllers would find nothing to collide with.
   broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
   btSequentialImpulseConstraintSolver solver;
   btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
   // The bodies here have zero mass and ignore this; the characters fall by the gravity set on
   // their own controllers.
   world.setGravity(btVector3(0, 0, -20));

   // Bullet takes half extents: this is 400 x 400 x 1, and the origin at z -0.5 puts its top at 0.
   btBoxShape floorShape(btVector3(200, 200, 0.5f));
   btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
   floorInfo.m_startWorldTransform.setOrigin(btVector3(47.5f, 47.5f, -0.5f));
   btRigidBody floor(floorInfo);
   world.addRigidBody(&floor);
   btBoxShape boxShape(btVector3(0.5f, 0.5f, 1.5f));
   std::vector<std::unique_ptr<btRigidBody>> boxes;
   for (U32 i = 0; i < kBoxes; i++)
   {
      const Point3F p = boxPoint(i);
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &boxShape);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, 1.5f));
      boxes.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(boxes.back().get());
   }

   btBoxShape body(btVector3(0.5f, 0.5f, 1.15f));
   std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
   std::vector<std::unique_ptr<btKinematicCharacterController>> characters;
   std::vector<F32> yaws(count);
   for (U32 i = 0; i < count; i++)
   {
      const Point3F p = playerPoint(i, columns);
      ghosts.push_back(std::make_unique<btPairCachingGhostObject>());
      // Half the body's height is 1.15; the extra 0.01 keeps it from starting in contact with the
      // floor.
      ghosts.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, 1.16f)));
      ghosts.back()->setCollisionShape(&body);
      ghosts.back()->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
      // The step height of 1 is well below the boxes' 3, so characters are stopped by boxes and do
      // not climb them.
      characters.push_back(std::make_unique<btKinematicCharacterController>(ghosts.back().get(), &body, 1.0f,
                                                                            btVector3(0, 0, 1)));
      characters.back()->setGravity(btVector3(0, 0, -20));
      world.addCollisionObject(ghosts.back().get(), btBroadphaseProxy::CharacterFilter,
                               btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter |
                                   btBroadphaseProxy::CharacterFilter);
      // As an action the controller is updated inside stepSimulation(); otherwise it would never
      // move.
      world.addAction(characters.back().get());
      yaws[i] = F32(i) * 0.7f;
   }
   const Clock::time_point start = Clock::now();
   for (U32 t = 0; t < ticks; t++)
   {
      for (U32 i = 0; i < count; i++)
      {
         yaws[i] += turnOf(i, t);
         // A yaw of 0 walks along +y. Bullet takes this vector as the displacement per step, not a
         // velocity, hence the factor kTick.
         characters[i]->setWalkDirection(btVector3(-std::sin(yaws[i]), std::cos(yaws[i]), 0) *
                                         (kWalkSpeed * kTick));
      }
      // Zero substeps makes Bullet advance by exactly kTick in one step, not in its fixed internal
      // steps, so both sides simulate equal time.
      world.stepSimulation(kTick, 0);
   }
   const double seconds = secondsSince(start);
   F32 sum = 0.0f;
   for (U32 i = 0; i < count; i++)
   {
      const btVector3 at = ghosts[i]->getWorldTransform().getOrigin();
      const Point3F p = playerPoint(i, columns);
      sum += std::sqrt((at.x() - p.x) * (at.x() - p.x) + (at.y() - p.y) * (at.y() - p.y));
      // The ghosts and bodies were declared after the world and are destroyed before it, so they
      // must leave it first.
      world.removeAction(characters[i].get());
      world.removeCollisionObject(ghosts[i].get());
   }
   for (std::unique_ptr<btRigidBody>& box : boxes)
      world.removeRigidBody(box.get());
   world.removeRigidBody(&floor);
   *meanTravel = sum / F32(count);
   return seconds;
}
} // namespace

int main(int argc, char** argv)
{
   const U32 count = argc > 1 ? U32(std::atoi(argv[1])) : 100;
   const U32 ticks = argc > 2 ? U32(std::atoi(argv[2])) : 1000;
   // An argument that is zero or not a number ends here, before it could reach the divisions by
   // the player count.
   if (count == 0 || ticks == 0)
      return 1;
   const U32 columns = 10;
   // The engine has to be up before the shape can be written to "game:", and the shape written
   // before runEngine() loads it.
   startShapeEngineForFuzzing();
   writeFuzzShape("game:/shapes/biped.dts",
                  *PlayerTestSupport::makeBiped(PlayerTestSupport::defaultSequences()));

   const EngineRun engine = runEngine(count, ticks, columns);
   F32 bulletTravel = 0.0f;
   const double bulletSeconds = runBullet(count, ticks, columns, &bulletTravel);
   const double playerTicks = double(count) * double(ticks);
   const double wholeRate = playerTicks / engine.wholeSeconds;
   const double movementRate = playerTicks / engine.movementSeconds;
   const double bulletRate = playerTicks / bulletSeconds;
   std::printf("players %u, ticks %u, boxes %u\n", count, ticks, kBoxes);
   std::printf("players, whole tick:             %.0f player-ticks per second (mean travel %.1f)\n",
               wholeRate, engine.meanTravel);
   std::printf("players, movement and collision: %.0f player-ticks per second\n", movementRate);
   std::printf("Bullet character controllers:   %.0f character-ticks per second (mean travel %.1f)\n",
               bulletRate, bulletTravel);
   // The two models walk the same circles among the same boxes: their mean travel agrees within a
   // tenth, or one side walked another way.
   const bool same =
       std::fabs(engine.meanTravel - bulletTravel) <= 0.1f * std::max(engine.meanTravel, bulletTravel) &&
       bulletTravel > 0.0f;
   // With travels of 20 and 18.5 the difference of 1.5 is within 2.0 and the ratio is printed;
   // with 20 and 17.5 it is not. Two sides that both stood still would agree, so zero travel is
   // ruled out.
   if (same)
      std::printf("ratio movement and collision / Bullet: %.2f (goal >= 1)\n", movementRate / bulletRate);
   else
      std::printf("no ratio: the players travelled %.1f, Bullet's characters %.1f, not the same walk\n",
                  engine.meanTravel, bulletTravel);
   // The status tells whether the walks matched; a ratio below the goal still returns 0.
   return same ? 0 : 1;
}

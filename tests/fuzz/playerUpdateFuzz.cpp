// Fuzz target: what a server sends of players and path cameras, read on a client. The first byte
// picks the reader (modulo 4):
//    0  a player's own part of an update, after what a server player's bases write (bit 2 of the
//       byte marks a first update: the bases write their initial part and a fresh ghost reads it);
//    1  a player's control state, after the shape's part of it;
//    2  a path camera's own part of an update, after its bases' part;
//    3  a player datablock stream, then a client's preload of it.
// The rest of the input is that part. Every part is used or refused: a refused one records a
// packet error beginning "Invalid packet", an accepted one is used for two ticks, an interpolation
// and a frame, and leaves the player's state finite (on the fixture datablock). A datablock read without an
// error is preloaded as a client preloads it and, when that succeeds, a client player uses it.

#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "gameObjects/pathCamera.h"
#include "gameObjects/player/bipedShape.h"
#include "gameObjects/player/player.h"
#include "math/mTransform.h"
#include "shapeFuzzSupport.h"
#include "sim/netConnection.h"
#include "support/testPaths.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <vector>

namespace
{
PlayerData* gPlayerData = nullptr;
PathCameraData* gPathData = nullptr;
Player* gServerPlayer = nullptr;
PathCamera* gServerCamera = nullptr;
const U32 kFirstBaseMask =
    SceneObject::InitialUpdateMask | SceneObject::FlagMask | SceneObject::ScaleMask | GameBase::DataBlockMask;

bool isFinite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void declarePlayerFixtures()
{
   VL2Test::ConsoleCapture capture;
   for (const char* file : {"player.cs", "pathCamera.cs"})
   {
      const std::string path = VL2Test::fixturePath("/gameObjects/") + file;
      std::ifstream in(path, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Con::evaluateScript(text.c_str(), false, path.c_str());
   }
   gPlayerData = Sim::lookupObjectOf<PlayerData>("BipedData");
   gPathData = Sim::lookupObjectOf<PathCameraData>("PathCamData");
   if (!gPlayerData || !gPlayerData->shape() || !gPathData)
   {
      std::fprintf(stderr, "the player or path camera fixtures are missing\n");
      for (const std::string& line : capture.lines())
         std::fprintf(stderr, "%s\n", line.c_str());
      std::abort();
   }
}

/// A stream holding what 'writeBases' writes and then the input bytes.
template<class WriteBases> BitStream& composed(WriteBases writeBases, const uint8_t* bytes, size_t count)
{
   static U8 buffer[4096];
   static BitStream stream;
   stream.attachBuffer(buffer, sizeof(buffer));
   writeBases(&stream);
   stream.putBits(S32(count) * 8, bytes);
   const S32 end = stream.getBitPosition();
   stream.attachBuffer(buffer, (end + 7) / 8);
   return stream;
}

/// True when the part was refused (and says so).
bool refused()
{
   if (!NetConnection::hasPacketError())
      return false;
   if (strncasecmp(NetConnection::lastPacketError(), "Invalid packet", 14) != 0)
      std::abort();
   NetConnection::recordPacketError("%s", "");
   return true;
}

/// 'finite': the player's state must stay finite (its datablock is a fixture's; a datablock off the
/// wire may hold finite values so large that the motion overflows, which nothing may crash on).
void usePlayer(Player* player, bool finite = true)
{
   Move move = Move::NullMove;
   move.y = 1.0f;
   move.yaw = 0.2f;
   move.trigger[2] = true;
   for (S32 i = 0; i < 2; i++)
   {
      player->tickStep(i ? nullptr : &move);
      if (player->isDeleted())
         return;
   }
   player->interpolateStep(0.5f);
   player->advanceFrame(0.032f);
   if (finite && (!isFinite(player->transformRef().getPosition()) || !isFinite(player->linearVelocity) ||
                  !isFinite(player->headAngles) || !isFinite(player->bodyRotation)))
      std::abort();
}

Player* makeClientPlayer(PlayerData* data, bool add)
{
   Player* player = new Player();
   player->becomeGhost(0);
   player->assignDataBlock(data);
   if (add && !player->registerWithSim())
      std::abort();
   return player;
}

void runPlayerUpdate(const uint8_t* data, size_t size, bool first)
{
   GameConnection* connection = makeReceivingConnection();
   Player* ghost = makeClientPlayer(gPlayerData, !first);
   NetConnection::recordPacketError("%s", "");
   BitStream& stream = composed(
       [&](BitStream* s) { gServerPlayer->ShapeBase::packUpdate(connection, first ? kFirstBaseMask : 0, s); },
       data, size);
   ghost->unpackUpdate(connection, &stream);
   if (!refused() && (ghost->isProperlyAdded() || ghost->registerWithSim()))
      usePlayer(ghost);
   if (ghost->isProperlyAdded())
      ghost->deleteObject();
   else
      delete ghost;
   connection->deleteObject();
}

void runControlState(const uint8_t* data, size_t size)
{
   GameConnection* connection = makeReceivingConnection();
   Player* ghost = makeClientPlayer(gPlayerData, true);
   NetConnection::recordPacketError("%s", "");
   BitStream& stream = composed(
       [&](BitStream* s) { gServerPlayer->ShapeBase::writeControlState(connection, s); }, data, size);
   ghost->readControlState(connection, &stream);
   if (!refused())
      usePlayer(ghost);
   ghost->deleteObject();
   connection->deleteObject();
}

void runPathCamera(const uint8_t* data, size_t size)
{
   GameConnection* connection = makeReceivingConnection();
   PathCamera* camera = new PathCamera();
   camera->becomeGhost(0);
   camera->assignDataBlock(gPathData);
   if (!camera->registerWithSim())
      std::abort();
   NetConnection::recordPacketError("%s", "");
   BitStream& stream =
       composed([&](BitStream* s) { gServerCamera->ShapeBase::packUpdate(connection, 0, s); }, data, size);
   camera->unpackUpdate(connection, &stream);
   if (!refused())
   {
      for (S32 i = 0; i < 2; i++)
         camera->tickStep(nullptr);
      camera->interpolateStep(0.5f);
      if (!isFinite(camera->transformRef().getPosition()))
         std::abort();
   }
   camera->deleteObject();
   connection->deleteObject();
}

void runDataBlock(const uint8_t* data, size_t size)
{
   std::vector<U8> bytes(data, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   NetConnection::recordPacketError("%s", "");
   PlayerData* block = new PlayerData();
   block->unpackData(&stream);
   if (refused())
   {
      block->deleteObject();
      return;
   }
   if (!block->registerWithSim())
      std::abort();
   String errorText;
   if (block->preload(false, errorText))
   {
      if (block->actionCount > U32(PlayerData::MaxActions) || !(block->mass > 0.0f) || block->jumpDelay < 0 ||
          block->jumpDelay > 127 || block->recoverDelay > 127)
         std::abort();
      Player* player = makeClientPlayer(block, true);
      usePlayer(player, false);
      if (!player->isDeleted())
         player->deleteObject();
   }
   block->deleteObject();
}

void writeSeeds()
{
   GameConnection* connection = makeReceivingConnection();
   auto seed = [](const char* name, U8 kind, BitStream& stream, S32 from)
   {
      const U8* buffer = stream.getBuffer();
      std::string bytes(1, char(kind));
      // The part after the bases, as whole bytes from the bit it starts at.
      BitStream copy(const_cast<U8*>(buffer), (stream.getBitPosition() + 7) / 8);
      copy.setBitPosition(from);
      const S32 bits = stream.getBitPosition() - from;
      std::vector<U8> part(size_t((bits + 7) / 8));
      copy.getBits(bits, part.data());
      bytes.append(reinterpret_cast<const char*>(part.data()), part.size());
      writeFuzzSeed(name, bytes);
   };
   static U8 buffer[4096];
   gServerPlayer->linearVelocity.set(3, 4, -1);
   gServerPlayer->setActionThreadByName("wave", true, true, false);
   for (const auto& row : {std::pair<const char*, U32>{"player-move", Player::MoveMask | Player::ActionMask},
                           std::pair<const char*, U32>{"player-impact", Player::ImpactMask},
                           std::pair<const char*, U32>{"player-first", kFirstBaseMask | Player::MoveMask}})
   {
      BitStream stream(buffer, sizeof(buffer));
      const bool first = (row.second & SceneObject::InitialUpdateMask) != 0;
      gServerPlayer->ShapeBase::packUpdate(connection, first ? kFirstBaseMask : 0, &stream);
      const S32 from = stream.getBitPosition();
      BitStream whole(buffer, sizeof(buffer));
      gServerPlayer->packUpdate(connection, row.second, &whole);
      seed(row.first, first ? 4 : 0, whole, from);
   }
   {
      BitStream bases(buffer, sizeof(buffer));
      gServerPlayer->ShapeBase::writeControlState(connection, &bases);
      const S32 from = bases.getBitPosition();
      BitStream whole(buffer, sizeof(buffer));
      gServerPlayer->writeControlState(connection, &whole);
      seed("control-state", 1, whole, from);
   }
   {
      BitStream bases(buffer, sizeof(buffer));
      gServerCamera->ShapeBase::packUpdate(connection, 0, &bases);
      const S32 from = bases.getBitPosition();
      BitStream whole(buffer, sizeof(buffer));
      gServerCamera->packUpdate(connection, 0xFFFFFFFE, &whole);
      seed("path-camera", 2, whole, from);
   }
   {
      BitStream stream(buffer, sizeof(buffer));
      gPlayerData->packData(&stream);
      std::string bytes(1, char(3));
      bytes.append(reinterpret_cast<const char*>(buffer), size_t((stream.getBitPosition() + 7) / 8));
      writeFuzzSeed("player-data", bytes);
   }
   connection->deleteObject();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startShapeEngineForFuzzing();
   writeFuzzShape("game:/shapes/biped.dts",
                  *PlayerTestSupport::makeBiped(PlayerTestSupport::defaultSequences()));
   declarePlayerFixtures();
   gServerPlayer = new Player();
   gServerPlayer->assignDataBlock(gPlayerData);
   gServerCamera = new PathCamera();
   gServerCamera->assignDataBlock(gPathData);
   if (!gServerPlayer->registerWithSim() || !gServerCamera->registerWithSim())
      std::abort();
   for (S32 i = 0; i < 4; i++)
      gServerCamera->pushBack(PathCamera::knotFromTransform(
          TransformF(Point3F(F32(i), 2, 700), AngAxisF(Point3F(0, 0, 1), 0.0f)), 1.0f, "Normal", "Spline"));
   if (fuzzSeedFolder())
   {
      writeSeeds();
      std::exit(0);
   }
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 2048)
      return 0;
   switch (data[0] & 3)
   {
   case 0:
      runPlayerUpdate(data + 1, size - 1, (data[0] & 4) != 0);
      break;
   case 1:
      runControlState(data + 1, size - 1);
      break;
   case 2:
      runPathCamera(data + 1, size - 1);
      break;
   default:
      runDataBlock(data + 1, size - 1);
      break;
   }
   return 0;
}

// Fuzz target: what a server sends to a client's end about ghosts: the ghost section (creations,
// updates and deletions), ghost-always objects and the ghosting messages, read by a connection
// that receives ghosts.
//
// The first input byte picks the form of the rest. Bit 0 clear: the bytes are a packet body as it
// comes off the wire (rate fields, event section, ghost section). Bit 0 set: the bytes describe
// entries from which the harness writes a well-formed body, so that most inputs reach the objects'
// update readers: each entry starts with a byte whose low two bits say what it is
//
//    0  ghost update or creation: index (2 bytes, up to 8191), class (1 byte, taken modulo the
//       object classes), length (1 byte, up to 31) and that many bytes of update data
//    1  ghost deletion: index (2 bytes)
//    2  ghost-always object: index (2 bytes, 12 bits used), class, length and data as for 0
//    3  ghosting message: kind (byte, modulo 4), sequence (byte)
//
// Events go into the ordered event section, ghost entries into the ghost section. A fresh
// connection reads each input; afterwards its ghost table must hold only registered ghosts.
//
// Bit 1 set (and bit 0 clear): one object's own part of updates; bits 2 and 3 pick the object.
//
//    0  a camera's update and control state. The next byte gives the length of the update part;
//       the rest is the control state. Each part follows what a real camera's bases write (no base
//       section set) and is read by a fresh camera ghost of a game connection, which then ticks
//       once with a move and is placed between ticks.
//    1  a ShapeBase, 2 a StaticShape, 3 an Item of the fixture datablocks (BoxData, CrateData,
//       DeadItem): the rest is the update from the ShapeBase part on. Bit 4 marks a first update:
//       the server object's bases write their initial part (flags, scale, datablock) and a fresh
//       ghost reads it before it is registered, as a new ghost does; clear, the bases write nothing
//       and an added ghost with the datablock reads it. A ghost that reads and registers ticks
//       twice with a move, is placed between ticks and advances a frame. The image datablocks of
//       tests/fixtures/gameObjects/image.cs are declared too, so that the image block of an update
//       mounts, replays fire entries and steps the images' state machines.
//       With bit 4 of the selector set, 1 picks a RigidShape (RigidBox) and 2 a ProximityMine
//       (QuickMine) in the same way, from the fixtures rigidShape.cs and proximityMine.cs, and 3 a
//       Projectile (Shell of projectile.cs, ballistic), whose ghost then flies two ticks and a
//       frame.
//    With bit 5 of the selector set, bits 2 and 3 pick a world object instead: 0 a Trigger of a
//    server-side and 1 of a client-side datablock (the rest as for the shapes, after GameBase's
//    part; an accepted ghost is offered the server shape twice and ticks six times), 2 a
//    PhysicalZone (after SceneObject's part, first update as for the shapes), 3 a MissionArea (no
//    base part). An accepted volume must be sound.
//
// A part that is refused records a packet error beginning "Invalid packet". The shape records are
// the server objects' own updates, written by the target (shapeFuzzSupport.h says how).

#include "core/stream/bitStream.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/item.h"
#include "gameObjects/moveList.h"
#include "gameObjects/projectile.h"
#include "gameObjects/proximityMine.h"
#include "gameObjects/rigidShape.h"
#include "gameObjects/shapeImageData.h"
#include "gameObjects/staticShape.h"
#include "gameObjects/waterZoneQuery.h"
#include "gameObjects/world/missionArea.h"
#include "gameObjects/world/physicalZone.h"
#include "gameObjects/world/trigger.h"
#include "gameObjects/world/triggerPolyhedron.h"
#include "scene/sceneContainer.h"
#include "sfx/sfxTrack.h"
#include "shapeFuzzSupport.h"
#include "sim/netConnection.h"
#include "support/testPaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
class Reader
{
public:
   Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
   bool more() const { return mPosition < mSize; }
   U32 byte() { return mPosition < mSize ? mData[mPosition++] : 0; }
   U32 word() { return byte() | (byte() << 8); }
   void bytesInto(BitStream& stream, U32 count)
   {
      for (U32 i = 0; i < count; i++)
         stream.writeIntBits(byte(), 8);
   }

private:
   const uint8_t* mData;
   size_t mSize;
   size_t mPosition = 0;
};

U32 objectClassId(Reader& reader)
{
   const U32 count = AbstractClassRep::netClassCount(0, AbstractClassRep::NetClassTypeObject);
   return count ? reader.byte() % count : 0;
}

void putEventClass(BitStream& stream, const char* className)
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   stream.putNetClassId(U32(rep->mClassId[0]), AbstractClassRep::NetClassTypeEvent, 0);
}

/// Writes a well-formed body from the entries the input describes.
void buildBody(Reader& reader, BitStream& events, BitStream& ghosts)
{
   // No unordered events; the ordered ones follow.
   events.putFlag(false);
   ghosts.putFlag(true);
   ghosts.writeIntBits(10, 4);
   S32 sequence = 0;
   while (reader.more() && events.getBitPosition() < 4000 && ghosts.getBitPosition() < 6000)
   {
      const U32 kind = reader.byte() & 3;
      if (kind == 0 || kind == 1)
      {
         ghosts.putFlag(true);
         ghosts.writeIntBits(reader.word() & 0x1FFF, 13);
         if (!ghosts.putFlag(kind == 1))
         {
            ghosts.putNetClassId(objectClassId(reader), AbstractClassRep::NetClassTypeObject, 0);
            reader.bytesInto(ghosts, reader.byte() & 31);
         }
         continue;
      }
      // An ordered event with an explicit sequence.
      events.putFlag(true);
      events.putFlag(false);
      events.writeIntBits(U32(sequence++), 7);
      if (kind == 2)
      {
         putEventClass(events, "GhostAlwaysObjectEvent");
         events.writeIntBits(reader.word() & 0xFFF, 12);
         events.putFlag(true);
         events.putNetClassId(objectClassId(reader), AbstractClassRep::NetClassTypeObject, 0);
         reader.bytesInto(events, reader.byte() & 31);
      }
      else
      {
         putEventClass(events, "ConnectionMessageEvent");
         events.writeU32(reader.byte());
         events.writeIntBits(reader.byte() & 3, 3);
         events.writeIntBits(0, 13);
      }
   }
   events.putFlag(false);
   ghosts.putFlag(false);
}
CameraData* gCameraData = nullptr;
/// The server camera whose bases write the part before the camera's own.
Camera* gServerCamera = nullptr;

/// A refused part must say so; an accepted one is used for one tick and one frame.
void useOrRefuse(Camera* camera)
{
   if (NetConnection::hasPacketError())
   {
      if (strncasecmp(NetConnection::lastPacketError(), "Invalid packet", 14) != 0)
         std::abort();
      NetConnection::recordPacketError("%s", "");
      return;
   }
   Move move;
   move.y = 1.0f;
   move.yaw = 0.1f;
   move.trigger[0] = true;
   camera->tickStep(&move);
   camera->interpolateStep(0.5f);
}

/// Reads 'bytes' as the camera part after what the server camera's bases write.
template<class WriteBases, class ReadAll>
void feedCameraPart(const uint8_t* bytes, size_t count, WriteBases writeBases, ReadAll readAll)
{
   static U8 buffer[2048];
   BitStream stream(buffer, sizeof(buffer));
   writeBases(&stream);
   stream.putBits(S32(count) * 8, bytes);
   const S32 end = stream.getBitPosition();
   stream.attachBuffer(buffer, (end + 7) / 8);
   readAll(&stream);
}

void runCameraInput(const uint8_t* data, size_t size)
{
   GameConnection* connection = new GameConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableGhostingFrom(true);
   Camera* camera = new Camera();
   camera->becomeGhost(0);
   camera->assignDataBlock(gCameraData);
   if (!camera->registerWithSim())
      std::abort();
   NetConnection::recordPacketError("%s", "");

   const size_t updateSize = size > 0 ? std::min<size_t>(data[0], size - 1) : 0;
   const uint8_t* update = data + 1;
   feedCameraPart(
       update, updateSize, [&](BitStream* s) { gServerCamera->ShapeBase::packUpdate(connection, 0, s); },
       [&](BitStream* s) { camera->unpackUpdate(connection, s); });
   useOrRefuse(camera);
   feedCameraPart(
       update + updateSize, size > 0 ? size - 1 - updateSize : 0,
       [&](BitStream* s) { gServerCamera->ShapeBase::writeControlState(connection, s); },
       [&](BitStream* s) { camera->readControlState(connection, s); });
   useOrRefuse(camera);
   camera->deleteObject();
   connection->deleteObject();
}

/// Declares (again) the image, rigid-shape and mine datablocks of the tests' fixture scripts.
void declareImageFixtures()
{
   VL2Test::ConsoleCapture capture;
   for (const char* file : {"image.cs", "rigidShape.cs", "proximityMine.cs", "projectile.cs"})
   {
      const std::string path = VL2Test::fixturePath("/gameObjects/") + file;
      std::ifstream in(path, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Con::evaluateScript(text.c_str(), false, path.c_str());
   }
   for (const char* name : {"RelayGun", "TraceGun", "RigidBox", "QuickMine", "Shell"})
      if (!Sim::lookupObject(name))
      {
         std::fprintf(stderr, "fixture datablock %s is missing\n", name);
         std::abort();
      }
}

/// The server shapes whose bases write the part before the shape's own: a ShapeBase, a StaticShape,
/// an Item, a RigidShape and a ProximityMine.
const U32 kShapeKinds = 5;
ShapeBase* gServerShapes[kShapeKinds] = {};
/// What the bases write in a first update.
const U32 kFirstBaseMask =
    SceneObject::InitialUpdateMask | SceneObject::FlagMask | SceneObject::ScaleMask | GameBase::DataBlockMask;

ShapeBase* makeShapeOfKind(U32 kind)
{
   switch (kind)
   {
   case 0:
      return new ShapeBase();
   case 1:
      return new StaticShape();
   case 3:
      return new RigidShape();
   case 4:
      return new ProximityMine();
   default:
      return new Item();
   }
}

ShapeBase* makeServerShape(U32 kind)
{
   const char* const dataNames[] = {"BoxData", "CrateData", "DeadItem", "RigidBox", "QuickMine"};
   ShapeBase* shape = makeShapeOfKind(kind);
   shape->assignDataBlock(Sim::lookupObjectOf<ShapeBaseData>(dataNames[kind]));
   if (!shape->registerWithSim())
      std::abort();
   return shape;
}

/// The server shape of the kind, made again with the fixtures declared again when a datablock
/// event of an earlier input deleted its datablock (by sending its id with another class); the
/// shape that lost it is deleted.
ShapeBase* serverShape(U32 kind)
{
   if (!gServerShapes[kind]->getDataBlock())
   {
      gServerShapes[kind]->deleteObject();
      declareShapeFixtures();
      declareImageFixtures();
      gServerShapes[kind] = makeServerShape(kind);
   }
   return gServerShapes[kind];
}

void makeServerShapes()
{
   for (U32 kind = 0; kind < kShapeKinds; kind++)
      gServerShapes[kind] = makeServerShape(kind);
}

/// Writes the server shape's bases (their first update, or nothing set) and then 'count' bytes.
void writeShapeUpdate(BitStream& stream, NetConnection* connection, GameBase* server, bool first,
                      const uint8_t* bytes, size_t count)
{
   server->GameBase::packUpdate(connection, first ? kFirstBaseMask : 0, &stream);
   stream.putBits(S32(count) * 8, bytes);
}

/// What an accepted update leaves: a finite placement and scale, damage within the datablock's
/// range, and an item's warp within its ticks.
void checkAcceptedShape(ShapeBase* ghost)
{
   const MatrixF& transform = ghost->transformRef();
   const Point3F& scale = ghost->getScale();
   for (U32 i = 0; i < 16; i++)
      if (!std::isfinite(transform[i]))
         std::abort();
   if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z))
      std::abort();
   if (ghost->shapeData && !(ghost->damageLevel >= 0.0f && ghost->damageLevel <= ghost->shapeData->maxDamage))
      std::abort();
   if (Item* item = dynamic_cast<Item*>(ghost))
      if (item->warpTicksLeft < 0 || item->warpTicksLeft > Item::sMaxWarpTicks)
         std::abort();
   // A mounted image always stands in a state of its own table.
   for (const ShapeBase::ImageSlot& slot : ghost->images)
      if (slot.image && (slot.currentState < slot.image->imageStates ||
                         slot.currentState >= slot.image->imageStates + ShapeBaseImageData::MaxStates))
         std::abort();
}

/// Has the ghost read the server object's bases and the input's bytes after them: as a first
/// update before it registers (input byte 0, bit 0 set), or else as a later update once added with
/// the server's datablock. True when the ghost took the update and is added; a refused update must
/// say it is an invalid packet.
bool readGhostUpdate(GameConnection* connection, GameBase* server, GameBase* ghost, const uint8_t* data,
                     size_t size)
{
   const bool first = size > 0 && (data[0] & 1);
   ghost->becomeGhost(0);
   NetConnection::recordPacketError("%s", "");

   static U8 buffer[2048];
   BitStream stream(buffer, sizeof(buffer));
   writeShapeUpdate(stream, connection, server, first, data + 1, size > 0 ? size - 1 : 0);
   const S32 end = stream.getBitPosition();
   stream.attachBuffer(buffer, (end + 7) / 8);

   bool added = true;
   if (first)
   {
      ghost->unpackUpdate(connection, &stream);
      added = !NetConnection::hasPacketError() && ghost->registerWithSim();
   }
   else
   {
      ghost->assignDataBlock(server->getDataBlock());
      if (!ghost->registerWithSim())
         std::abort();
      ghost->unpackUpdate(connection, &stream);
   }
   if (!NetConnection::hasPacketError())
      return added;
   if (strncasecmp(NetConnection::lastPacketError(), "Invalid packet", 14) != 0)
      std::abort();
   NetConnection::recordPacketError("%s", "");
   return false;
}

void runShapeInput(U32 kind, const uint8_t* data, size_t size)
{
   ShapeBase* server = serverShape(kind);
   GameConnection* connection = makeReceivingConnection();
   ShapeBase* ghost = makeShapeOfKind(kind);
   if (readGhostUpdate(connection, server, ghost, data, size))
   {
      checkAcceptedShape(ghost);
      Move move;
      move.x = 0.5f;
      move.trigger[0] = true;
      ghost->tickStep(&move);
      ghost->tickStep(&move);
      ghost->interpolateStep(0.5f);
      ghost->advanceFrame(0.032f);
   }
   ghost->deleteObject();
   connection->deleteObject();
}

/// The server projectile whose bases write the part before the projectile's own.
Projectile* gServerProjectile = nullptr;

Projectile* makeServerProjectile()
{
   Projectile* projectile = new Projectile();
   projectile->assignDataBlock(Sim::lookupObjectOf<ProjectileData>("Shell"));
   projectile->setInitialPosition(Point3F(1.0f, 2.0f, 30.0f));
   projectile->setInitialVelocity(Point3F(20.0f, 0.0f, 5.0f));
   if (!projectile->registerWithSim())
      std::abort();
   return projectile;
}

/// Made again, with the fixtures, when an earlier input's datablock event took its datablock.
Projectile* serverProjectile()
{
   if (!gServerProjectile->getDataBlock())
   {
      gServerProjectile->deleteObject();
      declareShapeFixtures();
      declareImageFixtures();
      gServerProjectile = makeServerProjectile();
   }
   return gServerProjectile;
}

/// A projectile's update read as a shape's is: an accepted one leaves a finite flight.
void runProjectileInput(const uint8_t* data, size_t size)
{
   Projectile* server = serverProjectile();
   GameConnection* connection = makeReceivingConnection();
   Projectile* ghost = new Projectile();
   if (readGhostUpdate(connection, server, ghost, data, size))
   {
      const Point3F& position = ghost->flightPosition;
      const Point3F& velocity = ghost->flightVelocity;
      if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
          !std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z))
         std::abort();
      ghost->tickStep(nullptr);
      ghost->tickStep(nullptr);
      ghost->interpolateStep(0.5f);
      ghost->advanceFrame(0.032f);
   }
   ghost->deleteObject();
   connection->deleteObject();
}

/// The server triggers of a server-side and a client-side datablock.
Trigger* gServerTriggers[2] = {};

Trigger* makeServerTrigger(U32 side)
{
   const char* names[2] = {"FuzzServerTrigger", "FuzzClientTrigger"};
   TriggerData* data = Sim::lookupObjectOf<TriggerData>(names[side]);
   if (!data)
   {
      // Declared as scripts do, so that it takes a datablock id the update can carry.
      const std::string declaration = std::string("datablock TriggerData(") + names[side] +
                                      ") { tickPeriodMS = 0; clientSide = " + (side == 1 ? "1" : "0") +
                                      "; };";
      Con::evaluateScript(declaration.c_str());
      data = Sim::lookupObjectOf<TriggerData>(names[side]);
      if (!data)
         std::abort();
   }
   Trigger* trigger = new Trigger();
   TriggerPolyhedron::parse("0 0 0 4 0 0 0 -4 0 0 0 4", &trigger->mPolyhedron);
   trigger->assignDataBlock(data);
   if (!trigger->registerWithSim())
      std::abort();
   return trigger;
}

/// Made again when an earlier input's datablock event took its datablock.
Trigger* serverTrigger(U32 side)
{
   if (!gServerTriggers[side]->getDataBlock())
   {
      gServerTriggers[side]->deleteObject();
      gServerTriggers[side] = makeServerTrigger(side);
   }
   return gServerTriggers[side];
}

void checkSoundVolume(const Polyhedron& volume)
{
   if (!TriggerPolyhedron::isSound(volume) || volume.pointList.size() > TriggerPolyhedron::MaxListEntries ||
       volume.planeList.size() > TriggerPolyhedron::MaxListEntries ||
       volume.edgeList.size() > TriggerPolyhedron::MaxListEntries)
      std::abort();
}

void runTriggerInput(U32 side, const uint8_t* data, size_t size)
{
   Trigger* server = serverTrigger(side);
   GameConnection* connection = makeReceivingConnection();
   Trigger* ghost = new Trigger();
   if (readGhostUpdate(connection, server, ghost, data, size))
   {
      checkSoundVolume(ghost->polyhedron());
      if (ghost->mEnterCommand.byteLength() > Trigger::MaxCommandLength)
         std::abort();
      SimObjectPtr<Trigger> alive(ghost);
      ghost->considerObject(gServerShapes[0]);
      ghost->considerObject(gServerShapes[0]);
      for (U32 tick = 0; tick < 6 && !alive.isNull(); tick++)
         ghost->tickStep(nullptr);
      RayHitInfo hit;
      if (!alive.isNull())
         ghost->intersectRay(Point3F(-100, 0, 0), Point3F(100, 0, 0), &hit);
   }
   ghost->deleteObject();
   connection->deleteObject();
}

/// A refused update must say it is an invalid packet; the error is then cleared.
bool acceptedOrSaidSo()
{
   if (!NetConnection::hasPacketError())
      return true;
   if (strncasecmp(NetConnection::lastPacketError(), "Invalid packet", 14) != 0)
      std::abort();
   NetConnection::recordPacketError("%s", "");
   return false;
}

PhysicalZone* gServerZone = nullptr;

/// A zone's update after what the server zone's SceneObject part writes (first or nothing set).
void runZoneInput(const uint8_t* data, size_t size)
{
   const bool first = size > 0 && (data[0] & 1);
   GameConnection* connection = makeReceivingConnection();
   static U8 buffer[2048];
   BitStream stream(buffer, sizeof(buffer));
   gServerZone->SceneObject::packUpdate(connection, first ? U32(SceneObject::InitialUpdateMask) : 0u,
                                        &stream);
   stream.putBits(S32(size > 0 ? size - 1 : 0) * 8, data + 1);
   const S32 end = stream.getBitPosition();
   stream.attachBuffer(buffer, (end + 7) / 8);
   NetConnection::recordPacketError("%s", "");
   PhysicalZone* ghost = new PhysicalZone();
   ghost->unpackUpdate(connection, &stream);
   if (acceptedOrSaidSo() && ghost->registerWithSim())
   {
      checkSoundVolume(ghost->mPolyhedron);
      if (!std::isfinite(ghost->mGravityMod) || !std::isfinite(ghost->mVelocityMod))
         std::abort();
      WaterZoneQuery query;
      query.box = ghost->getWorldBox();
      waterAndZoneQueryCallback(ghost, &query);
      Convex collider;
      ghost->collectConvexes(ghost->getWorldBox(), &collider);
      collider.emptyWorkingList();
   }
   ghost->deleteObject();
   connection->deleteObject();
}

void runAreaInput(const uint8_t* data, size_t size)
{
   GameConnection* connection = makeReceivingConnection();
   static U8 buffer[2048];
   BitStream stream(buffer, sizeof(buffer));
   stream.putBits(S32(size) * 8, data);
   const S32 end = stream.getBitPosition();
   stream.attachBuffer(buffer, (end + 7) / 8);
   NetConnection::recordPacketError("%s", "");
   MissionArea* ghost = new MissionArea();
   ghost->becomeGhost(0);
   ghost->unpackUpdate(connection, &stream);
   if (acceptedOrSaidSo())
   {
      if (!std::isfinite(ghost->getFlightCeiling()) || !std::isfinite(ghost->getFlightCeilingRange()))
         std::abort();
      ghost->registerWithSim();
   }
   ghost->deleteObject();
   connection->deleteObject();
}

/// Each seed: the record's selector bytes, then the server object's update after its bases.
/// A seed: the selector, the first-update byte, then what 'server' writes for 'mask' after what
/// 'writeBases' writes.
template<class WriteBases>
void writeSeedAfterBases(const char* name, char selector, bool first, NetObject* server, U32 mask,
                         WriteBases writeBases)
{
   GameConnection* connection = makeReceivingConnection();
   static U8 bases[2048];
   BitStream baseStream(bases, sizeof(bases));
   writeBases(connection, &baseStream);
   static U8 whole[2048];
   BitStream wholeStream(whole, sizeof(whole));
   server->packUpdate(connection, mask, &wholeStream);

   const S32 start = baseStream.getBitPosition();
   const S32 bits = wholeStream.getBitPosition() - start;
   std::string bytes;
   bytes += selector;
   bytes += char(first ? 1 : 0);
   BitStream reader(whole, (wholeStream.getBitPosition() + 7) / 8);
   reader.setBitPosition(start);
   for (S32 done = 0; done < bits; done += 8)
      bytes += char(reader.readIntBits(std::min(8, bits - done)));
   writeFuzzSeed(name, bytes);
   connection->deleteObject();
}

void writeUpdateSeed(const char* name, char selector, GameBase* server, U32 mask)
{
   const bool first = (mask & SceneObject::InitialUpdateMask) != 0;
   writeSeedAfterBases(name, selector, first, server, mask | (first ? kFirstBaseMask : 0),
                       [&](NetConnection* connection, BitStream* stream)
                       { server->GameBase::packUpdate(connection, first ? kFirstBaseMask : 0, stream); });
}

void writeShapeSeed(const char* name, U32 kind, U32 mask)
{
   const char selector = char(kind < 3 ? 2 | ((kind + 1) << 2) : 2 | 0x10 | ((kind - 2) << 2));
   writeUpdateSeed(name, selector, gServerShapes[kind], mask);
}

/// The server shapes in the states the seeds show: damage, threads, a sound, cloak and fade, name,
/// skin, hidden meshes and invincibility; a moved, scaled and powered static shape; a moving,
/// rotated, scaled item and one at rest.
void writeShapeSeeds()
{
   ShapeBase* shape = gServerShapes[0];
   const U32 all = 0x3FFFEC0;
   writeShapeSeed("shape-first-quiet", 0, SceneObject::InitialUpdateMask | all);
   shape->setDamageLevel(1.5f);
   shape->setDamageState(ShapeBase::Disabled);
   shape->setDamageVector(Point3F(0.0f, 1.0f, 0.0f));
   shape->setThreadSequence(0, shape->shapeData->shape()->findSequence("spin"));
   shape->setThreadSequence(2, shape->shapeData->shape()->findSequence("open"));
   shape->playAudio(1, Sim::lookupObjectOf<SFXTrack>("OneShotSound"));
   shape->setCloaked(true);
   shape->setShapeName("Crate");
   shape->setSkinName("base=blue");
   shape->setMeshHidden("Lid", true);
   shape->startInvincibleEffect(2.0f, 0.25f);
   writeShapeSeed("shape-first-busy", 0, SceneObject::InitialUpdateMask | all);
   writeShapeSeed("shape-damage-threads", 0, ShapeBase::DamageMask | (0xF << 18));
   shape->destroyThread(2);
   shape->startFade(1.0f, 0.0f, true);
   writeShapeSeed("shape-appearance", 0,
                  ShapeBase::CloakMask | ShapeBase::NameMask | ShapeBase::EnergyMask |
                      ShapeBase::InvincibleMask | ShapeBase::SkinMask | ShapeBase::MeshHiddenMask |
                      (0xF << 14) | (0xF << 18));

   // Images: a fire on slot 0, a skinned image with a generic trigger on slot 2, then a reload.
   ShapeBaseImageData* relay = Sim::lookupObjectOf<ShapeBaseImageData>("RelayGun");
   NetStringRef skin;
   skin.intern("base=red");
   shape->requestImageMount(relay, 0, true, 0);
   shape->requestImageMount(Sim::lookupObjectOf<ShapeBaseImageData>("TraceGun"), 2, false, skin.handle());
   shape->setImageTrigger(0, true);
   shape->setImageGenericTrigger(2, 1, true);
   writeShapeSeed("shape-images-first", 0, SceneObject::InitialUpdateMask | all);
   writeShapeSeed("shape-images-fire", 0, ShapeBase::ImageMasks);
   shape->enterImageState(0, relay->firstReloadState, true);
   shape->setImageTrigger(0, false);
   writeShapeSeed("shape-images-reload", 0, ShapeBase::ImageMasks);

   StaticShape* crate = static_cast<StaticShape*>(gServerShapes[1]);
   writeShapeSeed("static-first", 1, SceneObject::InitialUpdateMask | all);
   MatrixF placed(EulerAnglesF(0.0f, 0.0f, 0.7f));
   placed.setPosition(Point3F(3.0f, -2.0f, 1.0f));
   crate->setTransform(placed);
   crate->setScale(Point3F(2.0f, 1.0f, 0.5f));
   crate->powered = true;
   crate->setDamageLevel(0.5f);
   writeShapeSeed("static-moved", 1, StaticShape::PositionMask | ShapeBase::DamageMask);

   Item* item = static_cast<Item*>(gServerShapes[2]);
   writeShapeSeed("item-first-resting", 2, SceneObject::InitialUpdateMask | all | Item::PositionMask);
   item->setScale(Point3F(1.0f, 2.0f, 1.0f));
   item->setTransform(placed);
   item->setVelocity(Point3F(1.0f, 2.0f, 5.0f));
   writeShapeSeed("item-first-moving", 2,
                  SceneObject::InitialUpdateMask | all | Item::PositionMask | Item::RotationMask);
   writeShapeSeed("item-warp", 2, Item::PositionMask);
   writeShapeSeed("item-no-warp", 2, Item::PositionMask | Item::RotationMask | Item::NoWarpMask);

   RigidShape* body = static_cast<RigidShape*>(gServerShapes[3]);
   writeShapeSeed("rigid-first", 3, SceneObject::InitialUpdateMask | all | RigidShape::PositionMask);
   body->setTransform(placed);
   body->setVelocity(Point3F(0.5f, 0.0f, -3.0f));
   writeShapeSeed("rigid-moving", 3, RigidShape::PositionMask);
   ProximityMine* mine = static_cast<ProximityMine*>(gServerShapes[4]);
   const U32 mineMasks =
       ProximityMine::MineRotationMask | ProximityMine::PlacementMask | ProximityMine::BlastMask;
   writeShapeSeed("mine-first", 4, SceneObject::InitialUpdateMask | all | mineMasks);
   mine->setTransform(placed);
   writeShapeSeed("mine-placed", 4, mineMasks | Item::PositionMask);

   // A projectile's first update, a flight correction and one with its blast.
   const char projectileSelector = 2 | 0x10 | (3 << 2);
   Projectile* shell = gServerProjectile;
   writeUpdateSeed("projectile-first", projectileSelector, shell,
                   U32(SceneObject::InitialUpdateMask) | Projectile::FlightMask);
   writeUpdateSeed("projectile-flight", projectileSelector, shell, Projectile::FlightMask);
   shell->exploded = true;
   shell->blastPosition.set(4.0f, 2.0f, 0.0f);
   shell->blastNormal.set(0.0f, 0.0f, 1.0f);
   shell->blastHitTypes = 0x4;
   writeUpdateSeed("projectile-blast", projectileSelector, shell,
                   Projectile::BlastMask | Projectile::FlightMask);
   shell->exploded = false;
}

/// A trigger's first update with its volume and commands, a moved one, one with a long command;
/// a zone's first update; a mission area's update.
void writeWorldSeeds()
{
   const U32 triggerBits = Trigger::TransformMask | Trigger::PolyhedronMask | Trigger::EnterCmdMask |
                           Trigger::LeaveCmdMask | Trigger::TickCmdMask;
   Trigger* trigger = gServerTriggers[1];
   trigger->mEnterCommand = "echo(%obj);";
   trigger->mTickCommand = "echo(tick);";
   writeUpdateSeed("trigger-first", char(2 | 0x20 | (1 << 2)), trigger,
                   U32(SceneObject::InitialUpdateMask) | triggerBits);
   MatrixF placed(EulerAnglesF(0.0f, 0.0f, 0.7f));
   placed.setPosition(Point3F(3.0f, -2.0f, 1.0f));
   trigger->setTransform(placed);
   writeUpdateSeed("trigger-moved", char(2 | 0x20 | (1 << 2)), trigger, Trigger::TransformMask);
   gServerTriggers[0]->mLeaveCommand = String(std::string(1100, 'x').c_str());
   writeUpdateSeed("trigger-long-command", char(2 | 0x20), gServerTriggers[0], Trigger::LeaveCmdMask);

   PhysicalZone* zone = gServerZone;
   zone->mGravityMod = 0.5f;
   zone->mAppliedForce.set(0.0f, 0.0f, 20000.0f);
   TriggerPolyhedron::parse("0 0 0 2 0 0 0 -2 0 0 0 2", &zone->mPolyhedron);
   writeSeedAfterBases("zone-first", char(2 | 0x20 | (2 << 2)), true, zone, SceneObject::InitialUpdateMask,
                       [&](NetConnection* connection, BitStream* stream) {
                          zone->SceneObject::packUpdate(connection, SceneObject::InitialUpdateMask, stream);
                       });

   MissionArea* area = new MissionArea();
   area->mArea = RectI(-152, -352, 1008, 864);
   std::string bytes;
   bytes += char(2 | 0x20 | (3 << 2));
   static U8 buffer[256];
   BitStream stream(buffer, sizeof(buffer));
   area->packUpdate(nullptr, MissionArea::UpdateMask, &stream);
   bytes.append(reinterpret_cast<const char*>(buffer), size_t((stream.getBitPosition() + 7) / 8));
   writeFuzzSeed("area-update", bytes);
   delete area;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startShapeEngineForFuzzing();
   declareImageFixtures();
   makeServerShapes();
   gServerProjectile = makeServerProjectile();
   gServerTriggers[0] = makeServerTrigger(0);
   gServerTriggers[1] = makeServerTrigger(1);
   gServerZone = new PhysicalZone();
   if (!gServerZone->registerWithSim())
      std::abort();
   if (fuzzSeedFolder())
   {
      writeShapeSeeds();
      writeWorldSeeds();
      std::exit(0);
   }
   gCameraData = new CameraData();
   gCameraData->registerWithSim();
   gServerCamera = new Camera();
   gServerCamera->assignDataBlock(gCameraData);
   if (!gServerCamera->registerWithSim())
      std::abort();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1500)
      return 0;
   if ((data[0] & 3) == 2 && (data[0] & 0x20))
   {
      const U32 kind = (data[0] >> 2) & 3;
      if (kind < 2)
         runTriggerInput(kind, data + 1, size - 1);
      else if (kind == 2)
         runZoneInput(data + 1, size - 1);
      else
         runAreaInput(data + 1, size - 1);
      return 0;
   }
   if ((data[0] & 3) == 2)
   {
      const U32 kind = (data[0] >> 2) & 3;
      if ((data[0] & 0x10) && (kind == 1 || kind == 2))
         runShapeInput(kind + 2, data + 1, size - 1);
      else if ((data[0] & 0x10) && kind == 3)
         runProjectileInput(data + 1, size - 1);
      else if (kind == 0)
         runCameraInput(data + 1, size - 1);
      else
         runShapeInput(kind - 1, data + 1, size - 1);
      return 0;
   }
   NetConnection* connection = new NetConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableStringTranslation(true);
   connection->enableGhostingFrom(true);
   SimObjectPtr<NetConnection> alive(connection);

   static U8 body[4096];
   BitStream stream(body, sizeof(body));
   if (data[0] & 1)
   {
      static U8 eventBytes[1024];
      static U8 ghostBytes[1024];
      BitStream events(eventBytes, sizeof(eventBytes));
      BitStream ghosts(ghostBytes, sizeof(ghostBytes));
      Reader reader(data + 1, size - 1);
      buildBody(reader, events, ghosts);
      stream.putFlag(false);
      stream.putFlag(false);
      stream.putBits(events.getBitPosition(), eventBytes);
      stream.putBits(ghosts.getBitPosition(), ghostBytes);
   }
   else
      stream.putBits(S32(size - 1) * 8, data + 1);
   const S32 end = stream.getBitPosition();
   stream.attachBuffer(body, (end + 7) / 8);
   connection->acceptPacketBody(&stream);

   if (!alive.isNull())
   {
      for (S32 index = 0; index < S32(GhostCount); index++)
      {
         NetObject* ghost = connection->localGhostAt(index);
         if (ghost && (!ghost->isProperlyAdded() || !ghost->isGhost() || ghost->getGroup() != connection))
            std::abort();
      }
      connection->deleteObject();
   }
   return 0;
}

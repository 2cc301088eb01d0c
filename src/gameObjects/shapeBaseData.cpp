// ShapeBaseData: fields, the datablock stream and the preload that loads the shape and derives its
// detail, node and sequence indices.

#include "gameObjects/shapeBaseData.h"
#include "collision/clippedPolyList.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gameObjects/effects/effectData.h"
#include "math/mPlaneMapper.h"
#include "scene/objectTypes.h"
#include "scene/reflector.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

// Carries a shape datablock from server to client and turns its file names and ids into pointers
// and indices. packData writes the fields and unpackData reads them back in the same order,
// keeping references as bare ids. preload then resolves those ids on a client, loads the shape,
// checks its checksum when asked to, and derives the collision, node and sequence indices that
// ShapeBase and ShapeBaseConvex use. The defaults below are part of the stream format: a value
// equal to its default is not sent, so both ends must use the same numbers.
const F32 ShapeBaseData::DefaultMass = 1.0f;
const F32 ShapeBaseData::DefaultDensity = 1.0f;
const F32 ShapeBaseData::DefaultMinDist = 0.2f;
const F32 ShapeBaseData::DefaultFov = 75.0f;
const F32 ShapeBaseData::DefaultMinFov = 5.0f;
const F32 ShapeBaseData::DefaultMaxFov = 120.0f;

namespace
{
const char* const kCollisionPrefix = "collision-";
const char* const kLineOfSightPrefix = "LOS-";

/// A float that travels only when it differs from its default.
void writeOptionalFloat(BitStream* stream, F32 value, F32 defaultValue)
{
   // A value equal to the default costs only the flag. A NaN compares unequal to everything and so
   // is sent; the reader then replaces it with the default.
   if (stream->putFlag(value != defaultValue))
      stream->writeF32(value);
}

/// Reads one; a value that is no finite number takes the default.
F32 readOptionalFloat(BitStream* stream, F32 defaultValue)
{
   // A cleared flag means "the default", so this call must name the same default as the matching
   // write. Otherwise the two sides would hold different values with no error.
   if (!stream->getFlag())
      return defaultValue;
   F32 value = defaultValue;
   stream->readF32(value);
   return std::isfinite(value) ? value : defaultValue;
}

// For values that are written without a flag. It must be paired with a plain writeF32; paired with
// writeOptionalFloat, it would misread every field after it.
F32 readFiniteFloat(BitStream* stream, F32 defaultValue)
{
   F32 value = defaultValue;
   stream->readF32(value);
   return std::isfinite(value) ? value : defaultValue;
}

/// A datablock id on the wire: a presence flag and id - 3 in 10 bits.
void writeDataBlockId(BitStream* stream, S32 id)
{
   // Id 0 stands for no datablock and costs only the flag. Id 3 travels as 0 and id 1026 as 1023,
   // the largest number 10 bits can hold.
   if (stream->putFlag(id != 0))
      stream->writeIntBits(U32(id - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
}

S32 readDataBlockId(BitStream* stream)
{
   if (!stream->getFlag())
      return 0;
   // Adds the first id back, so a stored 0 gives 3. The result is only a number; whether a
   // datablock has that id is found out in preload.
   return S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
}

S32 idOf(SimObject* object)
{
   return object ? S32(object->getId()) : 0;
}

StringTableEntry readName(BitStream* stream)
{
   char text[256];
   stream->readPackedString(text);
   // The buffer ends with this call, so the fields keep the interned entry instead.
   return gInternTable->intern(text);
}

// Case is ignored and only the prefix is compared, so "Collision-1" matches "collision-". A null
// name matches nothing.
bool hasNamePrefix(const char* name, const char* prefix)
{
   return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}
} // namespace

// The names start as an interned entry and not as null, because preload reads their first
// character without a null test. A mount node of -1 means that no node is known.
ShapeBaseData::ShapeBaseData()
{
   shapeFile = gInternTable->intern("");
   debrisShapeName = shapeFile;
   cubeReflectorDesc = shapeFile;
   secondaryShapeName = shapeFile;
   for (S32& node : mountNodeIndex)
      node = -1;
}

ShapeBaseData::~ShapeBaseData()
{
   // Only ownedDebris is freed here. The explosion, debris and reflector pointers are watched
   // references to objects that live elsewhere.
   delete ownedDebris;
}

bool ShapeBaseData::setMass(void* object, void* address, const char* index, const char* value)
{
   // Text that is no number reads as 0, so it ends up as 0.01 like zero and negative masses do.
   // The stored mass is therefore above zero.
   const F32 mass = F32(std::atof(value));
   *static_cast<F32*>(address) = mass > 0.0f ? mass : 0.01f;
   return false;
}

// --- stream --------------------------------------------------------------------------------------

void ShapeBaseData::packData(BitStream* stream)
{
   Parent::packData(stream);
   // The checksum was stored by checkShapeCrc during the server's preload, so preload has to run
   // before the datablock is packed.
   if (stream->putFlag(computeCRC))
      stream->writeU32(shapeCrc);
   stream->putFlag(shadowEnable);
   stream->writeU32(shadowSize);
   stream->writeF32(shadowMaxVisibleDistance);
   stream->writeF32(shadowProjectionDistance);
   stream->writeF32(shadowSphereAdjust);
   NetConnection::writeFileName(stream, shapeFile);
   NetConnection::writeFileName(stream, secondaryShapeName);

   // The server keeps the clamped value too.
   cameraDefaultFov = std::min(cameraDefaultFov, cameraMaxFov);
   // The minimum is applied last and wins when the limits conflict: a default of 75 with a minimum
   // of 90 and a maximum of 60 becomes 60, then 90.
   cameraDefaultFov = std::max(cameraDefaultFov, cameraMinFov);
   writeOptionalFloat(stream, mass, DefaultMass);
   writeOptionalFloat(stream, drag, 0.0f);
   writeOptionalFloat(stream, density, DefaultDensity);
   writeOptionalFloat(stream, maxEnergy, 0.0f);
   writeOptionalFloat(stream, cameraMaxDist, 0.0f);
   writeOptionalFloat(stream, cameraMinDist, DefaultMinDist);
   writeOptionalFloat(stream, cameraDefaultFov, DefaultFov);
   writeOptionalFloat(stream, cameraMinFov, DefaultMinFov);
   writeOptionalFloat(stream, cameraMaxFov, DefaultMaxFov);

   NetConnection::writeFileName(stream, debrisShapeName);
   stream->putFlag(observeThroughObject);
   // Without a resolved pointer, the raw debrisId is sent when unresolvedReferences is set, so the
   // reference still reaches the client.
   writeDataBlockId(stream, debris ? idOf(debris) : (unresolvedReferences ? debrisId : 0));
   stream->putFlag(isInvincible);
   stream->putFlag(renderWhenDestroyed);
   writeDataBlockId(stream, idOf(explosion));
   writeDataBlockId(stream, idOf(underwaterExplosion));
   stream->putFlag(inheritEnergyFromMount);
   stream->putFlag(firstPersonOnly);
   stream->putFlag(useEyePoint);
   writeDataBlockId(stream, idOf(reflectorDesc));
}

void ShapeBaseData::unpackData(BitStream* stream)
{
   // The reads must follow packData step by step. The stream carries no field names, so a field
   // added, dropped or moved on one side alone shifts everything behind it.
   Parent::unpackData(stream);
   computeCRC = stream->getFlag();
   if (computeCRC)
      stream->readU32(shapeCrc);
   shadowEnable = stream->getFlag();
   stream->readU32(shadowSize);
   shadowMaxVisibleDistance = readFiniteFloat(stream, 80.0f);
   shadowProjectionDistance = readFiniteFloat(stream, 10.0f);
   shadowSphereAdjust = readFiniteFloat(stream, 1.0f);
   shapeFile = readName(stream);
   secondaryShapeName = readName(stream);

   // The stream bypasses the field's setter; its rule still holds for a client.
   mass = readOptionalFloat(stream, DefaultMass);
   // Catches zero and negative masses; NaN and infinity were already replaced in
   // readOptionalFloat.
   if (!(mass > 0.0f))
      mass = 0.01f;
   drag = readOptionalFloat(stream, 0.0f);
   density = readOptionalFloat(stream, DefaultDensity);
   maxEnergy = readOptionalFloat(stream, 0.0f);
   cameraMaxDist = readOptionalFloat(stream, 0.0f);
   cameraMinDist = readOptionalFloat(stream, DefaultMinDist);
   cameraDefaultFov = readOptionalFloat(stream, DefaultFov);
   cameraMinFov = readOptionalFloat(stream, DefaultMinFov);
   cameraMaxFov = readOptionalFloat(stream, DefaultMaxFov);

   debrisShapeName = readName(stream);
   observeThroughObject = stream->getFlag();
   debrisId = readDataBlockId(stream);
   isInvincible = stream->getFlag();
   renderWhenDestroyed = stream->getFlag();
   // Only the ids are kept at this point. resolveClientReferences turns them into pointers during
   // preload.
   explosionId = readDataBlockId(stream);
   underwaterExplosionId = readDataBlockId(stream);
   inheritEnergyFromMount = stream->getFlag();
   firstPersonOnly = stream->getFlag();
   useEyePoint = stream->getFlag();
   reflectorDescId = readDataBlockId(stream);
}

MatrixF ShapeBaseData::deployTransform(const Point3F& position, const Point3F& normal)
{
   Point3F z = normal;
   const F32 length = z.len();
   // A zero normal is left as it is, which avoids a division by zero.
   if (length > 0.0f)
      z /= length;
   // Crossed with y when the normal points mostly along z, else with z.
   const bool alongZ = std::fabs(z.z) > std::fabs(z.x) && std::fabs(z.z) > std::fabs(z.y);
   // Picking the axis the normal leans away from keeps the cross product from vanishing. Flat
   // ground with normal "0 0 1" gives x "1 0 0" and y "0 1 0", so the shape stands unrotated.
   const Point3F x = alongZ ? Point3F(z.z, 0.0f, -z.x) : Point3F(-z.y, z.x, 0.0f);
   const Point3F y = mCross(z, x);
   MatrixF matrix;
   matrix.setColumn(0, x);
   matrix.setColumn(1, y);
   matrix.setColumn(2, z);
   matrix.setColumn(3, position);
   return matrix;
}

bool ShapeBaseData::checkDeployPos(const MatrixF& placement) const
{
   const TSShape* loaded = shape();
   if (!loaded)
      return false;
   // A 10 % margin lets a shape stand flush against what it is deployed beside.
   const Point3F centre = (loaded->bounds.minExtents + loaded->bounds.maxExtents) * 0.5f;
   // Bounds from 0 to 10 along an axis have their centre at 5 and shrink to 0.5 - 9.5.
   const Box3F shrunk(centre + (loaded->bounds.minExtents - centre) * 0.9f,
                      centre + (loaded->bounds.maxExtents - centre) * 0.9f);
   // The query box is the shrunken box carried into the world and serves the coarse search. For a
   // turned shape it covers more than the shape does, so the clip planes make the finer test.
   Box3F query = shrunk;
   placement.mul(query);

   EarlyOutPolyList list;
   list.clipToBox(shrunk);
   PlaneMapper mapper;
   mapper.setTransformWithScale(placement, Point3F(1.0f, 1.0f, 1.0f));
   // clipToBox set the planes up in the shape's own space, while the polygons are gathered in
   // world space, so the planes are moved there first.
   for (PlaneF& plane : list.mClipPlanes)
      plane = mapper.transformPlane(plane);
   SceneContainer::global().gatherPolyList(0, query, WallObjectType | StaticShapeObjectType, &list);
   return list.hasNoPolys();
}

// --- preload -------------------------------------------------------------------------------------

bool ShapeBaseData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // Ids are resolved before anything is loaded. An id that finds no datablock does not stop the
   // preload.
   if (!server && !resolveClientReferences())
      return false;
   // Watches are set here as well as at the end, so the references are covered even when a load
   // below fails and returns early.
   watchReferences();

   // Only a client loads the debris shape, and a shape already held is not loaded again.
   if (!server && debrisShapeName[0] && !debrisShapeRes.getPointer())
   {
      if (!loadShape(debrisShapeName, server, debrisShapeRes))
      {
         errorText = String::formatted("ShapeBaseData::load: Couldn't load shape \"%s\"", debrisShapeName);
         return false;
      }
      // A throw-away instance loads the debris shape's materials now rather than at the explosion.
      delete new TSShapeInstance(debrisShapeRes, true);
   }

   if (shapeFile[0])
   {
      if (!loadShape(shapeFile, server, shapeRes))
      {
         errorText = String::formatted("ShapeBaseData: Couldn't load shape \"%s\"", shapeFile);
         return false;
      }
      // The checksum is taken from the loaded resource's file, so this has to follow loadShape. A
      // mismatch stops the preload before any index is derived.
      if (computeCRC && !checkShapeCrc(server, errorText))
         return false;
      findCollisionDetails();
      findNodesAndSequences();
      const TSShape* loaded = shapeRes.getPointer();
      // Bounds from -2 to 4 along y give a half depth of 3, so a cameraMaxDist of 0 is raised to 3
      // and a larger one is kept.
      const F32 halfDepth = (loaded->bounds.maxExtents.y - loaded->bounds.minExtents.y) * 0.5f;
      if (cameraMaxDist < halfDepth)
         cameraMaxDist = halfDepth;
   }

   if (cubeReflectorDesc[0] || reflectorDescId != 0)
   {
      // A name takes precedence over an id from the stream. The cast below leaves null when the
      // object found is of another class.
      SimObject* found = cubeReflectorDesc[0] ? Sim::lookupObject(cubeReflectorDesc)
                                              : Sim::objectById(SimObjectId(reflectorDescId));
      reflectorDesc = dynamic_cast<ReflectorDesc*>(found);
   }
   // Repeated because reflectorDesc may have changed since the first call. The old watches are
   // dropped first, so they do not pile up.
   watchReferences();
   return true;
}

void ShapeBaseData::watchReferences()
{
   // A datablock deleted by script, or replaced by one of another class from the server, must
   // not stay behind as a pointer here. One watch a filled slot, as the fields' setter keeps them.
   dropAllWatches();
   WatchedSlot::watch(this, &explosion);
   WatchedSlot::watch(this, &underwaterExplosion);
   WatchedSlot::watch(this, &debris);
   WatchedSlot::watch(this, &reflectorDesc);
}

void ShapeBaseData::onWatchedObjectDeleted(SimObject* object)
{
   // Separate tests and not an else chain: one datablock may fill both explosion slots, and then
   // both must be cleared.
   if (object == explosion)
      explosion = nullptr;
   if (object == underwaterExplosion)
      underwaterExplosion = nullptr;
   if (object == debris)
      debris = nullptr;
   if (object == reflectorDesc)
      reflectorDesc = nullptr;
   Parent::onWatchedObjectDeleted(object);
}

// Looks up only the slots that are still null. The cast rejects an id that belongs to an object of
// another class, and a failed explosion lookup is logged while the preload goes on.
bool ShapeBaseData::resolveClientReferences()
{
   if (!explosion && explosionId != 0)
   {
      explosion = dynamic_cast<ExplosionData*>(Sim::objectById(SimObjectId(explosionId)));
      if (!explosion)
         Con::errorPrintf("ShapeBaseData::preload: Invalid packet, bad datablockId(explosion): 0x%x",
                          explosionId);
   }
   if (!underwaterExplosion && underwaterExplosionId != 0)
   {
      underwaterExplosion = dynamic_cast<ExplosionData*>(Sim::objectById(SimObjectId(underwaterExplosionId)));
      if (!underwaterExplosion)
         Con::errorPrintf(
             "ShapeBaseData::preload: Invalid packet, bad datablockId(underwaterExplosion): 0x%x",
             underwaterExplosionId);
   }
   if (!debris && debrisId != 0)
      debris = dynamic_cast<DebrisData*>(Sim::objectById(SimObjectId(debrisId)));
   return true;
}

bool ShapeBaseData::loadShape(StringTableEntry name, bool server, Resource<TSShape>& out)
{
   // A client loads only what a server may name: a servable file of the game volume.
   String path(name);
   // When the name is refused, the handle is emptied and the null test below reports the failure.
   if (!server && !NetConnection::servableFilePath(name, path))
      out = Resource<TSShape>();
   else
      out = ResourceManager::instance().loadResource(Korvex::Path(path));
   if (!out.getPointer())
      return false;
   // Only a client sets where textures are looked up, and it does so from the path of the shape
   // itself.
   if (!server && out->materialList)
      out->materialList->setTextureLookupPath(Korvex::Path(path).rootAndPath());
   return true;
}

bool ShapeBaseData::checkShapeCrc(bool server, String& errorText)
{
   Con::normalPrintf("Validation required for shape: %s", shapeFile);
   if (!Korvex::FS::findFileNode(shapeRes.path()))
      return false;
   const U32 crc = ResourceBase::getChecksum(shapeRes.header());
   // The server records the checksum for packData to send; a client compares its own file's
   // checksum with the one it received.
   if (server)
   {
      shapeCrc = crc;
      return true;
   }
   if (crc != shapeCrc)
   {
      errorText = String::formatted("Shape \"%s\" does not match version on server.", shapeFile);
      return false;
   }
   return true;
}

// Fills lists that run in parallel: entry i of the collision details, boxes and line-of-sight
// details belongs to hull i, and ShapeBaseConvex uses its hull index in the first two. Clearing
// them first keeps a second preload from adding duplicates.
void ShapeBaseData::findCollisionDetails()
{
   TSShape* shape = shapeRes.getPointer();
   collisionDetailList.clear();
   collisionBoxList.clear();
   lineOfSightDetailList.clear();
   for (S32 detail = 0; detail < S32(shape->detailLevels.size()); detail++)
   {
      if (!hasNamePrefix(shape->nameAt(shape->detailLevels[U32(detail)].nameIndex), kCollisionPrefix))
         continue;
      collisionDetailList.push_back(detail);
      Box3F box;
      shape->computeDetailBounds(detail, box);
      shape->collisionAccelerator(detail);
      const S32 position = S32(collisionDetailList.size()) - 1;
      // A box that reaches outside the shape's bounds, or one whose minimum lies above its
      // maximum, is replaced by the shape's bounds. The entry is kept either way, so the lists
      // stay in step.
      if (!shape->bounds.isContained(box))
      {
         Con::warnPrintf("Warning: shape %s collision detail %d (Collision-%d) bounds exceed that of shape.",
                         shapeFile, position, detail);
         box = shape->bounds;
      }
      else if (box.minExtents.x > box.maxExtents.x || box.minExtents.y > box.maxExtents.y ||
               box.minExtents.z > box.maxExtents.z)
      {
         Con::errorPrintf("Error: shape %s-collision detail %d (Collision-%d) bounds box invalid!", shapeFile,
                          position, detail);
         box = shape->bounds;
      }
      collisionBoxList.push_back(box);

      char name[32];
      // The number comes from the detail's index, not from its place in the list: detail 2 looks
      // for "LOS-11". Without such a detail, the collision detail itself serves for line of sight.
      std::snprintf(name, sizeof(name), "LOS-%d", detail + 9);
      const S32 nameIndex = shape->findName(name);
      const S32 lineOfSight = nameIndex >= 0 ? shape->findDetailByName(nameIndex) : -1;
      lineOfSightDetailList.push_back(lineOfSight >= 0 ? lineOfSight : detail);
   }
   // A second pass appends the line-of-sight details that no hull claimed. They come after the
   // paired entries, so this list can be longer than the other two.
   for (S32 detail = 0; detail < S32(shape->detailLevels.size()); detail++)
   {
      if (!hasNamePrefix(shape->nameAt(shape->detailLevels[U32(detail)].nameIndex), kLineOfSightPrefix))
         continue;
      bool listed = false;
      for (S32 entry : lineOfSightDetailList)
         listed = listed || entry == detail;
      if (!listed)
         lineOfSightDetailList.push_back(detail);
   }
}

void ShapeBaseData::findNodesAndSequences()
{
   const TSShape* shape = shapeRes.getPointer();
   const S32 debrisName = shape->findName("Debris-17");
   debrisDetailIndex = debrisName >= 0 ? shape->findDetailByName(debrisName) : -1;
   eyeNodeIndex = shape->findNode("eye");
   earNodeIndex = shape->findNode("ear");
   // Ear and camera fall back to the eye node. When the shape has no eye either, they stay
   // negative.
   if (earNodeIndex < 0)
      earNodeIndex = eyeNodeIndex;
   cameraNodeIndex = shape->findNode("cam");
   if (cameraNodeIndex < 0)
      cameraNodeIndex = eyeNodeIndex;
   for (S32 i = 0; i < MountPoints; i++)
   {
      // Room for any int, so that the compiler sees no cut name.
      char name[24];
      std::snprintf(name, sizeof(name), "mount%d", i);
      mountNodeIndex[i] = shape->findNode(name);
   }
   // Set after the loop, so this result stands even if the loop wrote to the same entry.
   mountNodeIndex[AIRepairMount] = shape->findNode("AIRepairNode");
   visibilitySequenceIndex = shape->findSequence("Visibility");
   damageSequenceIndex = shape->findSequence("Damage");
}

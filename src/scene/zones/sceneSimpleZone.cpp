/*
 * Answers which boxes and points a single box-shaped zone holds, sends its ambient colour to
 * ghosts and carries the visibility walk through it. Transform and scale changes update the parent
 * first, then refreshShape, whose mRotated flag decides whether overlap and culling tests use the
 * axis-aligned world box or the oriented one. The walk records the current culling volume on the
 * zone before it moves on to connected zones.
 */
#include "scene/zones/sceneSimpleZone.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "scene/sceneCullingState.h"
#include "scene/sceneManager.h"
#include "scene/zones/sceneTraversalState.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CO_NETOBJECT_V1(SceneSimpleZone);

SceneSimpleZone::SceneSimpleZone() : mAmbientLightColor(0.1f, 0.1f, 0.1f, 1.0f)
{
   mObjScale.set(10.0f, 10.0f, 10.0f);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   // During construction this reaches SceneSimpleZone's own updateOrientedWorldBox; overrides in
   // derived classes do not run yet.
   refreshShape();
}

void SceneSimpleZone::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SceneSimpleZone);
   beginFieldGroup("Lighting");
   // Both fields are written through the setters, so a console change also marks the update bit.
   registerFieldWithAccessors(
       "useAmbientLightColor", TypeBool, Offset(mUseAmbientLightColor, SceneSimpleZone), setFieldUseAmbient,
       defaultFieldGetFn,
       "Whether to use #ambientLightColor for ambient lighting in this zone or the global "
       "ambient color.");
   registerFieldWithAccessors(
       "ambientLightColor", TypeColorF, Offset(mAmbientLightColor, SceneSimpleZone), setFieldAmbientColor,
       defaultFieldGetFn,
       "Color of ambient lighting in this zone.\n\nOnly used if #useAmbientLightColor is "
       "true.");
   endFieldGroup("Lighting");
   Parent::initPersistFields();
}

bool SceneSimpleZone::setFieldUseAmbient(void* object, void* address, const char* index, const char* value)
{
   SceneSimpleZone* zone = static_cast<SceneSimpleZone*>(static_cast<ConsoleObject*>(object));
   zone->setUseAmbientLightColor(Con::textToBool(value));
   return false;
}

bool SceneSimpleZone::setFieldAmbientColor(void* object, void* address, const char* index, const char* value)
{
   SceneSimpleZone* zone = static_cast<SceneSimpleZone*>(static_cast<ConsoleObject*>(object));
   // Starting from the current colour keeps any component the parser does not write.
   ColorF color = zone->mAmbientLightColor;
   Con::parseTypedValue(TypeColorF, &color, 0, 1, &value, nullptr, 0);
   zone->setAmbientLightColor(color);
   return false;
}

void SceneSimpleZone::setUseAmbientLightColor(bool use)
{
   if (use == mUseAmbientLightColor)
      return;
   mUseAmbientLightColor = use;
   // Only the non-ghost side marks the bit; a ghost receives this state through unpackUpdate.
   if (!isGhost())
      markDirtyBits(AmbientMask);
}

void SceneSimpleZone::setAmbientLightColor(const ColorF& color)
{
   mAmbientLightColor = color;
   if (!isGhost())
      markDirtyBits(AmbientMask);
}

bool SceneSimpleZone::afterSceneAdd()
{
   // Registers one zone, before the parent's step; without a scene manager or zone manager this is
   // skipped.
   if (SceneManager* manager = getSceneManager(); manager && manager->getZoneManager())
      manager->getZoneManager()->registerZones(this, 1);
   return Parent::afterSceneAdd();
}

void SceneSimpleZone::refreshShape()
{
   const EulerAnglesF angles = mObjToWorld.extractEuler();
   auto tiny = [](F32 angle) { return angle > -1e-6f && angle < 1e-6f; };
   // Any real turn counts, even 90 degrees about z, where the box is still axis-aligned; the
   // oriented tests handle that too.
   mRotated = !(tiny(angles.x) && tiny(angles.y) && tiny(angles.z));
   updateOrientedWorldBox();
}

void SceneSimpleZone::updateOrientedWorldBox()
{
   // The scale serves as the box's size because the object box is the unit cube: scale 10 means 10
   // units a side.
   mOrientedWorldBox.set(mObjToWorld, mObjScale);
}

void SceneSimpleZone::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   refreshShape();
}

void SceneSimpleZone::setScale(const Point3F& scale)
{
   Parent::setScale(scale);
   refreshShape();
}

U32 SceneSimpleZone::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The parent's bits come first, and unpackUpdate must read everything in this same order and
   // width.
   const U32 remaining = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag((mask & AmbientMask) != 0))
   {
      stream->putFlag(mUseAmbientLightColor);
      // Seven bits allow at most 128 levels a channel, so a ghost holds a rounded colour.
      stream->writeUnitFloat(mAmbientLightColor.red, 7);
      stream->writeUnitFloat(mAmbientLightColor.green, 7);
      stream->writeUnitFloat(mAmbientLightColor.blue, 7);
      stream->writeUnitFloat(mAmbientLightColor.alpha, 7);
   }
   return remaining;
}

void SceneSimpleZone::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   // Values go into locals and are applied only after the error check, so a broken stream leaves
   // the old colour in place.
   const bool use = stream->getFlag();
   ColorF color;
   color.red = stream->readUnitFloat(7);
   color.green = stream->readUnitFloat(7);
   color.blue = stream->readUnitFloat(7);
   color.alpha = stream->readUnitFloat(7);
   if (stream->hasError())
      return;
   mUseAmbientLightColor = use;
   mAmbientLightColor = color;
}

String SceneSimpleZone::describeForDebug() const
{
   return Parent::describeForDebug() + String::formatted("|zoneid: %i", mZoneRangeStart);
}

void SceneSimpleZone::submitRenderInstances(SceneRenderState* state)
{
   // Zone 0 is the outdoor zone with global bounds, so it is not submitted for drawing.
   if (mZoneRangeStart == 0)
      return;
   Parent::submitRenderInstances(state);
}

bool SceneSimpleZone::getZoneAmbientLightColor(U32 zone, ColorF& out) const
{
   // When false is returned, 'out' is left untouched.
   if (!mUseAmbientLightColor)
      return false;
   out = mAmbientLightColor;
   return true;
}

bool SceneSimpleZone::getOverlappingZones(const Box3F& box, Vector<U32>& zones)
{
   if (!mRotated)
   {
      // True means that some of the box may lie beyond this zone. For a zone spanning -5 to 5 on
      // each axis, a box from 3 to 8 adds the id and returns true; one from 1 to 2 adds it and
      // returns false.
      if (!mWorldBox.isOverlapped(box))
         return true;
      zones.push_back(getZoneId());
      return !mWorldBox.isContained(box);
   }
   if (!mOrientedWorldBox.isOverlapping(box))
      return true;
   zones.push_back(getZoneId());
   // The oriented box is convex, so eight corners inside mean the whole query box is inside; one
   // corner outside is enough to return true.
   for (U32 corner = 0; corner < 8; corner++)
      if (!mOrientedWorldBox.isContained(box.cornerByIndex(corner)))
         return true;
   return false;
}

S32 SceneSimpleZone::getPointZone(const Point3F& point)
{
   // pointInside is virtual, so a zone with a convex body is tested against its planes here.
   return pointInside(point) ? S32(getZoneId()) : -1;
}

bool SceneSimpleZone::isCulledBy(const SceneCullingVolume& volume) const
{
   if (volume.isIncluder())
      return mRotated ? volume.classify(mOrientedWorldBox) == -1 : volume.classify(mWorldBox) == -1;
   // An occluder must hold the whole zone to hide it; a partly covered zone can still be seen.
   return !(mRotated ? volume.isContained(mOrientedWorldBox) : volume.isContained(mWorldBox));
}

void SceneSimpleZone::traverseZones(SceneTraversalState* state, U32 zone)
{
   const SceneCullingVolume& volume = state->currentCullingVolume();
   // An empty path means the walk starts here, so the first zone is entered without culling. Later
   // entries refuse a zone already on the path, which stops loops such as A to B to A.
   if (!state->zoneStack.empty())
   {
      if (state->isZoneOnPath(zone) || isCulledBy(volume))
         return;
   }
   SceneCullingVolumeState* culling = state->cullingState;
   // Entering through a volume the zone already holds adds nothing: every path on from here was
   // walked with it before. Without this, mutually connected zones are walked once per path.
   if (SceneZoneCullingState* zoneState = culling->zoneState(zone);
       zoneState && zoneState->holdsEquivalent(volume))
      return;
   state->zonesEntered++;
   // Recorded before the walk goes deeper, so that a later arrival with an equivalent volume is
   // stopped by the check above.
   culling->addCullingVolumeToZone(zone, volume);
   // The loop runs over a copy, so a change to mOccluders meanwhile cannot disturb it.
   Vector<SceneObject*> occluders = mOccluders;
   for (SceneObject* occluder : occluders)
      culling->addOccluder(occluder);
   state->traversedArea.extend(mWorldBox);

   // The zone stays on the path only while its connections are walked; the matching pop lets other
   // branches enter it again.
   state->pushZone(zone);
   traverseConnectedZones(state);
   state->popZone();
}

void SceneSimpleZone::traverseZones(SceneTraversalState* state)
{
   traverseZones(state, getZoneId());
}

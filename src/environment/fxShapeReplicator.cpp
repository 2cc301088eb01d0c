/*
 * Scatters copies of a shape by seeded random draws and ray casts, and keeps them in step with the
 * settings. Edits, received updates and the end of ghosting all lead to rebuild, which deletes the
 * old copies and, where this side makes them, places new ones. The copies are held in two parallel
 * lists, pointers and ids, which creation fills and destruction empties. The random draws must
 * keep their number and order, and packUpdate and unpackUpdate must handle the same values in the
 * same order, or the two sides drift apart.
 */
#include "environment/fxShapeReplicator.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "environment/fxReplication.h"
#include "math/mQuat.h"
#include "platform/platformTime.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

// --- the copies ------------------------------------------------------------------------------------

void fxShapeReplicatedStatic::setTransform(const MatrixF& matrix)
{
   // The render transform is set as well, so the copy is drawn at its new place at once.
   SceneObject::setTransform(matrix);
   applyRenderTransform(matrix);
}

// --- the replicator --------------------------------------------------------------------------------

fxShapeReplicator::fxShapeReplicator()
{
   mTypeMask |= StaticObjectType;
   mDefaultTypeMask |= StaticObjectType;
   addNetFlags(Ghostable | ScopeAlways);
   // Replaces the null default, so packUpdate has a string pointer to write before a shape file is
   // set.
   mFieldData.shapeFile = gInternTable->intern("");
}

fxShapeReplicator::~fxShapeReplicator()
{
   // Does nothing after onRemove, which has already emptied the lists.
   destroyShapes();
}

const char* fxShapeReplicator::printedName() const
{
   // The result goes to %s in the warnings, so an unnamed replicator must not yield null.
   return getName() ? getName() : "";
}

bool fxShapeReplicator::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimSet* set = Sim::getfxReplicatorSet())
      set->addObject(this);
   // A one-unit box around the replicator itself; it does not grow with the copies or the radii.
   // It has to be set before the world bounds are derived from it.
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   applyRenderTransform(transformRef());
   attachToScene();
   // No copies are made in onAdd itself; this signal is one of the triggers that make them.
   NetConnection::ghostAlwaysDoneSignal().insertByOrder(this, &fxShapeReplicator::onGhostAlwaysDone, 0.5f);
   return true;
}

void fxShapeReplicator::onRemove()
{
   if (SimSet* set = Sim::getfxReplicatorSet())
      set->dropObject(this);
   // Disconnected before the copies go, so the signal can't rebuild them on a replicator that is
   // leaving.
   NetConnection::ghostAlwaysDoneSignal().removeDelegate(this, &fxShapeReplicator::onGhostAlwaysDone);
   detachFromScene();
   destroyShapes();
   Parent::onRemove();
}

void fxShapeReplicator::onGhostAlwaysDone()
{
   rebuild();
}

void fxShapeReplicator::inspectPostApply()
{
   Parent::inspectPostApply();
   // The counts are limited here and not left to createShapes, which a server without Interactions
   // does not reach; the update marked below then carries the limited values.
   limitCounts();
   rebuild();
   markDirtyBits(ReplicationMask);
}

void fxShapeReplicator::rebuild()
{
   destroyShapes();
   // A server whose Interactions has just been turned off ends up here with its old copies gone
   // and no new ones.
   if (isClientObject() || mFieldData.interactions)
      createShapes();
}

void fxShapeReplicator::limitCounts()
{
   // A count of 20000 becomes 16384 and a negative one 0. Retries start at 1, since with 0 no copy
   // would get a placement attempt.
   const S32 count = std::clamp(mFieldData.shapeCount, 0, MaxShapeCount);
   if (count != mFieldData.shapeCount)
   {
      Con::warnPrintf("[%s] - ShapeCount %d is held to %d.", printedName(), mFieldData.shapeCount, count);
      mFieldData.shapeCount = count;
   }
   const S32 retries = std::clamp(mFieldData.shapeRetries, 1, MaxShapeRetries);
   if (retries != mFieldData.shapeRetries)
   {
      Con::warnPrintf("[%s] - ShapeRetries %d is held to %d.", printedName(), mFieldData.shapeRetries,
                      retries);
      mFieldData.shapeRetries = retries;
   }
}

// Each placement attempt takes three draws; a placed copy then takes three for rotation, unless it
// is aligned, and three for scale. The number of failed attempts therefore shifts everything drawn
// later, and two sides agree only while their rays get the same answers.
void fxShapeReplicator::createShapes()
{
   // A reference, so the loop below sees the counts as limitCounts leaves them.
   const Settings& f = mFieldData;
   if (f.hideReplications || !f.shapeFile || !f.shapeFile[0])
      return;
   // With all surfaces off every ray would be refused, after up to shapeCount x shapeRetries
   // casts.
   if (!f.allowed.any())
   {
      Con::warnPrintf("[%s] - Could not place object, All alloweds are off!", printedName());
      return;
   }
   limitCounts();
   // Starting again from the seed is what makes a rebuild repeat the same layout.
   mRandomGen.reseed(f.randomSeed);
   // Only forgets the pointers and deletes nothing: destroyShapes has to run first, as it does in
   // rebuild.
   mReplicatedShapes.clear();
   mCopyIds.clear();
   SceneContainer* container = getContainer() ? getContainer() : &SceneContainer::global();
   const auto draw = [this] { return mRandomGen.randomUnit(); };

   for (S32 n = 0; n < f.shapeCount; n++)
   {
      fxShapeReplicatedStatic* copy = new fxShapeReplicatedStatic;
      // The file name must be in place before the copy is registered.
      copy->storeFieldValue(gInternTable->intern("shapeName"), nullptr, f.shapeFile);
      if (!copy->registerWithSim())
      {
         Con::warnPrintf("[%s] - Could not load shape file '%s'!", printedName(), f.shapeFile);
         // This copy is not in the lists yet, so it is deleted separately. All copies use the same
         // file, so the whole creation is given up instead of trying the next one.
         copy->deleteObject();
         destroyShapes();
         return;
      }

      bool placed = false;
      RayHitInfo hit;
      const Point3F origin = transformRef().getPosition();
      for (S32 attempt = 0; attempt < f.shapeRetries && !placed; attempt++)
      {
         // Drawn into named values because C++ leaves the evaluation order inside one expression
         // open, and compilers could then hand out the numbers differently.
         const F32 r1 = draw();
         const F32 r2 = draw();
         const F32 r3 = draw();
         const F32 angle = r3 * 6.2831855f;
         // With radii 10 to 30 on both axes, r1 = 0.5 and r3 = 0 give an x offset of 0.5 x 20 + 10
         // = 20 and a y offset of 0.
         const F32 x =
             origin.x + std::cos(angle) * (r1 * F32(f.outerRadiusX - f.innerRadiusX) + F32(f.innerRadiusX));
         const F32 y =
             origin.y + std::sin(angle) * (r2 * F32(f.outerRadiusY - f.innerRadiusY) + F32(f.innerRadiusY));
         placed = FxReplication::findGround(*container, x, y, f.allowed, &hit);
      }
      if (!placed)
      {
         Con::warnPrintf("[%s] - Could not find satisfactory position for shape '%s' on %s!", printedName(),
                         f.shapeFile, isClientObject() ? "Client" : "Server");
         copy->deleteObject();
         // A copy without a spot is dropped and not replaced, so fewer than shapeCount copies can
         // result.
         continue;
      }

      EulerAnglesF rotation;
      // This branch takes no draws, so switching AlignToTerrain also changes the scales and the
      // places of later copies.
      if (f.alignToTerrain)
         rotation = EulerAnglesF(hit.normal.x * f.terrainAlignment.x, hit.normal.y * f.terrainAlignment.y,
                                 hit.normal.z * f.terrainAlignment.z);
      else
      {
         const F32 toRadians = 3.1415927f / 180.0f;
         // Limits of 0 and 360 with a draw of 0.25 give 90 degrees, or about 1.57 radians. The
         // order z, y, x is part of the random sequence, here and for the scale.
         rotation.z = (draw() * (f.shapeRotateMax.z - f.shapeRotateMin.z) + f.shapeRotateMin.z) * toRadians;
         rotation.y = (draw() * (f.shapeRotateMax.y - f.shapeRotateMin.y) + f.shapeRotateMin.y) * toRadians;
         rotation.x = (draw() * (f.shapeRotateMax.x - f.shapeRotateMin.x) + f.shapeRotateMin.x) * toRadians;
      }
      RotationQuatF quat;
      quat.setFromEuler(rotation);
      MatrixF transform;
      quat.toMatrix(&transform);
      // The offset goes straight up in world z, whatever the slope or rotation; a negative one
      // sinks the copy.
      transform.setPosition(Point3F(hit.point.x, hit.point.y, hit.point.z + F32(f.offsetZ)));
      copy->setTransform(transform);

      Point3F scale;
      scale.z = draw() * (f.shapeScaleMax.z - f.shapeScaleMin.z) + f.shapeScaleMin.z;
      scale.y = draw() * (f.shapeScaleMax.y - f.shapeScaleMin.y) + f.shapeScaleMin.y;
      scale.x = draw() * (f.shapeScaleMax.x - f.shapeScaleMin.x) + f.shapeScaleMin.x;
      copy->setScale(scale);

      copy->markLocked(true);
      // Both lists grow together: index i must mean the same copy in each, as destroyShapes relies
      // on it.
      mReplicatedShapes.push_back(copy);
      mCopyIds.push_back(copy->getId());
   }
   mCurrentShapeCount = mReplicatedShapes.size();
   // The ring's next time step counts from here.
   mLastRenderTime = Platform::virtualMillis();
}

void fxShapeReplicator::destroyShapes()
{
   for (U32 i = 0; i < mReplicatedShapes.size(); i++)
   {
      // A copy the sim already deleted (at shutdown, say) is not touched again.
      fxShapeReplicatedStatic* copy = mReplicatedShapes[i];
      // The id is looked up and only the pointers are compared, so a copy that no longer exists is
      // never dereferenced.
      if (Sim::objectById(mCopyIds[i]) != copy)
         continue;
      copy->markLocked(false);
      copy->deleteObject();
   }
   mCopyIds.clear();
   mReplicatedShapes.clear();
   mCurrentShapeCount = 0;
}

// --- drawing -----------------------------------------------------------------------------------------

void fxShapeReplicator::submitRenderInstances(SceneRenderState* state)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->clear();
   inst->type = RenderInstType::Foliage().key();
   // Queues only the placement rings; the copies are objects of their own and are not submitted
   // here.
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &fxShapeReplicator::renderArea);
   pass->addInstance(inst);
}

void fxShapeReplicator::renderArea(ObjectRenderInst*, SceneRenderState*, MatInstance* overrideMaterial)
{
   if (overrideMaterial || !mFieldData.showPlacementArea)
      return;
   const U32 now = Platform::virtualMillis();
   // The unsigned difference survives a wrap of the millisecond counter: from 4294967290 to 10 it
   // is 16, or 0.016 seconds.
   const F32 dt = F32(now - mLastRenderTime) * 0.001f;
   // Stored even when render draws nothing because the editor is off, so the rings later go on
   // from their old angle without a jump.
   mLastRenderTime = now;
   FxPlacementRings::Area area;
   area.innerX = F32(mFieldData.innerRadiusX);
   area.innerY = F32(mFieldData.innerRadiusY);
   area.outerX = F32(mFieldData.outerRadiusX);
   area.outerY = F32(mFieldData.outerRadiusY);
   area.height = F32(mFieldData.placementBandHeight);
   FxPlacementRings::render(getRenderTransform(), area, mFieldData.placementColour, mRingAngle, dt);
}

// --- network -------------------------------------------------------------------------------------------

U32 fxShapeReplicator::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // Without the mask bit this single flag is all that is added to the parent's data.
   if (!stream->putFlag((mask & ReplicationMask) != 0))
      return retMask;
   const Settings& f = mFieldData;
   stream->writeTransformMatrix(transformRef());
   stream->writeU32(f.randomSeed);
   stream->writeU32(f.shapeCount);
   stream->writeU32(f.shapeRetries);
   // The limit of 255 characters leaves room for the terminator in the reader's 256-byte buffer.
   stream->writePackedString(f.shapeFile, 255);
   stream->writeU32(f.innerRadiusX);
   stream->writeU32(f.innerRadiusY);
   stream->writeU32(f.outerRadiusX);
   stream->writeU32(f.outerRadiusY);
   for (const Point3F* p : {&f.shapeScaleMin, &f.shapeScaleMax, &f.shapeRotateMin, &f.shapeRotateMax})
   {
      stream->writeF32(p->x);
      stream->writeF32(p->y);
      stream->writeF32(p->z);
   }
   stream->writeSignedIntBits(f.offsetZ, 32);
   stream->putFlag(f.allowed.terrain);
   stream->putFlag(f.allowed.interiors);
   stream->putFlag(f.allowed.statics);
   stream->putFlag(f.allowed.water);
   stream->putFlag(f.allowed.waterSurface);
   stream->writeSignedIntBits(f.allowed.slope, 32);
   stream->putFlag(f.alignToTerrain);
   stream->writeF32(f.terrainAlignment.x);
   stream->writeF32(f.terrainAlignment.y);
   stream->writeF32(f.terrainAlignment.z);
   stream->putFlag(f.hideReplications);
   stream->putFlag(f.interactions);
   stream->putFlag(f.showPlacementArea);
   stream->writeU32(f.placementBandHeight);
   stream->writeColorF(f.placementColour);
   return retMask;
}

void fxShapeReplicator::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   // Read into a copy: a broken update leaves the settings as they were.
   Settings f = mFieldData;
   MatrixF transform;
   stream->readTransformMatrix(&transform);
   stream->readU32(f.randomSeed);
   stream->readU32(f.shapeCount);
   stream->readU32(f.shapeRetries);
   char name[256];
   stream->readPackedString(name);
   name[255] = 0;
   f.shapeFile = gInternTable->intern(name);
   stream->readU32(f.innerRadiusX);
   stream->readU32(f.innerRadiusY);
   stream->readU32(f.outerRadiusX);
   stream->readU32(f.outerRadiusY);
   for (Point3F* p : {&f.shapeScaleMin, &f.shapeScaleMax, &f.shapeRotateMin, &f.shapeRotateMax})
   {
      // A value that is not finite is still consumed, so the reads after it stay aligned.
      FxReplication::readFinite(stream, &p->x);
      FxReplication::readFinite(stream, &p->y);
      FxReplication::readFinite(stream, &p->z);
   }
   f.offsetZ = stream->readSignedIntBits(32);
   f.allowed.terrain = stream->getFlag();
   f.allowed.interiors = stream->getFlag();
   f.allowed.statics = stream->getFlag();
   f.allowed.water = stream->getFlag();
   f.allowed.waterSurface = stream->getFlag();
   f.allowed.slope = stream->readSignedIntBits(32);
   f.alignToTerrain = stream->getFlag();
   FxReplication::readFinite(stream, &f.terrainAlignment.x);
   FxReplication::readFinite(stream, &f.terrainAlignment.y);
   FxReplication::readFinite(stream, &f.terrainAlignment.z);
   f.hideReplications = stream->getFlag();
   f.interactions = stream->getFlag();
   f.showPlacementArea = stream->getFlag();
   stream->readU32(f.placementBandHeight);
   stream->readColorF(f.placementColour);
   // Tested once after all the reads and before anything is stored.
   if (stream->hasError())
      return;
   mFieldData = f;
   // The counts size the work of every rebuild: they are held to their limits on arrival too.
   limitCounts();
   // Must come before rebuild, which scatters the copies around the current position. A transform
   // with a bad element is skipped while the new settings still apply.
   if (FxReplication::isFinite(transform))
      setTransform(transform);
   rebuild();
}

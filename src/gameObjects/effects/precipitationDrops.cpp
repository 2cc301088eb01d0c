// Precipitation on a client: the drop and splash lists, the 32 ms drop step with its wraps, ray
// casts and splashes, the positions between ticks, and the drawing of drops and splashes.

#include "gameObjects/effects/precipitation.h"

#include "console/console.h"
#include "console/sim.h"
#include "gameObjects/effects/effectText.h"
#include "gameObjects/effects/particle.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/shaderData.h"
#include "platform/platform.h"
#include "platform/platformTime.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>

namespace
{
// The order of the names is fixed: initMaterials stores the handle of name i in slot i, and
// setConstants in drawDropsAndSplashes writes matrix, fade pair, camera and tint to slots 0 to 3.
// Reorder one and the other must follow.
const char* const kDropConstants[4] = {"$modelview", "$fadeStartEnd", "$cameraPos", "$ambient"};
const char* const kSplashConstants[4] = {"$modelView", "$fadeStartEnd", "$cameraPos", "$ambient"};

F32 randomUnit()
{
   return Platform::randomUnitFloat();
}

/// The device's shader of the stage-0 texture alone. The drop vertices carry no colour, and the
/// colour-times-texture shader would read OpenGL's default colour attribute, black.
const U32 BuiltInShader = 1;

// Counts the loop steps of wrapUp and wrapDown over all storms. The bulk jump for far values is
// not counted. Read through Precipitation::wrapSteps.
U64 gWrapSteps = 0;

/// The dynamic vertices of the usual devices, for a storm made before any device.
const U32 kDynamicVerticesWithoutDevice = 131072;

/// value + k * step for the fewest whole k that bring it to 'bound' or above; the result of adding
/// 'step' while value < bound, without a step for every box the value is away.
F32 wrapUp(F32 value, F32 bound, F32 step)
{
   // The step must be above zero or the loop cannot end. Beyond 64 steps one jump covers all but
   // the last one or two: value -1000, bound 0 and step 10 give 100 steps, the jump adds 990, and
   // the loop adds the last 10.
   const F32 steps = (bound - value) / step;
   if (steps > 64.0f)
      value += std::floor(steps - 1.0f) * step;
   for (; value < bound; gWrapSteps++)
      value += step;
   return value;
}

/// The same downwards: subtracting 'step' while value > bound.
F32 wrapDown(F32 value, F32 bound, F32 step)
{
   const F32 steps = (value - bound) / step;
   if (steps > 64.0f)
      value -= std::floor(steps - 1.0f) * step;
   for (; value > bound; gWrapSteps++)
      value -= step;
   return value;
}

/// Four corners a frame, frame k at 4k: n x n frames row by row.
Point2F* frameTable(S32 n)
{
   // The caller owns the array and frees it with delete[]; n must be at least 1. For n = 2, frame
   // 3 is column 1, row 1, so entries 12 to 15 run from (0.5, 0.5) clockwise to (0.5, 1).
   Point2F* table = new Point2F[size_t(n) * size_t(n) * 4];
   const F32 size = 1.0f / F32(n);
   for (S32 k = 0; k < n * n; k++)
   {
      const F32 column = F32(k % n);
      const F32 row = F32(k / n);
      table[4 * k + 0].set(column * size, row * size);
      table[4 * k + 1].set((column + 1.0f) * size, row * size);
      table[4 * k + 2].set((column + 1.0f) * size, (row + 1.0f) * size);
      table[4 * k + 3].set(column * size, (row + 1.0f) * size);
   }
   return table;
}

// Gives null without a server connection, or when the viewed object is not a ShapeBase; stepDrops
// and drawDropsAndSplashes then do nothing.
ShapeBase* viewObject()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   return connection ? dynamic_cast<ShapeBase*>(connection->getViewObject()) : nullptr;
}
} // namespace

// Multiplies numDrops by the storm percentage and the user's density preference, which counts as 1
// when unset. 1000 drops at 0.5 and density 0.5 give 250; a density of 3 at full percentage is
// capped at 1000. The test is written as "not above zero" so that a NaN also ends as 0.
U32 Precipitation::dropTarget() const
{
   F32 density = 1.0f;
   const String text = Con::readVariable("$pref::precipitationDensity");
   if (text.byteLength())
      density = F32(std::atof(text.chars()));
   const F64 target = F64(numDrops) * F64(mPercentage) * F64(density);
   // A negative density or percentage keeps no drops; nothing keeps more than numDrops.
   if (!(target > 0.0))
      return 0;
   return U32(std::min(target, F64(std::max(numDrops, 0))));
}

U32 Precipitation::dropCount() const
{
   U32 count = 0;
   for (const PrecipitationDrop* drop = mDropList; drop; drop = drop->next)
      count++;
   return count;
}

U32 Precipitation::splashCount() const
{
   U32 count = 0;
   for (const PrecipitationDrop* drop = mSplashList; drop; drop = drop->splashNext)
      count++;
   return count;
}

// The splash list links the same drop objects through other pointers, so it owns nothing and its
// head only needs clearing.
void Precipitation::freeAllDrops()
{
   while (PrecipitationDrop* drop = mDropList)
   {
      mDropList = drop->next;
      delete drop;
   }
   mSplashList = nullptr;
}

void Precipitation::removeFromSplashList(PrecipitationDrop* drop)
{
   // The head is tested by address because a lone splash has no neighbours and would look like a
   // drop that is not listed. A drop that is on no list passes through unchanged.
   if (drop == mSplashList)
   {
      mSplashList = drop->splashNext;
      if (mSplashList)
         mSplashList->splashPrev = nullptr;
   }
   else if (drop->splashPrev || drop->splashNext)
   {
      if (drop->splashPrev)
         drop->splashPrev->splashNext = drop->splashNext;
      if (drop->splashNext)
         drop->splashNext->splashPrev = drop->splashPrev;
   }
   // startSplash takes empty links to mean "not listed", so both must be cleared here or the drop
   // could not be listed again.
   drop->splashNext = nullptr;
   drop->splashPrev = nullptr;
}

// Brings the list to dropTarget by cutting the tail or appending. With 5 drops and a target of 3,
// the third becomes the last and two are freed; the drops that are kept go on falling undisturbed.
// An unusable box counts as a target of 0.
void Precipitation::resizeDropList()
{
   const U32 target = boxUsable() ? dropTarget() : 0;
   if (target == 0)
   {
      freeAllDrops();
      return;
   }
   U32 kept = 0;
   PrecipitationDrop* last = nullptr;
   for (PrecipitationDrop* drop = mDropList; drop && kept < target; drop = drop->next)
   {
      last = drop;
      kept++;
   }
   if (last)
   {
      PrecipitationDrop* surplus = last->next;
      last->next = nullptr;
      while (surplus)
      {
         PrecipitationDrop* next = surplus->next;
         // A surplus drop may still be splashing, so it has to leave the splash list before it is
         // deleted or that list would point to freed memory.
         removeFromSplashList(surplus);
         delete surplus;
         surplus = next;
      }
   }
   while (kept < target)
   {
      PrecipitationDrop* drop = new PrecipitationDrop();
      respawnDrop(drop);
      // respawnDrop leaves the height alone. New drops are spread over the full height here, so
      // they do not come down as one sheet.
      drop->position.z = randomUnit() * boxHeight - boxHeight * 0.5f;
      // Where the new drop's path meets the world: a hit left at the origin would splash every
      // new drop below it there on its first tick, with collision off as well.
      traceDropImpact(drop, windNow());
      if (last)
         last->next = drop;
      else
         mDropList = drop;
      last = drop;
      kept++;
   }
}

// Gives a drop new random speed, mass, phase and x and y. The x and y run from 0 to boxWidth, not
// yet relative to a box, and neither the height nor the hit point is set: the callers do both.
void Precipitation::respawnDrop(PrecipitationDrop* drop)
{
   const U32 now = Platform::virtualMillis();
   drop->speed = randomUnit() * (maxSpeed - minSpeed) + minSpeed;
   drop->position.x = randomUnit() * boxWidth;
   drop->position.y = randomUnit() * boxWidth;
   // A random start in the past puts the drops at different frames, so they do not animate in
   // step.
   drop->animationStart = U32(randomUnit() * F32(now));
   if (dropAnimateMS <= 0 && mPrecipData)
   {
      const F64 frames = F64(mPrecipData->dropsPerSide) * F64(mPrecipData->dropsPerSide);
      // Taking off half a frame keeps the result in range even if the random number is exactly 1:
      // 16 frames give at most 15.5, which truncates to 15.
      drop->frame = U32((frames - 0.5) * F64(randomUnit()));
   }
   drop->falling = true;
   drop->turbulencePhase = F32(F64(randomUnit()) * 6.283185307179586);
   drop->mass = randomUnit() * (maxMass - minMass) + minMass;
}

U64 Precipitation::wrapSteps()
{
   return gWrapSteps;
}

// A drop that leaves through the bottom starts afresh at a random x and y but keeps its overshoot:
// 3 units below a box 50 high becomes 47 above the floor. Other exits only move it to the opposite
// side. One exit is handled per call, and a drop still inside returns early, which saves a ray
// cast per tick.
void Precipitation::keepDropInBox(PrecipitationDrop* drop, const Box3F& box, const Point3F& wind)
{
   Point3F& p = drop->position;
   const Point3F& lo = box.minExtents;
   const Point3F& hi = box.maxExtents;
   if (p.z < lo.z)
   {
      respawnDrop(drop);
      p.x += lo.x;
      p.y += lo.y;
      p.z = wrapUp(p.z, lo.z, boxHeight);
   }
   else if (p.z > hi.z)
      p.z = wrapDown(p.z, hi.z, boxHeight);
   else if (p.x < lo.x)
      p.x = wrapUp(p.x, lo.x, boxWidth);
   else if (p.x > hi.x)
      p.x = wrapDown(p.x, hi.x, boxWidth);
   else if (p.y < lo.y)
      p.y = wrapUp(p.y, lo.y, boxWidth);
   else if (p.y > hi.y)
      p.y = wrapDown(p.y, hi.y, boxWidth);
   else
      return;
   // The drop is on a new path now, so its old hit point no longer applies.
   traceDropImpact(drop, wind);
}

// Finds where the drop's path meets the world and stores it in hitPosition, in the same space as
// the drop's position. A height of -1000 stands for "nothing hit".
void Precipitation::traceDropImpact(PrecipitationDrop* drop, const Point3F& wind)
{
   if (!doCollision)
   {
      drop->hitPosition.set(0.0f, 0.0f, -1000.0f);
      drop->falling = true;
      return;
   }
   // The same velocity that stepDrops applies each tick, so the ray follows the path the drop will
   // take, wind included.
   Point3F direction(wind.x / drop->mass, wind.y / drop->mass, wind.z / drop->mass - drop->speed);
   direction.normalize();
   Point3F end = drop->position + direction * 100.0f;
   // With a camera box the ray starts 500 units back up the path, so that a roof above the box is
   // found as well.
   Point3F start = followCam ? drop->position - direction * 500.0f : drop->position;
   if (!followCam)
   {
      start = transformRef().mulP(start);
      end = transformRef().mulP(end);
   }
   RayHitInfo hit;
   if (SceneContainer::global().traceRay(start, end, mCollisionMask, &hit) && hit.object)
   {
      drop->hitPosition = hit.point;
      if (!followCam)
         drop->hitPosition = getWorldTransform().mulP(hit.point);
      drop->hitTypeMask = hit.object->getTypeMask();
   }
   else
      drop->hitPosition.set(0.0f, 0.0f, -1000.0f);
   // A hit above the drop means it is already under cover. With a roof at 20 and the drop at 12 it
   // counts as landed and is not drawn.
   drop->falling = drop->position.z > drop->hitPosition.z;
}

void Precipitation::startSplash(PrecipitationDrop* drop)
{
   if (!mPrecipData)
      return;
   // A drop that is already listed keeps its place and only has its clock restarted; linking it
   // twice would corrupt the list.
   if (drop != mSplashList && !drop->splashPrev && !drop->splashNext)
   {
      drop->splashNext = mSplashList;
      if (mSplashList)
         mSplashList->splashPrev = drop;
      mSplashList = drop;
   }
   // The drop's animation clock now times the splash, and stepDrops measures the splash's age from
   // it.
   drop->animationStart = Platform::virtualMillis();
   if (!animateSplashes)
   {
      const F64 frames = F64(mPrecipData->splashesPerSide) * F64(mPrecipData->splashesPerSide);
      drop->frame = U32((frames - 0.5) * F64(randomUnit()));
   }
}

// The step, the ray cast, the motion between ticks and the drawing all take the wind from here, so
// useWind switches it for all of them together.
Point3F Precipitation::windNow() const
{
   return useWind ? sharedWindVelocity : Point3F(0.0f, 0.0f, 0.0f);
}

// Takes one tick: places the box, moves each drop, wraps it, tests for landing, then sets
// visibility and frame, and at last ages the splashes. Wrapping has to precede the landing test
// because it may replace the hit point the test uses.
void Precipitation::stepDrops(U32 now)
{
   ShapeBase* view = viewObject();
   if (!view)
      return;
   if (!boxUsable())
   {
      freeAllDrops();
      return;
   }
   MatrixF eye;
   view->eyeTransform(&eye);
   const F32 fov = view->cameraFovValue();
   Point3F camera = eye.getPosition();
   Point3F forward = eye.getColumn(1);
   forward.normalize();
   Box3F box;
   if (followCam)
   {
      const Point3F half(boxWidth * 0.5f, boxWidth * 0.5f, boxHeight * 0.5f);
      box = Box3F(camera - half, camera + half);
      // Shifts the box a quarter of its size along the view, so more drops fall in front than
      // behind. Looking along x with a boxWidth of 200, the box spans -50 to 150 around the
      // camera.
      const Point3F push(boxWidth * forward.x * 0.25f, boxWidth * forward.y * 0.25f,
                         boxHeight * forward.z * 0.25f);
      box.minExtents += push;
      box.maxExtents += push;
   }
   else
   {
      // Here the drops live in object space, so camera and view direction are brought into it
      // before they are compared with drop positions.
      camera = getWorldTransform().mulP(camera);
      box = getObjBox();
      forward = getWorldTransform().mulV(forward);
   }
   mLastBox = box;
   const Point3F wind = windNow();
   const U32 frames = mPrecipData ? U32(mPrecipData->dropsPerSide * mPrecipData->dropsPerSide) : 1;
   const F32 fovLimit = fov / 180.0f;

   for (PrecipitationDrop* drop = mDropList; drop; drop = drop->next)
   {
      if (useTurbulence)
         drop->turbulencePhase += turbulenceSpeed;
      // Landed drops are moved too. They travel on unseen until they leave the box, and below its
      // floor they start afresh.
      drop->position += wind / drop->mass;
      drop->position.z -= drop->speed;
      keepDropInBox(drop, box, wind);
      // Landing is the tick on which the drop passes its stored hit height: with a hit at 10, a
      // drop at 10.4 falling 1.5 reaches 8.9 and lands.
      if (drop->falling && drop->hitPosition.z > drop->position.z)
      {
         bool stillFalling = false;
         if (drop->hitTypeMask & (PlayerObjectType | VehicleObjectType))
         {
            // Players and vehicles may have moved since the ray was cast, so it is cast again. If
            // the way is now clear, the drop falls on towards its new hit point.
            traceDropImpact(drop, wind);
            stillFalling = drop->position.z > drop->hitPosition.z;
         }
         if (!stillFalling)
         {
            drop->falling = false;
            if (splashMS > 0)
               startSplash(drop);
         }
      }
      // Compares the drop's depth along the view with fov / 180, so drops behind the camera are
      // skipped when animating and drawing. At a fov of 90 a drop has to be more than 0.5 ahead.
      drop->visible = followCam ? mDot(drop->position - camera, forward) > fovLimit : true;
      if (drop->falling && dropAnimateMS > 0 && drop->visible)
      {
         // dropAnimateMS spans one pass through all frames. At 500 ms, 1150 ms after the start
         // gives 2.3 cycles; the 0.3 times 16 frames is 4.8, so frame 4.
         const F32 cycles = F32(now - drop->animationStart) / F32(dropAnimateMS);
         drop->frame = U32((cycles - std::floor(cycles)) * F32(frames));
      }
   }

   const U32 splashFrames =
       mPrecipData ? U32(mPrecipData->splashesPerSide * mPrecipData->splashesPerSide) : 1;
   for (PrecipitationDrop* drop = mSplashList; drop;)
   {
      // Read first, because removeFromSplashList clears the link.
      PrecipitationDrop* next = drop->splashNext;
      // With splashMS at 0 or less the age is 1, which ends running splashes at once. Otherwise
      // 100 ms of 250 is 0.4, and with 16 frames that shows frame 6. An age below 1 keeps the
      // frame below splashFrames.
      const F32 age = splashMS > 0 ? F32(now - drop->animationStart) / F32(splashMS) : 1.0f;
      if (age < 1.0f)
      {
         if (animateSplashes)
            drop->frame = U32(F32(splashFrames) * age);
      }
      else
         removeFromSplashList(drop);
      drop = next;
   }
}

// Writes only renderPosition, so the ticks continue from exact positions. At delta 0.25 a drop is
// drawn three quarters of a step further on. The spiral is added here alone: wrapping and ray
// casts work on the straight path.
void Precipitation::interpolateStep(F32 delta)
{
   // 'delta' is 1 at the tick just taken and falls towards 0 as the next one nears.
   const F32 dt = 1.0f - delta;
   const Point3F windStep = windNow() * dt;
   // stepDrops adds a full turbulenceSpeed per tick, so this fraction makes the spiral run on
   // smoothly into the next tick.
   const F32 phaseStep = dt * turbulenceSpeed;
   for (PrecipitationDrop* drop = mDropList; drop; drop = drop->next)
   {
      if (!drop->falling || !drop->visible)
         continue;
      F32 x = windStep.x;
      F32 y = windStep.y;
      if (useTurbulence)
      {
         const F32 angle = phaseStep + drop->turbulencePhase;
         x += std::sin(angle) * maxTurbulence;
         y += std::cos(angle) * maxTurbulence;
      }
      drop->renderPosition.set(drop->position.x + x / drop->mass, drop->position.y + y / drop->mass,
                               drop->position.z + windStep.z / drop->mass - dt * drop->speed);
   }
}

// --- drawing -------------------------------------------------------------------------------------

void Precipitation::buildRenderBuffers()
{
   // The tables are rebuilt on each call. The pointers are cleared before the early return because
   // the drawing takes null to mean that there is nothing to draw.
   delete[] mDropTexCoords;
   delete[] mSplashTexCoords;
   mDropTexCoords = nullptr;
   mSplashTexCoords = nullptr;
   if (!mPrecipData)
      return;
   mPrecipData->clampFramesPerSide(false);
   mDropTexCoords = frameTable(mPrecipData->dropsPerSide);
   mSplashTexCoords = frameTable(mPrecipData->splashesPerSide);

   GFXDevice* device = GFXDevice::get();
   // A batch holds one quad fewer than the device's dynamic vertices make.
   const U32 dynamicQuads = (device ? device->maxDynamicVertices() : kDynamicVerticesWithoutDevice) / 4;
   const U32 deviceLimit = dynamicQuads > 0 ? dynamicQuads - 1 : 0;
   // For example, 131072 dynamic vertices make 32768 quads, less one is 32767, and the smaller of
   // that, numDrops and MaxBatchDrops wins. The indices are U16, so a batch must not need more
   // than 65536 vertices.
   mMaxBatchDrops = std::min({U32(std::max(numDrops, 0)), deviceLimit, MaxBatchDrops});
   if (mMaxBatchDrops == 0 || !device)
      return;
   // The vertices are rewritten for every batch, hence the volatile buffer. The indices follow a
   // fixed pattern and are filled once, below.
   mVertexBuffer.allocate(device, mMaxBatchDrops * 4, GFXVertexPT::format(), sizeof(GFXVertexPT),
                          GFXBufferKindVolatile);
   mIndexBuffer.allocate(device, mMaxBatchDrops * 6, 0, GFXBufferKindStatic);
   U16* index = nullptr;
   if (mIndexBuffer)
      mIndexBuffer->lock(0, mMaxBatchDrops * 6, &index);
   if (!index)
      return;
   // Two triangles that share the diagonal from corner 0 to corner 2; the numbers refer to the
   // order in which quad() writes its vertices.
   static const U16 corners[6] = {0, 1, 2, 2, 3, 0};
   EffectText::writeQuadIndices(index, mMaxBatchDrops, corners);
   mIndexBuffer->unlock();
}

void Precipitation::initMaterials()
{
   if (!mPrecipData)
      return;
   // Cleared first, so that a side with an empty name ends up without texture or shader instead of
   // keeping the previous one. A null shader makes the drawing use the built-in one.
   mDropHandle = nullptr;
   mSplashHandle = nullptr;
   mDropShader = nullptr;
   mSplashShader = nullptr;
   // One row for drops and one for splashes. The pointers lead to the members to fill, so a single
   // loop serves both.
   struct Side
   {
      StringTableEntry texture;
      StringTableEntry shader;
      GFXTexHandle* handle;
      const char* description;
      U32 line;
      GFXShaderRef* shaderRef;
      StrongRefPtr<GFXShaderConstBuffer>* consts;
      GFXShaderConstHandle** handles;
      const char* const* names;
   };
   const Side sides[2] = {
       {mPrecipData->dropTexture, mPrecipData->dropShader, &mDropHandle, "mDropHandle", 591, &mDropShader,
        &mDropConsts, mDropHandles, kDropConstants},
       {mPrecipData->splashTexture, mPrecipData->splashShader, &mSplashHandle, "mSplashHandle", 612,
        &mSplashShader, &mSplashConsts, mSplashHandles, kSplashConstants},
   };
   for (const Side& side : sides)
   {
      if (side.texture && side.texture[0] &&
          !side.handle->assignFromFile(side.texture, &GFXDefaultStaticDiffuseProfile,
                                       String::formatted("%s() - %s (line %d)",
                                                         "Precipitation::initMaterials", side.description,
                                                         side.line)))
         Con::warnPrintf("Precipitation::initMaterials - failed to locate texture '%s'!", side.texture);
      if (!side.shader || !side.shader[0])
         continue;
      // The name has to belong to a ShaderData object that exists by now; anything else gives
      // null, a warning and the built-in shader.
      ShaderData* data = dynamic_cast<ShaderData*>(Sim::lookupObject(side.shader));
      GFXShader* shader = data ? data->shaderForMacros() : nullptr;
      *side.shaderRef = shader;
      if (!shader)
      {
         Con::warnPrintf("Precipitation::initMaterials - could not find shader '%s'!", side.shader);
         continue;
      }
      *side.consts = shader->newConstantBuffer();
      for (U32 i = 0; i < 4; i++)
      {
         GFXShaderConstHandle* handle = shader->handleByName(side.names[i]);
         // A constant the shader does not have is stored as null, and setConstants passes over it.
         side.handles[i] = handle && handle->isValid() ? handle : nullptr;
      }
   }
}

// Queues one instance for the whole storm; the pass calls drawDropsAndSplashes later. Nothing is
// queued while the batch size is 0, or in a reflection pass unless reflect is set.
void Precipitation::submitRenderInstances(SceneRenderState* state)
{
   if (mMaxBatchDrops == 0 || !state || (state->isReflectPass() && !reflect))
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->clear();
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &Precipitation::drawDropsAndSplashes);
   inst->type = RenderInstType::Foliage().key();
   pass->addInstance(inst);
}

void Precipitation::drawDropsAndSplashes(ObjectRenderInst*, SceneRenderState* state,
                                         MatInstance* overrideMaterial)
{
   GFXDevice* device = GFXDevice::get();
   ShapeBase* view = viewObject();
   if (overrideMaterial || !view || !device || !state || !mVertexBuffer || !mIndexBuffer)
      return;
   // Matched by popWorldMatrix at the end. An early return added in between would have to pop as
   // well.
   device->pushWorldMatrix();
   MatrixF world = device->worldMatrix();
   if (!followCam)
   {
      // Only a placed box needs the object's transform, since drops that follow the camera are
      // already in world space.
      world.mul(getRenderTransform());
      world.scale(getScale());
      device->setWorldMatrix(world);
   }
   MatrixF modelView = device->projectionMatrix();
   modelView.mul(device->viewMatrix());
   modelView.mul(world);

   Point3F camera = state->getCameraPosition();
   Point3F cameraVelocity = view->getVelocity();
   MatrixF worldToObject = getRenderTransform();
   worldToObject.affineInverse();
   if (!followCam)
   {
      camera = worldToObject.mulP(camera);
      cameraVelocity = worldToObject.mulV(cameraVelocity);
   }
   const Point3F wind = windNow();
   MatrixF cameraInverse = state->getCameraTransform();
   cameraInverse.affineInverse();
   // Rows 0 and 2 of the inverted camera matrix are the camera's right and up axes in world space.
   Point3F right = cameraInverse.getRow(0);
   Point3F up = cameraInverse.getRow(2);
   if (!followCam)
   {
      right = worldToObject.mulV(right);
      up = worldToObject.mulV(up);
   }
   Point3F billboardRight = right;
   Point3F billboardUp = up;
   billboardRight.normalize();
   billboardUp.normalize();
   Point3F trueUpPlusRight = (billboardUp + billboardRight) * dropSize;
   Point3F trueUpMinusRight = (billboardUp - billboardRight) * dropSize;

   ColorF tint(1.0f, 1.0f, 1.0f, 1.0f);
   if (useLighting)
      if (LightManager* lights = LightManager::getActiveLM())
         if (LightInfo* sun = lights->getSpecialLight(0))
            tint = ColorF(sun->mColor.red, sun->mColor.green, sun->mColor.blue, 1.0f);
   // Once one channel is above 0 all three are multiplied, so a glow of (1, 0, 0) removes green
   // and blue from the tint.
   if (glowIntensity.red > 0.0f || glowIntensity.green > 0.0f || glowIntensity.blue > 0.0f)
      tint = ColorF(tint.red * glowIntensity.red, tint.green * glowIntensity.green,
                    tint.blue * glowIntensity.blue, 1.0f);

   // Made on first use and then kept. The second block differs only in samplersDefined and goes
   // with the built-in shader.
   if (!mShaderStateBlock)
   {
      GFXRenderStateDesc desc;
      // Drops are blended, and writing depth would let the clear parts of one quad hide the drops
      // behind it.
      desc.zWriteEnable = false;
      desc.setAlphaTest(true, GFXCmpGreaterEqual, 1);
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      mShaderStateBlock = device->stateBlockFor(desc);
      desc.samplersDefined = true;
      mFixedStateBlock = device->stateBlockFor(desc);
   }
   device->applyStateBlock(mShaderStateBlock);
   device->bindPrimitiveBuffer(mIndexBuffer);
   device->bindVertexBuffer(mVertexBuffer);

   auto setConstants = [&](GFXShaderConstBuffer* consts, GFXShaderConstHandle* const* handles)
   {
      if (!consts)
         return;
      if (handles[0])
         consts->setMatrix(handles[0], modelView);
      if (handles[1])
         consts->setFloat2(handles[1], Point2F(fadeDist, fadeDistEnd));
      if (handles[2])
         consts->setFloat3(handles[2], camera);
      if (handles[3])
         consts->setFloat3(handles[3], Point3F(tint.red, tint.green, tint.blue));
   };
   if (mDropShader)
      setConstants(mDropConsts, mDropHandles);
   if (mSplashShader)
      setConstants(mSplashConsts, mSplashHandles);

   const U32 bufferVertices = mMaxBatchDrops * 4;
   GFXVertexPT* vertex = nullptr;
   U32 count = 0;
   // Unlocks before drawing. The count is in vertices and four of them make two triangles, so 40
   // vertices draw 20.
   auto flush = [&]()
   {
      if (vertex)
         mVertexBuffer->unlock();
      vertex = nullptr;
      if (count)
         device->drawIndexedPrims(GFXTriangleList, 0, 0, count, 0, count / 2);
      count = 0;
   };
   auto quad =
       [&](const Point3F& p, const Point3F& upPlusRight, const Point3F& upMinusRight, const Point2F* corners)
   {
      // The buffer is locked by the first quad of a batch, so an empty list neither locks nor
      // draws.
      if (!vertex)
      {
         mVertexBuffer->lock(0, bufferVertices, reinterpret_cast<void**>(&vertex));
         if (!vertex)
            return;
         vertex += count;
      }
      // The corners run top left, top right, bottom right, bottom left, the order of the entries
      // in frameTable.
      vertex[0].point = p + upMinusRight;
      vertex[0].texCoord = corners[0];
      vertex[1].point = p + upPlusRight;
      vertex[1].texCoord = corners[1];
      vertex[2].point = p - upMinusRight;
      vertex[2].texCoord = corners[2];
      vertex[3].point = p - upPlusRight;
      vertex[3].texCoord = corners[3];
      vertex += 4;
      count += 4;
      // A batch holds the buffer's quads less one (one quad when the buffer holds one).
      if (count + 4 >= bufferVertices)
         flush();
   };
   auto useShader = [&](GFXShader* shader, GFXShaderConstBuffer* consts)
   {
      if (shader)
      {
         device->applyShader(shader);
         device->bindShaderConstBuffer(consts);
      }
      else
      {
         device->useGenericShader(BuiltInShader);
         device->applyStateBlock(mFixedStateBlock);
      }
   };

   const U32 dropFrames = mPrecipData ? U32(mPrecipData->dropsPerSide * mPrecipData->dropsPerSide) : 1;
   device->bindTexture(0, mDropHandle);
   useShader(mDropShader, mDropConsts);
   for (PrecipitationDrop* drop = mDropList; drop; drop = drop->next)
   {
      if (!drop->falling || !drop->visible || !mDropTexCoords)
         continue;
      const Point3F& p = drop->renderPosition;
      Point3F upPlusRight = trueUpPlusRight;
      Point3F upMinusRight = trueUpMinusRight;
      if (!useTrueBillboards)
      {
         Point3F toCamera = camera - p;
         const F32 distance = toCamera.len();
         // A drop exactly at the camera has no direction, so a fixed one avoids dividing by zero.
         const Point3F toward = distance > 0.0f ? toCamera / distance : Point3F(0.0f, 0.0f, 1.0f);
         Point3F v = wind / drop->mass;
         if (rotateWithCamVel)
            v -= cameraVelocity * 0.3f / std::max(distance, 2.0f);
         v.z -= drop->speed;
         v.normalize();
         Point3F dropRight = mCross(-v, toward);
         dropRight.normalize();
         // Blends the axis facing the camera with the reversed fall direction, so the quad leans
         // along its path yet still shows when seen from above or below.
         Point3F dropUp = mCross(toward, dropRight) * 0.5f - v * 0.5f;
         dropUp.normalize();
         dropRight *= dropSize;
         dropUp *= dropSize;
         upPlusRight = dropUp + dropRight;
         upMinusRight = dropUp - dropRight;
      }
      // The modulo keeps the lookup inside the table whatever frame number the drop carries.
      quad(p, upPlusRight, upMinusRight, mDropTexCoords + 4 * (drop->frame % dropFrames));
   }
   // Draws the remaining drops before the texture and shader change, or they would come out as
   // splashes.
   flush();

   const U32 splashFrames =
       mPrecipData ? U32(mPrecipData->splashesPerSide * mPrecipData->splashesPerSide) : 1;
   // Splashes face the camera whatever useTrueBillboards says.
   const Point3F splashUpPlusRight = (billboardUp + billboardRight) * splashSize;
   const Point3F splashUpMinusRight = (billboardUp - billboardRight) * splashSize;
   device->bindTexture(0, mSplashHandle);
   if (mSplashShader)
   {
      device->applyShader(mSplashShader);
      device->bindShaderConstBuffer(mSplashConsts);
   }
   else
      device->useGenericShader(BuiltInShader);
   for (PrecipitationDrop* drop = mSplashList; drop; drop = drop->splashNext)
      if (drop->visible && mSplashTexCoords)
         quad(drop->hitPosition, splashUpPlusRight, splashUpMinusRight,
              mSplashTexCoords + 4 * (drop->frame % splashFrames));
   flush();
   device->popWorldMatrix();
}

// Debris: the launch set-up, the frame step (spin, gravity, bounces, trails), the behaviour after
// the last bounce, drawing and removal.

#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/effectShapeDraw.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/effects/effectText.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/gameConnection.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "math/mBoxTransform.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "ts/tsPartInstance.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using EffectText::nameOf;

namespace
{
/// The length of a vector, 0 when every squared component is at most 0.0001.
F32 guardedLength(const Point3F& v)
{
   if (v.x * v.x <= 1e-4f && v.y * v.y <= 1e-4f && v.z * v.z <= 1e-4f)
      return 0.0f;
   return v.len();
}

#if defined(__SSE2__)
/// Whether 'angles' (x, y, z, 0) turn as a piece's spin does: x and z not 0 (a non-number counts
/// as not 0), y exactly 0.
bool isSpinTurn(__m128 angles)
{
   return (_mm_movemask_ps(_mm_cmpneq_ps(angles, _mm_setzero_ps())) & 7) == 5;
}

/// The first three rows of MatrixF(EulerAnglesF(turn)) for a spin turn, lane 3 0: matrixFromEuler's
/// general rows with sin y = the zero and cos y = 1.
void spinRows(const Point3F& turn, F32* rows)
{
   const F32 sx = std::sin(turn.x), cx = std::cos(turn.x);
   const F32 sz = std::sin(turn.z), cz = std::cos(turn.z);
   const F32 sy = turn.y;
   _mm_store_ps(rows, _mm_setr_ps(cz - sx * sy * sz, sz + sx * sy * cz, -cx * sy, 0.0f));
   _mm_store_ps(rows + 4, _mm_setr_ps(-cx * sz, cx * cz, sx, 0.0f));
   _mm_store_ps(rows + 8, _mm_setr_ps(sy * cz + sx * sz, sy * sz - sx * cz, cx, 0.0f));
}

/// A row of the pose times the rotation, summed as matrixMultiply sums.
__m128 spunRow(__m128 row, __m128 r0, __m128 r1, __m128 r2, __m128 r3)
{
   __m128 sum = _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(0, 0, 0, 0)), r0);
   sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(1, 1, 1, 1)), r1));
   sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(2, 2, 2, 2)), r2));
   return _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(3, 3, 3, 3)), r3));
}

bool sameBits(__m128 a, __m128 b)
{
   return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b))) == 0xFFFF;
}
#endif
} // namespace

BrokenShape::~BrokenShape()
{
   for (TSShapePart* part : parts)
      delete part;
}

Debris::Debris()
{
   // A client object: it lives on the client alone and ticks in the client's process list.
   removeNetFlags(Ghostable);
   becomeGhost(-1);
   mTypeMask |= DebrisObjectType | DynamicShapeObjectType;
   mDefaultTypeMask = mTypeMask;
}

Debris::~Debris()
{
   delete mShapeInstance;
}

ParticleEmitter* Debris::emitter(S32 slot) const
{
   return slot >= 0 && slot < DebrisData::EmitterCount ? mEmitters[slot].get() : nullptr;
}

U32 Debris::bounceMask() const
{
   const U32 solid = TerrainObjectType | WallObjectType;
   return mDebrisData && !mDebrisData->ignoreWater ? solid | WaterObjectType : solid;
}

void Debris::init(const Point3F& position, const Point3F& velocity)
{
   placeAt(position);
   setVelocity(velocity);
}

void Debris::setPart(const std::shared_ptr<BrokenShape>& shape, S32 part)
{
   mBrokenShape = shape;
   mPart = shape && part >= 0 && part < S32(shape->parts.size()) ? part : -1;
   if (mPart < 0)
      mBrokenShape.reset();
}

bool Debris::onNewDataBlock(GameBaseData* data, bool reload)
{
   DebrisData* debrisData = dynamic_cast<DebrisData*>(data);
   if (!debrisData || !Parent::onNewDataBlock(data, reload))
      return false;
   mDebrisData = debrisData;
   callDataBlockOnNewDataBlock();
   return true;
}

void Debris::onDataBlockGone()
{
   mDebrisData = nullptr;
   Parent::onDataBlockGone();
}

bool Debris::onAdd()
{
   if (!mDebrisData && !(getDataBlock() && onNewDataBlock(getDataBlock(), false)))
   {
      Con::errorPrintf("Debris::onAdd - no DebrisData");
      return false;
   }
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (!connection || !Parent::onAdd())
      return false;
   DebrisData* data = mDebrisData;

   for (S32 i = 0; i < DebrisData::EmitterCount; i++)
   {
      if (!data->emitterList[i])
         continue;
      ParticleEmitter* made = new ParticleEmitter();
      if (!made->onNewDataBlock(data->emitterList[i], false) || !made->registerWithSim())
      {
         Con::warnPrintf("Could not register emitter for particle of class: %s", nameOf(data));
         delete made;
         continue;
      }
      mEmitters[i] = made;
   }
   const F32 s = mSize;
   if (ParticleEmitter* first = mEmitters[0])
   {
      const F32 sizes[4] = {0.5f * s, s, 1.5f * s, 1.5f * s};
      first->setSizes(sizes);
   }
   if (ParticleEmitter* second = mEmitters[1])
   {
      const F32 sizes[4] = {0.0f, 0.5f * s, s, s};
      second->setSizes(sizes);
   }

   MRandomGenerator& random = EffectRandom::display();
   const U32 variance = U32(data->bounceVariance);
   mBouncesLeft = S32(U32(data->numBounces) + random.next31() % (2u * variance + 1u) - variance);
   const F32 r = random.randomUnit();
   mLifetime = data->lifetime + data->lifetimeVariance * 2.0f * (2.0f * r - 1.0f) - data->lifetimeVariance;
   const F32 spinRange = data->maxSpinSpeed - data->minSpinSpeed;
   const F32 r1 = random.randomUnit();
   const F32 r2 = random.randomUnit();
   const F32 r3 = random.randomUnit();
   mSpin.set(r1 * spinRange + data->minSpinSpeed, 0.0f,
             (r2 * spinRange + data->minSpinSpeed) * (r3 * 0.4f + 0.1f));
   mElasticity = data->elasticity;
   mFriction = data->friction;

   if (data->shape.getPointer())
   {
      setObjBox(data->shape->bounds);
      delete mShapeInstance;
      mShapeInstance = new TSShapeInstance(data->shape, true);
   }
   else
      setObjBox(Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)));
   if (mBrokenShape)
   {
      const TSShapePart* part = mBrokenShape->parts[U32(mPart)];
      mRadius = part->radius * 0.5f;
      setObjBox(part->bounds);
   }
   updateWorldBounds();

   if (data->velocity != 0.0f)
   {
      const F32 speed =
          random.randomUnit() * 2.0f * data->velocityVariance - data->velocityVariance + data->velocity;
      mVelocity.normalizeGuarded();
      mVelocity *= speed;
   }
   if (data->useRadiusMass)
   {
      mRadius = std::max(mRadius, data->baseRadius);
      const F32 k = mRadius > 0.0f ? data->baseRadius / mRadius : 1.0f;
      mElasticity *= k;
      mFriction *= k;
      mSpin *= k;
   }

   mLastPosition = transformPosition();
   attachToScene();
   enableTicking(true);
   connection->addObject(this);
   EffectCounts::get().debris++;
   return true;
}

void Debris::onRemove()
{
   for (SimObjectPtr<ParticleEmitter>& held : mEmitters)
   {
      if (ParticleEmitter* emitter = held)
         emitter->deleteWhenEmpty();
      held = nullptr;
   }
   mBrokenShape.reset();
   detachFromScene();
   if (getContainer())
      getContainer()->removeObject(this);
   Parent::onRemove();
}

void Debris::tickStep(const Move*)
{
   if (mLifetime <= 0.0f)
   {
      enableTicking(false);
      deleteObject();
   }
}

void Debris::computeNewState(const Point3F& position, Point3F& velocity, F32 seconds, Point3F& proposed) const
{
   const F32 gravity = mDebrisData->gravModifier * -9.81f;
   const F32 cap = mDebrisData->terminalVelocity;
   if (cap > 0.0001f && guardedLength(velocity) > cap)
   {
      velocity.normalizeGuarded();
      velocity *= cap;
   }
   else
      velocity.z += gravity * seconds;
   proposed = position + velocity * seconds;
}

bool Debris::bounce(const Point3F& from, const Point3F& to, F32 seconds, Point3F& placed)
{
   const U32 mask = bounceMask();
   const Point3F d = to - from;
   const F32 length = guardedLength(d);
   if (length == 0.0f)
      return false;
   // What normalizeGuarded gives d, from the length just found rather than a second root.
   const Point3F u = length > 1e-4f ? d * (1.0f / length) : d;
   const Point3F end = to + u * mRadius;
   RayHitInfo hit;
   if (!SceneContainer::global().traceRay(from, end, mask, &hit))
      return false;
   const Point3F& n = hit.normal;
   mVelocity -= n * (2.0f * mDot(mVelocity, n));
   mVelocity -= (mVelocity - n * mDot(mVelocity, n)) * mFriction;
   mVelocity *= mElasticity;
   // The centre stops one radius short of the hit point, then leaves along the new velocity.
   const F32 reach = std::max(0.0f, hit.t * (end - from).len() - mRadius);
   placed = from + u * reach + mVelocity * seconds;
   mSpin *= mElasticity;
   return true;
}

// The spin's rotation is kept from frame to frame while its angles stay the same to the bit, so
// frames of one length reuse its sines and cosines. The product is made in registers and written
// over the transform, its rows in the order and form matrixMultiply gives them, so the result is
// the same to the bit as multiplying by MatrixF(EulerAnglesF(turn)) and placing the result.
void Debris::placeSpun(const Point3F& turn, const Point3F& position)
{
   static_assert(std::is_same_v<decltype(&Debris::setTransform), void (SceneObject::*)(const MatrixF&)> &&
                     std::is_same_v<decltype(&Debris::transformRef), const MatrixF& (SceneObject::*)() const>,
                 "the transform is written in place only for a class that keeps SceneObject's");
#if defined(__SSE2__)
   const __m128 angles = _mm_setr_ps(turn.x, turn.y, turn.z, 0.0f);
   const bool known = sameBits(angles, _mm_load_ps(mSpinTurn));
   if (known || (isSpinTurn(angles) && std::isfinite(turn.x) && std::isfinite(turn.z)))
   {
      if (!known)
      {
         spinRows(turn, mSpinRows);
         _mm_store_ps(mSpinTurn, angles);
      }
      const __m128 r0 = _mm_load_ps(mSpinRows);
      const __m128 r1 = _mm_load_ps(mSpinRows + 4);
      const __m128 r2 = _mm_load_ps(mSpinRows + 8);
      const __m128 r3 = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
      F32* m = transformInPlace().m;
      const __m128 x0 = _mm_loadu_ps(m);
      const __m128 x1 = _mm_loadu_ps(m + 4);
      const __m128 x2 = _mm_loadu_ps(m + 8);
      const __m128 x3 = _mm_loadu_ps(m + 12);
      const __m128 p = _mm_setr_ps(position.x, position.y, position.z, 0.0f);
      _mm_storeu_ps(m, BoxTransform::withLaneThree<0>(spunRow(x0, r0, r1, r2, r3), p));
      _mm_storeu_ps(m + 4, BoxTransform::withLaneThree<1>(spunRow(x1, r0, r1, r2, r3), p));
      _mm_storeu_ps(m + 8, BoxTransform::withLaneThree<2>(spunRow(x2, r0, r1, r2, r3), p));
      // A bottom row of (0, 0, 0, 1) comes out as it went in: the rotation's entries are finite,
      // so each of its products is a zero and each sum a zero until the final 1 (rounding to
      // nearest, as the processor does unless told otherwise).
      if (!sameBits(x3, r3))
         _mm_storeu_ps(m + 12, spunRow(x3, r0, r1, r2, r3));
      transformWritten();
      return;
   }
#endif
   MatrixF spun;
   spun.mul(transformRef(), MatrixF(EulerAnglesF(turn.x, turn.y, turn.z)));
   spun.setPosition(position);
   setTransform(spun);
}

void Debris::explode()
{
   ExplosionData* data = mDebrisData ? mDebrisData->explosion : nullptr;
   if (!data)
      return;
   const Point3F position = transformPosition();
   Explosion* explosion = new Explosion();
   explosion->onNewDataBlock(data, false);
   explosion->setTransform(MatrixF(EulerAnglesF(0.0f, 0.0f, 0.0f), position));
   explosion->setInitialState(position, Point3F(0.0f, 0.0f, 1.0f), 1.0f);
   if (!explosion->registerWithSim())
      delete explosion;
}

// Flattened: the new state, the bounce test and the spin are inlined into the frame step, which
// runs for every piece every frame; their results are the same as the separate calls'.
__attribute__((flatten)) void Debris::advanceFrame(F32 seconds)
{
   if (!mDebrisData)
      return;
   mLifetime -= seconds;
   if (mLifetime <= 0.0f)
   {
      mLifetime = 0.0f;
      return;
   }
   mLastPosition = transformPosition();
   if (!mStatic)
   {
      // The turn is that of the spin before a bounce slows it; the pose is set once, turned and
      // placed where the frame's move or bounce leaves it.
      const Point3F turn = mSpin * (seconds * 3.1415927f / 180.0f);
      Point3F proposed;
      computeNewState(mLastPosition, mVelocity, seconds, proposed);
      Point3F placed;
      const bool bounced = bounce(mLastPosition, proposed, seconds, placed);
      placeSpun(turn, bounced ? placed : proposed);
      if (bounced) [[unlikely]]
         afterBounce();
   }

   // The trail's axis is worked out only for a piece that still has an emitter.
   if (!mEmitters[0] && !mEmitters[1])
      return;
   emitTrail(seconds);
}

void Debris::afterBounce()
{
   mBouncesLeft--;
   if (mBouncesLeft >= 1)
      return;
   if (mDebrisData->explodeOnMaxBounce)
   {
      explode();
      mLifetime = 0.0f;
   }
   if (mDebrisData->snapOnMaxBounce)
   {
      Point3F forward = transformRef().getColumn(1);
      forward.z = 0.0f;
      MatrixF snapped;
      MathUtils::orientationFromDirection(&snapped, forward);
      snapped.setPosition(transformPosition() + Point3F(0.0f, 0.0f, 0.1f));
      setTransform(snapped);
   }
   if (mDebrisData->staticOnMaxBounce)
      mStatic = true;
}

void Debris::emitTrail(F32 seconds)
{
   Point3F axis = -mVelocity;
   if (guardedLength(axis) == 0.0f)
      axis.set(0.0f, 0.0f, 1.0f);
   else
      axis.normalizeGuarded();
   const U32 milliseconds = U32(seconds * 1000.0f);
   const Point3F position = transformPosition();
   for (const SimObjectPtr<ParticleEmitter>& held : mEmitters)
      if (ParticleEmitter* emitter = held)
         emitter->emitParticles(mLastPosition, position, axis, mVelocity, milliseconds);
}

F32 Debris::drawAlpha() const
{
   return mDebrisData && mDebrisData->fade ? std::min(mLifetime, 1.0f) : 1.0f;
}

void Debris::submitRenderInstances(SceneRenderState* state)
{
   if (!mShapeInstance && !mBrokenShape)
      return;
   TSShapePart* part = mBrokenShape ? mBrokenShape->parts[U32(mPart)] : nullptr;
   const F32 largest = std::max({mObjScale.x, mObjScale.y, mObjScale.z});
   const F32 distance =
       (state->getCameraPosition() - transformPosition()).len() / (largest > 0.0f ? largest : 1.0f);
   TSShapeInstance* instance = mShapeInstance ? mShapeInstance : part->instance;
   if (!instance || instance->pickDetailForDistance(state, distance) < 0)
      return;
   EffectShapeDraw draw(this, state, getRenderTransform(), drawAlpha());
   if (!draw.ready())
      return;
   if (mShapeInstance)
      mShapeInstance->draw(draw.options);
   else if (instance->getCurrentDetail() != -1)
      part->render(instance->getCurrentDetail(), draw.options);
}

// --- script face -----------------------------------------------------------------------------------

void Debris::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Debris);
   beginFieldGroup("Debris");
   registerField("lifetime", TypeF32, Offset(mLifetime, Debris),
                 "Seconds the piece has left; it is deleted when they run out. Drawn from the datablock when "
                 "the piece is added.");
   endFieldGroup("Debris");
   Parent::initPersistFields();
}

DefineEngineMethodWithLimits(
    Debris, init, bool, (const char* inputPosition, const char* inputVelocity),
    ("1.0 1.0 1.0", "1.0 0.0 0.0"), 2, 4,
    "@brief Places the piece at a position, keeping its rotation, and sets its velocity.\n\n"
    "@param inputPosition Three numbers; missing ones are 0.\n"
    "@param inputVelocity Three numbers; missing ones are 0.\n"
    "@return true.")
{
   // Missing numbers are 0.
   Point3F position(0.0f, 0.0f, 0.0f);
   Point3F velocity(0.0f, 0.0f, 0.0f);
   std::sscanf(inputPosition ? inputPosition : "", "%f %f %f", &position.x, &position.y, &position.z);
   std::sscanf(inputVelocity ? inputVelocity : "", "%f %f %f", &velocity.x, &velocity.y, &velocity.z);
   object->init(position, velocity);
   return true;
}

/*
 * Starts particle effects from spawn requests and later moves, advances or releases the ones that
 * were asked to be tracked. A spawn activates an instance through the registry, passes gain and
 * lifetime to its emitters, and stores a copy of the request beside a handle. Requests name their
 * unit by an index into a shared id list, so that list may only grow until reset clears it
 * together with the entries. The later passes resolve each handle before use and skip an entry
 * whose instance no longer resolves.
 */
#include "game/timeline/pfxTrackedEffects.h"

#include "game/display/ostrimPlayerObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "math/mAngAxis.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

namespace
{
/// The pool outcome effects start from.
const S32 kTrackedOutcomeEffectKind = 30;
const F32 kTickSeconds = 0.032f;

/// The request's rotation; identity for an axis that has no direction or values that are no numbers.
MatrixF rotationOf(const PFXSpawnRequest& request)
{
   MatrixF rotation;
   const F32 length = request.axis.len();
   // The axis may have any length: (0, 0, 2) is multiplied by 0.5 to give (0, 0, 1). Testing the
   // length first keeps a zero axis from dividing by zero.
   if (length > 0.0f && std::isfinite(length) && std::isfinite(request.angle))
      AngAxisF(request.axis * (1.0f / length), request.angle).toMatrix(&rotation);
   return rotation;
}

/// The unit of that id in the running turn state, or null.
const GamePlayer* liveUnit(S32 unitId)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   return state ? state->findUnit(unitId) : nullptr;
}

/// Every emitter of the instance gets the gain (below 0: its default gain), and the lifetime value
/// when asked.
void handToEmitters(PFXInstance& instance, F32 gain, bool handLifetime, F32 lifetime)
{
   for (SimObjectPtr<ForkParticleEmitterNode>& emitter : instance.emitters)
      if (emitter)
      {
         emitter->setEmissionGain(gain >= 0.0f ? gain : emitter->defaultEmissionGain());
         if (handLifetime)
            emitter->setLifetime(lifetime);
      }
}
} // namespace

MatrixF PFXTrackedEffects::computeTransform(const GamePlayer* unit, const PFXSpawnRequest& request) const
{
   MatrixF local = rotationOf(request);
   if (!unit)
   {
      local.setPosition(request.offset);
      return mCamera * local;
   }
   // On a unit's model the effect sits at the bone, moved by the offset, in the model's scale and
   // placement.
   if (const OstrimPlayerObject* model = unitModelOf(unit))
      if (const TSShapeInstance* shape = model->shapeInstance())
         if (request.boneNode >= 0 && U32(request.boneNode) < shape->nodeTransforms().size())
         {
            // The offset is added before scaling, so the model's scale stretches it too: bone x 1,
            // offset x 0.5 and scale 2 give 3. The bone supplies its position but not its
            // rotation.
            const Point3F at = shape->nodeTransforms()[U32(request.boneNode)].getPosition() + request.offset;
            const Point3F& scale = model->getScale();
            local.setPosition(Point3F(at.x * scale.x, at.y * scale.y, at.z * scale.z));
            return model->transformRef() * local;
         }
   // Without a model (or a bone) the effect sits at the unit's game position, the offset's z as its
   // height.
   const Point2F at = unit->getPosition();
   // The rotation in local is still the request's own; the unit's facing plays no part in this
   // branch.
   local.setPosition(
       gameToWorldCoord(Point3F(at.x + request.offset.x, at.y + request.offset.y, request.offset.z), false));
   return local;
}

S32 PFXTrackedEffects::slotOf(S32 unitId)
{
   for (U32 i = 0; i < mUnitIds.size(); i++)
      if (mUnitIds[i] == unitId)
         return S32(i);
   // Appending leaves the earlier slots as they are, which tracked requests depend on. With ids 7
   // and 9 stored, 9 returns slot 1 and a new id 4 gets slot 2.
   mUnitIds.push_back(unitId);
   return S32(mUnitIds.size() - 1);
}

// The entry keeps its own copy of the request, so unitSlot must be set before this call; later
// changes to the caller's request do not reach it.
void PFXTrackedEffects::track(const PFXSpawnRequest& request, PFXInstance* instance)
{
   Entry entry;
   entry.handle.magic = PFXInstanceHandle::ValidMagic;
   entry.request = request;
   attachHandle(entry.handle, instance);
   mEntries.push_back(entry);
}

S32 PFXTrackedEffects::spawnOnUnit(const GamePlayer* unit, PFXSpawnRequest& request)
{
   if (!mRegistry || request.effect < 0)
      return -1;
   PFXInstance* instance =
       mRegistry->activateEffect(U32(request.effect), kTrackedOutcomeEffectKind, false, 0,
                                 computeTransform(unit, request), Point3F(1.0f, 1.0f, 1.0f), -1.0f);
   if (!instance)
      return -1;
   if (request.emissionGain >= 0.0f || request.lifetime >= 0.0f)
      handToEmitters(*instance, request.emissionGain, request.lifetime >= 0.0f, request.lifetime);
   // Without a unit this is -1 even though the effect has started, so a caller cannot read the
   // returned -1 as failure alone.
   request.unitSlot = unit ? slotOf(unit->id) : -1;
   if (request.trackUnit || request.keepTracked)
      track(request, instance);
   return request.unitSlot;
}

void PFXTrackedEffects::spawnAt(const MatrixF& transform, PFXSpawnRequest& request)
{
   if (!mRegistry || request.effect < 0)
      return;
   PFXInstance* instance = mRegistry->activateEffect(U32(request.effect), kTrackedOutcomeEffectKind, false, 0,
                                                     transform, request.scale, request.lifetime);
   request.unitSlot = -1;
   if (!instance)
      return;
   handToEmitters(*instance, request.emissionGain, true, request.lifetime);
   if (request.text)
      for (SimObjectPtr<ForkParticleEmitterNode>& emitter : instance->emitters)
         if (emitter)
            emitter->setText(request.text);
   instance->setTransform(transform);
   // A text is enough to get the effect tracked. With unitSlot at -1, updateTransforms leaves such
   // an entry in place unless followCamera is set, but advance and reset still reach it.
   if (request.trackUnit || request.keepTracked || request.text)
      track(request, instance);
}

void PFXTrackedEffects::updateTransforms()
{
   U32 dead = 0;
   for (S32 i = S32(mEntries.size()) - 1; i >= 0; i--)
   {
      Entry& entry = mEntries[U32(i)];
      PFXInstance* instance = PFXInstance::resolve(entry.handle);
      if (!instance)
      {
         dead++;
         continue;
      }
      const PFXSpawnRequest& request = entry.request;
      // The camera wins when a request sets both followCamera and trackUnit. It uses the matrix
      // last given to setCameraMatrix, so that has to be current before this pass.
      if (request.followCamera)
         instance->setTransform(computeTransform(nullptr, request));
      else if (request.trackUnit && request.unitSlot >= 0 && U32(request.unitSlot) < mUnitIds.size())
      {
         if (const GamePlayer* unit = liveUnit(mUnitIds[U32(request.unitSlot)]))
            instance->setTransform(computeTransform(unit, request));
      }
   }
   // Up to 10 dead entries are tolerated, so the copy below does not run each time one effect
   // ends; the eleventh triggers it.
   if (dead <= kDeadEntriesKept)
      return;
   Vector<Entry> live;
   live.reserve(mEntries.size() - dead);
   for (Entry& entry : mEntries)
      if (PFXInstance::resolve(entry.handle))
         live.push_back(entry);
   mEntries = live;
}

void PFXTrackedEffects::advance()
{
   for (Entry& entry : mEntries)
      if (PFXInstance* instance = PFXInstance::resolve(entry.handle))
         instance->advanceAnimations(kTickSeconds);
}

void PFXTrackedEffects::reset()
{
   for (Entry& entry : mEntries)
      if (PFXInstance* instance = mRegistry ? PFXInstance::resolve(entry.handle) : nullptr)
         mRegistry->deactivate(instance);
   // Both lists go together, because a remaining entry's unitSlot would point into an emptied or
   // refilled id list.
   mEntries.clear();
   mUnitIds.clear();
}

void PFXTrackedEffects::forgetUnit(S32 unitId)
{
   // Walking backwards lets the erase below shift only entries that were already visited. The id
   // itself stays in mUnitIds, since removing it would renumber the slots that other entries hold.
   for (S32 i = S32(mEntries.size()) - 1; i >= 0; i--)
   {
      Entry& entry = mEntries[U32(i)];
      const S32 slot = entry.request.unitSlot;
      if (slot < 0 || U32(slot) >= mUnitIds.size() || mUnitIds[U32(slot)] != unitId)
         continue;
      if (PFXInstance* instance = mRegistry ? PFXInstance::resolve(entry.handle) : nullptr)
         mRegistry->deactivate(instance);
      mEntries.erase(U32(i));
   }
}

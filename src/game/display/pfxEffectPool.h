#pragma once

// Pooled prefab instances. A PFXEffectPool has one source (a Prefab found by name, whose children
// are cloned, or a particle effect file, for which an emitter node is made) and one kind code, and
// hands out PFXInstances: live copies of the source that callers place, tint and show until the
// next recycle makes them reusable. Instances are never destroyed during play; only clear deletes
// them. Holders keep PFXInstanceHandles (instance number and generation): release, a recycle that
// frees the instance and clear all advance the generation, so a stale handle reads empty. Main
// thread only.

#include "console/simObject.h"
#include "core/util/vector.h"
#include "game/world/effectHandle.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mBox.h"
#include "math/mMatrix.h"

class Material;
class MatInstance;
class PFXEffectPool;
class Prefab;
class SceneObject;
class TSShapeInstance;
class BaseMaterialModifier;

/// The eight kind codes in pool order: 11, 12, 21, 22, 1, 2, 30, 31.
static constexpr U32 kPFXPoolCount = 8;
extern const U32 kPFXKindOfPool[kPFXPoolCount];
/// The pool position of a kind code; -1 for a code that selects no pool.
S32 pfxPoolOfKind(U32 kind);
/// The type index of pools that belong to no plan-element row.
static constexpr U32 kNoPrefabType = 0x0FFFFFFF;

struct PFXMaterialSlot
{
   Material* material = nullptr;
   MatInstance* instance = nullptr;
   S32 value = 0;
};

class PFXInstance
{
public:
   explicit PFXInstance(PFXEffectPool* pool);
   ~PFXInstance();
   PFXInstance(const PFXInstance&) = delete;
   PFXInstance& operator=(const PFXInstance&) = delete;

   void setTransform(const MatrixF& transform);
   void setPosition(const Point3F& position);
   void setScale(const Point3F& scale);
   void setShown(bool shown);
   /// Hands the two display flags to every emitter (ForkParticleEmitterNode::setEffectFlags).
   void setEmitterFlags(bool flag, bool altFlag);
   void setTypeMaskState(bool flag, bool clearMask);
   /// Writes "teamPlanElement" on every object and applies its team colours (kinds 1-22 and 31).
   void applyTeamPlanElement(S32 kind, U32 typeIndex);
   void stopEmitters();
   void setWaitUntilStop(bool wait);
   void playAnimation(const char* name);
   void advanceAnimations(F32 seconds);
   const Box3F& sourceBounds() const;
   TSShapeInstance* findShapeInstance() const;
   void rebuildMaterialSlots();
   void resetMaterialTime();
   /// Applies the modifier to every material slot.
   void applyModifier(BaseMaterialModifier& modifier);
   /// Every handle on the instance reads empty from now on.
   void detachAllHandles();
   bool holds(const SceneObject* object) const;
   /// The last object whose internal name (else its name) is the given one, case ignored; null
   /// when none is.
   SceneObject* findMember(const char* name) const;
   /// The atlas cell shown by every order display object of the instance.
   void setOrderDisplayTexture(const char* name);
   /// The sub-rectangle of the cell shown by every order display object.
   void setOrderDisplayUV(const Point2F& offset, const Point2F& scale);
   /// The first order display object's cell size as a fraction of its atlas; (1, 1) without one.
   Point2F orderDisplayAspect() const;
   /// Whether any object reports that what it plays has not finished.
   bool anyUnfinished() const;

   /// A handle on this instance as it is now.
   PFXInstanceHandle handle() const;
   /// The instance a handle names, or null when the instance was released or recycled since (the
   /// handle is then emptied), the handle is empty, or the caller is not on the main thread. A handle
   /// with a damaged magic word or naming no instance ever made is fatal.
   static PFXInstance* resolve(PFXInstanceHandle& handle);
   U32 number() const { return mNumber; }
   U32 generation() const;
   /// The live instance among those a pool made that holds the object; null when none does.
   static PFXInstance* holding(const SceneObject* object);
   /// Records the instance's objects so that holding finds it.
   void indexObjects();

   Vector<SimObjectPtr<SceneObject>> objects;
   Vector<SimObjectPtr<ForkParticleEmitterNode>> emitters;
   PFXEffectPool* pool = nullptr;
   Vector<PFXMaterialSlot> materialSlots;
   S32 pendingRounds = 0;
   bool shown = false;

private:
   U32 mNumber = 0;
   /// The objects indexObjects recorded, kept bare so they can be let go after a deletion.
   Vector<const SceneObject*> mIndexed;
};

/// Points the handle at the instance (empty for null).
void attachHandle(PFXInstanceHandle& handle, PFXInstance* instance);

class PFXEffectPool : public ForkTextureSource
{
public:
   PFXEffectPool();
   ~PFXEffectPool() override;
   PFXEffectPool(const PFXEffectPool&) = delete;
   PFXEffectPool& operator=(const PFXEffectPool&) = delete;

   void setSource(StringTableEntry name, U32 kind);
   /// A shown instance; particle systems 0-2 take only instances whose emitters run there, any
   /// other index takes every free instance. Null without a source.
   PFXInstance* acquire(S32 particleSystem);
   void release(PFXInstance* instance);
   /// Everything becomes free and hidden but instances whose emitters are still winding down.
   void recycle();
   void clear();
   void hideSourceObjects();
   GFXTexHandle findTexture(const char* name) const override;
   S32 countParticleEmitters() const;
   void refreshInstancesContaining(SceneObject* object);
   bool hasSource() const { return isParticleEffect || sourcePrefab() != nullptr; }
   Prefab* sourcePrefab() const;

   Vector<PFXInstance*> inUse;
   Vector<PFXInstance*> free;
   Vector<PFXInstance*> all;
   U32 kind = 30;
   SimObjectPtr<Prefab> source;
   StringTableEntry name;
   Vector<GFXTexHandle> textures;
   Vector<MatrixF> offsets;
   Box3F bounds;
   U32 typeIndex = kNoPrefabType;
   bool isParticleEffect = false;

   /// Raised while the city places its effect instances (CityLayoutDef::spawnPlacedEffects):
   /// acquired objects then keep their own scale.
   static bool smSpawnerPlacing;

private:
   PFXInstance* createInstance(S32 particleSystem);
   /// The group "PlanElementHolder" inside "EncounterGroup" (made when missing); null with a
   /// warning when it sits elsewhere.
   static SimGroup* planElementHolder();
};

/// Points the eight pools of a row at their sources: pools 0, 1, 6, 7 the base name, 2, 3 the
/// team-selected one, 4, 5 the selected one, each with its own kind code.
void setPoolNames(PFXEffectPool* pools, StringTableEntry base, StringTableEntry teamSelected,
                  StringTableEntry selected);

/// Runs the handle code's own check once (two instances, three handles); true when it holds.
bool pfxHandleSelfCheck();

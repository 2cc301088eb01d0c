/*
 * Keeps live copies of a named prefab or particle effect in pools, so that drawing code can take,
 * place and hide them each frame without building them again. A pool's source is set first;
 * acquire then reuses a free instance or clones the source, and release or recycle hides instances
 * and makes them free. Instances register in a process-wide table of numbers and generations, and
 * handles are checked against it, so a holder that kept a handle too long gets null instead of an
 * instance now lent to someone else. A second table leads from a scene object back to the instance
 * that made it.
 */
#include "game/display/pfxEffectPool.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "core/volume.h"
#include "forkParticle.h"
#include "game/display/materialModifiers.h"
#include "game/display/ostrimOrderDisplay.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/teamPlanElement.h"
#include "gameObjects/tsStatic.h"
#include "gameObjects/world/prefab.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/matInstance.h"
#include "platform/platformAssert.h"
#include "platform/threads/thread.h"
#include "scene/objectTypes.h"
#include "scene/sceneObject.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_map>

// The position in this table is the pool's index in a row, and setPoolNames and pfxPoolOfKind both
// depend on it. Reordering it changes which source name goes with which kind.
const U32 kPFXKindOfPool[kPFXPoolCount] = {11, 12, 21, 22, 1, 2, 30, 31};

S32 pfxPoolOfKind(U32 kind)
{
   // Kind 21 sits at index 2, so it yields 2; a kind outside the table, such as 3, runs off the
   // end and yields -1, which callers must test before indexing a row.
   for (U32 i = 0; i < kPFXPoolCount; i++)
      if (kPFXKindOfPool[i] == kind)
         return S32(i);
   return -1;
}

bool PFXEffectPool::smSpawnerPlacing = false;

void setPoolNames(PFXEffectPool* pools, StringTableEntry base, StringTableEntry teamSelected,
                  StringTableEntry selected)
{
   // Lines up with kPFXKindOfPool index by index: pool 2 gets the team-selected name with kind 21,
   // pool 4 the selected name with kind 1.
   const StringTableEntry names[kPFXPoolCount] = {base,     base,     teamSelected, teamSelected,
                                                  selected, selected, base,         base};
   // The array passed in must hold at least kPFXPoolCount pools. A pool whose name and kind are
   // unchanged and whose source is still there keeps its instances, because setSource returns
   // early.
   for (U32 i = 0; i < kPFXPoolCount; i++)
      pools[i].setSource(names[i], kPFXKindOfPool[i]);
}

// --- the instance table ---------------------------------------------------------------------------
//
// Handles name instances by number. Each number keeps a generation that moves on whenever the
// instance's holders must let go (release, a freeing recycle, deletion); numbers are never reused.

namespace
{
// One entry per instance ever made. The entry outlives its instance, with a null pointer, so that
// an old handle can still be looked up and found stale.
struct InstanceSlot
{
   PFXInstance* instance = nullptr;
   U32 generation = 1;
};
/// Slot 0 stands for the empty handle.
Vector<InstanceSlot>& instanceTable()
{
   static Vector<InstanceSlot> table;
   // The reserved slot is added on first use, whoever calls first, so the first real instance gets
   // number 1. Slot 0 never has an instance and therefore never resolves.
   if (table.empty())
      table.push_back(InstanceSlot());
   return table;
}

/// The instance that made each pooled object.
std::unordered_map<const SceneObject*, PFXInstance*>& holderTable()
{
   // The keys are only compared, never followed, so an entry for an object deleted in the meantime
   // does no harm until its instance is destroyed.
   static std::unordered_map<const SceneObject*, PFXInstance*> table;
   return table;
}

void advanceGeneration(U32 number)
{
   // Moving the generation on makes every handle issued so far mismatch at once, without a list of
   // who holds them.
   Vector<InstanceSlot>& table = instanceTable();
   if (number < table.size())
      table[number].generation++;
}
} // namespace

PFXInstance::PFXInstance(PFXEffectPool* owner) : pool(owner)
{
   Vector<InstanceSlot>& table = instanceTable();
   // The size before the push is the index of the slot about to be added. Slots are only ever
   // appended, so the number stays valid for the life of the instance.
   mNumber = table.size();
   InstanceSlot slot;
   slot.instance = this;
   table.push_back(slot);
}

PFXInstance::~PFXInstance()
{
   // Works from mIndexed rather than objects: clear deletes the scene objects before the instance,
   // and by then the weak pointers no longer give the addresses to look up.
   auto& holders = holderTable();
   for (const SceneObject* object : mIndexed)
   {
      auto found = holders.find(object);
      // A new object of another instance may have received the same address and taken over the
      // entry. Only an entry still naming this instance is removed.
      if (found != holders.end() && found->second == this)
         holders.erase(found);
   }
   Vector<InstanceSlot>& table = instanceTable();
   table[mNumber].instance = nullptr;
   // The null pointer alone already makes handles fail; the new generation keeps the rule that any
   // end of a holding changes the number pair.
   table[mNumber].generation++;
}

// Must run after the objects list is filled, as createInstance does; objects added later are not
// found by holding until they are indexed. An address already in the table is simply pointed at
// this instance.
void PFXInstance::indexObjects()
{
   auto& holders = holderTable();
   for (const SimObjectPtr<SceneObject>& object : objects)
      if (const SceneObject* held = object.get())
      {
         holders[held] = this;
         mIndexed.push_back(held);
      }
}

PFXInstance* PFXInstance::holding(const SceneObject* object)
{
   const auto& holders = holderTable();
   auto found = holders.find(object);
   // A deleted object's address may come back for an object no instance holds.
   return found != holders.end() && found->second->holds(object) ? found->second : nullptr;
}

U32 PFXInstance::generation() const
{
   return instanceTable()[mNumber].generation;
}

PFXInstanceHandle PFXInstance::handle() const
{
   // The handle carries the generation of this moment, so it stays good only until the next
   // detachAllHandles or the destructor.
   PFXInstanceHandle made;
   made.attach(mNumber, generation());
   return made;
}

void attachHandle(PFXInstanceHandle& handle, PFXInstance* instance)
{
   if (instance)
      handle = instance->handle();
   else
      handle.detach();
}

PFXInstance* PFXInstance::resolve(PFXInstanceHandle& handle)
{
   const Vector<InstanceSlot>& table = instanceTable();
   // Checked before anything else because handle.instance is used as an index below. An empty
   // handle passes this test and is answered by the next one.
   if (handle.magic != PFXInstanceHandle::ValidMagic || handle.instance >= table.size())
   {
      AssertFatal(false, "Something has gone horribly wrong here");
      handle.detach();
      return nullptr;
   }
   // Off the main thread the answer is null but the handle is left as it was, so it can still
   // resolve later on the main thread.
   if (!handle.isAttached() || !isMainThread())
      return nullptr;
   const InstanceSlot& slot = table[handle.instance];
   // Example: a handle made at generation 1 fails once release has moved the slot to 2, even
   // though the instance still exists. Emptying the handle lets later calls stop at the isAttached
   // test.
   if (!slot.instance || slot.generation != handle.generation)
   {
      handle.detach();
      return nullptr;
   }
   return slot.instance;
}

void PFXInstance::detachAllHandles()
{
   advanceGeneration(mNumber);
}

bool pfxHandleSelfCheck()
{
   // Instances without a pool are enough here, since only the number table is exercised. Each call
   // uses up two numbers for good, as slots are not reused.
   PFXInstance first(nullptr);
   PFXInstance second(nullptr);
   PFXInstanceHandle handles[3];
   attachHandle(handles[0], &first);
   attachHandle(handles[1], &first);
   attachHandle(handles[2], &second);
   bool good = PFXInstance::resolve(handles[0]) == &first && PFXInstance::resolve(handles[2]) == &second;
   first.detachAllHandles();
   // Both handles on the first instance must die from one generation step, and resolving them
   // empties them, which the closing loop relies on. The second instance's handle is untouched and
   // is emptied by hand.
   good = good && !PFXInstance::resolve(handles[0]) && !PFXInstance::resolve(handles[1]);
   handles[2].detach();
   good = good && !PFXInstance::resolve(handles[2]);
   for (const PFXInstanceHandle& handle : handles)
      good = good && handle.magic == PFXInstanceHandle::ValidMagic && !handle.isAttached();
   return good;
}

// --- instances ------------------------------------------------------------------------------------

void PFXInstance::setTransform(const MatrixF& transform)
{
   // Object i takes offset i, recorded by setSource from the source's scene objects, so both lists
   // have to keep the same order. The offset is applied first and the given transform after it; an
   // object past the end of the offsets takes the transform alone.
   for (U32 i = 0; i < objects.size(); i++)
      if (SceneObject* object = objects[i].get())
         object->setTransform(pool && i < pool->offsets.size() ? transform * pool->offsets[i] : transform);
}

void PFXInstance::setOrderDisplayTexture(const char* name)
{
   for (const SimObjectPtr<SceneObject>& object : objects)
      if (OstrimOrderDisplay* display = dynamic_cast<OstrimOrderDisplay*>(object.get()))
         display->setTextureName(name);
}

void PFXInstance::setOrderDisplayUV(const Point2F& offset, const Point2F& scale)
{
   for (const SimObjectPtr<SceneObject>& object : objects)
      if (OstrimOrderDisplay* display = dynamic_cast<OstrimOrderDisplay*>(object.get()))
         display->setUV(offset, scale);
}

Point2F PFXInstance::orderDisplayAspect() const
{
   for (const SimObjectPtr<SceneObject>& object : objects)
      if (const OstrimOrderDisplay* display = dynamic_cast<const OstrimOrderDisplay*>(object.get()))
      {
         F32 u, v, w, h;
         display->cellRect(u, v, w, h);
         return Point2F(w, h);
      }
   return Point2F(1.0f, 1.0f);
}

void PFXInstance::setPosition(const Point3F& position)
{
   for (U32 i = 0; i < objects.size(); i++)
      if (SceneObject* object = objects[i].get())
      {
         // Only the translation is added, the source's rotation is kept: an offset standing at (1,
         // 0, 0) moved to (10, 5, 0) ends at (11, 5, 0). Use setTransform when the whole group has
         // to turn.
         MatrixF placed = pool && i < pool->offsets.size() ? pool->offsets[i] : MatrixF();
         placed.setPosition(placed.getPosition() + position);
         // Pooled elements mostly come back to where they stood last frame: an unchanged
         // placement keeps its bounds and scene bin as they are.
         if (!(placed == object->transformRef()))
            object->setTransform(placed);
      }
}

void PFXInstance::setScale(const Point3F& scale)
{
   for (SimObjectPtr<SceneObject>& object : objects)
      if (object)
         object->setScale(scale);
}

void PFXInstance::setShown(bool show)
{
   shown = show;
   for (SimObjectPtr<SceneObject>& object : objects)
      if (object)
         object->setObjectFlagBit0(show);
}

void PFXInstance::setEmitterFlags(bool flag, bool altFlag)
{
   // The emitters also stand in the objects list, so placing and showing reach them there; this
   // second list spares a cast where only emitters are meant.
   for (SimObjectPtr<ForkParticleEmitterNode>& emitter : emitters)
      if (emitter)
         emitter->setEffectFlags(flag, altFlag);
}

void PFXInstance::setTypeMaskState(bool flag, bool clearMask)
{
   for (SimObjectPtr<SceneObject>& object : objects)
   {
      if (!object)
         continue;
      // The starting mask is either empty or the object's default; the minimap bit is then set or
      // removed on top. With clearMask and flag both true, that bit is the only one left.
      if (clearMask)
         object->setTypeMask(0);
      else
         object->restoreDefaultTypeMask();
      const U32 bit = MinimapRenderableObjectType;
      object->setTypeMask(flag ? (object->getTypeMask() | bit) : (object->getTypeMask() & ~bit));
      // The result becomes the new default. Without this, the restoreDefaultTypeMask in acquire
      // would undo the change the next time the instance is handed out.
      object->setDefaultTypeMask(object->getTypeMask());
   }
}

void PFXInstance::applyTeamPlanElement(S32 kind, U32 typeIndex)
{
   // Of the pool kinds only 30 falls outside this test, so its instances get neither the element
   // data nor the team colours from here.
   if (!((kind >= 1 && kind <= 22) || kind == 31))
      return;
   for (SimObjectPtr<SceneObject>& object : objects)
      if (object && writeTeamPlanElement(object, kind, typeIndex))
         object->onApplyTeamColors();
}

void PFXInstance::stopEmitters()
{
   // Leaves it to each emitter whether to stop or wind down, while release calls stop outright.
   // The instance stays in use either way until it is released or recycled.
   for (SimObjectPtr<ForkParticleEmitterNode>& emitter : emitters)
      if (emitter)
         emitter->stopOrWindDown();
}

void PFXInstance::setWaitUntilStop(bool wait)
{
   for (SimObjectPtr<ForkParticleEmitterNode>& emitter : emitters)
      if (emitter)
         emitter->setWaitUntilStop(wait);
}

void PFXInstance::playAnimation(const char* animation)
{
   for (SimObjectPtr<SceneObject>& object : objects)
      if (auto* shape = dynamic_cast<OstrimSceneObject*>(object.get()))
         shape->playAnimation(animation, 0.0f, 0.0f);
}

void PFXInstance::advanceAnimations(F32 seconds)
{
   for (SimObjectPtr<SceneObject>& object : objects)
      if (auto* shape = dynamic_cast<OstrimSceneObject*>(object.get()))
         shape->advanceAnimation(seconds);
}

const Box3F& PFXInstance::sourceBounds() const
{
   // Static, because a reference is returned and must outlive the call. With a pool, the reference
   // is to the pool's own box, which a later setSource may change.
   static const Box3F zero(Point3F(0, 0, 0), Point3F(0, 0, 0));
   return pool ? pool->bounds : zero;
}

TSShapeInstance* PFXInstance::findShapeInstance() const
{
   // The first object of either shape type decides the answer, in the order of the objects list;
   // later shapes are not considered even if this one returns null.
   for (const SimObjectPtr<SceneObject>& object : objects)
   {
      if (auto* shape = dynamic_cast<TSStatic*>(object.get()))
         return shape->shapeInstance();
      if (auto* shape = dynamic_cast<OstrimSceneObject*>(object.get()))
         return shape->shapeInstance();
   }
   return nullptr;
}

void PFXInstance::rebuildMaterialSlots()
{
   // Slots are built anew with value 0, so whatever a modifier kept there is lost. They hold bare
   // pointers, so the list has to be rebuilt whenever an object's material instances are replaced.
   materialSlots.clear();
   Vector<MatInstance*> instances;
   for (SimObjectPtr<SceneObject>& object : objects)
      if (object)
         object->collectMaterialInstances(instances);
   for (MatInstance* instance : instances)
      if (instance && instance->getMaterial())
      {
         PFXMaterialSlot slot;
         slot.material = instance->getMaterial();
         slot.instance = instance;
         materialSlots.push_back(slot);
      }
}

void PFXInstance::applyModifier(BaseMaterialModifier& modifier)
{
   // Works on the slots as last collected: before rebuildMaterialSlots has run there are none and
   // the modifier does nothing. Each slot passes its own value, so materials of one instance keep
   // separate state.
   for (PFXMaterialSlot& slot : materialSlots)
      modifier.apply(slot.material, slot.instance, slot.value);
}

void PFXInstance::resetMaterialTime()
{
   ResetMaterialTime reset;
   applyModifier(reset);
}

namespace
{
// Pools hand out and recycle their instances in a known order, and the memory behind one lies a
// chain of pointers deep: the instance, its object list, each object's weak record, the object,
// what the object points at. Some instances ahead of the one worked on, each link is asked for
// once the link before it has had time to arrive, so that a frame placing, drawing or hiding
// thousands of instances overlaps their cache and page misses instead of waiting on each.

/// The instance 'distance' places ahead in 'order', read downwards from 'next' (the instance
/// worked on after the current one); null past the end.
inline const PFXInstance* ahead(const Vector<PFXInstance*>& order, S32 next, S32 distance)
{
   // With next at 20, distance 1 gives index 20 and distance 12 gives index 9. Near the start of
   // the list the index turns negative and the caller gets null.
   const S32 index = next + 1 - distance;
   return index >= 0 && index < S32(order.size()) ? order[U32(index)] : nullptr;
}

inline void prefetchInstance(const PFXInstance* instance)
{
   // The first and last byte are both requested because an instance can span more than one cache
   // line.
   __builtin_prefetch(instance);
   __builtin_prefetch(reinterpret_cast<const char*>(instance) + sizeof(PFXInstance) - 1);
}

// Both are inlined into their callers: the compiler counts a call doing nothing but prefetches
// as free of effects and drops it.

/// The instances to be handed out for placing and drawing next.
[[gnu::always_inline]] inline void prefetchForDraw(const Vector<PFXInstance*>& order, S32 next)
{
   // The distances fall from 12 to 2 as the chain gets deeper, so an instance passes through each
   // stage on successive calls. Reading a link sooner than its own request has been served would
   // bring back the wait this is meant to avoid.
   if (const PFXInstance* instance = ahead(order, next, 12))
      prefetchInstance(instance);
   if (const PFXInstance* instance = ahead(order, next, 10))
   {
      __builtin_prefetch(instance->objects.address());
      __builtin_prefetch(instance->materialSlots.address());
   }
   if (const PFXInstance* instance = ahead(order, next, 9))
      for (const SimObjectPtr<SceneObject>& object : instance->objects)
         object.prefetchRecord();
   // The object's first line holds its class table, which the draw-state calls read.
   if (const PFXInstance* instance = ahead(order, next, 8))
      for (const SimObjectPtr<SceneObject>& object : instance->objects)
         __builtin_prefetch(object.get());
   const S32 stepDistance[] = {6, 4, 3, 2};
   for (U32 step = 0; step < 4; step++)
      if (const PFXInstance* instance = ahead(order, next, stepDistance[step]))
         for (const SimObjectPtr<SceneObject>& held : instance->objects)
            if (const SceneObject* object = held.get())
               object->prefetchDrawState(step);
   // The material instances the caller's modifiers write and the draw submits with: clones with
   // override objects of their own lie as far apart as the objects.
   const S32 slotDistance[] = {8, 6, 5, 3};
   // The material slots run on their own schedule, starting at distance 8, two calls after their
   // array was requested at distance 10.
   for (U32 step = 0; step < 4; step++)
      if (const PFXInstance* instance = ahead(order, next, slotDistance[step]))
         for (const PFXMaterialSlot& slot : instance->materialSlots)
            if (slot.instance)
               slot.instance->prefetchDrawState(step);
}

/// The instances to be hidden next.
[[gnu::always_inline]] inline void prefetchForHiding(const Vector<PFXInstance*>& order, S32 next)
{
   // Hiding touches less than drawing, so the chain is shorter and starts only 8 instances ahead.
   if (const PFXInstance* instance = ahead(order, next, 8))
      prefetchInstance(instance);
   if (const PFXInstance* instance = ahead(order, next, 6))
      __builtin_prefetch(instance->objects.address());
   if (const PFXInstance* instance = ahead(order, next, 5))
      for (const SimObjectPtr<SceneObject>& object : instance->objects)
         object.prefetchRecord();
   if (const PFXInstance* instance = ahead(order, next, 3))
      for (const SimObjectPtr<SceneObject>& held : instance->objects)
         if (const SceneObject* object = held.get())
            object->prefetchShowState();
}
} // namespace

bool PFXInstance::holds(const SceneObject* object) const
{
   for (const SimObjectPtr<SceneObject>& held : objects)
      if (held.get() == object)
         return true;
   return false;
}

SceneObject* PFXInstance::findMember(const char* name) const
{
   SceneObject* found = nullptr;
   for (const SimObjectPtr<SceneObject>& held : objects)
      if (SceneObject* object = held.get())
      {
         // The internal name hides the ordinary one: an object with internal name "a" and name "b"
         // is found as "a" but not as "b".
         const char* own = object->getInternalName() ? object->getInternalName() : object->getName();
         // The search goes on after a match, so of several objects with the same name the last one
         // is returned.
         if (own && name && strcasecmp(own, name) == 0)
            found = object;
      }
   return found;
}

bool PFXInstance::anyUnfinished() const
{
   // Objects deleted since creation count as finished, and an instance with no live objects has
   // nothing unfinished.
   for (const SimObjectPtr<SceneObject>& object : objects)
      if (object && !object->hasFinished())
         return true;
   return false;
}

// --- pools ----------------------------------------------------------------------------------------

PFXEffectPool::PFXEffectPool() : name(gInternTable->emptyEntry()), bounds(Point3F(0, 0, 0), Point3F(0, 0, 0))
{
}

PFXEffectPool::~PFXEffectPool()
{
   clear();
}

Prefab* PFXEffectPool::sourcePrefab() const
{
   return source.get();
}

void PFXEffectPool::setSource(StringTableEntry sourceName, U32 sourceKind)
{
   if (!sourceName)
      sourceName = gInternTable->emptyEntry();
   // Setting the same source again costs nothing and keeps the instances. If the source was not
   // found last time, or its prefab has since gone, the lookup is made again.
   if (sourceName == name && sourceKind == kind && hasSource())
      return;
   // Drops every instance of the old source first, since their objects and offsets belong to it.
   // All handles on them read empty afterwards.
   clear();
   name = sourceName;
   kind = sourceKind;
   if (name == gInternTable->emptyEntry())
      return;

   // A prefab object wins over an effect file of the same name; the file is looked for only when
   // no such prefab is registered.
   if (Prefab* prefab = dynamic_cast<Prefab*>(Sim::lookupObject(name)))
   {
      source = prefab;
      if (prefab->childGroup())
      {
         offsets.clear();
         // Starts inside out so that the first corner added sets both extents. If no child is a
         // scene object the box would stay inverted, hence the reset to zero below.
         bounds = Box3F(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
         bool any = false;
         for (U32 i = 0; i < prefab->childCount(); i++)
            if (SceneObject* child = dynamic_cast<SceneObject*>(prefab->childAt(i)))
            {
               bounds.extend(child->getWorldBox().minExtents);
               bounds.extend(child->getWorldBox().maxExtents);
               // One entry for each child that is a scene object, others skipped, which matches
               // how createInstance walks the children.
               offsets.push_back(child->transformRef());
               any = true;
            }
         if (!any)
            bounds = Box3F(Point3F(0, 0, 0), Point3F(0, 0, 0));
      }
   }
   else if (!Korvex::FS::fileExists(Korvex::Path(ForkParticleEmitterNode::effectPath(name))))
      Platform::noteMissingName("PFXEffectPool", "prefab or effect", name);
   else
   {
      if (auto effect = ForkParticleEmitterNode::loadEffect(name))
      {
         isParticleEffect = true;
         offsets.push_back(MatrixF());
         // Texture i belongs to the effect's texture i, and findTexture depends on the shared
         // index.
         textures.setSize(U32(effect->textureCount()));
         for (U32 i = 0; i < textures.size(); i++)
            textures[i].assignFromFile(effect->textureFileName(i).c_str(), &GFXDefaultStaticDiffuseProfile,
                                       "ForkPrefab");
      }
   }
   // The source's own children serve only as the pattern to copy; they are hidden so that only
   // acquired instances appear.
   hideSourceObjects();
}

void PFXEffectPool::hideSourceObjects()
{
   Prefab* prefab = sourcePrefab();
   for (U32 i = 0; prefab && i < prefab->childCount(); i++)
      if (SceneObject* child = dynamic_cast<SceneObject*>(prefab->childAt(i)))
         child->setObjectFlagBit0(false);
}

GFXTexHandle PFXEffectPool::findTexture(const char* textureName) const
{
   auto effect = isParticleEffect ? FrkDataServer::instance().findEffect(name) : nullptr;
   // Bounded by both counts, as the effect is fetched afresh from the server and the textures were
   // loaded in setSource. A texture that failed to load is passed over, and no match gives an
   // empty handle.
   for (U32 i = 0; effect && i < textures.size() && i < effect->textureCount(); i++)
      if (!textures[i].isNull() && effect->textureFileName(i) == (textureName ? textureName : ""))
         return textures[i];
   return GFXTexHandle();
}

S32 PFXEffectPool::countParticleEmitters() const
{
   // Counts the source, not the instances: an effect file always gets exactly one emitter node per
   // instance, a prefab as many as its direct children.
   if (isParticleEffect)
      return 1;
   S32 count = 0;
   Prefab* prefab = sourcePrefab();
   for (U32 i = 0; prefab && i < prefab->childCount(); i++)
      if (dynamic_cast<ForkParticleEmitterNode*>(prefab->childAt(i)))
         count++;
   return count;
}

SimGroup* PFXEffectPool::planElementHolder()
{
   SimGroup* encounter = Sim::lookupObjectOf<SimGroup>("EncounterGroup");
   SimGroup* holder = Sim::lookupObjectOf<SimGroup>("PlanElementHolder");
   if (!encounter)
   {
      if (holder)
         Con::warnPrintf("Found PlanElementHolder in un-expected place, can't create plan element prefab");
      return nullptr;
   }
   if (!holder)
   {
      holder = new SimGroup();
      // Registered before it joins the group; if that fails nothing else refers to it yet, so it
      // is deleted here.
      if (!holder->registerWithSimNamed("PlanElementHolder"))
      {
         delete holder;
         return nullptr;
      }
      encounter->addObject(holder);
      return holder;
   }
   if (!holder->isWithinGroup(encounter))
   {
      Con::warnPrintf("Found PlanElementHolder in un-expected place, can't create plan element prefab");
      return nullptr;
   }
   return holder;
}

namespace
{
/// Registers a new emitter node for the instance in the holder.
bool addEmitter(PFXInstance& instance, ForkParticleEmitterNode* node, S32 particleSystem, SimGroup* holder)
{
   // Large enough for any 32-bit number: "-2147483648" needs 12 characters with its terminator.
   char zone[16];
   std::snprintf(zone, sizeof(zone), "%i", particleSystem);
   node->setParticleZone(particleSystem);
   node->storeFieldValue(gInternTable->intern("particleZone"), nullptr, zone);
   if (!node->registerWithSim())
   {
      // A node that could not be registered joins neither list, so the rest of the instance never
      // sees it.
      delete node;
      return false;
   }
   node->allowSaving(false);
   node->setObjectFlags((node->getObjectFlags() | SceneObject::SelectionEnabledFlag) &
                        ~U32(SceneObject::RenderEnabledFlag));
   holder->addObject(node);
   instance.objects.push_back(SimObjectPtr<SceneObject>(node));
   instance.emitters.push_back(SimObjectPtr<ForkParticleEmitterNode>(node));
   return true;
}
} // namespace

PFXInstance* PFXEffectPool::createInstance(S32 particleSystem)
{
   SimGroup* holder = planElementHolder();
   Prefab* prefab = sourcePrefab();
   if (!holder || (!prefab && !isParticleEffect))
      return nullptr;
   PFXInstance* instance = new PFXInstance(this);
   if (prefab)
   {
      for (U32 i = 0; i < prefab->childCount(); i++)
      {
         SimObject* child = prefab->childAt(i);
         // Emitters must be tested before plain scene objects, since they are scene objects too.
         // Otherwise they would be duplicated without getting the particle system or a place in
         // the emitters list.
         if (auto* emitter = dynamic_cast<ForkParticleEmitterNode*>(child))
         {
            auto* node = new ForkParticleEmitterNode();
            node->assignFieldsFrom(emitter);
            addEmitter(*instance, node, particleSystem, holder);
         }
         else if (auto* object = dynamic_cast<SceneObject*>(child))
         {
            SceneObject* copy = object->duplicateObject(holder, &instance->objects, nullptr);
            if (auto* shape = dynamic_cast<TSStatic*>(copy))
               shape->setPlanOverlay(prefab->isPlanOverlay());
         }
      }
   }
   else
   {
      // The node is given this pool, which is a ForkTextureSource, so textures can be looked up
      // through findTexture.
      auto* node = new ForkParticleEmitterNode(this);
      node->setEffectName(name);
      addEmitter(*instance, node, particleSystem, holder);
   }
   instance->indexObjects();
   return instance;
}

PFXInstance* PFXEffectPool::acquire(S32 particleSystem)
{
   if (!hasSource())
      return nullptr;
   PFXInstance* taken = nullptr;
   for (S32 i = S32(free.size()) - 1; i >= 0 && !taken; i--)
   {
      PFXInstance* candidate = free[U32(i)];
      // One live emitter in another particle system rules the candidate out; an instance without
      // emitters fits any. A request for -1 skips the test and takes the last free instance.
      bool fits = true;
      if (particleSystem >= 0 && particleSystem <= 2)
         for (SimObjectPtr<ForkParticleEmitterNode>& emitter : candidate->emitters)
            if (emitter && emitter->particleZone() != particleSystem)
               fits = false;
      if (!fits)
         continue;
      taken = candidate;
      free.erase(U32(i));
      // The next ones handed out are the last of the list: callers placing and drawing many
      // instances a frame find them loaded.
      prefetchForDraw(free, S32(free.size()) - 1);
      // Only reused instances come through here: their emitters were stopped or had finished.
      for (SimObjectPtr<ForkParticleEmitterNode>& emitter : taken->emitters)
         if (emitter)
            emitter->restart();
   }
   if (!taken)
   {
      taken = createInstance(particleSystem);
      if (!taken)
         return nullptr;
      all.push_back(taken);
      // Done once, at creation. Reused instances keep what they were given, so a typeIndex set on
      // the pool later does not reach them through acquire.
      taken->applyTeamPlanElement(S32(kind), typeIndex);
   }
   taken->setShown(true);
   for (SimObjectPtr<SceneObject>& object : taken->objects)
      if (object)
      {
         object->setUseRenderScale(!smSpawnerPlacing);
         object->restoreDefaultTypeMask();
      }
   inUse.push_back(taken);
   return taken;
}

// An instance not in use is ignored, so releasing twice cannot put it on the free list twice. It
// goes to the end of that list and is the first one the next acquire tries.
void PFXEffectPool::release(PFXInstance* instance)
{
   for (U32 i = 0; i < inUse.size(); i++)
      if (inUse[i] == instance)
      {
         for (SimObjectPtr<ForkParticleEmitterNode>& emitter : instance->emitters)
            if (emitter)
               emitter->stop();
         instance->setShown(false);
         instance->detachAllHandles();
         inUse.erase(i);
         free.push_back(instance);
         return;
      }
}

void PFXEffectPool::recycle()
{
   // Most of a registry's pools never made an instance: every frame recycles them all.
   if (all.empty())
      return;
   // From the last handed out to the first: acquire takes the free list from its end, the order
   // of creation, so the instance handed out first last time comes back first and finds what this
   // pass touched of it most recently still in the cache.
   for (U32 i = inUse.size(); i-- > 0;)
   {
      PFXInstance* instance = inUse[i];
      prefetchForHiding(inUse, S32(i) - 1);
      // A count already above zero keeps the instance in use without asking its emitters. Set to
      // 2, it lasts through two recycles and is asked in the third.
      if (instance->pendingRounds != 0)
         continue;
      bool done = true;
      for (SimObjectPtr<ForkParticleEmitterNode>& emitter : instance->emitters)
         if (emitter && !emitter->checkFinished())
            done = false;
      if (!done)
         instance->pendingRounds++;
      else
         instance->setShown(false);
   }
   inUse.clear();
   // Brings the free list back to creation order, whatever order releases left it in.
   free = all;
   // One walk from the last to the first: what still winds down goes back in use, and holders of
   // what became free must acquire again.
   for (S32 i = S32(free.size()) - 1; i >= 0; i--)
   {
      if (const PFXInstance* later = ahead(free, i - 1, 8))
         prefetchInstance(later);
      PFXInstance* instance = free[U32(i)];
      if (instance->pendingRounds > 0)
      {
         // Example: of A, B and C only B still winds down. B moves to inUse with its handles
         // intact, free becomes A, C, and handles on those two go stale. Erasing is harmless to
         // the walk, which only moves to lower indices.
         instance->pendingRounds--;
         free.erase(U32(i));
         inUse.push_back(instance);
      }
      else
         instance->detachAllHandles();
   }
}

void PFXEffectPool::clear()
{
   textures.clear();
   for (PFXInstance* instance : all)
   {
      // The scene objects go before their instance, which does not own them through its weak
      // pointers; those deleted elsewhere already read null and are skipped.
      for (SimObjectPtr<SceneObject>& object : instance->objects)
         if (SceneObject* held = object.get())
            held->deleteObject();
      delete instance;
   }
   inUse.clear();
   free.clear();
   all.clear();
   offsets.clear();
   // Only the reference is dropped, the prefab itself stays. Name and kind stay too, yet setSource
   // with the same pair loads again because hasSource is now false.
   source = nullptr;
   isParticleEffect = false;
}

void PFXEffectPool::refreshInstancesContaining(SceneObject* object)
{
   PFXInstance* instance = PFXInstance::holding(object);
   // Another pool's instance is left alone, so a caller may ask several pools about the same
   // object and only the owner acts.
   if (instance && instance->pool == this)
      instance->rebuildMaterialSlots();
}

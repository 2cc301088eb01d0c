#pragma once

// The city map's clock and squad markers: while city time advances, the ticker calls the script
// tick "doCityAdvanceTimeTick" at a fixed interval of real time (read from the platform's time
// source), and every frame it slides the registered squads' map symbols toward their targets.
// MoveToTargetComponent slides a scene object to a point over a given time.

#include "console/simObject.h"
#include "core/util/refBase.h"
#include "core/util/tickable.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class MaterialOverrideUniform;
class SceneObject;
class TSShapeInstance;

class Squad : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(Squad);
   static void initPersistFields();

   /// Heads the map symbol to the target: the velocity covers three quarters of the way in 'time'
   /// milliseconds (at least 1).
   void setTargetRenderPos(const Point3F& target, F32 time, bool flag);

   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F currentRenderPos = Point3F(0.0f, 0.0f, 0.0f);
   /// Units per millisecond.
   Point3F velocity = Point3F(0.0f, 0.0f, 0.0f);
   bool aiBreakFlag = false;
   Point3F targetRenderPos = Point3F(0.0f, 0.0f, 0.0f);
   /// The side of the symbol the map's text box took in the last text pass (a unit vector), read
   /// only while set.
   Point2F cityTextDirection = Point2F(0.0f, 0.0f);
   bool cityTextDirectionSet = false;
};

class CityTicker : public SimObject, public ITickable
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(CityTicker);
   static void initPersistFields();

   void interpolateTick(F32) override {}
   void processTick() override {}
   void advanceTime(F32 seconds) override;

   bool advancingTime = false;
   U32 lastAdvance = 0;
   F32 advanceInterval = 0.0f;
   S32 initiatingAIBreak = 0;
   /// Not owned: a squad deleted while listed is skipped.
   Vector<SimObjectPtr<Squad>> squads;

private:
   void advanceCityTime();
   /// Moves one squad's symbol; false when it stands still.
   bool moveSquad(Squad& squad, F32 seconds);
};

/// Rebuilds the city text boxes of the map screen; the map screen sets it.
extern void (*gRebuildCityTextHook)();

/// Slides a scene object to a target over a time.
struct MoveToTargetComponent
{
   bool active = false;
   Point3F target = Point3F(0.0f, 0.0f, 0.0f);
   /// Per millisecond.
   Point3F velocity = Point3F(0.0f, 0.0f, 0.0f);
   F32 remaining = 0.0f;

   /// Below 1 millisecond the object is placed at the target at once.
   void start(SceneObject& object, const Point3F& to, F32 time);
   void advance(SceneObject& object, F32 dt);
};

/// A drawn thing's own material override, held by its owner: the slot keeps a counted reference that
/// reads null once the override object is deleted.
typedef StrongWeakRefPtr<MaterialOverrideUniform> MaterialOverrideSlot;

/// Puts 'uniform' in the slot, or, without one, a new override named "<owner's name>_<owner's id>"
/// (kept in the "MaterialCleanup" group when it exists). With 'apply' the shape instance's materials
/// take the override (applyMaterialOverride).
void ensureMaterialOverride(MaterialOverrideSlot& slot, SimObject* owner, TSShapeInstance* shapeInstance,
                            MaterialOverrideUniform* uniform, bool apply);
/// Empties the slot. An override the owner made itself (named after it) that no group holds goes
/// with it: dropping the last reference never deletes a SimObject.
void releaseMaterialOverride(MaterialOverrideSlot& slot, SimObject* owner);
/// Gives the shape instance its own copy of its material list whose materials take the slot's
/// override; nothing without an instance.
void applyMaterialOverride(MaterialOverrideSlot& slot, TSShapeInstance* shapeInstance);
/// Binds an override to a shape instance's own material list; the shape runtime sets it (the
/// simulation holds shape instances only by pointer).
extern void (*gApplyMaterialOverrideHook)(MaterialOverrideUniform* uniform, TSShapeInstance* shapeInstance);

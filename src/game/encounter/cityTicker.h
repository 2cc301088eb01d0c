#pragma once

// The city map's clock and squad markers: while city time advances, the ticker calls the script
// tick "doCityAdvanceTimeTick" at a fixed interval of real time (read from the platform's time
// source), and every frame it slides the registered squads' map symbols toward their targets.

#include "console/simObject.h"
#include "core/util/refBase.h"
#include "core/util/tickable.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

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

ENGINE_EXPORT_FULL_DOCS(CityTicker);
ENGINE_EXPORT_FULL_DOCS(Squad);

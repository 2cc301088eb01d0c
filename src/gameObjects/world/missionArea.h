#pragma once

// MissionArea: the rectangle of the playable area in whole world units on the horizontal plane,
// with a flight ceiling and the range below it over which flight is cut. At most one lives on the
// server; it is ghosted to every client. The newest area set on any mission area is also kept as
// the process-wide current area, which the editors read.
//
// Update of a MissionArea (bit 1 for everything):
//    1  set: 4 x S32 area (x, y, width, height), F32 flight ceiling, F32 ceiling range
// Main thread only.

#include "math/mRect.h"
#include "sim/netObject.h"

class MissionArea : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(MissionArea);
   static void initPersistFields();

   enum AreaMask : U32
   {
      UpdateMask = 1,
   };
   static const RectI DefaultArea;

   MissionArea();

   bool onAdd() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Takes the rectangle, also as the current area; a server object marks its update.
   void setArea(const RectI& area);
   const RectI& getArea() const { return mArea; }
   F32 getFlightCeiling() const { return mFlightCeiling; }
   F32 getFlightCeilingRange() const { return mFlightCeilingRange; }

   /// The first mission area in "GhostAlwaysSet" (server objects only), or null.
   static MissionArea* findServerObject();
   /// The area last set on any mission area of this process.
   static const RectI& currentArea() { return smCurrentArea; }

   RectI mArea = DefaultArea;
   F32 mFlightCeiling = 2000.0f;
   F32 mFlightCeilingRange = 50.0f;

private:
   static RectI smCurrentArea;
};

DefineConsoleType(TypeMissionArea, MissionArea*);

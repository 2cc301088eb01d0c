#pragma once

// Mission markers: shapes that stand for points in a level. MissionMarker is the plain marker;
// WayPoint adds a name and a team and joins "WayPointSet"; SpawnSphere describes an object to
// create at its position and creates it on request; CameraBookmark marks a camera position for the
// editors. Markers are local objects (never ghosted, client-side on every process) and are in the
// scene only while the editors run. Their look comes from a MissionMarkerData datablock.
// Main thread only.

#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseData.h"

class MissionMarkerData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(MissionMarkerData);
};

class MissionMarker : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   DECLARE_CONOBJECT(MissionMarker);

   MissionMarker();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void enterEditMode() override;
   void leaveEditMode() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override
   {
      mMarkerData = nullptr;
      Parent::onDataBlockGone();
   }

protected:
   MissionMarkerData* mMarkerData = nullptr;
};

/// A team id; the text form is the decimal id.
struct WayPointTeam
{
   S32 mTeamId = 0;
   class WayPoint* mWayPoint = nullptr;
};

class WayPoint : public MissionMarker
{
   typedef MissionMarker Parent;

public:
   DECLARE_CONOBJECT(WayPoint);
   static void initPersistFields();

   WayPoint();

   bool onAdd() override;
   void inspectPostApply() override;
   /// SceneObject's hiding only: a hidden waypoint keeps ticking, unlike other shapes.
   void markHidden(bool hidden) override { SceneObject::markHidden(hidden); }

   StringTableEntry mName = nullptr;
   WayPointTeam mTeam;
};

class SpawnSphere : public MissionMarker
{
   typedef MissionMarker Parent;

public:
   DECLARE_CONOBJECT(SpawnSphere);
   static void initPersistFields();

   /// Creates the object the sphere describes, with 'additionalProps' after its own properties;
   /// null when nothing was created (among others when the class is not a registered class or the
   /// datablock text is neither empty, "None" nor an existing datablock's name).
   SimObject* spawnWithProperties(const char* additionalProps);
   /// Follows the object the sphere is mounted on.
   void advanceFrame(F32 seconds) override;

   String mSpawnClass;
   String mSpawnDataBlock;
   String mSpawnName;
   String mSpawnProperties;
   String mSpawnScript;
   bool mAutoSpawn = false;
   F32 mRadius = 100.0f;
   F32 mSphereWeight = 100.0f;
   F32 mIndoorWeight = 100.0f;
   F32 mOutdoorWeight = 100.0f;
};

class CameraBookmark : public MissionMarker
{
   typedef MissionMarker Parent;

public:
   DECLARE_CONOBJECT(CameraBookmark);
   static void initPersistFields();

   void onRemove() override;
   void inspectPostApply() override;

   StringTableEntry mNameTag = nullptr;
};

DefineConsoleType(TypeMissionMarkerData, MissionMarkerData*);
DefineConsoleType(TypeMissionMarker, MissionMarker*);
DefineConsoleType(TypeWayPoint, WayPoint*);
DefineConsoleType(TypeSpawnSphere, SpawnSphere*);
DefineConsoleType(TypeCameraBookmark, CameraBookmark*);
DefineConsoleType(TypeWayPointTeam, WayPointTeam);

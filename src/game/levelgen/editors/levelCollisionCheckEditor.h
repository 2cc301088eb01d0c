#pragma once

// LevelCollisionCheckEditor: a debugging tool among the level editor tools. The designer drags a
// probe over the plan view (a segment from a start to an end point) and the editor draws, over the
// level, what the game's own queries find for it, by debug mode:
//   0 the segment cast's hits with their normals,
//   1 the terrain cell under the start point and its walls (green where the point lies in them),
//   2 the walls within the probe's length around its start (a green ring when there are any),
//   3 and 4 the AI path from start to end over the navigation graph's lines or node boxes,
//   any other mode nothing.
// Nothing of the level is changed by the tool. Main thread only.

#include "game/levelgen/editors/levelElementEditor.h"

class TurnState;

class LevelCollisionCheckEditor : public LevelElementEditor
{
   typedef LevelElementEditor Parent;

public:
   DECLARE_CONOBJECT(LevelCollisionCheckEditor);

   enum DebugMode : S32
   {
      SegmentCast = 0,
      TerrainCell = 1,
      WallsInRadius = 2,
      PathOverGraph = 3,
      PathOverNodeBoxes = 4,
   };

   void onActivated() override;
   void onDeactivated() override;
   void render(ObjectRenderInst* instance, SceneRenderState* state, MatInstance* overrideMaterial) override;
   S32 hitTestHandle(const Point2F&) override { return HandleNone; }
   void setElementRect(RectF&) override {}
   void onMouseDown(S32 button, const Point2F& point) override;
   void onMouseMove(const Point2F& point) override;
   void onMouseDragged(S32 button, const Point2F& point, const Point2F& step) override;

   /// The probe collapses onto its end point and the mode changes.
   void setDebugMode(S32 mode);

   S32 debugMode = SegmentCast;
   Point2F probeStart = Point2F(0.0f, 0.0f);
   Point2F probeEnd = Point2F(0.0f, 0.0f);

private:
   void drawCellGrid(TurnState& state);
   void drawSegmentHits(TurnState& state);
   void drawTerrainCell(TurnState& state);
   void drawWallsInRadius(TurnState& state);
   void drawPath();
   void drawProbe();
};

DefineConsoleType(TypeLevelCollisionCheckEditor, LevelCollisionCheckEditor*);
extern S32 TypeLevelCollisionCheckEditorRef;

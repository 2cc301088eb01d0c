#pragma once

// What the match manager holds for the planning view and the effects scripts spawn: the planning
// camera, the spawned effects with their defaults, and the view transform built each frame. Made
// on first use by the manager and freed with it; the simulation never reads any of it.

#include "game/display/matchEffects.h"
#include "game/display/planningCamera.h"
#include "math/mMatrix.h"

class DedavudeZozoroz;

/// The plan editor's selection shown on the ground: the indicators of the selected order, of the
/// selected waypoint and of the aim (the plan editor hands that one over), each made for a team.
struct SelectionIndicators
{
   PFXInstanceHandle order;
   PFXInstanceHandle waypoint;
   PFXInstanceHandle aim;
   /// The plan editor's selected-waypoint effect, kept until the next selection replaces it.
   PFXInstanceHandle selection;
   S32 orderTeam = -1;
   S32 waypointTeam = -1;
   /// Seconds since the aim indicator was set, advanced while a waypoint is selected and not
   /// dragged; the indicators pop in from 1.5 times their size over the first 0.15 s.
   F32 timer = 0.0f;
};

struct MatchFxDisplay
{
   MatchFxDisplay(DedavudeZozoroz* owner, PFXEffectRegistry* registry) : effects(owner, registry) {}

   PlanningCamera camera;
   MatchEffects effects;
   /// The top-down view built each frame, shake included, and the shake's own offset.
   MatrixF cameraTransform;
   Point3F shakeOffset = Point3F(0.0f, 0.0f, 0.0f);
   /// How many camera signals went to scripts (a jump across 1800 ms raises none).
   U32 signalsRaised = 0;
   SelectionIndicators indicators;
};

/// The plan view's size in pixels: the current plan view's, else the one set for the camera
/// framing (tests, tools); empty when neither has one.
Point2F currentPlanViewExtent();

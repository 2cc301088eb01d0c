#pragma once

// What a match is played in and with: a StadiumDef names a stadium's files (missions, wall
// prefabs, scenery database); a TeamDef is the datablock of the colours one team (or one further
// colour set) is drawn in. Scripts create both with the usual object syntax.

#include "console/simDataBlock.h"
#include "console/simObject.h"
#include "math/mColor.h"

class StadiumDef : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(StadiumDef);
   StadiumDef();
   static void initPersistFields();
   /// A stadium removed while it is the match's current one leaves the match without one.
   void onRemove() override;

   StringTableEntry missionName = nullptr;
   StringTableEntry simpleMissionName = nullptr;
   StringTableEntry wallPrefabs = nullptr;
   StringTableEntry sceneryDB = nullptr;
};

class TeamDef : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(TeamDef);
   static void initPersistFields();
   /// The first thirteen colours (ColorA to mHoloFaceColour) as four bytes each; the rest stay local.
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static constexpr U32 kTransferredColours = 13;

   ColorF ColorA = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF ColorB = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   ColorF ColorC = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   ColorF GradientAmbientStart = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   ColorF GradientAmbientEnd = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF PlanElementSelected = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF PlanElementTeamSelected = ColorF(0.75f, 0.75f, 0.75f, 0.75f);
   ColorF PlanElement = ColorF(0.5f, 0.5f, 0.5f, 0.5f);
   ColorF MouseOverPlayerHighlightColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF SelectedPlayerHighlightColour = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   ColorF mHudColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF mHoloColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF mHoloFaceColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF mLightColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF ALMTint1 = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF ALMTint2 = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF WaypointColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF WaypointOtherColor = ColorF(0.5f, 0.5f, 0.5f, 0.5f);
   ColorF WaypointLineColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF WaypointOtherLineColor = ColorF(0.5f, 0.5f, 0.5f, 0.5f);
   ColorF SameTeamMouseOverColor = ColorF(0.5f, 0.5f, 0.5f, 0.5f);
   ColorF OtherTeamMouseOverColor = ColorF(0.5f, 0.5f, 0.5f, 0.5f);

private:
   /// The transferred colours in table order.
   ColorF* transferred(U32 index);
};

class DedavudeZozoroz;

/// Team 1's HUD colour from its definition; opaque green when the match or the definition is missing.
ColorF team1HudColour(const DedavudeZozoroz* manager);
/// Team 2's HUD colour from its definition; opaque red when the match or the definition is missing.
ColorF team2HudColour(const DedavudeZozoroz* manager);

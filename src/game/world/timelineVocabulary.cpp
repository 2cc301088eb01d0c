/*
 * Translates timeline event, interstate and camera signal numbers into names, finds an event
 * number from its name, and publishes event and interstate numbers as console variables. Each
 * table is indexed directly by the enum value, so its order must follow the enum. The three number
 * lookups check the range first but answer a bad value differently: "UNDEFINED", an empty string
 * and null. Scripts find the variables only once registerTimelineConstants has run.
 */
#include "game/world/timelineVocabulary.h"

#include "console/console.h"

#include <cstring>

namespace
{
// The position is the value: "TET_Stop" is 0 and "TET_Turn" is 2. A surplus name fails to compile,
// but a lacking one leaves a null at the end, which the strcmp in timelineEventTypeFromName would
// then read.
const char* const kEventTypeNames[TET_Count] = {
    "TET_Stop",
    "TET_Start",
    "TET_Turn",
    "TET_ThrowOnTheRun",
    "TET_ThrowStationary",
    "TET_CatchOnTheRun",
    "TET_CatchStationary",
    "TET_BatDownOnTheRun",
    "TET_BatDownStationary",
    "TET_Hit",
    "TET_Hitter",
    "TET_Recover",
    "TET_EndTurn",
    "TET_BallThrown",
    "TET_BallCaught",
    "TET_BallIncomplete",
    "TET_BallBattedDown",
    "TET_BallInAir",
    "TET_Step",
    "TET_StepNoIdle",
    "TET_ThrowRunThenStop",
    "TET_Shallow_Turn",
    "TET_Stop_Before_Step",
    "TET_Grapple_Start",
    "TET_Grapple_End",
    "TET_RunStep",
    "TET_RunStepNoIdle",
    "TET_Shallow_SkidTurn",
    "TET_GrappleTackle_Start",
    "TET_GrappleTackle_End",
    "TET_StepNoIdleWithAnchor",
    "TET_PreGrapple",
    "TET_SideStep",
    "TET_Tackled",
    "TET_Tackle",
    "TET_PreTackle",
    "TET_StartChase",
    "TET_ContinueChase",
    "TET_StopChase",
    "TET_Score",
    "TET_Knocker_Pre",
    "TET_Knocker_Start",
    "TET_KnockedDown_Start",
    "TET_WaitingForBall",
    "TET_TakedownAttacker_Pre",
    "TET_TakedownAttacker_Start",
    "TET_TakedownVictim_Start",
    "TET_CatchAttacker_Pre",
    "TET_CatchAttacker_Start",
    "TET_CatchVictim_Catch",
    "TET_CatchVictim_Start",
    "TET_BallPickedUp",
    "TET_BallHitGround",
    "TET_BallTaken",
    "TET_BallTakenAway",
    "TET_BCTackled",
    "TET_TackleBC",
    "TET_Direct_ISS",
    "TET_ZeroLenRotateStep",
    "TET_IdleIfNecessary",
    "TET_ScoreStationary",
};

// Covers the values below ISS_Named, from "ISS_Anchor" at 0 upward. Inserting a name in the middle
// renumbers every later one, also in the console variables.
const char* const kInterstateNames[ISS_Named] = {
    "ISS_Anchor",
    "ISS_Idle",
    "ISS_Into_Run",
    "ISS_Run",
    "ISS_Out_Run",
    "ISS_Skid_Turn_In",
    "ISS_Skid_Turn_Out",
    "ISS_Throw_Standing_In",
    "ISS_Throw_Standing_Out",
    "ISS_Throw_Running_In",
    "ISS_Throw_Running_Out",
    "ISS_Catch_Standing_In",
    "ISS_Catch_Standing_Out",
    "ISS_Catch_Running_In",
    "ISS_Catch_Running_Out",
    "ISS_Into_Idle",
    "ISS_Step",
    "ISS_Batdown_Standing_In",
    "ISS_Batdown_Standing_Out",
    "ISS_Batdown_Running_In",
    "ISS_Batdown_Running_Out",
    "ISS_Stunned_In",
    "ISS_Stunned_Loop",
    "ISS_Stunned_Out",
    "ISS_Hit_In",
    "ISS_Hit_Out",
    "ISS_Grapple_In",
    "ISS_Grapple_Loop",
    "ISS_Grapple_Out",
    "ISS_Run_Step",
    "ISS_Out_Run_Into_Step",
    "ISS_Shallow_Skid_Turn_In",
    "ISS_GrappleTackle_In",
    "ISS_GrappleTackle_Loop",
    "ISS_GrappleTackle_Out",
    "ISS_GrappleTackle_Pre",
    "ISS_Throw_Stop_In",
    "ISS_Throw_Stop_Out",
    "ISS_SideStep",
    "ISS_Tackle_Pre",
    "ISS_Tackle_In",
    "ISS_Tackle_Loop",
    "ISS_Tackled_In",
    "ISS_Tackled_Loop",
    "ISS_RunScore_Celebration",
    "ISS_Knocker_Pre",
    "ISS_Knocker_In",
    "ISS_Knocker_Loop",
    "ISS_KnockedDown_In",
    "ISS_KnockedDown_Loop",
    "ISS_Batdown_Loop",
    "ISS_TakedownAttacker_Pre",
    "ISS_TakedownAttacker_In",
    "ISS_TakedownAttacker_Loop",
    "ISS_TakedownVictim_In",
    "ISS_TakedownVictim_Loop",
    "ISS_CatchAttacker_Pre",
    "ISS_CatchAttacker_In",
    "ISS_CatchAttacker_Loop",
    "ISS_CatchVictim_Catch",
    "ISS_CatchVictim_In",
    "ISS_CatchVictim_Loop",
    "ISS_NewStep",
    "ISS_NewStep_Out",
    "ISS_HoldHitter_In",
    "ISS_HoldHitter_Loop",
    "ISS_HoldHitter_Out",
    "ISS_HoldHitVictim_Loop",
    "ISS_HoldHitVictim_Out",
    "ISS_Ball_Pickup",
    "ISS_Knocker_Pre_Standing",
    "ISS_StandScore_Celebration",
    "ISS_RunScore_CelebMidZone",
    "ISS_StandScore_CelebMidZone",
};

// The three nulls hold the places of values 11 to 13, which have no name. Without them
// "CST_BallTaken" would move from 14 to 11.
const char* const kSignalNames[CST_Count] = {
    "CST_PlayStart",
    "CST_BC_CrossLOS",
    "CST_Throw",
    "CST_Catch",
    "CST_BatDown",
    "CST_Incomplete",
    "CST_TackleOnBall",
    "CST_TackleOffBall",
    "CST_PlayEnd",
    "CST_BallPickup",
    "CST_BallHitGround",
    nullptr,
    nullptr,
    nullptr,
    "CST_BallTaken",
    "CST_Interception",
    "CST_Score",
    "CST_PassInAirTurnBreak",
    "CST_RunThroughBonusZone",
    "CST_RunStartSignal",
    "CST_RunTBSignal",
    "CST_RunThroughPointsZone",
};
} // namespace

// The fallback text is not in the table, so feeding it back to timelineEventTypeFromName gives -1.
const char* getTimelineEventTypeName(S32 value)
{
   return value >= 0 && value < TET_Count ? kEventTypeNames[value] : "UNDEFINED";
}

const char* getInterstateName(S32 value)
{
   return value >= 0 && value < ISS_Named ? kInterstateNames[value] : "";
}

// Null comes back both for a value out of range and for the unnamed values inside it, so callers
// must test the result before using it as text.
const char* getCameraSignalName(S32 value)
{
   return value >= 0 && value < CST_Count ? kSignalNames[value] : nullptr;
}

// A linear search with an exact, case-sensitive match: "TET_Turn" returns 2, "tet_turn" returns
// -1. A null name fails the loop condition at once and also gives -1.
S32 timelineEventTypeFromName(const char* name)
{
   for (S32 i = 0; name && i < TET_Count; i++)
      if (std::strcmp(kEventTypeNames[i], name) == 0)
         return i;
   return -1;
}

// Signal names are left out, so the null entries of their table never reach the console. Running
// this again writes the same values.
void registerTimelineConstants()
{
   for (S32 i = 0; i < TET_Count; i++)
      Con::writeIntVariable(kEventTypeNames[i], i);
   for (S32 i = 0; i < ISS_Named; i++)
      Con::writeIntVariable(kInterstateNames[i], i);
}

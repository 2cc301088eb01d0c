#pragma once

// PlanDrawContext: what plan drawing carries from piece to piece of one drawn plan: its pass mode,
// its display style, the team colours of its unit and, for the piece being drawn, the pool style
// and the tint handed to the piece's materials. setElementKind prepares one kind of piece; pieces
// acquired for it take the chosen tint by applyTint. Main thread only.

#include "game/display/materialModifiers.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class GamePlayer;
class PFXInstance;

/// The three colours of a unit's side that plans are tinted with.
struct PlanTeamColours
{
   ColorF line = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF team = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF ally = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   /// The unit's side colours from the match manager: the plan-element colour of its side's
   /// definition as the line colour, the team-selected plan-element colour as the ally colour and
   /// the side's main colour as the team colour; white without a manager or definition.
   static PlanTeamColours of(const GamePlayer* unit, S32 displayStyle);
};

struct PlanDrawContext
{
   /// Pool styles of the two fixed pools and the styles of another plan of the selected side.
   static constexpr S32 kNeutralStyle = 30;
   static constexpr S32 kCustomColorStyle = 31;
   static constexpr S32 kOnSelectedTeam1 = 21;
   static constexpr S32 kOnSelectedTeam2 = 22;

   /// 0 normal, 1 the pivot pass, 2 dimmed.
   U8 mode = 0;
   S32 displayStyle = -1;
   PlanTeamColours colours;
   S32 poolStyle = -1;
   ColorF colour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   /// The modifier pieces are given: none, colourTint or lineTint.
   BaseMaterialModifier* tint = nullptr;
   /// The line tint receives pulse / 1024 as its scroll.
   F32 pulse = 0.0f;
   bool customColour = false;

   /// Plan drawing shares one of each tint for every piece: each piece takes the values when it
   /// is acquired.
   ModifyMaterialTeamColor colourTint{ColorF(1.0f, 1.0f, 1.0f, 1.0f)};
   LineMaterialModifier lineTint{ColorF(1.0f, 1.0f, 1.0f, 1.0f), 0.0f};

   /// Resets the piece state and prepares kind 0 .. 7: 1 the neutral pool untinted, 2 the custom
   /// pool in the team colour with the line tint, 3 and 7 the same in the line colour, 0 and 4 .. 6
   /// the custom pool in the line colour with the colour tint (the ally colour for another plan of
   /// the selected side); any other kind keeps the display style. Dimmed pieces are darkened by
   /// the dark-overlap colour.
   void setElementKind(S32 kind);
   /// Gives the instance the chosen tint (nothing without one or without an instance).
   void applyTint(PFXInstance* instance);
};

/// A line of the element type from 'from' towards 'to' that stops at the first wall of the running
/// turn state; the blocked rest is drawn as the out-of-reach line when asked. 'extend' first moves
/// the end 1000 units from the start along the line. Returns where the line stopped, or (-1, -1)
/// without a running turn state (nothing is drawn then).
Point2F drawTestedLine(PlanDrawContext& context, U32 type, const Point2F& from, const Point2F& to,
                       bool showBlockedRest, bool extend);

// The colours units and teams are drawn in: each colour class takes the main colour of one team
// definition slot, with a fixed colour (or the colour-blind alternative) when the slot is empty.

#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"

namespace
{
const ColorF kTeam1Green(0.05f, 0.95f, 0.05f, 1.0f);
const ColorF kTeam2Red(1.0f, 0.0f, 0.0f, 1.0f);
const ColorF kYellow(1.0f, 1.0f, 0.0f, 1.0f);
const ColorF kCyan(0.0f, 1.0f, 1.0f, 1.0f);

/// The slot kind of a colour class; 0 stands for the tenth slot, -1 for none.
S32 slotKindOfClass(S32 colourClass)
{
   switch (colourClass)
   {
   case 0:
   case 6:
      return 15;
   case 1:
   case 5:
      return 1;
   case 3:
   case 7:
      return 16;
   case 4:
      return 2;
   case 8:
      return 13;
   case 9:
      return 14;
   case 10:
      return 17;
   case 11:
      return 3;
   case 12:
      return 18;
   default:
      return -1;
   }
}
} // namespace

ColorF DedavudeZozoroz::getUnitColour(const GamePlayer* unit) const
{
   const S32 colourClass = getUnitColourClass(unit);
   const TeamDef* definition = getTeamDef(slotKindOfClass(colourClass));
   switch (colourClass)
   {
   case 0:
   {
      ColorF colour = definition ? definition->ColorC : kYellow;
      if (activeCoopPlayer > 0)
         colour = ColorF(colour.red * 0.73f, colour.green * 0.73f, colour.blue * 0.73f, colour.alpha * 0.73f);
      return colour;
   }
   case 2:
      return colourBlind ? specColour : ColorF(0.82f, 0.82f, 0.82f, 0.5f);
   case 1:
   case 5:
      return definition ? definition->ColorC : (colourBlind ? team1Colour : kTeam1Green);
   case 4:
      return definition ? definition->ColorC : (colourBlind ? team2Colour : kTeam2Red);
   case 3:
   case 7:
      return definition ? definition->ColorC : kCyan;
   case 8:
      return definition ? definition->ColorC : ColorF(0.47f, 0.19f, 0.33f, 1.0f);
   case 9:
      return definition ? definition->ColorC : ColorF(0.33f, 0.47f, 0.19f, 1.0f);
   case 10:
      // Colour-blind play has no grey of its own for this class: the same grey serves.
      return definition ? definition->ColorC : ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   case 11:
      return definition ? definition->ColorC : ColorF(0.0f, 0.0f, 1.0f, 1.0f);
   default:
      return definition ? definition->ColorC : kYellow;
   }
}

ColorF DedavudeZozoroz::getTeamColour(S32 team) const
{
   if (const TeamDef* definition = getTeamDef(team == 1 ? 1 : 2))
      return definition->ColorC;
   if (colourBlind)
      return team == 1 ? team1Colour : team2Colour;
   return team == 1 ? kTeam1Green : kTeam2Red;
}

ColorF DedavudeZozoroz::getTeamHudColour(S32 team) const
{
   return team == 1 ? team1HudColour(this) : team2HudColour(this);
}

TeamDef* DedavudeZozoroz::getTeamDefForClass(const GamePlayer* unit) const
{
   const S32 colourClass = getUnitColourClass(unit);
   if (colourClass == 2)
      return spectatorTeamDef.get();
   // Class 3 shares class 9's slot here, unlike its colour, which comes from kind 16.
   if (colourClass == 3)
      return getTeamDef(14);
   if (colourClass == 6 || colourClass == 7)
      return getTeamDef(1);
   return getTeamDef(slotKindOfClass(colourClass));
}

TeamDef* DedavudeZozoroz::getTeamDefForPlanKind(S32 kind) const
{
   const bool local = kind == 1 || kind == 11 || kind == 21;
   const bool other = kind == 2 || kind == 12 || kind == 22;
   if (!local && !other)
      return nullptr;
   const bool teamOne = (activeTeam == 1) == local;
   return getTeamDef(teamOne ? 1 : 2);
}

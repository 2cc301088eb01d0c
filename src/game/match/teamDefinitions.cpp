/*
 * Registers the stadium and team definition classes with the console, binds their members to
 * script fields and supplies the HUD colours with fallbacks. A StadiumDef holds only file names
 * and, on removal, detaches itself from the match manager. A TeamDef's colours reach scripts
 * through its registered fields and travel through a bit stream in packData and unpackData. Both
 * of those walk the table in transferred(), so writer and reader agree on the order only while
 * they share that table.
 */
#include "game/match/teamDefinitions.h"

#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "game/match/dedavudeZozoroz.h"

#include <cmath>

IMPLEMENT_CONOBJECT(StadiumDef);
DefineSimCreateExport(StadiumDef);
// TeamDef derives from SimDataBlock and so takes the datablock form of the macro, where
// StadiumDef, a plain SimObject, takes the ordinary one.
IMPLEMENT_CO_DATABLOCK_V1(TeamDef);
DefineSimCreateExport(TeamDef);
ConsoleDocClass(
    TeamDef, "A datablock of the properties of a team, such as the colours its materials are tinted with.\n\n"
             "@tsexample\n"
             "datablock TeamDef(BlueTeam)\n"
             "{\n"
             "   ColorA = \"0.2 0.3 1 1\";\n"
             "   ColorB = \"0 0 0.2 1\";\n"
             "   ColorC = \"0 0.5 1 1\";\n"
             "   GradientAmbientStart = \"0 0 0.1 1\";\n"
             "   GradientAmbientEnd = \"0.8 0.9 1 1\";\n"
             "};\n"
             "@endtsexample\n");
SIM_REF_TYPE(StadiumDef);
SIM_REF_TYPE(TeamDef);

// The interned paths replace the null initialisers in the header, so a stadium that sets none of
// its fields still names four files. The strings belong to the intern table, and this object never
// frees them.
StadiumDef::StadiumDef()
    : missionName(gInternTable->intern("levels/stadium.mis")),
      simpleMissionName(gInternTable->intern("levels/simpleStadiumBig.mis")),
      wallPrefabs(gInternTable->intern("core/art/stadium/sxtvision/blocksPortal.prefab")),
      sceneryDB(gInternTable->intern("core/art/scenery/scenery.json"))
{
}

void StadiumDef::initPersistFields()
{
   REGISTER_FIELDS_ONCE(StadiumDef);
   registerField("missionName", TypeString, Offset(missionName, StadiumDef), "Mission to load.");
   registerField("simpleMissionName", TypeString, Offset(simpleMissionName, StadiumDef), "Mission to load.");
   registerField("wallPrefabs", TypeString, Offset(wallPrefabs, StadiumDef), "Prefabs file for wall.");
   registerField("sceneryDB", TypeString, Offset(sceneryDB, StadiumDef), "Scenery database.");
   Parent::initPersistFields();
}

// The manager is detached before the parent's removal runs, so it isn't left pointing at a removed
// stadium. Removing a stadium that isn't the current one leaves the manager's choice alone.
void StadiumDef::onRemove()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->getCurrentStadium() == this)
      manager->setCurrentStadium(nullptr);
   Parent::onRemove();
}

void TeamDef::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TeamDef);
   beginFieldGroup("TeamDef");
   registerField("ColorA", TypeColorF, Offset(ColorA, TeamDef),
                 "Applied to player textures marked by diffuseTintA.");
   registerField("ColorB", TypeColorF, Offset(ColorB, TeamDef),
                 "Applied to player textures marked by diffuseTintB.");
   // DedavudeZozoroz::getUnitColour and getTeamColour return this colour, so changing it also
   // recolours whatever is drawn with those two.
   registerField("ColorC", TypeColorF, Offset(ColorC, TeamDef),
                 "Applied to player effects and team related environment objects.");
   registerField("GradientAmbientStart", TypeColorF, Offset(GradientAmbientStart, TeamDef),
                 "The gradient ambient start blend colour of the player.");
   registerField("GradientAmbientEnd", TypeColorF, Offset(GradientAmbientEnd, TeamDef),
                 "The gradient ambient end blend colour of the player.");
   registerField("PlanElementSelected", TypeColorF, Offset(PlanElementSelected, TeamDef),
                 "The colour of selected plan elements.");
   registerField("PlanElementTeamSelected", TypeColorF, Offset(PlanElementTeamSelected, TeamDef),
                 "The colour of plan elements on a selected team but not directly selected.");
   registerField("PlanElement", TypeColorF, Offset(PlanElement, TeamDef),
                 "The unselected colour of a plan element.");
   registerField("MouseOverPlayerHighlightColour", TypeColorF,
                 Offset(MouseOverPlayerHighlightColour, TeamDef),
                 "The colour of players hightlights when the mouse is over them.");
   registerField("SelectedPlayerHighlightColour", TypeColorF, Offset(SelectedPlayerHighlightColour, TeamDef),
                 "The colour of player highlights when selected but the mouse isn't over them.");
   registerField("mHudColour", TypeColorF, Offset(mHudColour, TeamDef), "mHudColour.");
   registerField("mHoloColour", TypeColorF, Offset(mHoloColour, TeamDef), "mHoloColour.");
   registerField("mHoloFaceColour", TypeColorF, Offset(mHoloFaceColour, TeamDef), "mHoloFaceColour.");
   // From here on the fields are registered but absent from transferred(). A TeamDef filled by
   // unpackData keeps its own values for them, which are the header's defaults unless something
   // else sets them.
   registerField("mLightColour", TypeColorF, Offset(mLightColour, TeamDef), "mLightColour.");
   registerField("ALMTint1", TypeColorF, Offset(ALMTint1, TeamDef), "Base color for first ALM texture.");
   registerField("ALMTint2", TypeColorF, Offset(ALMTint2, TeamDef), "Base color for second ALM texture.");
   registerField("WaypointColor", TypeColorF, Offset(WaypointColor, TeamDef), "Color for waypoint markers.");
   registerField("WaypointOtherColor", TypeColorF, Offset(WaypointOtherColor, TeamDef),
                 "Color for other player waypoint markers.");
   registerField("WaypointLineColor", TypeColorF, Offset(WaypointLineColor, TeamDef),
                 "Color for waypoint lines.");
   registerField("WaypointOtherLineColor", TypeColorF, Offset(WaypointOtherLineColor, TeamDef),
                 "Color for other player waypoint lines.");
   registerField("SameTeamMouseOverColor", TypeColorF, Offset(SameTeamMouseOverColor, TeamDef),
                 "Selection color for other players on same selected team");
   registerField("OtherTeamMouseOverColor", TypeColorF, Offset(OtherTeamMouseOverColor, TeamDef),
                 "Selection color for other players on unselected team");
   endFieldGroup("TeamDef");
   Parent::initPersistFields();
}

// The order of this table is the stream format, so moving an entry changes what each byte means to
// the reader. The index must be below kTransferredColours, as nothing checks it here. Raising that
// constant without adding an entry would leave a null pointer at the end, which packData and
// unpackData would then dereference.
ColorF* TeamDef::transferred(U32 index)
{
   ColorF* colours[kTransferredColours] = {&ColorA,
                                           &ColorB,
                                           &ColorC,
                                           &GradientAmbientStart,
                                           &GradientAmbientEnd,
                                           &PlanElementSelected,
                                           &PlanElementTeamSelected,
                                           &PlanElement,
                                           &MouseOverPlayerHighlightColour,
                                           &SelectedPlayerHighlightColour,
                                           &mHudColour,
                                           &mHoloColour,
                                           &mHoloFaceColour};
   return colours[index];
}

namespace
{
// Turns a channel into a byte by rounding and then clamping: 0.5 gives 127.5 and so 128, 1.2 gives
// 306 and so 255, and -0.1 gives 0.
U32 toByte(F32 value)
{
   // A channel that is not a number (a definition's "nan") sends 0 rather than an undefined cast.
   F32 scaled = std::round(value * 255.0f);
   // The test is written as a negated "greater than" because a NaN fails every comparison; "scaled
   // <= 0" would be false for it and let it through to the cast.
   return !(scaled > 0.0f) ? 0u : (scaled >= 255.0f ? 255u : U32(scaled));
}
} // namespace

// After the parent's data come 13 colours of four 8-bit channels, 416 bits in all, with no count
// or marker between them.
void TeamDef::packData(BitStream* stream)
{
   Parent::packData(stream);
   for (U32 i = 0; i < kTransferredColours; i++)
   {
      const ColorF& colour = *transferred(i);
      stream->writeIntBits(toByte(colour.red), 8);
      stream->writeIntBits(toByte(colour.green), 8);
      stream->writeIntBits(toByte(colour.blue), 8);
      stream->writeIntBits(toByte(colour.alpha), 8);
   }
}

// Must read exactly what packData wrote, parent first and then red, green, blue and alpha, or
// everything later in the stream is misread. Values return in steps of 1/255: an alpha of 0.5 was
// sent as 128 and arrives as about 0.502. Packing that again gives 128, so repeated transfers
// don't drift.
void TeamDef::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   for (U32 i = 0; i < kTransferredColours; i++)
   {
      ColorF& colour = *transferred(i);
      colour.red = F32(stream->readIntBits(8)) / 255.0f;
      colour.green = F32(stream->readIntBits(8)) / 255.0f;
      colour.blue = F32(stream->readIntBits(8)) / 255.0f;
      colour.alpha = F32(stream->readIntBits(8)) / 255.0f;
   }
}

namespace
{
// The fallback serves only when there is no manager or no definition for the team. A definition
// that never sets mHudColour yields that field's white default instead.
ColorF hudColourOf(const DedavudeZozoroz* manager, S32 team, const ColorF& fallback)
{
   TeamDef* definition = manager ? manager->getTeamDef(team) : nullptr;
   return definition ? definition->mHudColour : fallback;
}
} // namespace

// The fallback equals the fixed green of getTeamColour, but colourBlind isn't consulted here, so
// it stays green in colour-blind play too.
ColorF team1HudColour(const DedavudeZozoroz* manager)
{
   return hudColourOf(manager, 1, ColorF(0.05f, 0.95f, 0.05f, 1.0f));
}

// Likewise matches getTeamColour's fixed red, whatever colourBlind says.
ColorF team2HudColour(const DedavudeZozoroz* manager)
{
   return hudColourOf(manager, 2, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
}

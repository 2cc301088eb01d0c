/*
 * Turns the state of a unit, read through its model, into overlays on the map: icons, the focus
 * aim zone, the weapon volume, a muzzle effect and text. Icons and effects are pooled instances
 * found through registry rows, so a pool that gives none leaves that overlay out and the rest goes
 * on. Icons are requested again at each call, while the volume and the muzzle effect stay attached
 * to handles on the model. Sizes given in pixels go through one conversion to world units, which
 * keeps icons, gaps and numbers in proportion.
 */
#include "game/display/unitOverlays.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/display/materialModifiers.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/display/planElementRegistry.h"
#include "game/display/prefabFonts.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/missionItem.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/polygonSet.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mMatrix.h"
#include "platform/threads/thread.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
/// An icon of the row: at the point, unturned.
PFXInstance* placeIcon(PlanElementRegistry& registry, U32 type, const Point3F& at, F32 size,
                       const ColorF& colour)
{
   MatrixF placed;
   placed.setPosition(at);
   return placeOverlayIcon(registry, type, placed, size, colour);
}

/// Whether the unit is the plan editor's selected or mouse-over unit.
bool selectedOrHovered(const GamePlayer* unit)
{
   // The null test comes first so that a null unit cannot match a selection that holds no unit.
   const PlanEditor& editor = PlanEditor::get();
   return unit && (editor.selected.getUnit() == unit || editor.mouseOverSelected.getUnit() == unit);
}

/// A colour component as a byte, rounded, kept inside 0..255.
U8 colourByte(F32 component)
{
   const F32 value = component * 255.0f + 0.5f;
   // Written as a negated test so that NaN also ends up as 0; the limit below is tested before the
   // cast, because converting an out-of-range float to a byte is undefined. A component of 0.5
   // gives 127.5 + 0.5 = 128.
   if (!(value > 0.0f))
      return 0;
   return value >= 255.0f ? 255 : U8(value);
}
} // namespace

F32 overlayPixels(F32 pixels)
{
   // Until a converter is set, one pixel counts as one world unit.
   return gPrefabFontPixelsToWorld ? gPrefabFontPixelsToWorld(pixels) : pixels;
}

// Takes an instance of kind 31 from the row and sets its tint, transform, scale and visibility
// anew, so nothing depends on how its previous use left it. Returns null when no instance is
// available, which callers must allow for.
PFXInstance* placeOverlayIcon(PlanElementRegistry& registry, U32 type, const MatrixF& at, F32 size,
                              const ColorF& colour)
{
   PFXInstance* instance = acquirePooledEffectByKind(registry.typeAt(type), 31, -1);
   if (!instance)
      return nullptr;
   ModifyMaterialTeamColor tint(colour);
   instance->applyModifier(tint);
   instance->setTransform(at);
   instance->setScale(Point3F(size, size, size));
   instance->setShown(true);
   return instance;
}

// The corners form a diamond round the end point, listed in order round its outline. With start
// (0, 0), end (10, 0), length 4 and half width 2 they are (10, 2), (6, 0), (10, -2) and (14, 0).
void targetZoneCorners(const Point2F& start, const Point2F& end, F32 length, F32 halfWidth, Point2F out[4])
{
   Point2F d = end - start;
   const F32 span = d.len();
   // A line without length has no direction: the zone collapses onto its end.
   d = span > 0.0f ? Point2F(d.x / span, d.y / span) : Point2F(0.0f, 0.0f);
   const Point2F side(-d.y, d.x);
   out[0] = end + side * halfWidth;
   out[1] = end - d * length;
   out[2] = end - side * halfWidth;
   out[3] = end + d * length;
}

// Queues the zone with the manager for a unit in aim mode 3 and returns whether it did. A unit
// that is neither selected nor hovered qualifies only while its focus shot's display ticks last.
bool placeTargetZone(OstrimPlayerObject& model)
{
   GamePlayer* unit = model.unit();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const PlanEditor& editor = PlanEditor::get();
   if (!unit || !manager || !unit->dataBlock || !model.ownerVisible() || editor.hideAimToken ||
       unit->aimMode != 3)
      return false;
   const bool current = selectedOrHovered(unit);
   if (!current && unit->focusShotDisplayTicks <= 0)
      return false;
   // The selected or hovered unit shows where it aims now, the others the line of their last focus shot.
   const Point2F start = current ? model.standingPosition() : unit->focusShotFrom;
   const Point2F end = current ? unit->aimPoint : unit->focusShotAt;
   // Tested on the same pair of points that is drawn, so a remembered shot is judged from where it
   // was fired and not from where the unit stands now.
   if (!unit->inFocusRange(start, end))
      return false;
   Point2F corners[4];
   targetZoneCorners(start, end, unit->dataBlock->focusAimInnerDistY, unit->dataBlock->focusAimInnerDistX,
                     corners);
   U8 colour[4] = {255, 255, 255, 255};
   // White stands for a shot still on display. Only a selected or hovered unit can get here with
   // no ticks left, and it takes the unit's colour.
   if (unit->focusShotDisplayTicks < 1)
   {
      const ColorF tint = manager->getUnitColour(unit);
      colour[0] = colourByte(tint.red);
      colour[1] = colourByte(tint.green);
      colour[2] = colourByte(tint.blue);
      colour[3] = colourByte(tint.alpha);
   }
   manager->addTargetZoneRender(corners, colour, 0);
   return true;
}

// Lays the icons out from left to right with x as the left edge of the next free place. An icon is
// centred half its width further on, then x moves by a width and a gap: at one world unit per
// pixel the first sits at x + 6 and the next place begins at x + 13. The item row, the avatar and
// the enemy sign have positions of their own and leave x alone.
UnitIcons placeUnitIcons(OstrimPlayerObject& model)
{
   UnitIcons placed;
   GamePlayer* unit = model.unit();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!unit || !registry || !model.showsOverlays())
      return placed;
   const TeamDef* definition = manager->getTeamDefForClass(unit);
   const ColorF hud = definition ? definition->mHudColour : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   const Point2F position = model.standingPosition();
   const Point3F anchor = gameToWorldCoordFrom2D(Point2F(position.x, position.y - 16.0f), true);
   const F32 gap = overlayPixels(1.0f);
   const F32 icon = overlayPixels(12.0f);
   F32 x = anchor.x;

   // Row 0 is the unit radius, never an icon: a type above it is the unit's class.
   if (unit->iconType > 0)
   {
      placed.classIcon =
          placeIcon(*registry, U32(unit->iconType), Point3F(x + icon / 2.0f, anchor.y, anchor.z), icon, hud);
      x += icon + gap;
   }
   const bool activeSideUnit = unit->team == manager->activeTeam && unit->sideStatus != 0;
   // A unit of the active team with a non-zero side status gets no number, and the icons after it
   // close up.
   if (!activeSideUnit)
   {
      char text[16];
      std::snprintf(text, sizeof(text), "%i", manager->getUnitNumberInTeam(unit));
      // A size that is infinite or NaN would spoil the text and the place of every later icon in
      // the row, so 20 replaces it.
      const F32 size = std::isfinite(gPlayerNumberSize) ? gPlayerNumberSize : 20.0f;
      Vector<PFXInstance*> glyphs;
      // The width of the text depends on its digits, so x continues from the right edge of the
      // drawn rectangle; when nothing was drawn it stays put.
      const RectF drawn = drawFontText(*registry, text, Point3F(x, anchor.y, anchor.z), 0, &hud,
                                       overlayPixels(size), -1.0f, &glyphs);
      placed.numberGlyphs = glyphs.size();
      if (drawn.extent.x > 0.0f)
         x = drawn.point.x + drawn.extent.x + gap;
   }
   if (unit->stance == 1)
   {
      placed.stance = placeIcon(*registry, kUnitIconDuckType, Point3F(x + icon / 2.0f, anchor.y, anchor.z),
                                icon, manager->getUnitColour(unit));
      x += icon + gap;
   }
   // What the unit does on sight, while it has no target: continue, or continue and stop.
   const GamePlayerData* type = unit->dataBlock;
   if (type && !type->hideOrderIcon && unit->sideStatus == 0 && !unit->getTargetUnit())
   {
      // Value 0 shows the continue icon, and value 1 with the stop flag shows continue and stop.
      // Other combinations show nothing but still use up the place, so what follows does not shift
      // when the setting changes.
      const bool stops = unit->engageOnSight == 1 && unit->planFlags.stopOnEngage;
      if (unit->engageOnSight == 0 || stops)
         placed.orderState =
             placeIcon(*registry, stops ? kUnitIconContinueAndStopType : kUnitIconContinueType,
                       Point3F(x + icon / 2.0f, anchor.y, anchor.z), icon, manager->getUnitColour(unit));
      x += icon + gap;
   }
   // In fog the reticle is withheld unless the fog debug switch is on.
   if (type && isDuellingWeapon(type->weaponTypeValue) && unit->alive &&
       (!unit->inFogZone || gDebugFogOfWar) && selectedOrHovered(unit))
   {
      const UnitReticleDraw reticle = unit->drawReticle(Point3F(x + 0.75f * icon, anchor.y, anchor.z), icon);
      placed.reticle = reticle.reticle;
      placed.statusIcon = reticle.statusIcon;
      x += icon / 2.0f + gap;
   }
   // The carried items in a row of their own below the unit.
   if (TurnState* state = unit->carriedItemIds.empty() ? nullptr : manager->getTurnState())
   {
      const Point3F row = gameToWorldCoordFrom2D(Point2F(position.x, position.y + 8.0f), true);
      F32 cursor = row.x;
      for (S32 itemId : unit->carriedItemIds)
      {
         // An id that does not lead to a mission item with an icon is skipped before the cursor
         // moves, so it leaves no hole. Negative values must be dropped here because the casts
         // below would turn them into huge unsigned ones.
         const MissionItem* item = dynamic_cast<const MissionItem*>(state->findObject(itemId));
         if (!item || item->iconIndex < 0 || item->iconKind < 0)
            continue;
         PFXInstance* instance =
             acquirePooledEffectByKind(registry->typeAt(U32(item->iconIndex)), U32(item->iconKind), -1);
         if (instance)
         {
            MatrixF where;
            where.setPosition(Point3F(cursor, row.y, row.z + 0.1f));
            instance->setTransform(where);
            const F32 size = overlayPixels(16.0f);
            instance->setScale(Point3F(size, size, size));
            instance->setShown(true);
            placed.itemIcons++;
         }
         // Moves on even when the pool gave no instance, which keeps the later items in their
         // places. At one world unit per pixel the step is 8 + 6 = 14.
         cursor += 8.0f * gap + icon / 2.0f;
      }
   }
   const ColorF teamColour = definition ? definition->ColorA : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   if (type && type->icon && type->icon[0])
   {
      placed.avatarIcon = placeIcon(*registry, kPlayerAvatarType, gameToWorldCoordFrom2D(position, true),
                                    overlayPixels(16.0f), teamColour);
      // The avatar row is shared by the unit types, so the picture is set on the instance after it
      // has been placed.
      if (placed.avatarIcon)
         placed.avatarIcon->setOrderDisplayTexture(type->icon);
   }
   // The sign marks an enemy model that is on view: none for one that escaped the map.
   if (model.ownerVisible() && unit->team != manager->activeTeam && !gDuringTrans)
      placed.enemySign =
          placeIcon(*registry, kEnemySignType, gameToWorldCoordFrom2D(position, true), 1.0f, teamColour);
   return placed;
}

// Keeps one volume instance per model across calls and returns whether it is shown. Strike kind 0
// uses the minigun row and kind 1 the flame row; other kinds, or a unit that is dead, deactivated
// or without a zone, release the handle.
bool placeZoneVolume(OstrimPlayerObject& model)
{
   GamePlayer* unit = model.unit();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   const PolygonSet* zone = unit ? unit->meleeVolume.get() : nullptr;
   const S32 kind = unit ? unit->meleeStrikes : -1;
   // The zone is null whenever the unit is, so the tests after it can read the unit.
   if (!registry || !zone || !unit->alive || unit->deactivated || (kind != 0 && kind != 1))
   {
      model.volumeHandle.detach();
      return false;
   }
   const U32 type = kind == 0 ? kMinigunVolumeType : kFlameVolumeType;
   PFXInstance* instance = PFXInstance::resolve(model.volumeHandle);
   // A change of strike kind leaves an instance from the wrong row on the handle; it is let go so
   // that one of the right type is acquired below.
   if (instance && (!instance->pool || instance->pool->typeIndex != type))
   {
      model.volumeHandle.detach();
      instance = nullptr;
   }
   if (!instance)
   {
      instance = acquirePooledEffectByKind(registry->typeAt(type), 30, -1);
      if (!instance)
         return false;
      attachHandle(model.volumeHandle, instance);
   }
   // Added on every call that has an instance, so the volume lasts through the next recycle of its
   // pool for as long as the calls go on.
   instance->pendingRounds++;
   OstrimVolumeDisplay* volume = dynamic_cast<OstrimVolumeDisplay*>(instance->findMember("volume"));
   if (!volume)
   {
      instance->setShown(false);
      return false;
   }
   instance->setShown(true);
   // The identity transform leaves the volume where the zone's own coordinates put it.
   volume->setTransform(MatrixF());
   // Building is repeated only when the zone's stamp differs from the one last built, so an
   // unchanged zone costs a comparison.
   if (!volume->isBuilt() || volume->builtStamp() != zone->buildStamp())
      volume->buildVolume(*zone, 0.0f, 16.0f);
   return true;
}

// Gives an empty string when there is nothing to tell: the unit is in sight, dead or deactivated,
// was never seen (a negative time), or the visibility mode is 6. Times are in milliseconds, so
// playback at 12500 and a sighting at 10000 read "LAST SEEN: 2.50s AGO".
String lastSeenLabelText(const GamePlayer& unit, const DedavudeZozoroz& manager)
{
   if (!unit.alive || unit.deactivated || unit.sighted || unit.lastSeenTime < 0.0f || manager.visMode == 6)
      return String();
   char text[64];
   std::snprintf(text, sizeof(text), "LAST SEEN: %2.2fs AGO",
                 double((manager.playbackTime - unit.lastSeenTime) * 0.001f));
   return String(text);
}

bool drawBoxedText(const char* text, const Point3F& position)
{
   GFXDevice* device = GFXDevice::get();
   if (!gRenderBoxedLetters || !device || !text || !text[0])
      return false;
   Resource<GFont> font = PlanEditor::largeFont();
   if (!font.getPointer())
      return false;
   MatrixF world;
   // Fifty font pixels make one world unit, and the negative y turns the text upright, since font
   // rows run downward.
   world.scale(Point3F(0.02f, -0.02f, 1.0f));
   world.setPosition(position);
   // The early returns all lie above this push, so it is always matched by the pop below.
   device->pushWorldMatrix();
   device->multiplyWorld(world);
   device->drawUtilOnDemand()->drawTextString(font.getPointer(), Point2I(0, 0), text);
   device->popWorldMatrix();
   return true;
}

// Returns false only when something it needs is absent or the call is off the main thread. An
// effect that could not be activated still returns true, with the model's handle attached to null.
bool setPlayerMuzzleEffect(S32 unitId, const char* effectName, F32 emissionGain, F32 scale, F32 lifetime)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   GamePlayer* unit = state ? state->findUnit(unitId) : nullptr;
   OstrimPlayerObject* model = unitModelOf(unit);
   PFXEffectRegistry* registry = manager ? manager->effectRegistry() : nullptr;
   if (!unit || !model || !registry || !isMainThread())
      return false;
   const StringTableEntry name = gInternTable->intern(effectName ? effectName : "");
   U32 index = registry->findEffect(name);
   // A name not met before is registered on first use, so scripts need not declare it.
   if (index == PFXEffectRegistry::NoEffect)
      index = registry->registerEffect(name, false);
   const MatrixF muzzle = model->mountTransformWorld(2, true);
   PFXInstance* instance =
       registry->activateEffect(index, 30, false, 0, muzzle, Point3F(scale, scale, scale), lifetime);
   attachHandle(model->muzzleHandle, instance);
   if (!instance)
      return true;
   for (const SimObjectPtr<ForkParticleEmitterNode>& emitter : instance->emitters)
      if (ForkParticleEmitterNode* node = emitter.get())
      {
         // A negative gain selects the emitter's own default, while 0 is taken literally.
         node->setEmissionGain(emissionGain >= 0.0f ? emissionGain : node->defaultEmissionGain());
         node->setWaitUntilStop(true);
      }
   instance->pendingRounds++;
   return true;
}

ConsoleFunction(setPlayerMuzzleEffect, void, 3, 6, "")
{
   // Omitted arguments become gain 1, scale 1 and lifetime -1; a script that wants the emitters'
   // default gain has to pass a negative one.
   const F32 gain = argc > 3 ? F32(std::atof(argv[3])) : 1.0f;
   const F32 scale = argc > 4 ? F32(std::atof(argv[4])) : 1.0f;
   const F32 lifetime = argc > 5 ? F32(std::atof(argv[5])) : -1.0f;
   setPlayerMuzzleEffect(std::atoi(argv[1]), argv[2], gain, scale, lifetime);
}

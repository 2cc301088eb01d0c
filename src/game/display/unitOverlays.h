#pragma once

// What is drawn around a unit besides its model: the "LAST SEEN" label of a unit out of sight, the
// boxed text it is drawn with, and the muzzle effect scripts start on a unit. Main thread only.

#include "core/util/str.h"
#include "math/mPoint3.h"

class DedavudeZozoroz;
class GamePlayer;
class OstrimPlayerObject;
class PFXInstance;

/// "LAST SEEN: <seconds>s AGO" for a living, active unit out of sight with a last-seen time; ""
/// otherwise (and in vis mode 6).
String lastSeenLabelText(const GamePlayer& unit, const DedavudeZozoroz& manager);
/// Draws the text in the world at the position, scaled (0.02, -0.02, 1), only while
/// "gRenderBoxedLetters" is set; true when it drew.
bool drawBoxedText(const char* text, const Point3F& position);
/// Starts the effect at the unit's muzzle and keeps it on the unit's model; false (nothing
/// registered) without a unit of that id or without a model.
bool setPlayerMuzzleEffect(S32 unitId, const char* effectName, F32 emissionGain, F32 scale, F32 lifetime);

/// The prefab types of the icons drawn above a unit and of the sign over an enemy.
constexpr unsigned kUnitIconDuckType = 99;
constexpr unsigned kEnemySignType = 167;
/// The prefab types of the volume a minigun (zone kind 0) and a flame thrower (kind 1) sweep.
constexpr unsigned kMinigunVolumeType = 133;
constexpr unsigned kFlameVolumeType = 132;

/// What the icon row and the enemy sign placed this frame (null where nothing was).
struct UnitIcons
{
   PFXInstance* classIcon = nullptr;
   unsigned numberGlyphs = 0;
   PFXInstance* stance = nullptr;
   /// One per carried item that names a mission item with an icon.
   unsigned itemIcons = 0;
   PFXInstance* enemySign = nullptr;
};
/// The icons above a unit whose overlays show: its class icon, its number in its team (not for a side unit of
/// the active team), the ducking icon, a second row with an icon per carried item, and the sign over a unit
/// not on the active team while no transition runs. Pooled instances placed and tinted for this frame.
UnitIcons placeUnitIcons(OstrimPlayerObject& model);
/// The volume a unit's minigun or flame thrower sweeps, from the kind-30 pool of its kind, rebuilt
/// when the unit's sweep is another set; the handle is let go without a sweep of those kinds or for
/// a dead or deactivated unit. True when a volume shows.
bool placeZoneVolume(OstrimPlayerObject& model);

#pragma once

// What is drawn around a unit besides its model: its aim target zone, the icons above it, the
// "LAST SEEN" label of a unit out of sight, the boxed text it is drawn with, and the muzzle effect
// scripts start on a unit. Main thread only.

#include "core/util/str.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

struct ColorF;
class DedavudeZozoroz;
class GamePlayer;
class MatrixF;
class OstrimPlayerObject;
class PFXInstance;
class PlanElementRegistry;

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
constexpr unsigned kUnitIconContinueType = 100;
constexpr unsigned kUnitIconContinueAndStopType = 102;
constexpr unsigned kUnitStatusCoverType = 187;
constexpr unsigned kUnitStatusFocusType = 188;
constexpr unsigned kUnitStatusHaveTargetType = 189;
constexpr unsigned kUnitTargetReticleType = 190;
constexpr unsigned kEnemySignType = 167;
/// The prefab type of the avatar icon, textured with the unit type's icon.
constexpr unsigned kPlayerAvatarType = 165;
/// The prefab types of the volume a minigun (zone kind 0) and a flame thrower (kind 1) sweep.
constexpr unsigned kMinigunVolumeType = 133;
constexpr unsigned kFlameVolumeType = 132;

/// What the icon row and the enemy sign placed this frame (null where nothing was).
struct UnitIcons
{
   PFXInstance* classIcon = nullptr;
   unsigned numberGlyphs = 0;
   PFXInstance* stance = nullptr;
   /// Continue, or continue-and-stop, for a unit without a target.
   PFXInstance* orderState = nullptr;
   /// The reticle of the selected or hovered unit with a duelling weapon, and its status icon.
   PFXInstance* reticle = nullptr;
   PFXInstance* statusIcon = nullptr;
   /// One per carried item that names a mission item with an icon.
   unsigned itemIcons = 0;
   /// Under the unit, showing its type's icon texture; none when the type names no icon.
   PFXInstance* avatarIcon = nullptr;
   PFXInstance* enemySign = nullptr;
};
/// The icons above a unit whose overlays show: its class icon, its number in its team (not for a side unit of
/// the active team), the ducking icon, the order-state icon, the reticle, a second row with an icon per
/// carried item, and the sign over a unit not on the active team while no transition runs. Pooled instances
/// placed and tinted for this frame.
UnitIcons placeUnitIcons(OstrimPlayerObject& model);
/// The volume a unit's minigun or flame thrower sweeps, from the kind-30 pool of its kind, rebuilt
/// when the unit's sweep is another set; the handle is let go without a sweep of those kinds or for
/// a dead or deactivated unit. True when a volume shows.
bool placeZoneVolume(OstrimPlayerObject& model);

/// Pixels at the planning zoom as world units.
F32 overlayPixels(F32 pixels);
/// An instance of the prefab type from its kind-31 pool, placed by the matrix, scaled 'size' on
/// every axis, tinted with the colour and shown; null without one.
PFXInstance* placeOverlayIcon(PlanElementRegistry& registry, U32 type, const MatrixF& at, F32 size,
                              const ColorF& colour);

/// The four corners (left, back, right, front) of the target zone around the end of the aim
/// line: the type's focus rhombus (inner length along, inner half-width across the line).
void targetZoneCorners(const Point2F& start, const Point2F& end, F32 length, F32 halfWidth, Point2F out[4]);
/// The target zone of a visible unit aiming in focus mode, while it is selected, under the mouse or
/// its focus-shot counter runs (then white), unless the plan editor hides aim tokens; handed to
/// the match manager when the unit accepts the line's length. True when one was handed.
bool placeTargetZone(OstrimPlayerObject& model);

/*
 * Keeps the table that turns a plan element's type index and kind into a pool of prefab instances,
 * together with the waypoint rings drawn beside them. Indices below StaticTypeCount are fixed rows
 * named from the table below; the indices after them follow the dynamic records by position.
 * initTypes names the rows and builds the name lookup, after which drawing code takes a row with
 * typeAt and acquires instances from the pool of a kind. recycleAll makes pools and rings
 * available for reuse, while clearAll empties the pools and deletes the rings. Rows are heap
 * objects held by pointer where they are dynamic, and syncDynamicRows keeps their number equal to
 * the number of records.
 */
#include "game/display/planElementRegistry.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/ringRenders.h"
#include "game/display/teamPlanElement.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/world/prefab.h"
#include "math/mMatrix.h"

#include <cmath>
#include <cstdint>

namespace
{
// One fixed row. Its position in the table is its type index, so inserting or moving a row changes
// the index of those after it, and with it what callers that use plain indices get. The
// team-selected prefab comes before the selected one here, while the dynamic records store these
// two the other way round.
struct StaticRow
{
   // An empty name keeps the row out of the name lookup, but its prefabs can still be reached by
   // index, as with row 102.
   const char* typeName;
   const char* base;
   const char* teamSelected;
   const char* selected;
};

// The fixed rows: type name (empty where a row has none), then the prefabs of the base kinds (11,
// 12, 30, 31), the team-selected kinds (21, 22) and the selected kinds (1, 2). Row 164 is unused.
const StaticRow kStaticRows[PlanElementRegistry::StaticTypeCount] = {
    {"PET_NormalUnitRadius", "UnitRadiusNormal", "UnitRadiusNormal", "UnitRadiusNormalSelected"},      // 0
    {"PET_EnemyUnitRadius", "UnitRadiusEnemy", "UnitRadiusEnemy", "UnitRadiusEnemySelected"},          // 1
    {"PET_PlanTimeEdge", "PlanTimeEdge", "PlanTimeEdgeTeamSelected", "PlanTimeEdgeSelected"},          // 2
    {"PET_PlanPosEdge", "PlanPosEdge", "PlanPosEdgeTeamSelected", "PlanPosEdgeSelected"},              // 3
    {"PET_PlanTimeEdgeEndPoint", "EndWaypoint", "EndWaypoint", "EndWaypoint_Selected"},                // 4
    {"PET_PlanTimeEdgeEndPointCross", "EndWaypoint", "EndWaypointCross", "EndWaypointCross_Selected"}, // 5
    {"PET_PlanTimeEdgeMouseOver", "PlanMouseOver", "PlanMouseOver", "PlanMouseOver"},                  // 6
    {"PET_TimeHandleIcon", "TimeHandleIcon", "TimeHandleIcon", "TimeHandleIcon"},                      // 7
    {"PET_TimeHandleIconMouseOver", "TimeMouseOver", "TimeMouseOver", "TimeMouseOver"},                // 8
    {"PET_TimeHandleLine", "TimeHandleLine", "TimeHandleLine", "TimeHandleLine"},                      // 9
    {"PET_TimeHandleLineSelection", "TimeHandleLineSelection", "TimeHandleLineSelection",
     "TimeHandleLineSelection"}, // 10
    {"PET_TimeHandleLineSelectionMouseOver", "TimeHandleLineSelectionMouseOver",
     "TimeHandleLineSelectionMouseOver", "TimeHandleLineSelectionMouseOver"}, // 11
    {"PET_AimLine", "ThrowAimLine", "ThrowAimLine", "ThrowAimLine"},          // 12
    {"PET_AimIcon", "ThrowAimIcon", "ThrowAimIcon", "ThrowAimIcon"},          // 13
    {"PET_AimIconUnselectable", "ThrowAimIconUnselectable", "ThrowAimIconUnselectable",
     "ThrowAimIconUnselectable"},                                                               // 14
    {"PET_AimPoint", "ThrowAimPoint", "ThrowAimPoint", "ThrowAimPoint"},                        // 15
    {"PET_TackleRadius", "TackleRadius", "TackleRadius", "TackleRadius"},                       // 16
    {"PET_ThrowPass", "ThrowPass", "ThrowPass", "ThrowPass"},                                   // 17
    {"PET_InvalidThrowPass", "ThrowPassBroken", "ThrowPassBroken", "ThrowPassBroken"},          // 18
    {"PET_NoRunBehind", "FwdLine", "FwdLine", "FwdLine"},                                       // 19
    {"PET_ThrowTarget", "ThrowTarget", "ThrowTarget", "ThrowTarget"},                           // 20
    {"PET_PointsPickup", "points_prefab", "points_prefab", "points_prefab"},                    // 21
    {"PET_FieldGoalPickup", "fieldgoal_prefab", "fieldgoal_prefab", "fieldgoal_prefab"},        // 22
    {"PET_GameZone", "GameZonePrefab", "GameZonePrefab", "GameZonePrefab"},                     // 23
    {"PET_BidZone", "BidZonePrefab", "BidZonePrefab", "BidZonePrefab"},                         // 24
    {"PET_BidZoneActive", "BidZoneActivePrefab", "BidZoneActivePrefab", "BidZoneActivePrefab"}, // 25
    {"PET_BidZoneActiveMouseover", "BidZoneActiveMouseoverPrefab", "BidZoneActiveMouseoverPrefab",
     "BidZoneActiveMouseoverPrefab"},                                             // 26
    {"PET_PlayerCooldown", "Cooldown", "Cooldown", "Cooldown"},                   // 27
    {"PET_ThrowMouseOver", "ThrowMouseOver", "ThrowMouseOver", "ThrowMouseOver"}, // 28
    {"PET_ThrowTargetMouseOver", "ThrowTargetMouseOver", "ThrowTargetMouseOver",
     "ThrowTargetMouseOver"},                                                                     // 29
    {"PET_UnitRadiusMoving", "UnitRadiusMoving", "UnitRadiusMoving", "UnitRadiusMovingSelected"}, // 30
    {"PET_UnitRadiusMovingWithBall", "UnitRadiusMovingWithBall", "UnitRadiusMovingWithBall",
     "UnitRadiusMovingSelectedWithBall"},                                                             // 31
    {"PET_VSight", "VSight", "VSight", "VSight"},                                                     // 32
    {"PET_OrderDuck", "UnitOrderDuck", "UnitOrderDuck", "UnitOrderDuck"},                             // 33
    {"PET_OrderStand", "UnitOrderStand", "UnitOrderStand", "UnitOrderStand"},                         // 34
    {"PET_OrderIgnoreEnemy", "UnitOrderIgnoreEnemy", "UnitOrderIgnoreEnemy", "UnitOrderIgnoreEnemy"}, // 35
    {"PET_OrderTargetEnemy", "UnitOrderTargetEnemy", "UnitOrderTargetEnemy", "UnitOrderTargetEnemy"}, // 36
    {"PET_OrderWaitUntilSeeEnemy", "UnitOrderWaitUntilSeeEnemy", "UnitOrderWaitUntilSeeEnemy",
     "UnitOrderWaitUntilSeeEnemy"}, // 37
    {"PET_OrderIndirectFire", "UnitOrderIndirectFire", "UnitOrderIndirectFire",
     "UnitOrderIndirectFire"}, // 38
    {"PET_OrderIndirectFireTarget", "UnitOrderIndirectFireTarget", "UnitOrderIndirectFireTarget",
     "UnitOrderIndirectFireTarget"},                                                              // 39
    {"PET_OrderIgnoreZone", "UnitOrderIgnoreZone", "UnitOrderIgnoreZone", "UnitOrderIgnoreZone"}, // 40
    {"PET_OrderClearIgnoreZone", "UnitOrderClearIgnoreZone", "UnitOrderClearIgnoreZone",
     "UnitOrderClearIgnoreZone"}, // 41
    {"PET_OrderAddTargetZone", "UnitOrderAddTargetZone", "UnitOrderAddTargetZone",
     "UnitOrderAddTargetZone"},                                                               // 42
    {"PET_OrderNormalFOV", "UnitOrderNormalFOV", "UnitOrderNormalFOV", "UnitOrderNormalFOV"}, // 43
    {"PET_Order180FOV", "UnitOrder180FOV", "UnitOrder180FOV", "UnitOrder180FOV"},             // 44
    {"PET_Order270FOV", "UnitOrder270FOV", "UnitOrder270FOV", "UnitOrder270FOV"},             // 45
    {"PET_Order360FOV", "UnitOrder360FOV", "UnitOrder360FOV", "UnitOrder360FOV"},             // 46
    {"PET_OrderEOS", "UnitOrderEOS", "UnitOrderEOS", "UnitOrderEOS"},                         // 47
    {"PET_OrderCOS", "UnitOrderCOS", "UnitOrderCOS", "UnitOrderCOS"},                         // 48
    {"PET_OrderCheckLocation", "UnitOrderCheckLocation", "UnitOrderCheckLocation",
     "UnitOrderCheckLocation"}, // 49
    {"PET_OrderCheckFocus", "UnitOrderCheckLocation2", "UnitOrderCheckLocation2",
     "UnitOrderCheckLocation2"},                                                                      // 50
    {"PET_OrderCheckTarget", "UnitOrderCheckTarget", "UnitOrderCheckTarget", "UnitOrderCheckTarget"}, // 51
    {"PET_OrderCheckTargetFocus", "UnitOrderCheckTargetFocus", "UnitOrderCheckTargetFocus",
     "UnitOrderCheckTargetFocus"}, // 52
    {"PET_OrderCheckLocation3", "UnitOrderCheckLocation3", "UnitOrderCheckLocation3",
     "UnitOrderCheckLocation3"}, // 53
    {"PET_OrderMoveAimFocus", "UnitOrderMoveAimFocus", "UnitOrderMoveAimFocus",
     "UnitOrderMoveAimFocus"}, // 54
    {"PET_OrderMoveAimTargetFocus", "UnitOrderMoveAimTargetFocus", "UnitOrderMoveAimTargetFocus",
     "UnitOrderMoveAimTargetFocus"}, // 55
    {"PET_OrderMoveAimTargetTarget", "UnitOrderMoveAimTargetTarget", "UnitOrderMoveAimTargetTarget",
     "UnitOrderMoveAimTargetTarget"},                                                 // 56
    {"PET_OrderMoveAim", "UnitOrderMoveAim", "UnitOrderMoveAim", "UnitOrderMoveAim"}, // 57
    {"PET_OrderMoveAimDirection", "UnitOrderMoveAimDirection", "UnitOrderMoveAimDirection",
     "UnitOrderMoveAimDirection"}, // 58
    {"PET_OrderMoveAimDirectionTarget", "UnitOrderMoveAimDirectionTarget", "UnitOrderMoveAimDirectionTarget",
     "UnitOrderMoveAimDirectionTarget"}, // 59
    {"PET_OrderCancelMoveAim", "UnitOrderCancelMoveAim", "UnitOrderCancelMoveAim",
     "UnitOrderCancelMoveAim"},                                                                   // 60
    {"PET_OrderAimArrow", "UnitOrderAimArrow", "UnitOrderAimArrow", "UnitOrderAimArrow"},         // 61
    {"PET_OrderEOSAndStop", "OrderEOSAndStop", "OrderEOSAndStop", "OrderEOSAndStop"},             // 62
    {"PET_OrderWait", "OrderWait", "OrderWait", "OrderWait"},                                     // 63
    {"PET_OrderPickUpItem", "OrderPickUpItem", "OrderPickUpItem", "OrderPickUpItem"},             // 64
    {"PET_OrderDropItem", "OrderDropItem", "OrderDropItem", "OrderDropItem"},                     // 65
    {"PET_OrderExit", "OrderExit", "OrderExit", "OrderExit"},                                     // 66
    {"PET_OrderingTex0", "UnitOrderingTex0", "UnitOrderingTex0", "UnitOrderingTex0"},             // 67
    {"PET_OrderingTex1", "UnitOrderingTex1", "UnitOrderingTex1", "UnitOrderingTex1"},             // 68
    {"PET_OrderingTex2", "UnitOrderingTex2", "UnitOrderingTex2", "UnitOrderingTex2"},             // 69
    {"PET_OrderingTex3", "UnitOrderingTex3", "UnitOrderingTex3", "UnitOrderingTex3"},             // 70
    {"PET_OrderingTex4", "UnitOrderingTex4", "UnitOrderingTex4", "UnitOrderingTex4"},             // 71
    {"PET_OrderingTex5", "UnitOrderingTex5", "UnitOrderingTex5", "UnitOrderingTex5"},             // 72
    {"PET_OrderingTex6", "UnitOrderingTex6", "UnitOrderingTex6", "UnitOrderingTex6"},             // 73
    {"PET_OrderingTex7", "UnitOrderingTex7", "UnitOrderingTex7", "UnitOrderingTex7"},             // 74
    {"PET_OrderingTex8", "UnitOrderingTex8", "UnitOrderingTex8", "UnitOrderingTex8"},             // 75
    {"PET_OrderingTex9", "UnitOrderingTex9", "UnitOrderingTex9", "UnitOrderingTex9"},             // 76
    {"PET_MouseOverOrder", "MouseOverOrder", "MouseOverOrder", "MouseOverOrder"},                 // 77
    {"PET_UnitIconAssault", "UnitIconAssault", "UnitIconAssault", "UnitIconAssault"},             // 78
    {"PET_UnitIconCivillian", "UnitIconCivillian", "UnitIconCivillian", "UnitIconCivillian"},     // 79
    {"PET_UnitIconDev", "UnitIconDev", "UnitIconDev", "UnitIconDev"},                             // 80
    {"PET_UnitIconCommando", "UnitIconCommando", "UnitIconCommando", "UnitIconCommando"},         // 81
    {"PET_UnitIconSniper", "UnitIconSniper", "UnitIconSniper", "UnitIconSniper"},                 // 82
    {"PET_UnitIconShotgun", "UnitIconShotgun", "UnitIconShotgun", "UnitIconShotgun"},             // 83
    {"PET_UnitIconRocket", "UnitIconRocket", "UnitIconRocket", "UnitIconRocket"},                 // 84
    {"PET_UnitIconGrenade", "UnitIconGrenade", "UnitIconGrenade", "UnitIconGrenade"},             // 85
    {"PET_UnitIconRiotShield", "UnitIconRiotShield", "UnitIconRiotShield", "UnitIconRiotShield"}, // 86
    {"PET_UnitIconHostage", "UnitIconHostage", "UnitIconHostage", "UnitIconHostage"},             // 87
    {"PET_UnitIconMachineGun", "UnitIconMachineGun", "UnitIconMachineGun", "UnitIconMachineGun"}, // 88
    {"PET_UnitIconFlameThrower", "UnitIconFlameThrower", "UnitIconFlameThrower",
     "UnitIconFlameThrower"},                                                                         // 89
    {"PET_UnitIconRail", "UnitIconRail", "UnitIconRail", "UnitIconRail"},                             // 90
    {"PET_UnitIconPistol", "UnitIconPistol", "UnitIconPistol", "UnitIconPistol"},                     // 91
    {"PET_UnitIconMiniGun", "UnitIconMinigun", "UnitIconMinigun", "UnitIconMinigun"},                 // 92
    {"PET_UnitIconTurret", "UnitIconTurret", "UnitIconTurret", "UnitIconTurret"},                     // 93
    {"PET_UnitIconMelee", "UnitIconMelee", "UnitIconMelee", "UnitIconMelee"},                         // 94
    {"PET_UnitIconUzi", "UnitIconUzi", "UnitIconUzi", "UnitIconUzi"},                                 // 95
    {"PET_UnitIconScoped", "UnitIconScoped", "UnitIconScoped", "UnitIconScoped"},                     // 96
    {"PET_UnitIconAk", "UnitIconAk", "UnitIconAk", "UnitIconAk"},                                     // 97
    {"PET_UnitIconStand", "UnitIconStand", "UnitIconStand", "UnitIconStand"},                         // 98
    {"PET_UnitIconDuck", "UnitIconDuck", "UnitIconDuck", "UnitIconDuck"},                             // 99
    {"PET_UnitIconContinue", "UnitIconContinue", "UnitIconContinue", "UnitIconContinue"},             // 100
    {"PET_UnitIconExclamation", "UnitIconExclamation", "UnitIconExclamation", "UnitIconExclamation"}, // 101
    {"", "UnitIconContinueAndStop", "UnitIconContinueAndStop", "UnitIconContinueAndStop"},            // 102
    {"PET_UnitIconFlashbang", "UnitIconFlashbang", "UnitIconFlashbang", "UnitIconFlashbang"},         // 103
    {"PET_UnitIconInvalid", "UnitIconInvalid", "UnitIconInvalid", "UnitIconInvalid"},                 // 104
    {"PET_UnitIconMine", "UnitIconMine", "UnitIconMine", "UnitIconMine"},                             // 105
    {"PET_UnitIconSmokeGrenade", "UnitIconSmokeGrenade", "UnitIconSmokeGrenade",
     "UnitIconSmokeGrenade"}, // 106
    {"PET_UnitIconMineLauncher", "UnitIconMineLauncher", "UnitIconMineLauncher",
     "UnitIconMineLauncher"},                                                             // 107
    {"PET_UnitIconToxicGas", "UnitIconToxicGas", "UnitIconToxicGas", "UnitIconToxicGas"}, // 108
    {"PET_UnitIconCount", "UnitIconCount", "UnitIconCount", "UnitIconCount"},             // 109
    {"PET_ItemIconItem", "ItemIconItem", "ItemIconItem", "ItemIconItem"},                 // 110
    {"PET_ItemIconMoney", "ItemIconMoney", "ItemIconMoney", "ItemIconMoney"},             // 111
    {"PET_ItemIconRelic", "ItemIconRelic", "ItemIconRelic", "ItemIconRelic"},             // 112
    {"PET_WaypointIconInvalidPos", "WaypointIconInvalidPos", "WaypointIconInvalidPos",
     "WaypointIconInvalidPos"}, // 113
    {"PET_WaypointIconSelected", "WaypointIconSelected", "WaypointIconSelected",
     "WaypointIconSelected"}, // 114
    {"PET_WaypointIconSelectedMouseOver", "WaypointIconSelectedMouseOver", "WaypointIconSelectedMouseOver",
     "WaypointIconSelectedMouseOver"},                                                    // 115
    {"PET_AimHandle", "UnitAimHandle", "UnitAimHandle", "UnitAimHandle"},                 // 116
    {"PET_PlanDottedLine", "PlanDottedLine", "PlanDottedLine", "PlanDottedLine"},         // 117
    {"PET_PlanTargetLine", "PlanTargetLine", "PlanTargetLine", "PlanTargetLine"},         // 118
    {"PET_PlanIgnoreLine", "PlanIgnoreLine", "PlanIgnoreLine", "PlanIgnoreLine"},         // 119
    {"PET_PlanDiagonalLine", "PlanDiagonalLine", "PlanDiagonalLine", "PlanDiagonalLine"}, // 120
    {"PET_PlanLine1", "PlanLine1", "PlanLine1", "PlanLine1"},                             // 121
    {"PET_WeaponFXBullet", "WeaponFXBullet", "WeaponFXBullet", "WeaponFXBullet"},         // 122
    {"PET_WeaponFXShotgunBullet", "WeaponFXShotgunBullet", "WeaponFXShotgunBullet",
     "WeaponFXShotgunBullet"}, // 123
    {"PET_WeaponFXSniperBullet", "WeaponFXSniperBullet", "WeaponFXSniperBullet",
     "WeaponFXSniperBullet"},                                                                         // 124
    {"", "WeaponFXPistolBullet", "WeaponFXPistolBullet", "WeaponFXPistolBullet"},                     // 125
    {"PET_WeaponFXMeleeBullet", "WeaponFXMeleeBullet", "WeaponFXMeleeBullet", "WeaponFXMeleeBullet"}, // 126
    {"PET_WeaponFXMinigunBullet", "WeaponFXMinigunBullet", "WeaponFXMinigunBullet",
     "WeaponFXMinigunBullet"}, // 127
    {"PET_WeaponFXTurretBullet", "WeaponFXTurretBullet", "WeaponFXTurretBullet",
     "WeaponFXTurretBullet"},                                                     // 128
    {"PET_WeaponFXTracer", "WeaponFXTracer", "WeaponFXTracer", "WeaponFXTracer"}, // 129
    {"PET_WeaponFXSniperTracer", "WeaponFXSniperTracer", "WeaponFXSniperTracer",
     "WeaponFXSniperTracer"},                                                                         // 130
    {"PET_WeaponFXFlame", "WeaponFXFlame", "WeaponFXFlame", "WeaponFXFlame"},                         // 131
    {"", "WeaponFXFlameVolume", "WeaponFXFlameVolume", "WeaponFXFlameVolume"},                        // 132
    {"", "WeaponFXMinigunVolume", "WeaponFXMinigunVolume", "WeaponFXMinigunVolume"},                  // 133
    {"PET_WeaponRocket", "WeaponRocket", "WeaponRocket", "WeaponRocket"},                             // 134
    {"PET_WeaponGrenade", "WeaponGrenade", "WeaponGrenade", "WeaponGrenade"},                         // 135
    {"PET_WeaponSmokeGrenade", "WeaponSmokeGrenade", "WeaponSmokeGrenade", "WeaponSmokeGrenade"},     // 136
    {"PET_WeaponToxicGrenade", "WeaponToxicGrenade", "WeaponToxicGrenade", "WeaponToxicGrenade"},     // 137
    {"", "WeaponMine", "WeaponMine", "WeaponMine"},                                                   // 138
    {"PET_WeaponFlashbang", "WeaponFlashbang", "WeaponFlashbang", "WeaponFlashbang"},                 // 139
    {"PET_WeaponThrownMine", "WeaponThrownMine", "WeaponThrownMine", "WeaponThrownMine"},             // 140
    {"PET_DefaultObjectVolume", "DefaultObjectVolume", "DefaultObjectVolume", "DefaultObjectVolume"}, // 141
    {"PET_ToxicGasGrenadeVolume", "ToxicGasGrenadeVolume", "ToxicGasGrenadeVolume",
     "ToxicGasGrenadeVolume"}, // 142
    {"PET_SmokeGrenadeGasVolume", "SmokeGrenadeGasVolume", "SmokeGrenadeGasVolume",
     "SmokeGrenadeGasVolume"},                                                                        // 143
    {"PET_PlayerWeaponRocket", "PlayerWeaponRocket", "PlayerWeaponRocket", "PlayerWeaponRocket"},     // 144
    {"PET_PlayerWeaponGrenade", "PlayerWeaponGrenade", "PlayerWeaponGrenade", "PlayerWeaponGrenade"}, // 145
    {"PET_PlayerWeaponSniper", "PlayerWeaponSniper", "PlayerWeaponSniper", "PlayerWeaponSniper"},     // 146
    {"PET_PlayerWeaponShotgun", "PlayerWeaponShotgun", "PlayerWeaponShotgun", "PlayerWeaponShotgun"}, // 147
    {"PET_PlayerWeaponShield", "PlayerWeaponShield", "PlayerWeaponShield", "PlayerWeaponShield"},     // 148
    {"PET_PlayerWeaponShieldHit", "PlayerWeaponShieldHit", "PlayerWeaponShieldHit",
     "PlayerWeaponShieldHit"}, // 149
    {"PET_PlayerWeaponShieldGlow", "PlayerWeaponShieldGlow", "PlayerWeaponShieldGlow",
     "PlayerWeaponShieldGlow"},                                                                       // 150
    {"PET_PlayerWeaponAssault", "PlayerWeaponAssault", "PlayerWeaponAssault", "PlayerWeaponAssault"}, // 151
    {"PET_PlayerWeaponPistol", "PlayerWeaponPistol", "PlayerWeaponPistol", "PlayerWeaponPistol"},     // 152
    {"PET_PlayerWeaponMachineGun", "PlayerWeaponMachineGun", "PlayerWeaponMachineGun",
     "PlayerWeaponMachineGun"}, // 153
    {"PET_PlayerWeaponFlameThrower", "PlayerWeaponFlameThrower", "PlayerWeaponFlameThrower",
     "PlayerWeaponFlameThrower"},                                                                     // 154
    {"PET_PlayerWeaponMiniGun", "PlayerWeaponMiniGun", "PlayerWeaponMiniGun", "PlayerWeaponMiniGun"}, // 155
    {"PET_PlayerWeaponRail", "PlayerWeaponRail", "PlayerWeaponRail", "PlayerWeaponRail"},             // 156
    {"PET_PlayerWeaponTurret", "PlayerWeaponTurret", "PlayerWeaponTurret", "PlayerWeaponTurret"},     // 157
    {"PET_PlayerWeaponMelee", "PlayerWeaponMelee", "PlayerWeaponMelee", "PlayerWeaponMelee"},         // 158
    {"PET_PlayerWeaponUzi", "PlayerWeaponUzi", "PlayerWeaponUzi", "PlayerWeaponUzi"},                 // 159
    {"PET_PlayerWeaponScoped", "PlayerWeaponScoped", "PlayerWeaponScoped", "PlayerWeaponScoped"},     // 160
    {"PET_PlayerWeaponAk", "PlayerWeaponAk", "PlayerWeaponAk", "PlayerWeaponAk"},                     // 161
    {"", "PlayerWeaponMine", "PlayerWeaponMine", "PlayerWeaponMine"},                                 // 162
    {"PET_UnitRadiusWithBall", "UnitRadiusWithBall", "UnitRadiusWithBall", "UnitRadiusWithBall"},     // 163
    {"", "", "", ""},                                                                                 // 164
    {"PET_PlayerAvatar", "PlanPlayerAvatar", "PlanPlayerAvatar", "PlanPlayerAvatar"},                 // 165
    {"PlayerBasicMinimapIcon", "PlayerBasicMinimapIcon", "PlayerBasicMinimapIcon",
     "PlayerBasicMinimapIcon"},                                                            // 166
    {"", "PlanPlayerUnawareMarker", "PlanPlayerUnawareMarker", "PlanPlayerUnawareMarker"}, // 167
    {"PET_TriggerVolume", "TriggerZoneVolumePrefab", "TriggerZoneVolumePrefab",
     "TriggerZoneVolumePrefab"}, // 168
    {"PET_MissionTargetVolume", "MissionTargetVolumePrefab", "MissionTargetVolumePrefab",
     "MissionTargetVolumePrefab"}, // 169
    {"PET_BID_START_ZONE_BID_WINNER", "BidStartZoneBidWinnerPrefab", "BidStartZoneBidWinnerPrefab",
     "BidStartZoneBidWinnerPrefab"}, // 170
    {"PET_BID_START_ZONE_ENEMY", "BidStartZoneEnemyPrefab", "BidStartZoneEnemyPrefab",
     "BidStartZoneEnemyPrefab"}, // 171
    {"PET_BID_ZONE_ACTIVATED", "BidZoneActivatedPrefab", "BidZoneActivatedPrefab",
     "BidZoneActivatedPrefab"}, // 172
    {"PET_BID_ZONE_UNACTIVATED", "BidZoneUnactivatedPrefab", "BidZoneUnactivatedPrefab",
     "BidZoneUnactivatedPrefab"},                                                // 173
    {"PET_FAILED_BID", "FailedBidPrefab", "FailedBidPrefab", "FailedBidPrefab"}, // 174
    {"PET_ALARM_ZONE", "AlarmZonePrefab", "AlarmZonePrefab", "AlarmZonePrefab"}, // 175
    {"PET_LIGHT_ROOM", "LightRoomPrefab", "LightRoomPrefab", "LightRoomPrefab"}, // 176
    {"PET_BID_PHASE_SPAWN_ZONE", "BidPhaseSpawnZonePrefab", "BidPhaseSpawnZonePrefab",
     "BidPhaseSpawnZonePrefab"}, // 177
    {"PET_MY_SPAWN_ZONE_QUIET", "MySpawnZoneQuietPrefab", "MySpawnZoneQuietPrefab",
     "MySpawnZoneQuietPrefab"},                                                               // 178
    {"PET_MY_SPAWN_ZONE", "MySpawnZonePrefab", "MySpawnZonePrefab", "MySpawnZonePrefab"},     // 179
    {"PET_HIS_SPAWN_ZONE", "HisSpawnZonePrefab", "HisSpawnZonePrefab", "HisSpawnZonePrefab"}, // 180
    {"PET_DISPUTE_EXIT_ZONE", "DisputeExitZonePrefab", "DisputeExitZonePrefab",
     "DisputeExitZonePrefab"},                                                                     // 181
    {"PET_EXIT_ZONE", "ExitZonePrefab", "ExitZonePrefab", "ExitZonePrefab"},                       // 182
    {"", "UnlockZoneOpenPrefab", "UnlockZoneOpenPrefab", "UnlockZoneOpenPrefab"},                  // 183
    {"", "UnlockZoneClosedPrefab", "UnlockZoneClosedPrefab", "UnlockZoneClosedPrefab"},            // 184
    {"PET_OVERALL_COMBINED", "OverallCombinedZone", "OverallCombinedZone", "OverallCombinedZone"}, // 185
    {"PET_TUTORIAL_TRIGGER", "TutorialTriggerZonePrefab", "TutorialTriggerZonePrefab",
     "TutorialTriggerZonePrefab"},                                                                     // 186
    {"PET_UNITSTATUSICON_COVER", "UnitStatusIconCover", "UnitStatusIconCover", "UnitStatusIconCover"}, // 187
    {"PET_UNITSTATUSICON_FOCUS", "UnitStatusIconFocus", "UnitStatusIconFocus", "UnitStatusIconFocus"}, // 188
    {"PET_UNITSTATUSICON_HAVETARGET", "UnitStatusIconHaveTarget", "UnitStatusIconHaveTarget",
     "UnitStatusIconHaveTarget"},                                                               // 189
    {"PET_UNIT_TARGET_RETICLE", "UnitTargetReticle", "UnitTargetReticle", "UnitTargetReticle"}, // 190
    {"PET_DOOR_BASIC", "PlanDoorBasic", "PlanDoorBasic", "PlanDoorBasic"},                      // 191
};
// The row keeps its place in the table so that the rows after it keep their indices; initTypes
// skips setting its prefab names.
constexpr U32 kUnusedRow = 164;

// Null text is treated as the empty string, so the table lookup never receives a null pointer from
// here.
StringTableEntry interned(const char* text)
{
   return gInternTable->intern(text ? text : "", true);
}
} // namespace

// Spreads three names over the eight pools of the row. For PET_PlanTimeEdge the kinds 11, 12, 30
// and 31 use PlanTimeEdge, 21 and 22 use PlanTimeEdgeTeamSelected, and 1 and 2 use
// PlanTimeEdgeSelected. Instances already in the pools are not dealt with here, which is why
// loadRequiredSceneryPrefabs clears the pools before it renames a row.
void PrefabType::setNames(StringTableEntry base, StringTableEntry teamSelected, StringTableEntry selected)
{
   setPoolNames(pools, base, teamSelected, selected);
}

// Kinds are sparse numbers such as 1, 12 or 31, so they are first mapped to a position in the pool
// array and must not be used as an array index themselves.
PFXEffectPool* PrefabType::poolOfKind(U32 kind)
{
   // A negative position means that the kind has no pool; the signed type is needed to see it.
   const S32 position = pfxPoolOfKind(kind);
   return position < 0 ? nullptr : &pools[position];
}

// Accepts a null row, so the result of typeAt can be passed on unchecked. Null comes back for a
// missing row, for a kind without a pool and when the pool itself supplies nothing.
PFXInstance* acquirePooledEffectByKind(PrefabType* row, U32 kind, S32 particleSystem)
{
   PFXEffectPool* pool = row ? row->poolOfKind(kind) : nullptr;
   return pool ? pool->acquire(particleSystem) : nullptr;
}

// The way for drawing code to reach the registry. Null is a normal answer here, meaning that
// nothing should be drawn, so callers have to test for it.
PlanElementRegistry* displayPlanElements(bool inPlannerCopy)
{
   // The thread test comes before the manager is fetched, so a call from another thread ends
   // without touching the manager. A planner copy is refused even on the main thread.
   if (DedavudeZozoroz::isOffMainThread() || inPlannerCopy)
      return nullptr;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->planElements() : nullptr;
}

// Lets a caller keep one instance over several calls: the handle is resolved first, and the pool
// is asked only when it no longer leads to an instance. The particle system argument therefore
// matters only for a new acquisition.
PFXInstance* heldOrAcquired(PFXInstanceHandle& handle, PFXEffectPool* pool, S32 particleSystem)
{
   // A held instance is returned even if the pool passed in is a different one or null; the two
   // are not compared.
   if (PFXInstance* held = PFXInstance::resolve(handle))
      return held;
   PFXInstance* taken = pool ? pool->acquire(particleSystem) : nullptr;
   // The handle is attached only to a real instance. After a failed acquisition it stays
   // unresolved, and the next call tries the pool again.
   if (taken)
      attachHandle(handle, taken);
   return taken;
}

// Shows a polygon area through the instance's part called "volume". Geometry is built only when
// needed, so this can be called repeatedly for an area that has not changed.
OstrimVolumeDisplay* showAreaInVolumePart(PFXInstance& instance, const PolygonSet& area)
{
   // The cast gives null both when there is no such member and when the member is of another type,
   // so a prefab without a suitable part simply yields null.
   OstrimVolumeDisplay* volume = dynamic_cast<OstrimVolumeDisplay*>(instance.findMember("volume"));
   if (!volume)
      return nullptr;
   // Set on each call, including those that keep the existing geometry, so a transform left from
   // earlier use of the instance does not shift the area.
   volume->setTransform(MatrixF());
   // The stamp tells whether the volume was built from this state of the area. A volume built at
   // stamp 7 is kept while the area reports 7 and rebuilt once it reports 8. The isBuilt test
   // comes first because a stamp means nothing before the first build.
   if (!volume->isBuilt() || volume->builtStamp() != area.buildStamp())
      volume->buildVolume(area, 0.0f, 16.0f);
   return volume;
}

// Stretches one piece between two plan points: it is turned to the line's heading, scaled to its
// length and centred on its midpoint. The end points are in game units, whereas the transform is
// made from their converted world positions, so the two lengths used below are not
// interchangeable.
void placeLinePiece(PFXInstance& piece, const Point2F& from, const Point2F& to, F32 baseHeight,
                    bool repeatByDrawnLength)
{
   // Both ends are converted before the difference is taken, so heading, length and slope in
   // height all come from world coordinates.
   const Point3F a = gameToWorldCoordFrom2D(from, true), b = gameToWorldCoordFrom2D(to, true);
   const Point3F d = b - a;
   // A line of no length keeps no stray direction's length.
   const bool none =
       F64(d.x) * F64(d.x) <= 0.0001 && F64(d.y) * F64(d.y) <= 0.0001 && F64(d.z) * F64(d.z) <= 0.0001;
   // A component counts as zero up to 0.01, since 0.01 squared is 0.0001. A difference of (0.005,
   // 0, 0) thus gives length 0, while (0.02, 0, 0) gives 0.02.
   const F32 length = none ? 0.0f : d.len();
   // The arguments are x first, then y, so the angle is measured from the y axis: a line along +y
   // gives 0 and one along +x gives a quarter turn. This fits the scale below, which puts the
   // length on the y axis. For a zero difference atan2 returns 0.
   MatrixF placed(EulerAnglesF(0.0f, 0.0f, std::atan2(d.x, d.y)));
   // Width comes from the aspect of the piece and does not depend on the line; only the y scale
   // carries the length.
   placed.scale(Point3F(piece.orderDisplayAspect().x * 102.4f, length, 1.0f));
   // The position is half way along the line because the piece is scaled about its own origin. It
   // is set after the scale, so the coordinates are stored unscaled. The extra 0.01 lifts the
   // piece slightly above its base height, which keeps it from lying in exactly the same plane as
   // a surface there.
   placed.setPosition(Point3F(a.x + d.x * 0.5f, a.y + d.y * 0.5f, a.z + d.z * 0.5f + baseHeight + 0.01f));
   piece.setTransform(placed);
   // Chooses which length sets the texture repeats. By drawn length, 204.8 world units give 204.8
   // * 10 / 1024 = 2 repeats; otherwise 2048 game units between the points give 2048 / 1024 = 2.
   // The drawn length also includes any height difference between the ends, which the 2D length
   // leaves out.
   const F32 repeats = repeatByDrawnLength ? length * 10.0f / 1024.0f : (to - from).len() / 1024.0f;
   piece.setOrderDisplayUV(Point2F(0.0f, 0.0f), Point2F(1.0f, repeats));
}

// Takes a new instance from the pool on every call, even if the handle still refers to an earlier
// one; heldOrAcquired is the function that reuses. The index is a type index, fixed or dynamic,
// and an index without a row leads to null.
PFXInstance* PlanElementRegistry::placeLineEffect(U32 kind, U32 index, const Point2F& from, const Point2F& to,
                                                  PFXInstanceHandle* handle)
{
   PFXInstance* line = acquirePooledEffectByKind(typeAt(index), kind, -1);
   if (!line)
      return nullptr;
   // The handle is optional and is attached only once a line exists, so a failed acquisition
   // leaves it as it was.
   if (handle)
      attachHandle(*handle, line);
   // Lines of fire repeat their texture along the drawn length.
   placeLinePiece(*line, from, to, 0.0f, true);
   return line;
}

PlanElementRegistry::PlanElementRegistry(Vector<DynamicPrefabRecord>& dynamicDefs) : mDefs(dynamicDefs)
{
   // The names are filled with the empty entry so that typeName can be called before initTypes has
   // run. The prefab names of the rows are not set until then.
   mTypeNames.setSize(StaticTypeCount);
   for (StringTableEntry& name : mTypeNames)
      name = gInternTable->emptyEntry();
   mSelfCheckPassed = pfxHandleSelfCheck();
}

// The pools must be cleared while their rows still exist, because clearAll walks the dynamic rows
// through their pointers. Deleting the rows first would leave it reading freed memory.
PlanElementRegistry::~PlanElementRegistry()
{
   clearAll();
   for (PrefabType* row : mDynamicTypes)
      delete row;
}

// Counts records and not row objects, so the number is right even when a record was added and the
// rows have not been brought up to date.
U32 PlanElementRegistry::typeCount() const
{
   return StaticTypeCount + mDefs.size();
}

// Brings the number of dynamic rows in line with the records, pairing them by position. With three
// rows and one record, the last two rows are deleted and the first stays. Surviving rows are not
// renamed; that is the task of reloadDynamicPrefabs. Since rows are allocated one by one, growing
// the list does not move existing rows or the pools inside them, but shrinking it ends the life of
// pointers to the removed rows.
void PlanElementRegistry::syncDynamicRows()
{
   while (mDynamicTypes.size() > mDefs.size())
   {
      delete mDynamicTypes.last();
      mDynamicTypes.pop_back();
   }
   while (mDynamicTypes.size() < mDefs.size())
      mDynamicTypes.push_back(new PrefabType);
}

// Gives the row of a type index, or null past the last record. With 192 fixed rows, index 193 is
// dynamic row 1. A returned dynamic row stays valid only until its record is removed and the rows
// are synchronised again.
PrefabType* PlanElementRegistry::typeAt(U32 index)
{
   if (index < StaticTypeCount)
      return &mStaticTypes[index];
   // Done on lookup so that a record added directly to the shared list also has a row when it is
   // first asked for.
   syncDynamicRows();
   // The subtraction is unsigned and cannot wrap, because smaller indices have already returned.
   const U32 dynamic = index - StaticTypeCount;
   return dynamic < mDynamicTypes.size() ? mDynamicTypes[dynamic] : nullptr;
}

// Must run before type names can be looked up. The order matters: fixed rows, then dynamic rows,
// then the name map over both, and the script callback last, when the tables are complete. It can
// run again, as sizes are reset and the map is cleared.
void PlanElementRegistry::initTypes()
{
   mTypeNames.setSize(StaticTypeCount);
   for (U32 r = 0; r < StaticTypeCount; r++)
   {
      const StaticRow& row = kStaticRows[r];
      if (r != kUnusedRow)
         mStaticTypes[r].setNames(interned(row.base), interned(row.teamSelected), interned(row.selected));
      // Pools carry the index of their row so that it can be told from the pool alone. The unused
      // row gets it too, although its prefab names are skipped.
      for (PFXEffectPool& pool : mStaticTypes[r].pools)
         pool.typeIndex = r;
      mTypeNames[r] = interned(row.typeName);
   }
   reloadDynamicPrefabs();
   mTypeIndexByName.clear();
   // Runs over fixed and dynamic names alike, leaving out empty ones. If a name occurs twice, the
   // later index replaces the earlier, so a record named like a fixed row takes over that name;
   // the fixed row can still be reached by its index.
   for (U32 i = 0; i < mTypeNames.size(); i++)
      if (mTypeNames[i] && mTypeNames[i][0])
         mTypeIndexByName[mTypeNames[i]] = i;
   // The script function is optional, and calling it only when it exists avoids a call to an
   // unknown function.
   if (Con::functionExists("onPlanElementsInit"))
   {
      const char* argv[] = {"onPlanElementsInit"};
      Con::executeFunction(1, argv);
   }
}

// Copies the current records into the rows and type names; rows must exist first, hence the
// synchronisation at the top. The name map is not touched here: initTypes fills it after this
// returns.
void PlanElementRegistry::reloadDynamicPrefabs()
{
   syncDynamicRows();
   mTypeNames.setSize(StaticTypeCount + mDefs.size());
   for (U32 d = 0; d < mDefs.size(); d++)
   {
      // The last two names are swapped on their way to setNames. A record of "T", "A", "S", "M"
      // gives type name T, base prefab A, team-selected prefab M and selected prefab S.
      const DynamicPrefabRecord& def = mDefs[d];
      // The records hold the type name, then the base, selected and team-selected prefabs.
      mDynamicTypes[d]->setNames(def.names[1], def.names[3], def.names[2]);
      for (PFXEffectPool& pool : mDynamicTypes[d]->pools)
         pool.typeIndex = StaticTypeCount + d;
      // A record without a type name gets the empty entry, so the name list holds no null for it
      // and initTypes leaves it out of the map.
      mTypeNames[StaticTypeCount + d] = def.names[0] ? def.names[0] : gInternTable->emptyEntry();
   }
}

// Appends a record and returns its type index: with 192 fixed rows and two records present, the
// new one gets 194. The row exists at once, but its prefab names and type name are filled by
// reloadDynamicPrefabs.
U32 PlanElementRegistry::registerDynamicPrefab(const DynamicPrefabRecord& def)
{
   mDefs.push_back(def);
   syncDynamicRows();
   return StaticTypeCount + mDefs.size() - 1;
}

// Swaps the record behind an existing dynamic index, which keeps its value for callers that stored
// it. Fixed rows and indices past the last record are refused with kNoPrefabType. The row takes on
// the new names at the next reloadDynamicPrefabs.
U32 PlanElementRegistry::replaceDynamicPrefab(U32 index, const DynamicPrefabRecord& def)
{
   // The first test guards the second: for an index below StaticTypeCount the unsigned subtraction
   // would wrap to a large number.
   if (index < StaticTypeCount || index - StaticTypeCount >= mDefs.size())
      return kNoPrefabType;
   mDefs[index - StaticTypeCount] = def;
   return index;
}

// Removes the records, and with them the dynamic rows, so row pointers obtained from typeAt for
// dynamic indices must not be used afterwards. Fixed rows and their names stay.
void PlanElementRegistry::resetDynamicPrefabs()
{
   mDefs.clear();
   syncDynamicRows();
   mTypeNames.setSize(StaticTypeCount);
}

// Returns kNoPrefabType for a null or unknown name, and for any name while the map is empty, as it
// is before initTypes. Rows with an empty type name cannot be found this way.
U32 PlanElementRegistry::findTypeByName(const char* name) const
{
   if (!name || mTypeIndexByName.empty())
      return kNoPrefabType;
   auto found = mTypeIndexByName.find(name);
   return found == mTypeIndexByName.end() ? kNoPrefabType : found->second;
}

StringTableEntry PlanElementRegistry::typeName(U32 index) const
{
   // The second test is needed because a newly registered record raises typeCount before
   // reloadDynamicPrefabs extends the name list. Such an index gives the empty entry until then.
   if (index >= typeCount() || index >= mTypeNames.size() || !mTypeNames[index])
      return gInternTable->emptyEntry();
   return mTypeNames[index];
}

// Visits the pools of fixed rows, then those of the dynamic rows that exist at the moment; it does
// not create missing rows itself. The visitor must not add or remove records, as that could change
// the row list during the walk. The data pointer is passed through untouched.
void PlanElementRegistry::forEachPool(void (*visit)(PFXEffectPool& pool, void* data), void* data)
{
   for (PrefabType& row : mStaticTypes)
      for (PFXEffectPool& pool : row.pools)
         visit(pool, data);
   for (PrefabType* row : mDynamicTypes)
      for (PFXEffectPool& pool : row->pools)
         visit(pool, data);
}

// Starts a new round of drawing with the instances and rings already made, instead of creating
// them anew.
void PlanElementRegistry::recycleAll()
{
   syncDynamicRows();
   forEachPool([](PFXEffectPool& pool, void*) { pool.recycle(); }, nullptr);
   // Assigning the whole list frees the rings in use as well: with three rings made and one still
   // free, all three are free afterwards. The walls must be dropped along with this, because they
   // point at rings that will now be handed out again.
   mFreeWaypointRings = mWaypointRings;
   mWaypointWalls.clear();
}

// Gives up what recycleAll would keep. Rings are deleted through mWaypointRings alone, since that
// list holds each ring once; the free list and the walls refer to the same objects and are only
// emptied, as deleting through them too would free a ring twice.
void PlanElementRegistry::clearAll()
{
   forEachPool([](PFXEffectPool& pool, void*) { pool.clear(); }, nullptr);
   for (WaypointRingRender* ring : mWaypointRings)
      delete ring;
   mWaypointRings.clear();
   mFreeWaypointRings.clear();
   mWaypointWalls.clear();
}

// Hands out a free ring or makes one. The registry keeps ownership, so callers must not delete the
// ring. There is no call to return a single ring: it becomes free again at the next recycleAll.
WaypointRingRender* PlanElementRegistry::acquireWaypointRing()
{
   if (!mFreeWaypointRings.empty())
   {
      WaypointRingRender* ring = mFreeWaypointRings.last();
      mFreeWaypointRings.pop_back();
      return ring;
   }
   auto* ring = new WaypointRingRender();
   ring->setMaterials("WaypointWallMaterial", "WaypointPulseMaterial");
   // A new ring goes into the owning list but not into the free list, because the caller is about
   // to use it. The number of rings thus grows to the most walls needed between two recycles.
   mWaypointRings.push_back(ring);
   return ring;
}

// Records a wall for later drawing and draws nothing itself; submitWaypointWalls does that. Each
// wall has a ring of its own until the next recycle.
void PlanElementRegistry::addWaypointWall(const Point3F& position, F32 phase, const ColorF& colour)
{
   WaypointRingRender* ring = acquireWaypointRing();
   // The pulse turns by phase × its speed: one turn is 2π / speed seconds.
   const F32 speed = ring->pulseSpeed();
   // The absolute value keeps the period positive for a pulse that turns backwards, and a speed of
   // zero gives period 0 instead of a division by zero.
   const F32 period = speed != 0.0f ? 6.2831853f / std::fabs(speed) : 0.0f;
   // Wrapping leaves the picture unchanged but keeps the number small, so that float precision is
   // not lost as time grows. At speed 2 the period is about 3.14, and a phase of 10 becomes about
   // 0.58. A phase that is infinite or not a number becomes 0, as does any phase without a period.
   const F32 wrapped = period > 0.0f && std::isfinite(phase) ? std::fmod(phase, period) : 0.0f;
   mWaypointWalls.push_back({ring, position, wrapped, colour});
}

// Draws the recorded walls in the order they were added. The list is left in place, so a second
// call draws the same walls again; recycleAll or clearAll empties it.
void PlanElementRegistry::submitWaypointWalls(SceneRenderState* state)
{
   for (const WaypointWall& wall : mWaypointWalls)
   {
      const F32 colour[4] = {wall.colour.red, wall.colour.green, wall.colour.blue, wall.colour.alpha};
      wall.ring->render(state, wall.position, wall.phase, colour);
   }
}

// Tells whether a pool lies inside one of this registry's rows by comparing addresses. The pointer
// is never followed, so a pool of another owner, or null, just gives false.
bool PlanElementRegistry::ownsPool(const PFXEffectPool* pool) const
{
   // The comparison is made on integers because ordering pointers from unrelated objects with <
   // has no specified result in C++.
   const auto address = reinterpret_cast<uintptr_t>(pool);
   const auto inRow = [address](const PrefabType* first, U32 count)
   {
      const auto begin = reinterpret_cast<uintptr_t>(first);
      // The end is exclusive: an address just past the last row belongs to whatever follows it in
      // memory.
      return address >= begin && address < begin + count * sizeof(PrefabType);
   };
   if (inRow(mStaticTypes, StaticTypeCount))
      return true;
   // Dynamic rows are separate allocations, so they are tested one at a time, while the fixed rows
   // form a single range.
   for (const PrefabType* row : mDynamicTypes)
      if (inRow(row, 1))
         return true;
   return false;
}

// Rebuilds the material slots of the instance that holds the given object. Objects outside an
// instance, and instances whose pool belongs to someone else, are left alone.
void PlanElementRegistry::refreshInstancesContaining(SceneObject* object)
{
   // The instance is found by its object, not by walking every pool's instances.
   PFXInstance* instance = PFXInstance::holding(object);
   if (instance && ownsPool(instance->pool))
      instance->rebuildMaterialSlots();
}

// Fills the type indices from first up to, but not including, end with scenery prefabs, where
// names[i] belongs to index first + i. With first 200, end 203 and five names, rows 200 to 202
// take the first three and the rest are ignored. Script gets a chance to load a prefab that does
// not exist yet.
void PlanElementRegistry::loadRequiredSceneryPrefabs(U32 first, U32 end,
                                                     const Vector<StringTableEntry>& names)
{
   // The pools of the whole range are emptied before any row is renamed, so instances made from an
   // earlier prefab are not handed out under a new name. This includes rows for which no name is
   // given.
   for (U32 k = first; k < end; k++)
      if (PrefabType* row = typeAt(k))
         for (PFXEffectPool& pool : row->pools)
         {
            pool.recycle();
            pool.clear();
         }
   for (U32 i = 0; first + i < end && i < names.size(); i++)
   {
      // A null or empty name leaves the row with the names it had; only its pools have been
      // emptied.
      StringTableEntry name = names[i];
      if (!name || !*name)
         continue;
      // Script is called only if no Prefab is registered under the name, so prefabs already
      // present are not loaded twice. An object of another class with that name does not count.
      if (!dynamic_cast<Prefab*>(Sim::lookupObject(name)) && Con::functionExists("loadRequiredSceneryPrefab"))
      {
         const char* argv[] = {"loadRequiredSceneryPrefab", name};
         Con::executeFunction(2, argv);
      }
      PrefabType* row = typeAt(first + i);
      // The lookup is repeated because the script may have failed or may not exist. In that case
      // the row is skipped and keeps its former names.
      if (!row || !dynamic_cast<Prefab*>(Sim::lookupObject(name)))
         continue;
      // Scenery has no selected look of its own, so one prefab serves the base, team-selected and
      // selected kinds.
      row->setNames(name, name, name);
      for (PFXEffectPool& pool : row->pools)
         pool.hideSourceObjects();
   }
}

void PlanElementRegistry::dumpPrefabTypes()
{
   // Ensures that typeAt finds a row for each index below typeCount; the loop relies on this and
   // uses the row without a null test.
   syncDynamicRows();
   for (U32 r = 0; r < typeCount(); r++)
   {
      const PrefabType* row = typeAt(r);
      const PFXEffectPool* p = row->pools;
      // The eight names are printed in pool order, that is, in the positions given by
      // pfxPoolOfKind and not in order of kind number.
      Con::normalPrintf("PrefabType[%i] = %s (%s,%s,%s,%s,%s,%s,%s,%s)", S32(r), typeName(r), p[0].name,
                        p[1].name, p[2].name, p[3].name, p[4].name, p[5].name, p[6].name, p[7].name);
   }
}

// Entry point for code that has an object but no registry. Without a manager or a registry there
// is nothing to refresh, and the call does nothing.
void refreshPrefabInstancesContaining(SceneObject* object)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->planElements())
      manager->planElements()->refreshInstancesContaining(object);
}

// The plan-element prefabs: every name the plan-element registry looks up, each a Prefab made
// from one of ten placeholder looks in art/prefabs/: a flat marker (waypoints, aim and target
// points), an order icon (a cell of the order icon atlas), a path piece (edges, lines, passes), a
// ring (unit radii, the view range, the waypoints of a plan), a tracer (a bullet's streak), a
// grenade (one in flight), a zone (zones and volumes: a volume display the game fills with the
// outline, the gambit view's cells among them), a floor (a city polygon the game fills with a
// textured zone's outline), the walkable ground (a volume display's floor, art/prefabs/ground.cs)
// and an icon (unit, item and weapon icons and effects; the waypoint effects use the marker).
// Their materials are team tinted (teams.cs).

// Name lists by look; the game scripts may read them.
$Display::PlanElements[marker] =
   "EndWaypoint EndWaypoint_Selected EndWaypointCross EndWaypointCross_Selected " @
   "PlanMouseOver TimeHandleIcon TimeMouseOver ThrowAimIcon ThrowAimIconUnselectable " @
   "ThrowAimPoint ThrowTarget ThrowMouseOver ThrowTargetMouseOver UnitOrderingTex0 " @
   "UnitOrderingTex1 UnitOrderingTex2 UnitOrderingTex3 UnitOrderingTex4 UnitOrderingTex5 " @
   "UnitOrderingTex6 UnitOrderingTex7 UnitOrderingTex8 UnitOrderingTex9 MouseOverOrder " @
   "WaypointIconInvalidPos WaypointIconSelected WaypointIconSelectedMouseOver UnitAimHandle " @
   "UnitStatusIconHaveTarget UnitTargetReticle MissionTargetVolumePrefab " @
   "WaypointOnSelectedFX WaypointCreatedFX WaypointWhileSelected TimeHandleWhileSelected " @
   "AimIconWhileSelected";
$Display::PlanElements[order] =
   "UnitOrderDuck UnitOrderStand UnitOrderIgnoreEnemy UnitOrderTargetEnemy " @
   "UnitOrderWaitUntilSeeEnemy UnitOrderIndirectFire UnitOrderIndirectFireTarget " @
   "UnitOrderNormalFOV UnitOrder180FOV UnitOrder270FOV UnitOrder360FOV UnitOrderEOS " @
   "UnitOrderCOS UnitOrderCheckLocation UnitOrderCheckLocation2 UnitOrderCheckTarget " @
   "UnitOrderCheckTargetFocus UnitOrderCheckLocation3 UnitOrderMoveAimFocus " @
   "UnitOrderMoveAimTargetFocus UnitOrderMoveAimTargetTarget UnitOrderMoveAim " @
   "UnitOrderMoveAimDirection UnitOrderMoveAimDirectionTarget UnitOrderCancelMoveAim " @
   "UnitOrderAimArrow OrderEOSAndStop OrderWait OrderPickUpItem OrderDropItem OrderExit " @
   "UnitOrderIgnoreZone UnitOrderClearIgnoreZone UnitOrderAddTargetZone";
// The order icons' pictures by kind of order (art/prefabs/order<Kind>.cs, cells of the order icon
// atlas art/images/orderIcons.png); an order named in none shows the outlined square of order.cs.
$Display::OrderIcons[Wait] = "OrderWait UnitOrderWaitUntilSeeEnemy";
$Display::OrderIcons[Duck] = "UnitOrderDuck";
$Display::OrderIcons[Stand] = "UnitOrderStand";
$Display::OrderIcons[Target] =
   "UnitOrderTargetEnemy UnitOrderIndirectFire UnitOrderIndirectFireTarget UnitOrderCheckTarget " @
   "UnitOrderCheckTargetFocus UnitOrderMoveAimTargetFocus UnitOrderMoveAimTargetTarget " @
   "UnitOrderAddTargetZone";
$Display::OrderIcons[Ignore] =
   "UnitOrderIgnoreEnemy UnitOrderIgnoreZone UnitOrderClearIgnoreZone UnitOrderCancelMoveAim";
$Display::OrderIcons[Look] =
   "UnitOrderNormalFOV UnitOrder180FOV UnitOrder270FOV UnitOrder360FOV UnitOrderCheckLocation " @
   "UnitOrderCheckLocation2 UnitOrderCheckLocation3 UnitOrderMoveAimFocus UnitOrderMoveAim " @
   "UnitOrderMoveAimDirection UnitOrderMoveAimDirectionTarget UnitOrderAimArrow";
$Display::OrderIcons[Item] = "OrderPickUpItem OrderDropItem";
$Display::OrderIcons[Exit] = "OrderExit";

$Display::PlanElements[line] =
   "PlanPosEdge " @
   "PlanPosEdgeTeamSelected PlanPosEdgeSelected TimeHandleLine TimeHandleLineSelection " @
   "TimeHandleLineSelectionMouseOver ThrowAimLine ThrowPass ThrowPassBroken FwdLine " @
   "PlanDottedLine PlanTargetLine PlanIgnoreLine PlanDiagonalLine PlanLine1";
// A bullet's tracer, stretched from the muzzle to the bullet.
$Display::PlanElements[tracer] = "WeaponFXTracer WeaponFXSniperTracer";
// A thrown grenade in flight.
$Display::PlanElements[grenade] =
   "WeaponGrenade WeaponSmokeGrenade WeaponToxicGrenade WeaponFlashbang WeaponThrownMine";
$Display::PlanElements[ring] =
   "PlanTimeEdge PlanTimeEdgeTeamSelected PlanTimeEdgeSelected " @
   "UnitRadiusNormal UnitRadiusNormalSelected UnitRadiusEnemy UnitRadiusEnemySelected " @
   "TackleRadius Cooldown UnitRadiusMoving UnitRadiusMovingSelected UnitRadiusMovingWithBall " @
   "UnitRadiusMovingSelectedWithBall VSight UnitRadiusWithBall";
$Display::PlanElements[zone] =
   "GameZonePrefab BidZonePrefab BidZoneActivePrefab BidZoneActiveMouseoverPrefab " @
   "WeaponFXFlameVolume WeaponFXMinigunVolume DefaultObjectVolume ToxicGasGrenadeVolume " @
   "SmokeGrenadeGasVolume BidStartZoneBidWinnerPrefab " @
   "BidStartZoneEnemyPrefab BidZoneActivatedPrefab BidZoneUnactivatedPrefab AlarmZonePrefab " @
   "BidPhaseSpawnZonePrefab MySpawnZoneQuietPrefab MySpawnZonePrefab HisSpawnZonePrefab " @
   "DisputeExitZonePrefab ExitZonePrefab UnlockZoneOpenPrefab UnlockZoneClosedPrefab " @
   "TutorialTriggerZonePrefab";
// A textured zone's floor, and the walkable ground's (floors.cs).
$Display::PlanElements[floor] = "TriggerZoneVolumePrefab";
$Display::PlanElements[ground] = "OverallCombinedZone";
$Display::PlanElements[icon] =
   "points_prefab fieldgoal_prefab UnitIconAssault UnitIconCivillian UnitIconDev " @
   "UnitIconCommando UnitIconSniper UnitIconShotgun UnitIconRocket UnitIconGrenade " @
   "UnitIconRiotShield UnitIconHostage UnitIconMachineGun UnitIconFlameThrower UnitIconRail " @
   "UnitIconPistol UnitIconMinigun UnitIconTurret UnitIconMelee UnitIconUzi UnitIconScoped " @
   "UnitIconAk UnitIconStand UnitIconDuck UnitIconContinue UnitIconExclamation " @
   "UnitIconContinueAndStop UnitIconFlashbang UnitIconInvalid UnitIconMine " @
   "UnitIconSmokeGrenade UnitIconMineLauncher UnitIconToxicGas UnitIconCount ItemIconItem " @
   "ItemIconMoney ItemIconRelic WeaponFXBullet WeaponFXShotgunBullet WeaponFXSniperBullet " @
   "WeaponFXPistolBullet WeaponFXMeleeBullet WeaponFXMinigunBullet WeaponFXTurretBullet " @
   "WeaponFXFlame WeaponRocket WeaponMine PlayerWeaponRocket PlayerWeaponGrenade PlayerWeaponSniper " @
   "PlayerWeaponShotgun PlayerWeaponShield PlayerWeaponShieldHit PlayerWeaponShieldGlow " @
   "PlayerWeaponAssault PlayerWeaponPistol PlayerWeaponMachineGun PlayerWeaponFlameThrower " @
   "PlayerWeaponMiniGun PlayerWeaponRail PlayerWeaponTurret PlayerWeaponMelee PlayerWeaponUzi " @
   "PlayerWeaponScoped PlayerWeaponAk PlayerWeaponMine PlanPlayerAvatar PlayerBasicMinimapIcon " @
   "PlanPlayerUnawareMarker FailedBidPrefab LightRoomPrefab UnitStatusIconCover " @
   "UnitStatusIconFocus PlanDoorBasic";

/// The prefab file (in art/prefabs/, without ".cs") of plan element %name of look %look: an order
/// shows the picture of its kind.
function planElementLook(%look, %name)
{
   if (%look !$= "order")
      return %look;
   foreach$ (%kind in "Wait Duck Stand Target Ignore Look Item Exit")
      foreach$ (%order in $Display::OrderIcons[%kind])
         if (%order $= %name)
            return "order" @ %kind;
   return %look;
}

// Makes the prefabs that do not exist yet. Their volume displays take their materials when they
// are made, which needs the graphics device: applyDisplaySettings (teams.cs) calls this once the
// match exists, and it runs here at once when the canvas already does.
function makePlanElementPrefabs()
{
   foreach$ (%look in "marker order line ring zone floor ground icon tracer grenade")
   {
      %names = $Display::PlanElements[%look];
      for (%i = 0; %i < getWordCount(%names); %i++)
      {
         %name = getWord(%names, %i);
         if (!isObject(%name))
            new Prefab(%name) { filename = "art/prefabs/" @ planElementLook(%look, %name) @ ".cs"; };
      }
   }
}
if (isObject(Canvas))
   makePlanElementPrefabs();

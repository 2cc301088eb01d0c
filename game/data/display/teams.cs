// The team definitions and the team materials. Team 1 is blue and team 2 orange; the other slots
// the match manager fills (rose, lime, spectators) have their own colours. A unit model's
// material "soldier_team" (art/shapes/soldier.dts) and the plan elements' materials are team
// tintable: the team material manager multiplies their colour by the unit's team colour
// (ColorC for the figure, the waypoint colours for the plan, picked by the material group).

// Globals the game scripts read: the two sides' definitions and their colours.
$Display::Team1Def = "BlueTeamDef";
$Display::Team2Def = "OrangeTeamDef";

// %colour: the team's colour as "r g b" in 0-1.
function displayTeamDef(%name, %colour)
{
   if (isObject(%name))
      return %name;
   %dim = VectorScale(%colour, 0.6);
   %definition = new TeamDef(%name) {
      ColorA = %colour SPC 1;
      ColorB = %dim SPC 1;
      ColorC = %colour SPC 1;
      PlanElementSelected = "1 1 1 1";
      PlanElementTeamSelected = %colour SPC 1;
      PlanElement = %dim SPC 0.8;
      MouseOverPlayerHighlightColour = "1 1 1 1";
      SelectedPlayerHighlightColour = %colour SPC 1;
      mHudColour = %colour SPC 1;
      mHoloColour = %colour SPC 0.6;
      mHoloFaceColour = %colour SPC 0.4;
      mLightColour = %colour SPC 1;
      ALMTint1 = %colour SPC 1;
      ALMTint2 = %dim SPC 1;
      WaypointColor = %colour SPC 1;
      WaypointOtherColor = %dim SPC 0.6;
      WaypointLineColor = %colour SPC 0.9;
      WaypointOtherLineColor = %dim SPC 0.5;
      SameTeamMouseOverColor = "1 1 1 0.8";
      OtherTeamMouseOverColor = "1 0.3 0.3 0.8";
   };
   return %definition;
}

displayTeamDef(BlueTeamDef, "0.15 0.4 1");
displayTeamDef(OrangeTeamDef, "1 0.5 0.05");
displayTeamDef(RoseTeamDef, "1 0.35 0.6");
displayTeamDef(LimeTeamDef, "0.55 1 0.2");
displayTeamDef(SpectorTeamDef, "0.7 0.7 0.7");

// The unit figure's materials: the body tinted by the team, the gear dark grey.
if (!isObject(SoldierTeamMaterial))
   // Emissive, so that the team colour shows in the plan view on a level without lights. An
   // emissive colour is raised by exp(10 x the emission gain), and a unit model draws with the gain
   // 0.15 (more while selected or under the pointer): the emission colour exp(-1.5) takes that back,
   // so that a unit shows its team's own colour and a selected one glows brighter.
   new Material(SoldierTeamMaterial) {
      mapTo = "soldier_team";
      diffuseColor[0] = "1 1 1 1";
      emissionColor[0] = "0.2231 0.2231 0.2231 1";
      teamTintable[0] = true;
      emissive[0] = true;
      materialGroup = 0;
      castShadows = true;
   };
if (!isObject(SoldierGearMaterial))
   new Material(SoldierGearMaterial) {
      mapTo = "soldier_gear";
      diffuseColor[0] = "0.2 0.2 0.2 1";
   };

// The plan elements' materials (art/shapes/plan*.dts), tinted by the team of the plan they show:
// groups 8 and 9 take the waypoint and waypoint-line colours.
function displayPlanMaterial(%name, %mapTo, %group)
{
   if (isObject(%name))
      return;
   new Material(%name) {
      mapTo = %mapTo;
      diffuseColor[0] = "1 1 1 1";
      emissive[0] = true;
      teamTintable[0] = true;
      materialGroup = %group;
      doubleSided = true;
      castShadows = false;
   };
}
displayPlanMaterial(PlanMarkerMaterial, "plan_marker", 8);
displayPlanMaterial(PlanLineMaterial, "plan_line", 9);
displayPlanMaterial(PlanRingMaterial, "plan_ring", 8);
displayPlanMaterial(PlanIconMaterial, "plan_icon", 0);
// The order icons (art/prefabs/order.cs): cells of the order icon atlas, blended by their alpha,
// in the colour of the plan they belong to (the waypoint colour group, as the markers).
if (!isObject(PlanOrderIconMaterial))
   new Material(PlanOrderIconMaterial) {
      diffuseMap[0] = "art/images/orderIcons.png";
      diffuseColor[0] = "1 1 1 1";
      emissive[0] = true;
      teamTintable[0] = true;
      materialGroup = 8;
      translucent = true;
      doubleSided = true;
      castShadows = false;
   };
// A bullet's tracer (art/prefabs/tracer.cs): a pale streak that glows whatever the light, the same
// for both sides.
if (!isObject(WeaponTracerMaterial))
   new Material(WeaponTracerMaterial) {
      mapTo = "weapon_tracer";
      diffuseColor[0] = "1 0.95 0.7 1";
      emissive[0] = true;
      doubleSided = true;
      castShadows = false;
   };
// A thrown grenade (art/prefabs/grenade.cs): dark olive, lit a little of its own so that it shows
// over a dark floor.
if (!isObject(WeaponGrenadeMaterial))
   new Material(WeaponGrenadeMaterial) {
      mapTo = "weapon_grenade";
      diffuseColor[0] = "0.35 0.45 0.2 1";
      emissive[0] = true;
      castShadows = false;
   };

// Hands the match manager the team definitions and the wall render settings, and makes the
// plan-element prefabs; the game calls it once the match manager and the canvas exist (the
// settings need the manager and do nothing without it, the prefabs' materials need the device).
function applyDisplaySettings()
{
   setTeamDefs($Display::Team1Def, $Display::Team2Def);
   applyWallRenderSettings();
   makePlanElementPrefabs();
}

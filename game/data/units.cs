// The unit kinds of the game: the animation data every unit takes, the AI type the planner tests
// plans with, and four soldiers with their weapons. Both teams field the same kinds, drawn with the
// shape main.cs names in $Game::UnitShape.

// The animation states a unit's outcome plays, mapped onto the soldier shape's sequences. A line
// reads: duration part, program kind, right-foot switch, ball times, transition time (ms), blend
// off, variant groups, then the sequences. The idle (kind 0) loops in place; every other state is a
// two-way mix (kind 3) that moves the unit in a straight line from where it starts to where it
// ends. The soldier's sequences carry no root motion: a run takes the time its stretch leaves after
// setting off and pulling up, and turns at waypoints are poses of no length, so a unit moves on at
// each corner of its path without stopping.
new PlayerAnimData(standardAnimDB)
{
   animList_ISS_Idle[0] = "0 0 0 -1 200 0 0 idle";
   animList_ISS_Into_Idle[0] = "0 3 0 -1 100 0 0 stand";
   animList_ISS_Into_Run[0] = "0 3 0 -1 100 0 0 runStart";
   animList_ISS_Run[0] = "0 3 0 -1 100 0 0 run";
   animList_ISS_Out_Run[0] = "0 3 0 -1 100 0 0 runStop";
   animList_ISS_Skid_Turn_In[0] = "0 3 0 -1 60 0 0 runTurn";
   animList_ISS_Skid_Turn_Out[0] = "0 3 0 -1 60 0 0 runTurn";
   animList_ISS_Shallow_Skid_Turn_In[0] = "0 3 0 -1 60 0 0 runTurn";
};

// The soldier shape carries its gun in its own boxes: the gun's attach node is its muzzle, so a
// shot's flash starts at the muzzle of the model as it stands, aims and recoils.
// Where the muzzle is held while the unit aims, ahead of the unit and above the floor in game
// units: the shots' tracers start there.
foreach$ (%weapon in "MachineGun Sniper Shotgun Grenade")
{
   setWeaponTypeMountNode(%weapon, "U_B_Muzzle");
   setEstimatedWeaponMuzzleOffset(%weapon, "0 19 24");
}

// The planner's test runs give every unit this AI (looked up by name), and the planner's attack
// searches follow its class.
new UnitAIType(DefaultUnitAI)
{
   unitAIClass = "AI_Attack";
};

new GamePlayerData(Rifleman)
{
   baseModel = $Game::UnitShape;
   displayName = "Rifleman";
   weaponType = "MachineGun";
   standRunSpeed = 3;
   duckRunSpeed = 1.5;
};

new GamePlayerData(Marksman)
{
   baseModel = $Game::UnitShape;
   displayName = "Marksman";
   weaponType = "Sniper";
   standRunSpeed = 2.5;
   duckRunSpeed = 1.2;
};

new GamePlayerData(Breacher)
{
   baseModel = $Game::UnitShape;
   displayName = "Breacher";
   weaponType = "Shotgun";
   standRunSpeed = 3.2;
   duckRunSpeed = 1.6;
};

new GamePlayerData(Grenadier)
{
   baseModel = $Game::UnitShape;
   displayName = "Grenadier";
   weaponType = "Grenade";
   standRunSpeed = 2.8;
   duckRunSpeed = 1.4;
   // A thrown grenade (projectile type 2) the planner may lob at a point out of sight: a blast of
   // 60 around where it lands, a fuse of 2 s, and a top throw speed that carries it about 470.
   projectileType = 2;
   canIndirectFire = true;
   weaponArg1 = 60;
   weaponArg2 = 2000;
   weaponArg3 = 450;
   timeBetweenRounds = 2500;
};

/// The squad each team fields, in dealing order.
$Game::Squad = "Rifleman Marksman Breacher Grenadier";

// The unit kinds of the game: the animation data every unit takes, the AI type the planner tests
// plans with, and four soldiers with their weapons. Both teams field the same kinds, drawn with the
// shape main.cs names in $Game::UnitShape.

new PlayerAnimData(standardAnimDB);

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
};

/// The squad each team fields, in dealing order.
$Game::Squad = "Rifleman Marksman Breacher Grenadier";

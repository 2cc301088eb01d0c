// The game's display content: the materials the display looks up by name, the team definitions and
// the team materials, the wall render settings, the floors and the bin of the lights on them, the
// plan-element prefabs and the look and sound of a blast. Each lives in a file of its own under
// data/display/; this file executes them in the order they depend on each other.
// The match manager takes the team definitions and the wall settings when it exists: the game
// calls applyDisplaySettings() once it has made the match (data/display/teams.cs).

exec("./display/materials.cs");
exec("./display/teams.cs");
exec("./display/walls.cs");
exec("./display/floors.cs");
exec("./display/planElements.cs");
exec("./display/minimap.cs");
exec("./display/effects.cs");

// The game's display content: the materials the display looks up by name, the plan-element
// prefabs, the team definitions and the wall render settings. Each lives in a file of its own under
// data/display/; this file executes them in the order they depend on each other.

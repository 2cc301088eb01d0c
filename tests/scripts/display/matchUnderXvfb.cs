// The match of match.cs in a real window on the display xvfb-run makes: the same level, plan and
// pixels under "Basic Lighting" and "Advanced Lighting".

// The window takes the focus; the game keeps drawing either way.
function onFocusGained() { }
function onFocusLost() { }

exec("match.cs");

// The game's default preferences: the values a fresh install starts with.

// The renderer: OpenGL, the one real device on this platform, so a normal start reports no missing one.
$pref::Video::displayDevice = "OpenGL";

// The planning view of advancedLighting.cs under the Options' choice "Basic Lighting", started by
// advancedLighting.sh with "-seed N -turns 1 -exec" this file.

$Light::manager = "Basic Lighting";
exec(filePath($Game::Exec) @ "/advancedLighting.cs");

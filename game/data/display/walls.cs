// Wall render settings for the twelve wall kinds (curtains 0 to 11), each as a full-height and a
// low wall, for the level display and for the minimap. Heights are in game units (ten to an engine
// unit): walls stand 25 high, low walls 10. applyDisplaySettings (teams.cs) calls
// applyWallRenderSettings once the match manager exists.

$Display::WallKinds = 12;
$Display::WallHeight = 25;
$Display::LowWallHeight = 10;

function applyWallRenderSettings()
{
   for (%curtain = 0; %curtain < $Display::WallKinds; %curtain++)
   {
      // Full walls: the top drawn with the normal edge, the sides with the wall material.
      setWallRenderInfo(%curtain, false, "DefaultWallMaterial", "DefaultWallNormalEdgeMaterial",
                        "DefaultWallMaterial", 0, $Display::WallHeight, 0, "", true);
      setWallRenderInfo(%curtain, true, "DefaultWallMaterial", "DefaultWallLowEdgeMaterial",
                        "DefaultWallMaterial", 0, $Display::LowWallHeight, 0, "", true);
      setWallMinimapRenderInfo(%curtain, false, "DefaultWallMaterial", "DefaultWallNormalEdgeMaterial",
                               "DefaultWallMaterial", 0, $Display::WallHeight, 0, "", false);
      setWallMinimapRenderInfo(%curtain, true, "DefaultWallMaterial", "DefaultWallLowEdgeMaterial",
                               "DefaultWallMaterial", 0, $Display::LowWallHeight, 0, "", false);
   }
}

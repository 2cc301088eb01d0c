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
      // Full walls: the top (what the view from above shows) unlit, so that walls show on a level
      // without lights, the edge with the normal edge, the sides with the lit wall material.
      setWallRenderInfo(%curtain, false, "DefaultWallTopMaterial", "DefaultWallNormalEdgeMaterial",
                        "DefaultWallMaterial", 0, $Display::WallHeight, 0, "", true);
      setWallRenderInfo(%curtain, true, "DefaultWallTopMaterial", "DefaultWallLowEdgeMaterial",
                        "DefaultWallMaterial", 0, $Display::LowWallHeight, 0, "", true);
      setWallMinimapRenderInfo(%curtain, false, "DefaultWallTopMaterial", "DefaultWallNormalEdgeMaterial",
                               "DefaultWallMaterial", 0, $Display::WallHeight, 0, "", false);
      setWallMinimapRenderInfo(%curtain, true, "DefaultWallTopMaterial", "DefaultWallLowEdgeMaterial",
                               "DefaultWallMaterial", 0, $Display::LowWallHeight, 0, "", false);
   }
}

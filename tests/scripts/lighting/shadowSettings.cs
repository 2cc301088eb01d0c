// The shadow settings a player or a preferences file changes: their defaults as the engine starts,
// and the sun's split detail settings taking what a script writes.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "shadowSettings";

check($pref::PSSM::detailAdjustScale == 0.85, "the split detail scale starts at 0.85: " @ $pref::PSSM::detailAdjustScale);
check($pref::PSSM::smallestVisiblePixelSize == 25, "the split pixel size starts at 25: " @ $pref::PSSM::smallestVisiblePixelSize);
check($pref::Shadows::textureScalar == 1, "the texture scalar starts at 1: " @ $pref::Shadows::textureScalar);
check(!$pref::Shadows::disable && !$Shadows::disable, "shadows start enabled");

$pref::PSSM::detailAdjustScale = 0.5;
$pref::PSSM::smallestVisiblePixelSize = "12.5";
check($pref::PSSM::detailAdjustScale == 0.5, "the split detail scale takes 0.5");
check($pref::PSSM::smallestVisiblePixelSize == 12.5, "the split pixel size takes 12.5");

if (!$failed)
   quit();

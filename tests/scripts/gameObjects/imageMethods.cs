// The image-slot methods from script in the host: mounting on a box shape made from the datablocks
// of tests/fixtures/gameObjects/shapeBase.cs and image.cs, the queries, the state-machine inputs,
// skin tags and prefixes that count only as tagged strings, and the slots 4 and -1 refused with
// each method's failure result. imageMethods.out holds the lines in order.

exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/scriptChecks.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/shapeBase.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/image.cs");

new ShapeBase(Holder) { dataBlock = BoxData; };

echo("-- mounting");
show("Holder.mountImage(RelayGun, 0)");
show("Holder.getMountedImage(0) == RelayGun.getId()");
show("Holder.getImageLoaded(0) SPC Holder.getImageSkinTag(0)");
show("Holder.mountImage(RelayGun, 0)");
show("Holder.mountImage(RelayGun, 1, false, \"plain\")");
show("Holder.getImageLoaded(1) SPC Holder.getImageSkinTag(1)");
show("Holder.mountImage(RelayGun, 2, true, 'blue'); Holder.getImageSkinTag(2) == getTag('blue')");
show("Holder.mountImage(NoSuchImage, 0) SPC Holder.mountImage(BoxData, 0)");
show("Holder.getMountSlot(RelayGun) SPC Holder.getMountSlot(TraceGun) SPC Holder.getMountSlot(BoxData)");
show("Holder.isImageMounted(RelayGun) SPC Holder.isImageMounted(TraceGun) SPC Holder.isImageMounted(0)");
show("Holder.getImageState(0) SPC Holder.getImageState(3) $= \"Ready \"");
show("Holder.hasImageState(0, \"fIRE\") SPC Holder.hasImageState(0, \"\") SPC Holder.hasImageState(3, \"Fire\")");
show("Holder.getPendingImage(0)");
// A busy state holds a change back until it ends.
show("Holder.mountImage(BusyGun, 3); Holder.mountImage(TraceGun, 3); Holder.getPendingImage(3) == TraceGun.getId()");
show("Holder.getMountedImage(3) == BusyGun.getId()");
show("Holder.unmountImage(3) SPC Holder.unmountImage(3) SPC Holder.getMountedImage(3) SPC Holder.getPendingImage(3)");

echo("-- inputs");
show("Holder.setImageTrigger(0, true) SPC Holder.getImageTrigger(0) SPC Holder.isImageFiring(0) SPC Holder.getImageState(0)");
show("Holder.setImageTrigger(0, false) SPC Holder.getImageTrigger(0)");
show("Holder.setImageAltTrigger(1, true) SPC Holder.getImageAltTrigger(1) SPC Holder.getImageState(1)");
show("Holder.setImageAltTrigger(3, true) SPC Holder.getImageAltTrigger(3)");
show("Holder.setImageGenericTrigger(0, 2, true) SPC Holder.getImageGenericTrigger(0, 2)");
show("Holder.setImageGenericTrigger(0, 4, true) SPC Holder.getImageGenericTrigger(0, 4)");
show("Holder.setImageGenericTrigger(0, -1, true) SPC Holder.getImageGenericTrigger(0, -1)");
show("Holder.setImageGenericTrigger(3, 0, true) SPC Holder.getImageGenericTrigger(3, 0)");
show("Holder.setImageAmmo(0, true) SPC Holder.getImageAmmo(0)");
show("Holder.mountImage(EnergyGun, 3); Holder.setImageAmmo(3, true) SPC Holder.getImageAmmo(3)");
show("Holder.setImageLoaded(0, false) SPC Holder.getImageLoaded(0)");
show("Holder.setImageTarget(0, true) SPC Holder.getImageTarget(0)");
show("Holder.setImageTarget(3, false) SPC Holder.getImageTarget(3)");

echo("-- prefixes and the muzzle");
show("Holder.setImageScriptAnimPrefix(0, 'aim'); Holder.getImageScriptAnimPrefix(0)");
show("Holder.setImageScriptAnimPrefix(0, \"plain\"); Holder.getImageScriptAnimPrefix(0) $= \"\"");
show("rounded(Holder.getMuzzlePoint(0)) SPC rounded(Holder.getMuzzleVector(0))");

echo("-- slots 4 and -1");
for (%i = 0; %i < 2; %i++)
{
   %slot = getWord("4 -1", %i);
   show("Holder.mountImage(RelayGun, " @ %slot @ ") SPC Holder.unmountImage(" @ %slot @ ") SPC Holder.getMountedImage(" @ %slot @ ") SPC Holder.getPendingImage(" @ %slot @ ")");
   show("Holder.isImageFiring(" @ %slot @ ") SPC Holder.getImageState(" @ %slot @ ") SPC Holder.hasImageState(" @ %slot @ ", \"Fire\") SPC Holder.getImageSkinTag(" @ %slot @ ")");
   show("Holder.getImageScriptAnimPrefix(" @ %slot @ ") $= \"\"");
   run("Holder.setImageScriptAnimPrefix(" @ %slot @ ", 'aim')");
   show("Holder.getMuzzlePoint(" @ %slot @ ") SPC Holder.getMuzzleVector(" @ %slot @ ")");
   show("Holder.setImageTrigger(" @ %slot @ ", true) SPC Holder.getImageTrigger(" @ %slot @ ") SPC Holder.setImageAltTrigger(" @ %slot @ ", true) SPC Holder.getImageAltTrigger(" @ %slot @ ")");
   show("Holder.setImageGenericTrigger(" @ %slot @ ", 0, true) SPC Holder.getImageGenericTrigger(" @ %slot @ ", 0)");
   show("Holder.setImageAmmo(" @ %slot @ ", true) SPC Holder.getImageAmmo(" @ %slot @ ") SPC Holder.setImageLoaded(" @ %slot @ ", true) SPC Holder.getImageLoaded(" @ %slot @ ")");
   show("Holder.setImageTarget(" @ %slot @ ", true) SPC Holder.getImageTarget(" @ %slot @ ")");
}
// The refused calls changed nothing.
show("Holder.getImageState(0) SPC Holder.getImageScriptAnimPrefix(0) $= \"Fire \"");

Holder.delete();
quit();

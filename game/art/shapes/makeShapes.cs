// Turns the COLLADA documents makeShapes.py writes into the game's .dts shapes through the
// engine's importer, and lists what each holds, so that a change to a shape shows in the output:
//    python3 makeShapes.py && vl2 <absolute path of this file>

GFXInit::createNullDevice();
// Loading a shape resource goes through the match manager's shape hooks.
new DedavudeZozoroz(ShapeMakerManager);
$shapes = "soldier soldierFallen planMarker planLine planRing planIcon planTracer planGrenade";
for (%s = 0; %s < getWordCount($shapes); %s++)
{
   %name = getWord($shapes, %s);
   if (!compileKorvexShape(%name @ ".dae", %name @ ".dts"))
   {
      error("makeShapes: " @ %name @ ".dae does not compile");
      continue;
   }
   %shape = new TSShapeConstructor() { baseShape = getWorkingDirectory() @ "/" @ %name @ ".dts"; };
   precacheShapeFile(getWorkingDirectory() @ "/" @ %name @ ".dts");
   echo(%name @ ".dts: " @ %shape.getNodeCount() @ " nodes, " @ %shape.getObjectCount() @ " objects, "
        @ %shape.getSequenceCount() @ " sequences");
   for (%i = 0; %i < %shape.getSequenceCount(); %i++)
   {
      %sequence = %shape.getSequenceName(%i);
      echo("   " @ %sequence @ ": " @ %shape.getSequenceFrameCount(%sequence) @ " frames, cyclic "
           @ %shape.getSequenceCyclic(%sequence));
   }
}
quit();

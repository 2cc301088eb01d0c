// The particle, precipitation and splash classes from scripts: their classes and console types
// exist, the storm's methods take their defaults and clamp the percentage, a turbulence change
// shorter than a millisecond applies at once, a missing emitter datablock is reported and leaves
// the node as it was, and setActive needs its one argument. particleMethods.out holds the lines
// in their order.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "particleMethods";

foreach$ (%class in "ParticleData ParticleEmitter ParticleEmitterData ParticleEmitterNode ParticleEmitterNodeData Precipitation PrecipitationData Splash SplashData")
   check(isClass(%class), "the class " @ %class);

datablock ParticleData(ScriptSpark) {};
datablock ParticleEmitterData(ScriptSparks) { particles = "ScriptSpark"; };
datablock ParticleEmitterNodeData(ScriptNodeData) {};
%node = new ParticleEmitterNode() { dataBlock = ScriptNodeData; emitter = ScriptSparks; active = true; };
check(isObject(%node), "an emitter node is made");

// A name that names nothing: the line, and the node keeps its emitter.
%node.setEmitterDataBlock(NoSuchEmitter);
check(%node.emitter.getName() $= "ScriptSparks", "the node keeps its emitter: " @ %node.emitter);
// Without an argument nothing is found either.
%node.setEmitterDataBlock();
check(%node.emitter.getName() $= "ScriptSparks", "the node still keeps its emitter");

// setActive needs exactly one argument.
%node.setActive();
check(%node.active == 1, "a refused setActive changes nothing");
%node.setActive(false);
check(%node.active == 0, "setActive(false) stores the flag");

// The datablocks reload from scripts.
ScriptSpark.reload();
ScriptSparks.reload();
check(ScriptSparks.particles $= "ScriptSpark", "the emitter datablock keeps its particles");

datablock PrecipitationData(ScriptRain) {};
%storm = new Precipitation() { dataBlock = ScriptRain; };
check(isObject(%storm), "a storm is made");
// Defaults: towards 100 % over 5000 ms, and a turbulence of 1 at speed 5 over 5 s.
%storm.modifyStorm();
%storm.setTurbulence();
// 1.7 is 100 % and -2 is 0 %.
%storm.setPercentage(1.7);
%storm.setPercentage(-2);
%storm.setPercentage();
// 0.0005 s is 0 ms: the server object stores the new values for its clients.
%storm.setTurbulence(2, 3, 0.0005);
%storm.modifyStorm(0.5, 0);
// Too many arguments are refused.
%storm.modifyStorm(0.5, 1, 2);

%storm.delete();
%node.delete();
if (!$failed)
   quit();

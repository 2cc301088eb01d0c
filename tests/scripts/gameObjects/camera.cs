// Cameras from scripts: a new camera flies, controlMode takes mode names by their rules (letter
// case, the modes that need set-up data, names outside the table, Overhead dropping the orbit
// object), the set-up methods and their failures, argument counts, the Newton fields and the
// movement-speed global. camera.out holds the warning lines in their order.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "camera";

datablock CameraData(ScriptCameraData) {};
datablock ShapeBaseData(ScriptTargetData) {};

%cam = new Camera() { dataBlock = ScriptCameraData; };
check(isObject(%cam), "a camera is made");
check(%cam.getMode() $= "Fly", "a new camera flies: " @ %cam.getMode());
check(%cam.controlMode $= "Fly", "the field reads the mode's name");
check(%cam.getPosition() $= "0 0 100", "a new camera at 0 0 100: " @ %cam.getPosition());
check($Camera::movementSpeed == 40, "the base speed");

// The modes that need set-up data are refused by name until the camera is in them.
%cam.controlMode = "orbitpoint";
check(%cam.getMode() $= "Fly", "OrbitPoint needs a point first");
%cam.controlMode = "TrackObject";
check(%cam.getMode() $= "Fly", "TrackObject needs an object first");
%cam.setOrbitPoint("1 2 3 0 0 1 0", 1, 5, 2);
check(%cam.getMode() $= "OrbitPoint", "setOrbitPoint orbits: " @ %cam.getMode());
check(%cam.getPosition() $= "1 2 3", "at the orbit point: " @ %cam.getPosition());
%cam.controlMode = "ORBITPOINT";
check(%cam.getMode() $= "OrbitPoint", "OrbitPoint in other letters keeps the mode");

%target = new ShapeBase() { dataBlock = ScriptTargetData; };
check(%cam.setOrbitObject(%target, "0 0 0", 1, 5, 2), "setOrbitObject with an object");
check(%cam.getMode() $= "OrbitObject", "orbiting the object: " @ %cam.getMode());
%cam.controlMode = "Overhead";
check(%cam.getMode() $= "Overhead", "Overhead by name: " @ %cam.getMode());
// Overhead dropped the object: OrbitObject is refused by name again.
%cam.controlMode = "OrbitObject";
check(%cam.getMode() $= "Overhead", "OrbitObject is refused after Overhead");
%cam.controlMode = "Sideways";
check(%cam.getMode() $= "Overhead", "an unknown name changes nothing");
%cam.controlMode = "stationary";
check(%cam.getMode() $= "Stationary", "names ignore letter case");
%cam.controlMode = "EditOrbit";
check(%cam.isEditOrbitMode(), "EditOrbit by name");
%cam.controlMode = "fly";
check(%cam.getMode() $= "Fly", "Fly by name");

// Set-up failures and an empty object argument.
check(!%cam.setOrbitObject("NoSuchObject", "0 0 0", 1, 5, 2), "setOrbitObject without an object");
check(%cam.getMode() $= "Fly", "a failed set-up changes nothing");
check(!%cam.setTrackObject(""), "setTrackObject without an object");
%cam.setOrbitMode("", "4 5 6 0 0 1 0", 1, 5, 2);
check(%cam.getMode() $= "OrbitPoint", "setOrbitMode without an object orbits the point");
check(%cam.getPosition() $= "4 5 6", "at the given point: " @ %cam.getPosition());
check(%cam.setTrackObject(%target, "0 0 1"), "setTrackObject with an object");
check(%cam.getMode() $= "TrackObject", "tracking: " @ %cam.getMode());
check(%cam.getOffset() $= "0 0 1", "the offset: " @ %cam.getOffset());

// Argument counts: a missing argument is refused, extra ones on methods without any are ignored.
%cam.setFlyMode();
%cam.setMass();
check(%cam.mass == 10, "setMass without its argument does nothing");
check(%cam.getMode(1, 2, 3) $= "Fly", "extra arguments are ignored");
%cam.setRotation("0.1 0.7 0.2");
check(%cam.getRotation() $= "0.1 0.7 0.2", "the y rotation is kept: " @ %cam.getRotation());

// Newton settings as fields and methods.
%cam.mass = 4;
%cam.setDrag(3);
%cam.setNewtonFlyMode();
check(%cam.mass == 4 && %cam.drag == 3 && %cam.newtonMode, "Newton settings");
check(!%cam.isRotationDamped(), "rotation is not damped by default");
%cam.setVelocity("1 2 3");
check(%cam.getVelocity() $= "1 2 3", "the velocity: " @ %cam.getVelocity());
%cam.setAngularVelocity("0 0 1");
check(%cam.getAngularVelocity() $= "0 0 1", "the angular velocity");

// lookAt turns without moving.
%cam.setOrbitPoint("0 0 0 0 0 1 0", 0, 0, 0);
%cam.setFlyMode();
%cam.lookAt("0 10 0");
check(%cam.getPosition() $= "0 0 0", "lookAt does not move the camera");
%rotation = %cam.getRotation();
check(getWord(%rotation, 0) == 0 && getWord(%rotation, 2) == 0, "facing +y: " @ %rotation);

%cam.delete();
%target.delete();
if (!$failed)
   quit();

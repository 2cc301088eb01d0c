// The process lists from scripts: dumpProcessList prints the client list's header and objects,
// then the server list's, each object as its id, order GUID and class. Both headers show while
// the lists are empty; a camera made on the server ticks in the server list only.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "processLists";

dumpProcessList();

datablock CameraData(ProcessListCameraData) {};
%cam = new Camera(ProcessListCamera) { dataBlock = ProcessListCameraData; };
check(isObject(%cam), "a camera is made");
echo("camera " @ %cam.getId());
dumpProcessList();

%cam.delete();
dumpProcessList();

if (!$failed)
   quit();

// A source tells of each status change either to the function its statusCallback names (with its id
// and the lower-case status) or, without one, to its own onStatusChange method (with the status's
// script name); never to both.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "sourceStatus";

new SFXDescription(StatusTestDescription);

function heardStatus(%id, %status)
{
   echo("callback: " @ (%id == StatusTestGroup.getId() ? "its id" : %id) @ " " @ %status);
}

function StatusTestGroup::onStatusChange(%this, %status)
{
   echo("method: " @ %status);
}

new SFXSource(StatusTestGroup)
{
   description = StatusTestDescription;
   statusCallback = "heardStatus";
};
check(isObject(StatusTestGroup), "the source registers");
StatusTestGroup.play();
StatusTestGroup.play();
StatusTestGroup.pause(0);
StatusTestGroup.stop(0);

StatusTestGroup.statusCallback = "";
StatusTestGroup.play();
StatusTestGroup.pause(0);
StatusTestGroup.stop(0);

StatusTestGroup.delete();
StatusTestDescription.delete();
quit();

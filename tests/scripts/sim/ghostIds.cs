// The ghost-id methods of a connection that ghosts in neither direction: an id that names no
// NetObject is refused with an error and -1, a NetObject answers its own ghost index (-1 on the
// server side), and lookups by ghost index answer 0, also for indices outside 0 to 4095.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "ghostIds";

%connection = new NetConnection();
%plain = new ScriptObject();
%marker = new Marker();

check(%connection.getGhostID(999999) == -1, "an unknown id");
check(%connection.getGhostID(%plain) == -1, "an object that is not a NetObject");
check(%connection.getGhostID(%connection) == -1, "the connection itself");
check(%connection.getGhostID(%marker) == -1, "a server object that was never ghosted");

foreach$ (%index in "0 5 4095 4096 -1")
{
   check(%connection.resolveGhostID(%index) == 0, "resolveGhostID " @ %index);
   check(%connection.resolveObjectFromGhostIndex(%index) == 0, "resolveObjectFromGhostIndex " @ %index);
}
check(%connection.getGhostsActive() == 0, "no ghosts active");

%marker.delete();
%plain.delete();
%connection.delete();
if (!$failed)
   quit();

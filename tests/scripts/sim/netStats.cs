// The network statistics are console variables from start-up, before any connection exists.

foreach$ (%name in "netBitsSent netBitsReceived netGhostUpdates")
   echo("$Stats::" @ %name @ " = \"" @ getVariable("$Stats::" @ %name) @ "\"");
quit();

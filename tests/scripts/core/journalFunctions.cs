// The journal functions of the shell: a journal recorded and ended from script is written, and
// once a network connection exists recording and playing are refused with the command line to use.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "journalFunctions";

$path = getTemporaryDirectory() @ "/journalFunctions.jnl";
saveJournal($path);
endJournal(0);
check(isFile($path), "saveJournal writes the journal");
// Nothing happened between the two: only the event count, 0.
check(fileSize($path) == 4, "an empty journal holds its count: " @ fileSize($path));
fileDelete($path);

%connection = new GameConnection();
saveJournal($path);
check(!isFile($path), "no journal is recorded once a connection exists");
playJournal($path);
%connection.delete();
quit();

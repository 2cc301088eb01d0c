// Files kept in the SQLite store, communication messages as JSON, and the small script utilities.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "fileStoreAndMessages";

$dir = getTemporaryDirectory() @ "/fileStore";
function writeBytes(%path, %count, %text)
{
   %file = new FileObject();
   %file.openForWrite(%path);
   %file.writeBinary(%count, %text);
   %file.close();
   %file.delete();
}

// --- the SQLite store ---------------------------------------------------------------------------
echo("-- no database");
storeFileInDB(getWorkingDirectory() @ "/../../fixtures/game/encounterV4.enc", "x", "1");
fetchFileFromDB("x", "1", $dir @ "/nodb.bin");
check(!isFile($dir @ "/nodb.bin"), "nothing written without a database");
writeBytes($dir @ "/other.bin", 5, "other");
new SQLiteObject(DB);
echo("-- missing file");
storeFileInDB($dir @ "/missing.bin", "missing", "1");
check(DB.openDatabase($dir @ "/files.db"), "open the database");
DB.query("CREATE TABLE fileTable(name TEXT, contents BLOB, team TEXT)", 0);

// An encounter file holds zero bytes; it comes back byte for byte.
%encounter = getWorkingDirectory() @ "/../../fixtures/game/encounterV13.enc";
storeFileInDB(%encounter, "level", "1");
storeFileInDB($dir @ "/other.bin", "level", "2");
fetchFileFromDB("level", "1", $dir @ "/back1.enc");
fetchFileFromDB("level", "2", $dir @ "/back2.bin");
check(getFileCRC($dir @ "/back1.enc") == getFileCRC(%encounter), "team 1's file back unchanged");
check(fileSize($dir @ "/back1.enc") == fileSize(%encounter), "size");
check(getFileCRC($dir @ "/back2.bin") == getFileCRC($dir @ "/other.bin"), "team 2's file is its own");
%rs = DB.query("SELECT name FROM fileTable WHERE name = 'level'", 0);
check(DB.numRows(%rs) == 2, "two rows for two teams");
DB.clearResult(%rs);

echo("-- empty and unknown");
writeBytes($dir @ "/empty.bin", 0, "");
storeFileInDB($dir @ "/empty.bin", "empty", "1");
%rs = DB.query("SELECT name FROM fileTable WHERE name = 'empty'", 0);
check(DB.numRows(%rs) == 0, "an empty file is not stored");
DB.clearResult(%rs);
fetchFileFromDB("nothing", "1", $dir @ "/nothing.bin");
check(!isFile($dir @ "/nothing.bin"), "no file for an unknown pair");

echo("-- read only");
DB.query("PRAGMA query_only = ON", 0);
storeFileInDB(%encounter, "late", "1");
DB.query("PRAGMA query_only = OFF", 0);
%rs = DB.query("SELECT name FROM fileTable WHERE name = 'late'", 0);
check(DB.numRows(%rs) == 0, "nothing stored in a read-only database");
DB.clearResult(%rs);
DB.closeDatabase();

// A database without the table: neither statement prepares, and nothing is written.
echo("-- no table");
check(DB.openDatabase($dir @ "/bare.db"), "open a database without fileTable");
storeFileInDB(%encounter, "level", "1");
fetchFileFromDB("level", "1", $dir @ "/bare.enc");
check(!isFile($dir @ "/bare.enc"), "no file from a database without the table");
DB.closeDatabase();

// --- communication messages ---------------------------------------------------------------------
%m = new CommMessageProcessor();
%m.setSection("units");
%m.appendData();
%m.datax = "12";
%m.datay = "34";
check(%m.saveData(0), "save item 0");
check(%m.dumpToStream($dir @ "/message.json"), "dump");
%n = new CommMessageProcessor();
check(%n.loadFromStream($dir @ "/message.json"), "load");
%n.setSection("units");
check(%n.getDataCount() == 1, "one item");
check(%n.loadData(0), "load item 0");
check(%n.datax $= "12" && %n.datay $= "34", "fields back: " @ %n.datax @ " " @ %n.datay);
check(!%n.loadData(1), "no item 1");

echo("-- truncated");
writeBytes($dir @ "/bad1.json", 12, "{\"keys\":[\"a\",\"b\"]}");
check(!%n.loadFromStream($dir @ "/bad1.json"), "a document cut short does not parse");
%text = "{\"keys\":[\"a\",\"b\"],\"s\":[[5,\"v\",0,\"w\"]]}";
writeBytes($dir @ "/keys.json", strlen(%text), %text);
check(%n.loadFromStream($dir @ "/keys.json"), "keys document");
%n.setSection("s");
check(%n.loadData(0), "load");
check(%n.dataa $= "w" && %n.datab $= "", "index 5 of two keys sets nothing");

echo("-- json errors");
%text = "{\"s\":[]}";
writeBytes($dir @ "/nokeys.json", strlen(%text), %text);
check(!%n.loadFromStream($dir @ "/nokeys.json"), "no keys");
%text = "[1,2]";
writeBytes($dir @ "/array.json", strlen(%text), %text);
check(!%n.loadFromStream($dir @ "/array.json"), "array root");
check(!%n.hasSection("s"), "the document went with the error");
echo("-- unopenable");
check(%n.loadFromStream($dir @ "/missing.json"), "a missing file still answers true");

// --- utilities ----------------------------------------------------------------------------------
check(propise(7.5, 5, 10) == 0.5 && propise(5, 5, 10) == 0 && propise(10, 5, 10) == 1, "propise");
check(tabConcatAdditive("", "b", 2) $= "\tb", "additive tab with count 2");
check(tabConcatAdditive("", "b", 1) $= "b", "additive tab with count 1");
check(spaceConcat("a", "") $= "a" && starConcat("a", "b") $= "a*b", "concatenation");
check(getRotFor("-1 0") == -90 && getRotFor("1 0") == 90 && getRotFor("0 1") == 180, "headings");
%r = rand11();
check(%r >= -1 && %r < 1, "rand11 range");
check(fileExists($dir @ "/message.json") && !fileExists($dir @ "/missing.json"), "fileExists");
// A later quit() would replace the failure's exit code.
if (!$failed)
   quit();

// SQLiteObject's copies between an open database file and other files: a load that cannot read a
// sound database leaves the open one, and its file on disk, as they were, and says why.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "sqliteLoads";

function writeText(%path, %text)
{
   %file = new FileObject();
   %file.openForWrite(%path);
   %file.writeBinary(strlen(%text), %text);
   %file.close();
   %file.delete();
}

function run(%db, %sql)
{
   %db.clearResult(%db.query(%sql, 0));
}

function rowsOf(%db)
{
   %rs = %db.query("SELECT n FROM t ORDER BY n", 0);
   %rows = "";
   for (%db.firstRow(%rs); !%db.endOfResult(%rs); %db.nextRow(%rs))
      %rows = %rows @ %db.getColumn(%rs, "n") @ " ";
   %db.clearResult(%rs);
   return trim(%rows);
}

$dir = getTemporaryDirectory() @ "/sqliteLoads";
createPath($dir @ "/folder/");
writeText($dir @ "/text.db", "this is a text file, not a database");
writeText($dir @ "/empty.db", "");
// A table of 40 rows on 1 KiB pages whose third page is overwritten.
pathCopy(getWorkingDirectory() @ "/../../fixtures/console/damagedStore.db", $dir @ "/damaged.db", false);

new SQLiteObject(Store);
check(Store.openDatabase($dir @ "/store.db"), "open the store");
run(Store, "CREATE TABLE t(n INTEGER)");
run(Store, "INSERT INTO t VALUES(1), (2), (3)");
%crc = getFileCRC($dir @ "/store.db");
%size = fileSize($dir @ "/store.db");

// Each load fails with its own SQLite code and leaves the three rows, on disk too.
%loads = "missing.db 14" TAB "folder 10" TAB "text.db 26" TAB "empty.db 26" TAB "damaged.db 11";
for (%i = 0; %i < getFieldCount(%loads); %i++)
{
   %load = getField(%loads, %i);
   %name = getWord(%load, 0);
   echo("-- " @ %name);
   %code = Store.loadCopyFrom($dir @ "/" @ %name);
   check(%code == getWord(%load, 1), %name @ " gives code " @ %code);
   check(rowsOf(Store) $= "1 2 3", %name @ " leaves the rows: " @ rowsOf(Store));
   // Texts compared: a number read from text holds only single precision.
   check(getFileCRC($dir @ "/store.db") $= %crc && fileSize($dir @ "/store.db") $= %size,
         %name @ " leaves the store's file");
}
check(!isFile($dir @ "/missing.db"), "a load makes no file");

// A sound file still loads in place of what was open, and saves back.
new SQLiteObject(Other);
check(Other.openDatabase($dir @ "/other.db"), "open the other");
run(Other, "CREATE TABLE t(n INTEGER)");
run(Other, "INSERT INTO t VALUES(7), (8)");
check(Store.loadCopyFrom($dir @ "/other.db") == 0, "a sound load");
check(rowsOf(Store) $= "7 8", "the loaded rows: " @ rowsOf(Store));
run(Store, "INSERT INTO t VALUES(9)");
check(Store.saveCopyTo($dir @ "/other.db") == 0, "save back");
check(rowsOf(Other) $= "7 8 9", "the saved rows: " @ rowsOf(Other));
Store.delete();
Other.delete();
if (!$failed)
   quit();

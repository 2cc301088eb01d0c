// The console core as scripts see it: printing at the three levels, time stamps, the log modes and
// "console.log", variables and constants, exporting preferences, calls with wrong argument counts,
// packages, console types through native fields and classes created by name.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "consoleCore";

$dir = getTemporaryDirectory() @ "/consoleCore";
$NL = "\n";

// The lines of a text file joined by new lines. $fileEndsInCRLF tells whether the file's size is
// that of its lines each ending in CR LF.
function fileLines(%path)
{
   %file = new FileObject();
   %lines = "";
   %bytes = 0;
   if (%file.openForRead(%path))
   {
      for (%count = 0; !%file.isEOF(); %count++)
      {
         %line = %file.readLine();
         %lines = %count ? %lines @ $NL @ %line : %line;
         %bytes += strlen(%line) + 2;
      }
      $fileEndsInCRLF = %bytes == %file.getSize();
      %file.close();
   }
   %file.delete();
   return %lines;
}

function writeFile(%path, %text)
{
   %file = new FileObject();
   check(%file.openForWrite(%path), "open " @ %path @ " for writing");
   %file.writeBinary(strlen(%text), %text);
   %file.close();
   %file.delete();
}

// Runs the script text and returns the console lines it printed at the level or above ("normal",
// "warning" or "error"), joined by new lines; a line break inside a line splits it.
function printed(%code, %level)
{
   %path = $dir @ "/printed.log";
   %logger = new ConsoleLogger(printedLogger, %path);
   %logger.level = %level $= "" ? "normal" : %level;
   eval(%code);
   %logger.delete();
   return fileLines(%path);
}

// --- printing -----------------------------------------------------------------------------------

// Each printing function reaches listeners of its level and below, not those above.
%functions = "echo log warn logWarning error logError";
%levels = "0 0 1 1 2 2";
%listeners = "normal warning error";
for (%f = 0; %f < 6; %f++)
   for (%l = 0; %l < 3; %l++)
   {
      %function = getWord(%functions, %f);
      %text = printed(%function @ "(\"level test\");", getWord(%listeners, %l));
      %expected = getWord(%levels, %f) >= %l ? "level test" : "";
      check(%text $= %expected, %function @ " at " @ getWord(%listeners, %l) @ ": [" @ %text @ "]");
   }

// A listener gets a line with its tab and line break unchanged; echo joins its arguments.
$text = "a\tb\nc";
check(printed("echo($text);") $= $text, "tab and line break reach listeners unchanged");
check(printed("echo(\"x\", 1, \"y\");") $= "x1y", "echo joins its arguments");

// Time stamps count from the first stamped line.
$Con::useTimestamp = true;
%stamped = printed("echo(\"first\"); echo(\"later\");");
$Con::useTimestamp = false;
check(getRecord(%stamped, 0) $= "[+   0.000]first", "first stamped line: " @ getRecord(%stamped, 0));
check(strIsMatchExpr("[+*.???]later", getRecord(%stamped, 1)) && strlen(getRecord(%stamped, 1)) == 16,
      "later stamped line: " @ getRecord(%stamped, 1));
check(printed("echo(\"plain\");") $= "plain", "no stamp once turned off");

// "console.log" lies in the preferences folder.
$logPath = getPrefsPath("console.log");
check(strIsMatchExpr("*/Velmora2/console.log", $logPath), "log path " @ $logPath);
$headerPattern = "//-------------------------- */*/* -- ??:??:?? -----";

// Mode 6 empties the file and writes the dated header, the backlog and the new lines, all ending in
// CR LF; the log keeps a tab as "^" and splits a line at its line breaks.
function logModeSix()
{
   writeFile($logPath, "old contents\r\n");
   cls();
   echo("backlog one");
   echo("backlog two");
   setLogMode(6);
   echo("fresh");
   echo($text);
   setLogMode(2);
   echo("still open");
   setLogMode(0);
   echo("not written");
}
logModeSix();
%log = fileLines($logPath);
check(strIsMatchExpr($headerPattern, getRecord(%log, 0)), "mode 6 header: " @ getRecord(%log, 0));
check(getRecords(%log, 1) $= "backlog one\nbacklog two\nfresh\na^b\nc\nstill open", "mode 6 lines: " @ %log);
check($fileEndsInCRLF, "mode 6 lines end in CR LF");

// Mode 1 appends line by line to what the file had, each line written through at once.
writeFile($logPath, "kept\r\n");
setLogMode(1);
echo("one");
%afterOne = fileLines($logPath);
echo("two");
setLogMode(0);
echo("off");
%log = fileLines($logPath);
check(getRecord(%log, 0) $= "kept" && strIsMatchExpr($headerPattern, getRecord(%log, 1)), "mode 1: " @ %log);
check(getRecords(%afterOne, 2) $= "one", "mode 1 writes each line at once: " @ %afterOne);
check(getRecords(%log, 2) $= "one\ntwo" && $fileEndsInCRLF, "mode 1 lines: " @ %log);

// --- variables and constants --------------------------------------------------------------------

$Foo = "12abc";
check($FOO + 0 == 12 && $foo $= "12abc", "names ignore letter case; numbers lead texts");

// A constant refuses every kind of assignment with an error and keeps its value.
%value = $MROk;
foreach$ (%assignment in "$MROk=7; $MROk++; $MROk+=5; setVariable(\"$MROk\",7);")
{
   %text = printed(%assignment, "error");
   check(%text $= "Cannot assign value to constant '$MROk'.", %assignment @ " printed [" @ %text @ "]");
   check($MROk $= %value, %assignment @ " changed the constant to " @ $MROk);
}

// Exporting preferences prints them sorted, texts escaped and quoted, numbers bare; a file of them
// runs back to the same values.
$pref::ScriptTest::b = "x\ty\"z";
$pref::ScriptTest::A = "first";
$pref::ScriptTest::count = 3;
$pref::ScriptTest::ratio = 0.5;
%exported = printed("export(\"$pref::ScriptTest::*\");");
// (The text operators share one precedence level: the expected text is put in parentheses.)
%expected = "$pref::ScriptTest::A = \"first\";\n$pref::ScriptTest::b = \"x\\ty\\\"z\";\n" @
            "$pref::ScriptTest::count = 3;\n$pref::ScriptTest::ratio = 0.5;";
check(%exported $= %expected, "exported: " @ %exported);

%prefs = $dir @ "/prefs.cs";
export("$pref::ScriptTest::c*", %prefs, false);
export("$pref::ScriptTest::a", %prefs, true);
%lines = fileLines(%prefs);
check(%lines $= "$pref::ScriptTest::count = 3;\n$pref::ScriptTest::A = \"first\";" && $fileEndsInCRLF,
      "exported to a file and appended: " @ %lines);
export("$pref::ScriptTest::*", %prefs, false);
deleteVariables("$pref::ScriptTest::*");
check($pref::ScriptTest::A $= "" && $pref::ScriptTest::count $= "", "preferences deleted");
check(exec(%prefs), "exec the exported preferences");
check($pref::ScriptTest::A $= "first" && $pref::ScriptTest::b $= "x\ty\"z" && $pref::ScriptTest::count == 3 &&
         $pref::ScriptTest::ratio == 0.5,
      "preferences read back");
deleteVariables("$pref::ScriptTest::*");

%text = printed("export(\"$Foo\", $dir);", "error");
check(%text $= ("Unable to open file '" @ $dir @ " for writing."), "export to a folder: " @ %text);

// --- calls and their argument counts ------------------------------------------------------------

// Too many or too few arguments print the error and the usage as warnings and return nothing.
%calls = "strlen(\"a\",\"b\")" TAB "getWordCount()" TAB "new ScriptObject().setName()";
%errors = "::strlen - wrong number of arguments (got 3, expected min 2 and max 2)." TAB
          "::getWordCount - wrong number of arguments (got 1, expected min 2 and max 2)." TAB
          "SimObject::setName - wrong number of arguments (got 2, expected min 3 and max 3).";
%usages = "usage: (string str) Get the length of the given string in bytes." TAB
          "usage: (string text) The number of units in the text." TAB "usage: Set the global name of the object.";
for (%i = 0; %i < 3; %i++)
{
   %call = getField(%calls, %i);
   $result = "unset";
   %text = printed("$result = " @ %call @ ";", "warning");
   check(getRecordCount(%text) == 2 && strIsMatchExpr("*" @ getField(%errors, %i), getRecord(%text, 0)) &&
            strIsMatchExpr("*" @ getField(%usages, %i), getRecord(%text, 1)),
         %call @ " printed [" @ %text @ "]");
   check($result $= "", %call @ " returned [" @ $result @ "]");
}

// Results of boolean functions are 1 and 0.
%object = new ScriptObject();
check(isObject(%object) $= "1" && isFunction("noSuchFunctionAnywhere") $= "0", "boolean results");
%object.delete();

// --- packages -----------------------------------------------------------------------------------

function pkgF()
{
   return "base";
}
package PkgA
{
   function pkgF()
   {
      return "A";
   }
};
package PkgB
{
   function pkgF()
   {
      return "B " @ Parent::pkgF();
   }
};
check(isPackage(PkgA) && !isPackage(PkgNone), "isPackage");
check(getPackageList() $= "" && pkgF() $= "base", "no package active at first");
activatePackage(PkgA);
activatePackage(PkgB);
check(getPackageList() $= "PkgA PkgB" && pkgF() $= "B A", "B over A over the base: " @ pkgF());
check(getFunctionPackage("pkgF") $= "PkgB", "the function's package: " @ getFunctionPackage("pkgF"));
deactivatePackage(PkgA);
check(getPackageList() $= "PkgB" && pkgF() $= "B base", "A deactivated: " @ getPackageList() SPC pkgF());
deactivatePackage(PkgB);
check(getPackageList() $= "" && pkgF() $= "base", "all deactivated");

// A method is found through the object's class namespace; a package may override it there.
function PkgBase::who(%this)
{
   return "base";
}
package PkgMethod
{
   function PkgBase::who(%this)
   {
      return "packaged " @ Parent::who(%this);
   }
};
%object = new ScriptObject()
{
   class = "PkgBase";
};
check(%object.who() $= "base", "method of the class: " @ %object.who());
activatePackage(PkgMethod);
check(%object.who() $= "packaged base", "packaged method: " @ %object.who());
check(getMethodPackage("PkgBase", "who") $= "PkgMethod", "the method's package");
deactivatePackage(PkgMethod);
check(%object.who() $= "base", "package of the method deactivated");
%object.delete();

// At most eight packages are active at once.
for (%i = 1; %i <= 8; %i++)
   activatePackage("Limit" @ %i);
%text = printed("activatePackage(Limit9);");
check(%text $= "ActivatePackage(Limit9) failed - Max package limit reached: 8", "ninth package: " @ %text);
check(getWordCount(getPackageList()) == 8, "eight packages active");
for (%i = 8; %i >= 1; %i--)
   deactivatePackage("Limit" @ %i);
check(getPackageList() $= "", "limit packages deactivated");

// --- console types through native fields ----------------------------------------------------------

// Each case: class, field, text written, text read back.
%cases = "ArrayObject caseSensitive TRUE 1" NL "ArrayObject caseSensitive yes 0" NL
         "ArrayObject caseSensitive 0.0001 1" NL "ArrayObject caseSensitive 0 0" NL
         "UndoManager numLevels 12abc 12" NL "UndoManager numLevels -5 -5" NL "UndoManager numLevels 2_3 2" NL
         "ScriptObject hidden true 1" NL "ScriptObject internalName a_b a_b" NL
         "ConsoleLogger level warning warning" NL "ConsoleLogger level error error" NL
         "ConsoleLogger level bogus normal";
for (%i = 0; %i < getRecordCount(%cases); %i++)
{
   %case = getRecord(%cases, %i);
   %class = getWord(%case, 0);
   %field = getWord(%case, 1);
   %written = strreplace(getWord(%case, 2), "_", " ");
   %expected = strreplace(getWord(%case, 3), "_", " ");
   %object = %class $= "ConsoleLogger" ? new ConsoleLogger(typeLogger, $dir @ "/type.log") : new (%class)();
   %object.setFieldValue(%field, %written);
   %read = %object.getFieldValue(%field);
   check(%read $= %expected, %class @ "." @ %field @ " = \"" @ %written @ "\" reads back " @ %read);
   %object.delete();
}
%logger = new ConsoleLogger(typeLogger, $dir @ "/type.log");
check(%logger.getFieldType("level") $= "TypeLogLevel" && %logger.getFieldType("hidden") $= "TypeBool",
      "field types");
%logger.delete();

// --- classes created by name --------------------------------------------------------------------

%className = "Sim" @ "Set";
%set = new (%className)();
check(isObject(%set) && %set.getClassName() $= "SimSet", "created by a name computed at run time");
check(%set.isMemberOfClass("SimObject") && isMemberOfClass("SimSet", "SimObject"), "SimSet is a SimObject");
%set.delete();
check(isClass("ScriptObject") && !isClass("NoSuchClass"), "isClass");
$made = "unset";
%text = printed("$made = new NoSuchClass();", "error");
check(strIsMatchExpr("*Unable to instantiate non-conobject class NoSuchClass.", %text), "unknown class: " @ %text);
check(!isObject($made), "no object of an unknown class");

if (!$failed)
   quit();

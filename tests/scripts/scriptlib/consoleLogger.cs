// ConsoleLogger writes the console lines of its level and above into a file of its own, each line
// ended by CR LF; it appends or rewrites the file, and a deleted logger writes no more.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "consoleLogger";

/// The lines of a file joined with "|"; empty when any line does not end in CR LF.
function linesOf(%path)
{
   %file = new FileObject();
   if (!%file.openForRead(%path))
   {
      %file.delete();
      return "";
   }
   %text = "";
   %bytes = 0;
   while (!%file.isEOF())
   {
      %line = %file.readLine();
      %text = %text @ %line @ "|";
      %bytes += strlen(%line) + 2;
   }
   %file.close();
   %file.delete();
   return %bytes == fileSize(%path) ? %text : "";
}

$log = getTemporaryDirectory() @ "/consoleLogger/test.log";

/// Logs one line of each level with a logger at 'level' and answers the lines of its file.
function logThreeLines(%level, %append)
{
   %logger = new ConsoleLogger(TestLog, $log, %append);
   check(isObject(%logger), "a logger for " @ %level);
   %logger.level = %level;
   echo("n1");
   warn("w1");
   error("e1");
   check(%logger.detach(), "detach the " @ %level @ " logger");
   %logger.delete();
   return linesOf($log);
}

check(logThreeLines("warning") $= "w1|e1|", "warning level: " @ linesOf($log));
check(logThreeLines("error") $= "e1|", "error level: " @ linesOf($log));
check(logThreeLines("normal") $= "n1|w1|e1|", "normal level: " @ linesOf($log));
check(logThreeLines("error", true) $= "n1|w1|e1|e1|", "appending: " @ linesOf($log));
check(logThreeLines("warning", false) $= "w1|e1|", "rewriting: " @ linesOf($log));

// With three arguments the second and third are ignored: the file is rewritten.
logThreeLines("normal");
%logger = new ConsoleLogger(TestLog, $log, true, "extra");
%logger.level = "error";
error("e2");
check(%logger.detach() && !%logger.detach(), "detach once, then no more");
%logger.delete();
check(linesOf($log) $= "e2|", "three arguments: " @ linesOf($log));

// Two loggers on one file each write through their own stream from the start of the file, so the
// error logger's line lands over the first line of the normal one.
%all = new ConsoleLogger(AllLog, $log);
%errors = new ConsoleLogger(ErrorLog, $log);
%errors.level = "error";
echo("n3");
error("e3");
%all.delete();
%errors.delete();
check(linesOf($log) $= "e3|e3|", "two loggers on one file: " @ linesOf($log));

// The level field takes level names only, in any case.
%logger = new ConsoleLogger(TestLog, $log);
%logger.level = "ERROR";
check(%logger.level $= "error", "level ERROR reads " @ %logger.level);
%logger.level = "loud";
check(%logger.level $= "error", "an unknown level changed it to " @ %logger.level);

// An attached logger that is deleted writes nothing more.
%logger.level = "normal";
check(!%logger.attach(), "attach on an attached logger");
echo("kept");
%logger.delete();
echo("after deletion");
check(linesOf($log) $= "kept|", "after deletion: " @ linesOf($log));

check(new ConsoleLogger() == 0, "a logger without a file name");
// An empty file name names no file: the logger is made but never attaches.
%nameless = new ConsoleLogger(NamelessLog, "");
check(isObject(%nameless) && !%nameless.attach(), "a logger with an empty file name");
%nameless.delete();


if (!$failed)
   quit();

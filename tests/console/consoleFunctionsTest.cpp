/*
 * Runs the console's script, path and text functions and checks their results, the variables they
 * leave and the captured log. Most tests use a fixture that makes a temporary folder the main
 * script folder, the current folder and the working path, so relative names and compiled files
 * resolve below it. Executed scripts report through global variables, which the test reads
 * afterwards. Developer mode, the Scripts::ignoreDSOs variable and the data folder setting reach
 * beyond a single call, so they are put back by the fixture or by the test that changed them.
 */
#include "console/scriptObjectTestSupport.h"
#include "console/scriptTestSupport.h"

#include "core/util/journal/journal.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <utime.h>

using ScriptRunTest::ScriptFixture;

namespace
{
/// Scripts in a temporary folder made the main script folder, so their compiled files may be
/// written next to them.
class ScriptExecFixture : public ScriptFixture
{
protected:
   // The previous folders are copied before they are replaced, because TearDown needs them.
   // Developer mode starts switched off, so a test that wants exec to write compiled files has to
   // turn it on.
   void SetUp() override
   {
      ScriptFixture::SetUp();
      // The game's folder is both the main script folder and the current one.
      mSavedMain = Platform::mainScriptDirectory();
      mSavedCurrent = Platform::currentDirectory();
      Platform::setMainScriptDirectory(mFolder.path().c_str());
      Platform::setCurrentDirectory(mFolder.path().c_str());
      Korvex::FS::setWorkingPath(Korvex::Path::fromString((mFolder.path() + "/").c_str()));
      Con::writeVariable("Platform::isDevMode", "0");
   }
   // Runs after a failed assertion too. The folders are put back before mFolder is destroyed, so
   // the process does not keep the temporary folder as its current one.
   void TearDown() override
   {
      Con::writeVariable("Platform::isDevMode", "0");
      Platform::setMainScriptDirectory(mSavedMain.c_str());
      Platform::setCurrentDirectory(mSavedCurrent.c_str());
      Korvex::FS::setWorkingPath(Korvex::Path::fromString((mSavedCurrent + "/").c_str()));
      ScriptFixture::TearDown();
   }

   // Calls the console function with a full path and leaves its other parameters at their
   // defaults. The count passed includes the function's name in argv[0], and the answer is text,
   // "1" or "0".
   std::string exec(const std::string& name)
   {
      const std::string path = mFolder.file(name);
      const char* argv[] = {"exec", path.c_str()};
      return Con::executeFunction(2, argv);
   }
   bool exists(const std::string& name) { return Platform::pathIsFile(mFolder.file(name).c_str()); }
   /// Sets a file's modification time relative to now.
   void age(const std::string& name, long seconds)
   {
      // Positive seconds lie in the past: age(name, 100) dates the file 100 seconds before now.
      struct utimbuf times;
      times.actime = times.modtime = time(nullptr) - seconds;
      utime(mFolder.file(name).c_str(), &times);
   }

   // GoogleTest builds a new fixture object for each test, so files of one test are not seen by
   // the next.
   VL2Test::TempFolder mFolder;
   // The folders in force before the test, kept as copies for TearDown.
   std::string mSavedMain;
   std::string mSavedCurrent;
};
} // namespace

TEST_F(ScriptExecFixture, DevModeWritesTheCompiledFileAndRunsIt)
{
   // The script counts its own runs, so the final value tells whether every exec below really ran
   // it.
   mFolder.write("mod/a.cs", "$execCount++;");
   EXPECT_EQ(exec("mod/a.cs"), "1");
   EXPECT_FALSE(exists("mod/a.cs.dso"));

   Con::writeVariable("Platform::isDevMode", "1");
   EXPECT_EQ(exec("mod/a.cs"), "1");
   ASSERT_TRUE(exists("mod/a.cs.dso"));
   std::ifstream file(mFolder.file("mod/a.cs.dso"), std::ios::binary);
   char version[4] = {};
   file.read(version, 4);
   // The file opens with its version as four bytes, lowest first: 0x2F is 47. The explicit length
   // keeps the zero bytes, at which a plain C string would end.
   EXPECT_EQ(std::string(version, 4), std::string("\x2F\0\0\0", 4));

   // The compiled file runs alone once the source is gone; so does naming it with ".dso".
   std::remove(mFolder.file("mod/a.cs").c_str());
   EXPECT_EQ(exec("mod/a.cs"), "1");
   EXPECT_EQ(exec("mod/a.cs.dso"), "1");
   // One run outside developer mode, one inside it and two from the compiled file alone make 4.
   EXPECT_STREQ(Con::readVariable("$execCount"), "4");
}

// Even in developer mode some scripts run from their text alone: no compiled file is written for
// them, least of all outside the game's folders.
TEST_F(ScriptExecFixture, DevModeCompilesNoMissionPrefsOrOutsideScripts)
{
   // A second folder, beside the one the fixture declared as the game's.
   VL2Test::TempFolder outside;
   // Moves the preferences folder to data/Velmora2 inside the temporary folder, so the second row
   // can place a script there.
   setenv("XDG_DATA_HOME", mFolder.file("data").c_str(), 1);
   Con::writeVariable("Platform::isDevMode", "1");
   // Developer mode is on for the whole table, so each row gives one reason of its own why no
   // compiled file may appear. The folder is held by reference, and both folders outlive the
   // table.
   const struct
   {
      const char* what;
      const VL2Test::TempFolder& folder;
      const char* name;
      bool ignoreCompiled;
   } cases[] = {
       {"a mission file", mFolder, "levels/one.mis", false},
       {"a script in the preferences folder", mFolder, "data/Velmora2/p.cs", false},
       {"a script outside the main, current and preferences folders", outside, "o.cs", false},
       {"compiled files turned off", mFolder, "mod/off.cs", true},
   };
   for (const auto& c : cases)
   {
      c.folder.write(c.name, "$uncompiledRuns++;");
      const std::string script = c.folder.file(c.name);
      Con::writeVariable("Scripts::ignoreDSOs", c.ignoreCompiled ? "1" : "0");
      // Reset for each row, so that "1" afterwards means this script ran exactly once.
      Con::writeVariable("$uncompiledRuns", "0");
      // The fixture's exec looks only in mFolder, and one row lies outside it, so the full path is
      // passed here directly.
      const char* argv[] = {"exec", script.c_str()};
      EXPECT_STREQ(Con::executeFunction(2, argv), "1") << c.what;
      EXPECT_STREQ(Con::readVariable("$uncompiledRuns"), "1") << c.what;
      EXPECT_FALSE(VL2Test::pathExists(script + ".dso")) << c.what;
   }
   // TearDown resets neither this variable nor the environment, so both are put back here for the
   // tests that follow.
   Con::writeVariable("Scripts::ignoreDSOs", "0");
   unsetenv("XDG_DATA_HOME");
}

// Outside developer mode a compiled file is taken while it is not older than its script, the
// same second included; an older one leaves the script to run from its text.
TEST_F(ScriptExecFixture, ACompiledFileNotOlderThanItsScriptIsTaken)
{
   Con::writeVariable("Platform::isDevMode", "1");
   mFolder.write("mod/t.cs", "$ran = \"compiled\";");
   EXPECT_EQ(exec("mod/t.cs"), "1");
   ASSERT_TRUE(exists("mod/t.cs.dso"));
   // Developer mode goes off before the source changes, so the compiled file keeps the old text.
   // The value of $ran then tells which of the two files ran.
   Con::writeVariable("Platform::isDevMode", "0");
   mFolder.write("mod/t.cs", "$ran = \"source\";");
   // The script is stamped 100 seconds before the fixed time. A compiled file also at 100 has the
   // same second and is taken; one at 200 is 100 seconds older and is passed over.
   const struct
   {
      long compiledAge;
      const char* ran;
   } rows[] = {{100, "compiled"}, {200, "source"}};
   // Fixed times, so both files can carry the very same second.
   auto stamp = [this](const char* name, long secondsBefore)
   {
      // The age helper reads the clock at every call, so two calls could fall into different
      // seconds and spoil the equal case.
      struct utimbuf times;
      times.actime = times.modtime = 1700000000 - secondsBefore;
      utime(mFolder.file(name).c_str(), &times);
   };
   for (const auto& row : rows)
   {
      stamp("mod/t.cs", 100);
      stamp("mod/t.cs.dso", row.compiledAge);
      // Cleared so that the value of the previous row cannot pass for this one.
      Con::writeVariable("$ran", "");
      EXPECT_EQ(exec("mod/t.cs"), "1");
      EXPECT_STREQ(Con::readVariable("$ran"), row.ran) << row.compiledAge;
   }
}

TEST_F(ScriptExecFixture, OldAndDamagedCompiledFilesFallBackToTheSource)
{
   mFolder.write("mod/b.cs", "$fromSource = 1;");
   // 0x2E is 46, one below the current version 47.
   mFolder.write("mod/b.cs.dso", std::string("\x2E\0\0\0", 4) + "junk");
   // Makes the source older than the compiled file, so by their times the compiled file would be
   // chosen and only its content can rule it out.
   age("mod/b.cs", 100);
   EXPECT_EQ(exec("mod/b.cs"), "1");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning,
                    "exec: Found an old DSO (" + mFolder.file("mod/b.cs.dso") + ", ver 46 < 47), ignoring."));
   EXPECT_STREQ(Con::readVariable("$fromSource"), "1");

   // Cleared first, so the "1" below has to come from the second run.
   Con::writeVariable("$fromSource", "0");
   // The version is now the right one, so the file gets past that check and has to be given up
   // over the three bytes that follow.
   mFolder.write("mod/b.cs.dso", std::string("\x2F\0\0\0", 4) + std::string(3, '\xff'));
   age("mod/b.cs", 100);
   EXPECT_EQ(exec("mod/b.cs"), "1");
   EXPECT_STREQ(Con::readVariable("$fromSource"), "1");
}

TEST_F(ScriptExecFixture, ASyntaxErrorRunsNothingAndNeverTheOlderCompiledFile)
{
   Con::writeVariable("Platform::isDevMode", "1");
   mFolder.write("mod/c.cs", "$version = 1;");
   EXPECT_EQ(exec("mod/c.cs"), "1");
   mFolder.write("mod/c.cs", "$version = 2;\n$broken = ;");
   // Dates the good compiled file before the broken source, so it counts as outdated.
   age("mod/c.cs.dso", 100);
   // The whole text is parsed before a statement runs, so even the valid first line has no effect
   // and $version stays 1.
   EXPECT_EQ(exec("mod/c.cs"), "0");
   EXPECT_STREQ(Con::readVariable("$version"), "1");

   Con::writeVariable("Platform::isDevMode", "0");
   // The compiled file would also leave $version at 1, so it is the result "0" that shows it was
   // not run instead.
   EXPECT_EQ(exec("mod/c.cs"), "0");
   EXPECT_STREQ(Con::readVariable("$version"), "1");
}

TEST_F(ScriptExecFixture, BadNamesMissingAndEmptyFiles)
{
   // A name without an extension is refused as invalid, which is an error; a well-formed name
   // without a file is only a warning.
   const char* argv[] = {"exec", "x"};
   EXPECT_STREQ(Con::executeFunction(2, argv), "0");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "exec: invalid script file name x."));
   EXPECT_EQ(exec("mod/missing.cs"), "0");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Missing file: " + mFolder.file("mod/missing.cs") + "!"));
   mFolder.write("mod/empty.cs", "");
   // Drops the two messages above, as the next check wants an empty log: an empty script gives "0"
   // without a word.
   mCapture.clear();
   EXPECT_EQ(exec("mod/empty.cs"), "0");
   EXPECT_TRUE(mCapture.all().empty());
}

TEST_F(ScriptExecFixture, AJournaledExecPlaysBackTheTextItRecorded)
{
   // Each script appends its own letter, so the variable shows which texts ran and in what order.
   mFolder.write("j/a.cs", "$journalRuns = $journalRuns @ \"a\";");
   mFolder.write("j/plain.cs", "$journalRuns = $journalRuns @ \"p\";");
   const std::string a = mFolder.file("j/a.cs");
   const std::string missing = mFolder.file("j/missing.cs");
   // The third argument of exec asks for journaling; the middle call leaves it out. The script
   // returns the three results followed by the letters: "1 1 0 ap".
   const std::string script = "$journalRuns = \"\"; return exec(\"" + a + "\", false, true) SPC exec(\"" +
                              mFolder.file("j/plain.cs") + "\") SPC exec(\"" + missing +
                              "\", false, true) SPC $journalRuns;";
   Journal::Record(mFolder.file("run.jnl").c_str());
   ASSERT_TRUE(Journal::isRecording());
   // An exec that is not journaled writes nothing between the two journaled ones.
   EXPECT_EQ(eval(script.c_str()), "1 1 0 ap");
   // Recording has to end before the same file is opened for playback.
   Journal::stop();

   // Playback runs the recorded text, not the changed file, and reports the file that was missing.
   mFolder.write("j/a.cs", "$journalRuns = $journalRuns @ \"changed\";");
   mCapture.clear();
   Journal::Play(mFolder.file("run.jnl").c_str());
   ASSERT_TRUE(Journal::isPlaying());
   // The same script is evaluated again because playback hands out the records in the order they
   // were written. The letter a comes from the journal although the file now says "changed", while
   // p is read from disk again.
   EXPECT_EQ(eval(script.c_str()), "1 1 0 ap");
   Journal::stop();
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "Executing (journal-read) " + a + "."));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Journal script read (failed) for " + missing));
   EXPECT_FALSE(exists("j/a.cs.dso"));
}

TEST_F(ScriptExecFixture, ExecPrefsRunsFromThePreferencesFolder)
{
   // Puts the preferences folder at data/Velmora2 below the temporary folder, where prefs.cs is
   // written next.
   setenv("XDG_DATA_HOME", mFolder.file("data").c_str(), 1);
   mFolder.write("data/Velmora2/prefs.cs", "$prefsRan = \"yes\";");
   // A file that is not there is not an error; a name the mapping refuses is.
   EXPECT_EQ(eval("$prefsRan = \"\"; return execPrefs(\"prefs.cs\") SPC $prefsRan SPC "
                  "execPrefs(\"none.cs\") SPC execPrefs(\"../x.cs\");"),
             "1 yes 1 0");
   // The missing file returned "1" above, and it must not leave the warning that a plain exec
   // would log.
   EXPECT_FALSE(
       mCapture.has(ConsoleLogLevelWarning, "Missing file: " + mFolder.file("data/Velmora2/none.cs") + "!"));
   unsetenv("XDG_DATA_HOME");
}

TEST_F(ScriptExecFixture, ToolScriptsAreThoseInTheMainScriptFolder)
{
   // Both scripts write the same variable, so the test script copies it into %t before it runs the
   // second one.
   mFolder.write("tools/t.cs", "$toolScript = isCurrentScriptToolScript();");
   mFolder.write("other/o.cs", "$toolScript = isCurrentScriptToolScript();");
   const std::string saved = Platform::mainScriptDirectory();
   // Compared ignoring case; a script outside the folder and text run without a file are not tools.
   Platform::setMainScriptDirectory((mFolder.path() + "/TOOLS").c_str());
   const std::string script = "exec(\"" + mFolder.file("tools/t.cs") + "\"); %t = $toolScript; exec(\"" +
                              mFolder.file("other/o.cs") +
                              "\"); return %t SPC $toolScript SPC isCurrentScriptToolScript();";
   const std::string result = eval(script.c_str());
   // Restored before the comparison. The expected "1 0 0" stands for the script in tools, the one
   // in other and the text evaluated without a file.
   Platform::setMainScriptDirectory(saved.c_str());
   EXPECT_EQ(result, "1 0 0");
}

TEST_F(ScriptExecFixture, ACompiledFileOfAnotherVersionAloneIsAMissingFile)
{
   // Without a source, an ignored compiled file leaves nothing to run: exec must not report success.
   mFolder.write("mod/d.cs.dso", std::string("\x2E\0\0\0", 4) + "junk");
   EXPECT_EQ(exec("mod/d.cs"), "0");
   // The warning names the script that was asked for, not the compiled file that was passed over.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Missing file: " + mFolder.file("mod/d.cs") + "!"));
}

TEST_F(ScriptExecFixture, RelativeNamesAndModFolders)
{
   // Run from game/scripts/init.cs, "~" stands for the mod folder and "." for the script's own
   // folder: "~/data/a.txt" becomes game/data/a.txt and "./b.txt" becomes game/scripts/b.txt. The
   // nested exec finds second.cs by the same rule.
   mFolder.write("game/scripts/init.cs",
                 "$expanded = expandFilename(\"~/data/a.txt\") SPC expandFilename(\"./b.txt\");"
                 "$mod = $Con::Root; exec(\"./second.cs\");");
   mFolder.write("game/scripts/second.cs", "$second = $Con::File;");
   EXPECT_EQ(exec("game/scripts/init.cs"), "1");
   EXPECT_STREQ(Con::readVariable("$expanded"), "game/data/a.txt game/scripts/b.txt");
   EXPECT_STRCASEEQ(Con::readVariable("$mod"), "game"); // an interned path, in any case
   EXPECT_STREQ(Con::readVariable("$second"), "game/scripts/second.cs");
   // The result is the folder part of the name, so a script at the top gives an empty text, seen
   // here as nothing after the bar.
   EXPECT_EQ(eval("return getDSOPath(\"scripts/main.cs\") @ \"|\" @ getDSOPath(\"main.cs\");"), "scripts|");

   // A full path names its mod only below the main script folder, whose name may differ in case.
   std::string upper = mFolder.path();
   // The cast matters: toupper is undefined for negative values, which a plain char can hold for
   // bytes above 127.
   for (char& c : upper)
      c = char(std::toupper(static_cast<unsigned char>(c)));
   // The mod is the first folder below the main one, so a file directly in the main folder has
   // none. The path with "x" added to the folder's name checks that a match must end at a slash
   // and not merely share the beginning. Relative names simply give their first folder.
   const struct
   {
      std::string path;
      const char* mod;
   } mods[] = {
       {mFolder.path() + "/art/shapes/a.dts", "art"},
       {upper + "/Tools/x.cs", "Tools"},
       {mFolder.path() + "/top.cs", ""},
       {mFolder.path() + "x/art/a.cs", ""},
       {"/elsewhere/art/a.cs", ""},
       {"C:/art/a.cs", ""},
       {"levels/one.mis", "levels"},
       {"main.cs", ""},
   };
   for (const auto& c : mods)
      EXPECT_STRCASEEQ(eval(("return getModNameFromPath(\"" + c.path + "\");").c_str()).c_str(), c.mod)
          << c.path;
}

TEST_F(ScriptExecFixture, CompileWritesTheCompiledFileOfItsName)
{
   mFolder.write("game/c.cs", "$compiledRan = \"yes\";");
   // A name ending in .ed.cs gets .edso instead of .dso.
   mFolder.write("game/tool.ed.cs", "$compiledRan = \"tool\";");
   EXPECT_EQ(eval("return compile(\"game/c.cs\") SPC compile(\"game/tool.ed.cs\");"), "1 1");
   EXPECT_TRUE(exists("game/c.cs.dso"));
   EXPECT_TRUE(exists("game/tool.ed.cs.edso"));
   EXPECT_FALSE(exists("game/tool.ed.cs.dso"));
   EXPECT_STREQ(Con::readVariable("$compiledRan"), ""); // compiled, not run

   // With compiled files turned off only the override or compileToFile writes one.
   Con::writeVariable("Scripts::ignoreDSOs", "1");
   mFolder.write("game/d.cs", "$x = 1;");
   // With compiled files turned off, compile answers "0" and writes nothing; the second argument
   // below overrides that for one call.
   EXPECT_EQ(eval("return compile(\"game/d.cs\");"), "0");
   EXPECT_FALSE(exists("game/d.cs.dso"));
   EXPECT_EQ(eval("return compile(\"game/d.cs\", true);"), "1");
   EXPECT_TRUE(exists("game/d.cs.dso"));
   const std::string destination = mFolder.file("out.dso");
   // An explicit destination is written although the setting is still on.
   EXPECT_EQ(eval(("return compileToFile(\"game/c.cs\", \"" + destination + "\");").c_str()), "1");
   EXPECT_TRUE(exists("out.dso"));
   Con::writeVariable("Scripts::ignoreDSOs", "0");

   // A script that cannot be read is reported with its expanded name and compiles nothing.
   takeLines();
   // The destination becomes out.dso2, because out.dso already exists from the call above and
   // could not show that nothing was written.
   const std::string missing =
       "return compile(\"game/missing.cs\") SPC compileToFile(\"game/missing.cs\", \"" + destination +
       "2\");";
   EXPECT_EQ(eval(missing.c_str()), "0 0");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "compile: invalid script file game/missing.cs."));
   EXPECT_FALSE(exists("out.dso2"));
}

TEST_F(ScriptFixture, IsDefinedAndObjectCalls)
{
   // The second argument is a default that gets assigned when the variable is missing. The call
   // still answers 0 for the state it found, then the variable reads 5 and a later query gives 1.
   EXPECT_EQ(eval("return isDefined(\"$undefinedX\", 5) SPC $undefinedX SPC isDefined(\"$undefinedX\");"),
             "0 5 1");
   eval("new ScriptObject(Target) { field = \"v\"; };");
   // Object fields follow the same rule: the missing field is reported as 0 and then holds 3.
   EXPECT_EQ(eval("return isDefined(\"Target.field\") SPC isDefined(\"Target.other\", 3) SPC Target.other;"),
             "1 0 3");
   eval("function Target::twice(%this, %a, %b) { return %a * 2 + %b; }");
   // The text names object and method, and the object itself fills %this, so the arguments land in
   // %a and %b: 4 * 2 + 1 = 9.
   EXPECT_EQ(eval("return ocall(\"Target.twice\", 4, 1);"), "9");
   EXPECT_EQ(eval("return call(\"strlen\", \"abc\");"), "3");
   // -1 has every bit of a 32-bit integer set, hence 32.
   EXPECT_EQ(eval("return countBits(255) SPC countBits(-1) SPC countBits(0);"), "8 32 0");
}

TEST_F(ScriptFixture, TextHelpersOfTheConsoleCore)
{
   // endsWith ignores case unless its third argument is true, and an empty ending always matches.
   // detag drops the leading 0x01 byte and the text up to the first space; without a space nothing
   // is left, and text without that byte comes back unchanged. The last row shows a number too big
   // for 32 bits being limited to 2147483647, which has 31 bits set; cutting it to its low 32 bits
   // would leave 21.
   const struct
   {
      const char* script;
      const char* result;
   } cases[] = {
       {"endsWith(\"Hello\", \"LLO\")", "1"},
       {"endsWith(\"Hello\", \"LLO\", true)", "0"},
       {"endsWith(\"Hello\", \"llo\", true)", "1"},
       {"endsWith(\"Hello\", \"\")", "1"},
       {"endsWith(\"\", \"a\")", "0"},
       {"endsWith(\"lo\", \"Hello\")", "0"},
       {"detag(\"\\x01\" @ \"12 tagged text\")", "tagged text"},
       {"detag(\"\\x01\" @ \"12\")", ""},
       {"detag(\"plain text\")", "plain text"},
       {"firstWord(\"one two\")", "one"},
       {"firstWord(\"one\\ttwo\")", "one"},
       {"firstWord(\"one\\ntwo\")", "one"},
       {"firstWord(\"\")", ""},
       {"expandEscape(\"a\\tb\\n\\\"c\\\"\")", "a\\tb\\n\\\"c\\\""},
       {"collapseEscape(\"a\\\\tb\\\\x41\")", "a\tbA"},
       {"countBits(99999999999)", "31"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval((std::string("return ") + c.script + ";").c_str()), c.result) << c.script;

   // debugv prints a global or the innermost frame's local, at the error level.
   takeLines();
   // The first call is made inside a function because %local exists only while its frame is
   // active.
   eval("$debugvGlobal = 5; function debugvProbe(%local) { debugv(\"%local\"); } debugvProbe(7);"
        "debugv(\"$debugvGlobal\");");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "%local = 7"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "$debugvGlobal = 5"));
}

TEST_F(ScriptExecFixture, RelativeNamesThatCannotBeExpanded)
{
   // A script of the main script folder itself has no mod folder to expand against.
   mFolder.write("top.cs",
                 "$top = expandFilename(\"~/a.txt\") @ \"|\" @ expandOldFilename(\"./b.txt\") @ \"|\" @ "
                 "expandOldFilename(\"plain/c.txt\");");
   EXPECT_EQ(exec("top.cs"), "1");
   // Both relative names come back empty, while a plain name passes through without needing a mod
   // folder.
   EXPECT_STREQ(Con::readVariable("$top"), "||plain/c.txt");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "Illegal CodeBlock path detected (no mod directory): top.cs"));

   // Names that do not fit the 1024-byte result are refused whole, not cut.
   const std::string longName(1023, 'n');
   Con::writeVariable("$longName", longName.c_str());
   // The limit applies to the expanded name. Here "./" turns into "mod/", which is 4 characters,
   // so 1019 more make 1023 and fit, while 1020 more make 1024 and do not.
   mFolder.write("mod/long.cs",
                 "$fits = strlen(expandFilename(getSubStr($longName, 0, 1023)));"
                 "$plain = expandFilename($longName @ \"x\");"
                 "$fitsRelative = strlen(expandFilename(\"./\" @ getSubStr($longName, 0, 1019)));"
                 "$relative = expandFilename(\"./\" @ getSubStr($longName, 0, 1020));");
   mCapture.clear();
   EXPECT_EQ(exec("mod/long.cs"), "1");
   EXPECT_STREQ(Con::readVariable("$fits"), "1023");
   EXPECT_STREQ(Con::readVariable("$plain"), "");
   EXPECT_STREQ(Con::readVariable("$fitsRelative"), "1023");
   EXPECT_STREQ(Con::readVariable("$relative"), "");
   // The message quotes the name as it was passed in, before expansion.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "Buffer overflow attempting to expand filename: " + longName + "x"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "Buffer overflow attempting to expand filename: ./" + longName.substr(0, 1020)));
}

TEST_F(ScriptExecFixture, PathExpandosCollapseFullPaths)
{
   // The expando functions are for tool scripts: scripts of the main script folder.
   mFolder.write("tools/expandos.cs",
                 "setScriptPathExpando(\"game\", \"/games/vl2\");"
                 "setScriptPathExpando(\"tools\", \"/games/vl2tools\");"
                 "$r1 = isScriptPathExpando(\"TOOLS\") SPC collapseFilename(\"/games/vl2/art/x.png\");"
                 "$r2 = collapseFilename(\"/games/vl2tools/a.cs\");"
                 "removeScriptPathExpando(\"Game\");"
                 "$r3 = isScriptPathExpando(\"game\") SPC collapseFilename(\"/games/vl2tools/a.cs\");"
                 "$r4 = collapseFilename(\"/elsewhere/b.cs\");"
                 "removeScriptPathExpando(\"tools\");");
   // All steps run in one script, as the functions answer only to a tool script. Each stage is
   // kept in a variable of its own and read afterwards.
   EXPECT_EQ(exec("tools/expandos.cs"), "1");
   // Expando names are matched without regard to case, and the one called game is written as "~".
   EXPECT_STREQ(Con::readVariable("$r1"), "1 ~/art/x.png");
   // The game folder is a prefix of the tools folder's name too, and comes first.
   EXPECT_STREQ(Con::readVariable("$r2"), "~/../vl2tools/a.cs");
   // With game removed, under a different case, the same path is matched by tools, and a name
   // other than game is written as "^" and the name.
   EXPECT_STREQ(Con::readVariable("$r3"), "0 ^tools/a.cs");
   EXPECT_STREQ(Con::readVariable("$r4"), "/elsewhere/b.cs");
   // Outside the main script folder they are refused.
   EXPECT_EQ(eval("return isScriptPathExpando(\"game\");"), "");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "<input> (0): ::isScriptPathExpando - attempting to call tools "
                            "only function from outside of tools."));
}

TEST_F(ScriptFixture, AnExportedFileExecutesBackToTheSameValues)
{
   // Holds the control characters 1 to 31. Zero is left out because it would end the C string
   // handed to writeVariable.
   std::string controls;
   for (int c = 1; c < 32; c++)
      controls += char(c);
   std::string kilobyte;
   while (kilobyte.size() < 1024)
      kilobyte += "quote \" back\\slash line\nbreak\r\ttab ";
   // Each value strains the quoting of the exported file in its own way: escapes, a text over a
   // megabyte long, a leading tag byte, bytes that are not valid UTF-8, an empty text and one that
   // looks like script code. The tag literal is split in two because a C++ hex escape would
   // otherwise take in the digits 12 as well.
   const std::string values[] = {
       kilobyte,
       std::string(1 << 20, 'm') + "\"\\\n",
       controls,
       "\x01"
       "12 a tagged string's id",
       "\x02\x01 not tagged",
       "caf\xC3\xA9 \xFF\x80",
       "",
       "$not::a::variable; \" ); echo(\"injected\"); (\"",
   };
   VL2Test::TempFolder folder;
   const std::string path = folder.file("prefs.cs");
   for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); i++)
      Con::writeVariable(("$pref::RoundTrip::text" + std::to_string(i)).c_str(), values[i].c_str());
   // 16777217 is 2^24 + 1, the first whole number an F32 cannot hold, and 1 / 3 has no finite
   // binary form, so both show whether exporting loses digits.
   eval("$pref::RoundTrip::int = -42; $pref::RoundTrip::third = 1 / 3; $pref::RoundTrip::half = 0.5;"
        "$pref::RoundTrip::big = 16777217 * 1.0;");
   // Texts and float values are taken before the export, so the later checks ask for no change
   // through the file, not for a particular rounding.
   const std::string third = Con::readVariable("$pref::RoundTrip::third");
   const F32 thirdValue = Con::readFloatVariable("$pref::RoundTrip::third", 0);
   const F32 bigValue = Con::readFloatVariable("$pref::RoundTrip::big", 0);
   const std::string big = Con::readVariable("$pref::RoundTrip::big");

   eval(("export(\"$pref::RoundTrip::*\", \"" + path + "\");").c_str());
   // Deleted so that whatever is read later can only come from the exported file.
   eval("deleteVariables(\"$pref::RoundTrip::*\");");
   EXPECT_EQ(std::string(Con::readVariable("$pref::RoundTrip::text0")), "");
   takeLines();
   EXPECT_EQ(eval(("return exec(\"" + path + "\");").c_str()), "1");
   // If a quote in the last value ended its string early, the echo inside it would run and print
   // this word.
   for (const std::string& line : takeLines())
      EXPECT_EQ(line.find("injected"), std::string::npos) << line;

   for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); i++)
      EXPECT_EQ(std::string(Con::readVariable(("$pref::RoundTrip::text" + std::to_string(i)).c_str())),
                values[i])
          << i;
   EXPECT_EQ(std::string(Con::readVariable("$pref::RoundTrip::int")), "-42");
   EXPECT_EQ(std::string(Con::readVariable("$pref::RoundTrip::half")), "0.5");
   EXPECT_EQ(std::string(Con::readVariable("$pref::RoundTrip::third")), third);
   EXPECT_EQ(Con::readFloatVariable("$pref::RoundTrip::third", 0), thirdValue);
   EXPECT_EQ(Con::readFloatVariable("$pref::RoundTrip::big", 0), bigValue);
   EXPECT_EQ(std::string(Con::readVariable("$pref::RoundTrip::big")), big);
   // Removes the test's variables from the console, where other tests could meet them.
   eval("deleteVariables(\"$pref::RoundTrip::*\");");
}

// A host reads each export's prototype to call it; generateUUID hands back the 16 bytes themselves.
TEST(ScriptControlExports, PrototypesAsTheHostReadsThem)
{
   // Defaults are not part of a prototype, so exec is listed with its four parameters although the
   // scripts above pass one or three.
   ConsoleTest::expectExportPrototypes({
       {"fnexec", "bool exec( const char* fileName, bool noCalls, bool journalScript, bool watched )"},
       {"fncompile", "bool compile( const char* fileName, bool overrideNoDSO )"},
       {"fncompileToFile", "bool compileToFile( const char* fileName, const char *destFile )"},
       {"fncountBits", "S32 countBits( S32 v )"},
       {"fndebugv", "void debugv( const char* variableName )"},
       {"fndeleteVariables", "void deleteVariables( const char* pattern )"},
       {"fndisplaySplashWindow", "bool displaySplashWindow()"},
       {"fngenerateUUID", "Korvex::UUID generateUUID()"},
       {"fngetWebDeployment", "bool getWebDeployment()"},
       {"fngotoWebPage", "void gotoWebPage( const char* address )"},
       {"fnisDebugBuild", "bool isDebugBuild()"},
       {"fnisShippingBuild", "bool isShippingBuild()"},
       {"fnisToolBuild", "bool isToolBuild()"},
       {"fnsetDevMode", "void setDevMode(bool mode)"},
       {"fnsetLogMode", "void setLogMode( S32 mode )"},
   });
}

// Scripts get a UUID as the 36-character text of its console type, a new one each call.
TEST_F(ScriptFixture, GenerateUUIDGivesScriptsItsText)
{
   const std::string first = eval("return generateUUID();");
   // 36 is 32 hexadecimal digits and 4 dashes. The check stops the test on a shorter text, because
   // the loop below reads up to index 23.
   ASSERT_EQ(first.size(), 36u) << first;
   // The groups have 8, 4, 4, 4 and 12 digits, which puts the dashes at 8, 13, 18 and 23.
   for (size_t dash : {8u, 13u, 18u, 23u})
      EXPECT_EQ(first[dash], '-') << first;
   EXPECT_NE(eval("return generateUUID();"), first);
}

// The build and platform flags answer whatever arguments a script passes.
TEST_F(ScriptFixture, FlagQueriesTakeAnyArguments)
{
   // Surplus arguments neither make a call fail nor change its answer. The expected flags describe
   // a tool build that is neither a debug nor a shipping one, so they depend on how the test
   // program is built.
   EXPECT_EQ(eval("return isToolBuild(1, 2) SPC isDebugBuild(\"x\") SPC isShippingBuild(1) SPC "
                  "getWebDeployment(1) SPC displaySplashWindow(1);"),
             "1 0 0 0 0");
}

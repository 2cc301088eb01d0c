// Settings through a real file: groups make full names, defaults stand in for missing values and
// stay out of the file, the written XML matches the fixture, read brings the values back and
// keeps defaults, "a//b" reads back as "a/b", and searches go shallow or deep.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "settings";

// Settings files are XML documents, which make no folders: stay in the temporary folder itself.
$path = getTemporaryDirectory() @ "/settings.xml";
$fixture = getWorkingDirectory() @ "/../../fixtures/util/settings.xml";

/// The words of a list in ascending order.
function sortWords(%list)
{
   %list = trim(%list);
   %count = getWordCount(%list);
   for (%i = 0; %i < %count; %i++)
      for (%j = %i + 1; %j < %count; %j++)
         if (stricmp(getWord(%list, %j), getWord(%list, %i)) < 0)
         {
            %swap = getWord(%list, %i);
            %list = setWord(%list, %i, getWord(%list, %j));
            %list = setWord(%list, %j, %swap);
         }
   return %list;
}

// Groups make full names.
%settings = new Settings(TestSettings) { file = $path; };
%settings.beginGroup("SettingsGrid");
%settings.setValue("snap", "1");
check(%settings.getCurrentGroups() $= "SettingsGrid", "groups " @ %settings.getCurrentGroups());
check(%settings.value("snap") $= "1", "value in the group");
%settings.beginGroup("SettingsSub");
check(%settings.getCurrentGroups() $= "SettingsGrid/SettingsSub", "nested groups");
%settings.endGroup();
%settings.endGroup();
check(%settings.value("SettingsGrid/snap") $= "1", "the full name");
%settings.clearGroups();
%settings.delete();

// Defaults stand in for missing values.
%settings = new Settings(TestSettings) { file = $path; };
%settings.setDefaultValue("a", "5");
check(%settings.value("a") $= "5", "the default " @ %settings.value("a"));
%settings.setValue("a", "7");
check(%settings.value("a") $= "7", "the value " @ %settings.value("a"));
%settings.remove("a");
check(%settings.value("a") $= "5", "the default after remove");
%settings.remove("a", true);
check(%settings.value("a", "fallback") $= "fallback", "the fallback after removing the default");
%settings.delete();

// Written: the root element named after the object, nested groups, markup escaped, defaults left
// out; byte for byte as the fixture.
%settings = new Settings(TestSettings) { file = $path; };
%settings.setValue("settingsTop", "t");
%settings.setValue("SettingsGrid/snapSize", "1");
%settings.setDefaultValue("SettingsGrid/snapSize", "4");
%settings.setValue("SettingsGrid/SettingsSub/deepValue", "d & <e>");
check(%settings.write(), "write");
check(fileSize($path) == fileSize($fixture), "size " @ fileSize($path) @ " for " @ fileSize($fixture));
check(getFileCRC($path) == getFileCRC($fixture), "the written file differs from the fixture");
%settings.delete();

// Read replaces the values with the file's and keeps the defaults.
%settings = new Settings(TestSettings) { file = $path; };
%settings.setValue("x/y/z", "1");
%settings.setValue("a//b", "2");
check(%settings.write(), "write the second file");
%settings.setValue("stale", "3");
%settings.setDefaultValue("kept", "4");
check(%settings.read(), "read");
check(%settings.value("x/y/z") $= "1", "x/y/z read back as " @ %settings.value("x/y/z"));
check(%settings.value("a/b") $= "2", "a//b read back as " @ %settings.value("a/b"));
check(%settings.value("stale") $= "", "a value missing from the file survived the read");
check(%settings.value("kept") $= "4", "the default after the read " @ %settings.value("kept"));
%settings.delete();

// A fresh object reads what the first one wrote.
%settings = new Settings(TestSettings) { file = $path; };
check(%settings.read(), "read into a fresh object");
check(%settings.value("x/y/z") $= "1" && %settings.value("a/b") $= "2", "the fresh object's values");

%settings.delete();

// Searches take the group's own values, or every value below it when deep.
%settings = new Settings(TestSettings) { file = $path; };
for (%i = 0; %i < 5; %i++)
   %settings.setValue(getWord("x/a x/b x/y/c x_default x", %i), "1");
%found = "";
for (%name = %settings.findFirstValue("x"); %name !$= ""; %name = %settings.findNextValue())
   %found = %found SPC %name;
check(sortWords(%found) $= "x x/a x/b", "shallow search " @ %found);
%found = "";
for (%name = %settings.findFirstValue("x", true); %name !$= ""; %name = %settings.findNextValue())
   %found = %found SPC %name;
check(sortWords(%found) $= "x x/a x/b x/y/c", "deep search " @ %found);
%settings.delete();

// Without values or file there is nothing to write or read.
%settings = new Settings(TestSettings) { file = getTemporaryDirectory() @ "/settingsMissing.xml"; };
check(!%settings.write(), "writing no values");
check(!%settings.read(), "reading a missing file");
%settings.delete();

if (!$failed)
   quit();

/*
 * Checks how paths are expanded, made relative and cut down to a base folder, and how the
 * preferences, temporary and documents locations are chosen. Console variables come from a map
 * that the Variables helper plugs into the console hooks for as long as it lives. Several tests
 * change state shared by the whole process, such as the main script folder, environment variables
 * or the time source, and therefore reset it before they end.
 */
#include "platform/platformFilePaths.h"

#include "core/util/consoleSeam.h"
#include "platform/platformFile.h"
#include "platform/timeSource.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Lives outside the class because the read hook captures nothing and can reach only static data.
// Keys are stored without '$'.
std::map<std::string, std::string> gVariables;

/// Console variables for the test: a name with or without '$' reads the same entry.
class Variables
{
public:
   // The old hooks are saved before the new ones go in, and the map is emptied so that no value
   // from an earlier test is seen.
   Variables() : mSaved(Con::variableHooks())
   {
      gVariables.clear();
      Con::VariableHooks hooks;
      hooks.read = [](const char* name) -> const char*
      {
         // Skips a leading '$', so "$defaultGame" and "defaultGame" both look up "defaultGame". An
         // unknown name reads as an empty string, not as null.
         auto found = gVariables.find(name[0] == '$' ? name + 1 : name);
         return found == gVariables.end() ? "" : found->second.c_str();
      };
      Con::setVariableHooks(hooks);
   }
   // Restoring in the destructor also covers a test that returns early from a failed ASSERT.
   ~Variables() { Con::setVariableHooks(mSaved); }
   // Give the name without '$': the hook strips that sign before it searches, so a key stored with
   // it would not be found.
   void set(const std::string& name, const std::string& value) { gVariables[name] = value; }

private:
   Con::VariableHooks mSaved;
};

// The result is copied into a string before the local buffer goes away. A smaller size tests
// truncation; it must not exceed the 1024 characters of the buffer.
std::string expand(const char* path, const char* base, U32 size = 1024)
{
   char out[1024];
   return Platform::expandToFullPath(path, out, size, base);
}
} // namespace

TEST(PlatformFilePathsTest, ExpandToFullPath)
{
   Variables variables;
   variables.set("defaultGame", "game");
   // Backslashes become '/', a "~" stands for the defaultGame folder under the base, and
   // "a/../b/./c.cs" collapses to "b/c.cs". A ".." at the very end, with no slash after it, is
   // kept as it is.
   struct Case
   {
      const char* path;
      const char* base;
      const char* expected;
   } cases[] = {
       {"/foo", "/g", "/foo"},
       {"D:\\x\\y", "/g", "D:/x/y"},
       {"a/../b/./c.cs", "/g", "/g/b/c.cs"},
       {"~/main.cs", "/g", "/g/game/main.cs"},
       {"a/..", "/g", "/g/a/.."},
       {"x.cs", "/g/", "/g/x.cs"},
       {"../x.cs", "/g", "/x.cs"},
       // Climbing past the root drops the rest, as climbing past a drive does.
       {"../../x.cs", "/g", ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(expand(c.path, c.base), c.expected) << c.path;
   // Six characters hold "/g/ab" and its terminator, so the rest of the name is cut off.
   EXPECT_EQ(expand("abcdef", "/g", 6), "/g/ab");
}

TEST(PlatformFilePathsTest, RelativePathFrom)
{
   // The folder may come with or without its closing slash, and letter case is ignored. A path
   // equal to the folder gives "." and its parent gives "..".
   struct Case
   {
      const char* path;
      const char* folder;
      const char* expected;
   } cases[] = {
       {"/a/y/x.cs", "/a/b/", "../y/x.cs"}, {"/a/b/x.cs", "/a/b", "x.cs"},
       {"/a/b", "/a/b/c/", ".."},           {"/a/b", "/a/b", "."},
       {"/A/B/x.cs", "/a/b/", "x.cs"},      {"/z/q.cs", "/a/", "../z/q.cs"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Platform::relativePathFrom(c.path, c.folder), c.expected)
          << c.path << " from " << c.folder;

   // Relative paths and folders are taken from the main script folder and collapsed first.
   Platform::setMainScriptDirectory("/m/s");
   // A null folder means the main script folder: "../q.cs" becomes /m/q.cs, which seen from /m/s
   // is "../q.cs" again.
   Case relative[] = {
       {"x/y.cs", "x", "y.cs"},         {"../q.cs", nullptr, "../q.cs"},    {"a/./b/../c.cs", "a", "c.cs"},
       {"ab./c.cs", nullptr, "abc.cs"}, {"/m/t/u.cs", "../s", "../t/u.cs"},
   };
   for (const Case& c : relative)
      EXPECT_STREQ(Platform::relativePathFrom(c.path, c.folder), c.expected)
          << c.path << " from " << (c.folder ? c.folder : "(main)");
   // The script folder is shared by the process, so it must not stay at the made-up /m/s.
   Platform::setMainScriptDirectory(Platform::executablePath());
}

TEST(PlatformFilePathsTest, StripExtension)
{
   // An empty list strips any extension, while a filled one strips only those it names, ignoring
   // case: ".OGG" matches "music.ogg".
   Vector<String> wav = {String(".wav")};
   Vector<String> none;
   Vector<String> ogg = {String(".wav"), String(".OGG")};
   EXPECT_STREQ(Platform::stripExtension(String("music.ogg"), wav).chars(), "music.ogg");
   EXPECT_STREQ(Platform::stripExtension(String("music.ogg"), none).chars(), "music");
   EXPECT_STREQ(Platform::stripExtension(String("music.ogg"), ogg).chars(), "music");
   EXPECT_STREQ(Platform::stripExtension(String("music"), none).chars(), "music");
}

TEST(PlatformFilePathsTest, PreferencesPath)
{
   VL2Test::TempFolder home;
   // Set before the first path is asked for, so that the preferences land in the temporary folder
   // and not in the user's own data.
   setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
   Variables variables;
   EXPECT_EQ(std::string(getPrefsPath("config.cs")), home.file("data") + "/Velmora2/config.cs");
   EXPECT_TRUE(Platform::isDirectory(Platform::userDataDirectory()));
   // Until this variable is set, a default folder name is used; afterwards its value takes that
   // place.
   variables.set("Game::GameName", "Other");
   EXPECT_EQ(std::string(getPrefsPath()), home.file("data") + "/Other");

   VL2Test::ConsoleCapture console;
   EXPECT_EQ(getPrefsPath("../x.cs"), nullptr);
   EXPECT_TRUE(console.contains("getPrefsPath - filename cannot be relative"));

   // With development mode on and the second variable at 0, the file name comes back without any
   // folder in front.
   variables.set("Platform::isDevMode", "1");
   variables.set("gDebugProperPrefsPath", "0");
   EXPECT_STREQ(getPrefsPath("config.cs"), "config.cs");
   unsetenv("XDG_DATA_HOME");
}

TEST(PlatformFilePathsTest, StripBasePath)
{
   Platform::setMainScriptDirectory("/game/main");
   EXPECT_STREQ(Platform::stripBasePath("/game/main/art/x.png"), "art/x.png");
   EXPECT_STREQ(Platform::stripBasePath("/GAME/MAIN/y.cs"), "y.cs");
   EXPECT_EQ(Platform::stripBasePath(nullptr), nullptr);
   // Then the current folder, then the preferences folder; anything else stays whole.
   const std::string current = Platform::currentDirectory();
   EXPECT_STREQ(Platform::stripBasePath((current + "/here.cs").c_str()), "here.cs");
   const std::string prefs = getPrefsPath();
   EXPECT_STREQ(Platform::stripBasePath((prefs + "/config.cs").c_str()), "config.cs");
   EXPECT_STREQ(Platform::stripBasePath("/elsewhere/x.cs"), "/elsewhere/x.cs");
   Platform::setMainScriptDirectory(Platform::executablePath());
}

TEST(PlatformFilePathsTest, TemporaryNamesArePrivateAndNew)
{
   const char* folder = Platform::temporaryDirectory();
   struct stat st;
   ASSERT_EQ(stat(folder, &st), 0);
   // The mask leaves the permission bits; 0700 lets only the owner read, write and enter the
   // folder.
   EXPECT_EQ(st.st_mode & 0777, 0700u);

   StringTableEntry name = Platform::temporaryFileName();
   std::string text = name;
   // The 5 is the length of "/kvz.", so the comparison covers the folder and the fixed start of
   // the name.
   EXPECT_EQ(text.compare(0, std::strlen(folder) + 5, std::string(folder) + "/kvz."), 0);
   EXPECT_EQ(text.substr(text.size() - 4), ".tmp");
   // Only a name is handed out; the file itself has not been created.
   EXPECT_FALSE(Platform::pathIsFile(name));
}

TEST(PlatformFilePathsTest, TemporaryNamesFailWithoutThePrivateFolder)
{
   const std::string folder = Platform::temporaryDirectory();
   const std::string aside = folder + ".aside";
   // Moved aside, not deleted, so that its contents survive and later tests get the folder back.
   ASSERT_EQ(std::rename(folder.c_str(), aside.c_str()), 0);
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(Platform::temporaryFileName(), nullptr);
   EXPECT_TRUE(
       capture.contains("Platform::temporaryFileName - the temporary folder " + folder + " is missing"));
   ASSERT_EQ(std::rename(aside.c_str(), folder.c_str()), 0);
}

TEST(PlatformFilePathsTest, TemporaryNamesGiveUpWhenTheClockStandsStillAndAllAreTaken)
{
   // The clock value 7000000000 appears in the names divided by a million, as 7000, printed in hex
   // as 00001b58.
   Platform::ManualTimeSource clock(7000000000LL, 0);
   Platform::setTimeSource(&clock);
   const std::string folder = Platform::temporaryDirectory();
   std::vector<std::string> taken;
   // Takes the endings 00 to fe, 255 names in all, which leaves temporaryFileName nothing to
   // return while the time field stays the same.
   for (U32 random = 0; random < 255; random++)
   {
      char name[512];
      std::snprintf(name, sizeof(name), "%s/kvz.%08x.%02x.tmp", folder.c_str(), 7000u, random);
      std::fclose(std::fopen(name, "w"));
      taken.push_back(name);
   }
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(Platform::temporaryFileName(), nullptr);
   EXPECT_TRUE(capture.contains("Platform::temporaryFileName - no free name in " + folder));

   for (const std::string& path : taken)
      std::remove(path.c_str());
   // The time source points at the local clock, so it has to be detached before that object is
   // destroyed.
   Platform::setTimeSource(nullptr);
}

TEST(PlatformFilePathsTest, DocumentsFolderFromTheUserDirsFile)
{
   VL2Test::TempFolder home;
   // $HOME is written literally here; the reader has to replace it with the variable's value.
   home.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
   home.write("Docs/keep", "");
   // Copied into a string because setenv may invalidate the pointer that getenv returned.
   std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
   setenv("HOME", home.path().c_str(), 1);
   setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
   EXPECT_EQ(std::string(Platform::userHomeDirectory()), home.file("Docs"));
   // Without this variable the written file is no longer found, and the home folder itself is the
   // answer.
   unsetenv("XDG_CONFIG_HOME");
   EXPECT_EQ(std::string(Platform::userHomeDirectory()), home.path());
   setenv("HOME", oldHome.c_str(), 1);
}

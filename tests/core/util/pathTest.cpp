#include "core/util/path.h"

#include <gtest/gtest.h>

using Korvex::Path;

TEST(Path, ParsesTextIntoParts)
{
   struct Case
   {
      const char* text;
      const char *root, *directory, *fileName, *extension, *fullPath;
      bool isDirectory, isAbsolute;
   } cases[] = {
       {"game:/data/x.cs", "game", "/data", "x", "cs", "game:/data/x.cs", false, true},
       {"/data/x.cs", "/", "/data", "x", "cs", "/data/x.cs", false, true},
       {"/x.cs", "/", "/", "x", "cs", "/x.cs", false, true},
       {"/", "/", "/", "", "", "/", true, true},
       {"x.cs", "", "", "x", "cs", "x.cs", false, false},
       {"game:/", "game", "/", "", "", "game:/", true, true},
       {"game:", "game", "", "", "", "game:", true, false},
       {"game:x", "game", "", "x", "", "game:x", false, false},
       {"a\\b\\c.txt", "", "a/b", "c", "txt", "a/b/c.txt", false, false},
       {".hidden", "", "", "", "hidden", ".hidden", false, false},
       {"file.", "", "", "file", "", "file", false, false},
       {"a.b/c", "", "a.b", "c", "", "a.b/c", false, false},
       {"a/b/", "", "a/b", "", "", "a/b", true, false},
       {"", "", "", "", "", "", true, false},
       {"GAME:/Art/Tex.tar.gz", "GAME", "/Art", "Tex.tar", "gz", "GAME:/Art/Tex.tar.gz", false, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      Path path(c.text);
      EXPECT_STREQ(c.root, path.rootPart().chars());
      EXPECT_STREQ(c.directory, path.directoryPart().chars());
      EXPECT_STREQ(c.fileName, path.fileNamePart().chars());
      EXPECT_STREQ(c.extension, path.extensionPart().chars());
      EXPECT_STREQ(c.fullPath, path.fullPathString().chars());
      EXPECT_EQ(c.isDirectory, path.isDirectory());
      EXPECT_EQ(c.isAbsolute, path.isAbsolute());
      EXPECT_EQ(!c.isAbsolute, path.isRelative());
      EXPECT_STREQ(c.fullPath, Path::fromString(String(c.text)).fullPathCopy().chars());
   }
}

TEST(Path, JoinedForms)
{
   Path path("game:/data/x.cs");
   EXPECT_STREQ("x.cs", path.fileNameString().chars());
   EXPECT_STREQ("game:/data", path.rootAndPath().chars());
   EXPECT_STREQ("/data/x.cs", path.pathAndFileName().chars());
   Path native("/home/u/y");
   EXPECT_STREQ("/home/u", native.rootAndPath().chars());
   EXPECT_STREQ("y", native.fileNameString().chars());
   EXPECT_STREQ("file", Path("file.").fileNameString().chars());
   EXPECT_STREQ(".hidden", Path(".hidden").fileNameString().chars());
}

TEST(Path, JoinWith)
{
   struct Case
   {
      const char* left;
      char separator;
      const char *right, *joined;
   } cases[] = {
       {"game:", '/', "/x", "game:/x"},
       {"game:", '/', "x", "game:x"},
       {"a/", '/', "/b", "a/b"},
       {"a", '/', "b", "a/b"},
       {"a", '/', "/", "a"},
       {"a/", '/', "b", "a/b"},
       {"a", '/', "/b", "a/b"},
       {"a", '/', "", "a"},
       {"", '/', "b", "b"},
       {"", '/', "/", ""},
       {"/", '/', "/b", "/b"},
       {"a", '.', "", "a"},
       {"", '.', "txt", ".txt"},
       {"a", '.', "txt", "a.txt"},
       {"", ':', "/x", "/x"},
       {"game", ':', "", "game:"},
       {"game", ':', "/x", "game:/x"},
       {"a", '|', "b", "a|b"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.joined, Path::joinWith(c.left, c.separator, c.right).chars())
          << c.left << " " << c.separator << " " << c.right;
}

TEST(Path, CompressPath)
{
   struct Case
   {
      const char *text, *compressed;
   } cases[] = {
       {"a//b", "a/b"},
       {"a/./b", "a/b"},
       {"./a", "a"},
       {"a/b/../c", "a/c"},
       {"a/b/..", "a"},
       {"a/b/.", "a/b"},
       {"../a", "../a"},
       {"/a/b/../../c", "/c"},
       {"game:/a/../b", "game:/b"},
       {"a/b/c/../../d/./e//f", "a/d/e/f"},
       {"a\\b\\..\\c", "a/c"},
       {"a/b/", "a/b/"},
       {"a/b/../", "a/"},
       {"a/./", "a/"},
       {".", ""},
       {"", ""},
       // Leading and excess "..": kept in a relative path, stopped at the root of an absolute one.
       {"../../a", "../../a"},
       {"a/../../b", "../b"},
       {"a/../..", ".."},
       {"../", "../"},
       {"a/..", ""},
       {"/..", "/"},
       {"/a/..", "/"},
       {"/../../etc/x", "/etc/x"},
       {"game:/../x", "game:/x"},
       {"game:/..", "game:/"},
       {"game:a/../../b", "game:../b"},
       // Only whole "." and ".." segments are special.
       {"a/..name/b", "a/..name/b"},
       {"a/..name/../b", "a/b"},
       {"a/.../b", "a/.../b"},
       {"a/.b/c", "a/.b/c"},
       {"a/b../c", "a/b../c"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.compressed, Path::compressPath(c.text).chars()) << c.text;
}

TEST(Path, MakeRelativePath)
{
   struct Case
   {
      const char *target, *base;
      U32 mode;
      const char* relative;
   } cases[] = {
       {"a/b/c/f.txt", "a/d/", 0, "../b/c/f.txt"},
       {"a/b/c/f.txt", "a/d", 0, "b/c/f.txt"},
       {"a/b/f.txt", "a/b/", 0, "f.txt"},
       {"A/B/f.txt", "a/b/", 0, "../../A/B/f.txt"},
       {"A/B/f.txt", "a/b/", String::IgnoreCase, "f.txt"},
       {"x/f.txt", "a/b/c/", 0, "../../../x/f.txt"},
       {"game:/a/f", "other:/a/b/", 0, "../f"},
       {"a/b/c/", "a/", 0, "b/c"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.relative, Path::makeRelativePath(c.target, c.base, c.mode).fullPathString().chars())
          << c.target << " from " << c.base;
}

TEST(Path, SettersRebuildOnlyWhatChanged)
{
   Path path("game:/data/x.cs");
   const char* full = path.fullPathString().chars();
   const char* name = path.fileNameString().chars();
   path.setExtensionPart("cs");
   path.setRootPart("game");
   path.setDirectoryPart("\\data");
   EXPECT_EQ(full, path.fullPathString().chars());
   EXPECT_EQ(name, path.fileNameString().chars());

   path.setExtensionPart("dso");
   EXPECT_STREQ("game:/data/x.dso", path.fullPathString().chars());
   EXPECT_STREQ("x.dso", path.fileNameString().chars());
   path.setFileNamePart("y");
   EXPECT_STREQ("y.dso", path.fileNameString().chars());
   path.setDirectoryPart("\\scripts\\ai");
   EXPECT_STREQ("/scripts/ai", path.directoryPart().chars());
   path.setRootPart("core");
   EXPECT_STREQ("core:/scripts/ai/y.dso", path.fullPathString().chars());
   path.setRootPart("/");
   EXPECT_STREQ("/scripts/ai/y.dso", path.fullPathString().chars());
}

TEST(Path, CopiesCarryPartsAndCaches)
{
   Path path("game:/data/x.cs");
   path.setExtensionPart("txt");
   Path copy;
   copy = path;
   EXPECT_STREQ("game:/data/x.txt", copy.fullPathString().chars());
   Path constructed(path);
   EXPECT_STREQ("x.txt", constructed.fileNameString().chars());
}

TEST(Path, AppendPathJoinsAndCompressesDirectories)
{
   Path path("game:/data/sub/x.cs");
   path.appendPath(Path("../more/y.txt"));
   EXPECT_STREQ("/data/more", path.directoryPart().chars());
   EXPECT_STREQ("game:/data/more/x.cs", path.fullPathString().chars());
   path.appendPath(Path("/deep/"));
   EXPECT_STREQ("game:/data/more/deep/x.cs", path.fullPathString().chars());
}

TEST(Path, DirectoryComponents)
{
   struct Case
   {
      const char* text;
      U32 count;
      const char* components[3];
   } cases[] = {
       {"x.cs", 0, {}},
       {"/x.cs", 1, {""}},
       {"game:/data/x.cs", 1, {"data"}},
       {"a/b/c/f", 3, {"a", "b", "c"}},
       {"/a/b/f", 2, {"a", "b"}},
   };
   for (const Case& c : cases)
   {
      Path path(c.text);
      EXPECT_EQ(c.count, path.directoryCount()) << c.text;
      for (U32 i = 0; i < c.count; i++)
         EXPECT_STREQ(c.components[i], path.directoryAt(i).chars()) << c.text << " " << i;
      EXPECT_TRUE(path.directoryAt(c.count).hasNoChars()) << c.text;
      EXPECT_TRUE(path.directoryAt(c.count + 5).hasNoChars()) << c.text;
   }
}

TEST(Path, SlashConversionAndRoots)
{
   EXPECT_STREQ("a/b/c", Path::withForwardSlashes("a\\b/c").chars());
   EXPECT_STREQ("a\\b\\c", Path::withBackslashes("a/b\\c").chars());
   EXPECT_TRUE(Path::sameRoot("Game", "gAME"));
   EXPECT_FALSE(Path::sameRoot("game", "games"));
   EXPECT_TRUE(Path::sameRoot("/", "/"));
}

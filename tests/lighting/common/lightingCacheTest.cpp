/*
 * Bakes terrain light through the scene lighting and checks the cache file that keeps the result
 * beside the level. The fixture works out the expected file name and bytes on its own, so the
 * tests compare the code with a second statement of the format. Most tests place a terrain and a
 * sun, start with lightScene, finish with runBake and then look at the file, the log or the light
 * map. Others write a file by hand first and ask loads whether it is accepted. The last ones add a
 * lighting interface of their own to see how a bake or a load ends when an interface does not
 * cooperate.
 */
#include "lighting/common/blTerrainSystem.h"
#include "lighting/common/persistInfo.h"
#include "lighting/common/sceneLighting.h"

#include "console/simTestSupport.h"
#include "core/stream/memStream.h"
#include "core/util/crc.h"
#include "lighting/common/sceneLightingTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
using LightingTest::FakeTerrain;

// A missing file gives an empty string, so a test that needs the file has to check that the result
// is not empty.
std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out.write(bytes.data(), std::streamsize(bytes.size()));
}

// lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
// gone.
bool exists(const std::string& path)
{
   struct stat info;
   return lstat(path.c_str(), &info) == 0;
}

/// The names of the files of a folder (no recursion).
std::set<std::string> filesIn(const std::string& folder)
{
   std::set<std::string> names;
   // A folder that cannot be opened gives an empty set, the same as an empty one. Names that begin
   // with a dot are skipped, which drops "." and ".." but would also hide a dot file left behind.
   if (DIR* dir = opendir(folder.c_str()))
   {
      while (dirent* entry = readdir(dir))
         if (entry->d_name[0] != '.')
            names.insert(entry->d_name);
      closedir(dir);
   }
   return names;
}

// The bytes are placed one by one, so the result does not depend on the machine's byte order:
// 0xABCD gives CD AB 00 00. The braces make a string of exactly four characters, zeros included.
std::string u32(U32 value)
{
   return std::string{char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                      char((value >> 24) & 0xFF)};
}

// Each byte is made unsigned before it is widened. Where char is signed, CD would otherwise become
// FFFFFFCD and spoil the upper bytes. The caller has to make sure that four bytes are there.
U32 u32At(const std::string& bytes, size_t offset)
{
   return U32(U8(bytes[offset])) | U32(U8(bytes[offset + 1])) << 8 | U32(U8(bytes[offset + 2])) << 16 |
          U32(U8(bytes[offset + 3])) << 24;
}

/// An image of that size and format, every pixel 'value', as PNG bytes.
std::string png(U32 width, U32 height, GFXFormat format, U8 value)
{
   GBitmap bitmap(width, height, false, format);
   std::memset(bitmap.getBits(), value, bitmap.getByteSize());
   return SimTest::written([&](Stream& stream) { EXPECT_TRUE(bitmap.writeBitmap("png", stream)); });
}

class LightingCacheTest : public LightingTest::SceneLightingFixture
{
protected:
   void SetUp() override
   {
      SceneLightingFixture::SetUp();
      mkdir(levels().c_str(), 0755);
   }

   // The value a cache file stores for its mission: the format's version 17 mixed into the
   // mission's CRC, so a change of either gives another value.
   U32 levelCheck() const { return 17u ^ gMissionCrc; }

   /// The file name of the level with these terrains, computed here from the rule: CRC-32 over
   /// the values ordered by signed difference, little endian.
   std::string expectedFile(std::vector<U32> terrainCrcs) const
   {
      // The level's own value is sorted in with those of the terrains, so a level without terrain
      // would still have a name. Signed difference is not plain unsigned order: 0xF0000000 comes
      // before 0x10000000, because the difference E0000000 is negative.
      terrainCrcs.push_back(levelCheck());
      std::sort(terrainCrcs.begin(), terrainCrcs.end(), [](U32 a, U32 b) { return S32(a - b) < 0; });
      U32 crc = 0xFFFFFFFF;
      for (U32 value : terrainCrcs)
         crc = computeCrc32(u32(value).data(), 4, crc);
      char name[32];
      std::snprintf(name, sizeof(name), "_%x.ml", crc);
      return missionBase + name;
   }

   std::string levels() const { return game.path() + "/levels"; }

   /// A cache file of the test level for one terrain: mission chunk, terrain chunk.
   std::string cacheBytes(U32 version, U32 terrainCrc, const std::string& image) const
   {
      // The words stand at offsets 0 to 20: version, number of chunks, then type and check value
      // of the mission chunk (type 0) and of the terrain chunk (type 2). The image starts at 24.
      // The mission's check value stays right whatever version is passed, so a file with another
      // version is wrong in that one word only.
      return u32(version) + u32(2) + u32(0) + u32(levelCheck()) + u32(2) + u32(terrainCrc) + image;
   }

   /// Loads with "loadOnly"; true when the file was used.
   bool loads()
   {
      // Without this an error from an earlier call would be taken for this one's.
      mCapture.clear();
      // "loadOnly" starts no bake, so lightScene gives false whether or not the file was used.
      // Only the logged error tells the two apart.
      EXPECT_FALSE(lightScene("loadOnly"));
      return !mCapture.has(ConsoleLogLevelError, "Failed to load mission lighting!");
   }
};
} // namespace

TEST_F(LightingCacheTest, TheFileHoldsTheVersionTheMissionChunkAndEachTerrainsMap)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   addBox(2, 4);
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());

   const std::string path = expectedFile({0xABCD});
   const std::string bytes = readFile(path);
   // 24 bytes of words and the 8 of the PNG signature: past this check the fixed offsets below lie
   // inside the file.
   ASSERT_GT(bytes.size(), 32u) << path;
   EXPECT_EQ(u32At(bytes, 0), 17u);
   EXPECT_EQ(u32At(bytes, 4), 2u);
   EXPECT_EQ(u32At(bytes, 8), 0u);
   EXPECT_EQ(u32At(bytes, 12), levelCheck());
   EXPECT_EQ(u32At(bytes, 16), 2u);
   EXPECT_EQ(u32At(bytes, 20), 0xABCDu);
   EXPECT_EQ(bytes.substr(24, 8), std::string("\x89PNG\r\n\x1a\n", 8));

   // The stream reads straight from the string's memory without a copy. It is opened for reading
   // only, so the cast does not lead to a write, and the string has to outlive it.
   U8* data = reinterpret_cast<U8*>(const_cast<char*>(bytes.data())) + 24;
   MemStream stream(U32(bytes.size() - 24), data, true, false);
   GBitmap map;
   ASSERT_TRUE(map.readBitmap("png", stream));
   ASSERT_EQ(map.getByteSize(), terrain->lightMap()->getByteSize());
   EXPECT_EQ(std::memcmp(map.getBits(), terrain->lightMap()->getBits(), map.getByteSize()), 0);
   // The decoder stops exactly at the end of the file, so nothing follows the image.
   EXPECT_EQ(stream.tell(), U32(bytes.size() - 24));
   // Only the cache file is left in the folder: no temporary file.
   EXPECT_EQ(filesIn(levels()), std::set<std::string>{path.substr(levels().size() + 1)});

   // A later load restores the map from the file without baking, and touches the file, so the
   // purge by least recent writing keeps the caches in use.
   terrain->mLightMap.reset(new GBitmap(8, 8, false, GFXFormatR8G8B8));
   // Access and modification time are both put far into the past, so any touch by the load shows
   // up as a later modification time.
   const timeval longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
   ASSERT_EQ(utimes(path.c_str(), longAgo), 0);
   mCapture.clear();
   // False means here that no bake was started, as the file gave the map. The blank map set above
   // must then equal the image decoded from the file earlier.
   EXPECT_FALSE(lightScene());
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelNormal, " Successfully loaded mission lighting file: '" + path + "'"));
   EXPECT_EQ(std::memcmp(map.getBits(), terrain->lightMap()->getBits(), map.getByteSize()), 0);
   struct stat touched;
   ASSERT_EQ(stat(path.c_str(), &touched), 0);
   EXPECT_GT(touched.st_mtime, longAgo[1].tv_sec);
}

TEST_F(LightingCacheTest, TheNameIsTheSameInEitherOrderOfTwoTerrains)
{
   const std::vector<std::pair<U32, U32>> orders = {{0x70000001, 0x10000002}, {0x10000002, 0x70000001}};
   std::vector<std::string> written;
   for (const auto& order : orders)
   {
      FakeTerrain* first = addTerrain(order.first);
      FakeTerrain* second = addTerrain(order.second, Point3F(8.0f, 0.0f, 0.0f));
      addSun(Point3F(0.0f, 0.0f, -1.0f));
      // In the second round the first round's file is already there and fits, so the plain mode
      // would load it and bake nothing.
      ASSERT_TRUE(lightScene("forceAlways"));
      ASSERT_TRUE(runBake());
      const std::set<std::string> files = filesIn(levels());
      // One file after both rounds already shows that the second bake wrote to the same name. A
      // name that depended on the order would leave two.
      ASSERT_EQ(files.size(), 1u);
      written.push_back(*files.begin());
      // The chunks follow the order of the proxies (the container lists the newest first).
      const std::string bytes = readFile(levels() + "/" + *files.begin());
      EXPECT_EQ(u32At(bytes, 20), order.second);
      for (SceneObject* object : {static_cast<SceneObject*>(first), static_cast<SceneObject*>(second)})
         scene.manager.extractObject(object);
      // The sun was added last. It has to go along with the terrains, or the next round would
      // start with an object too many.
      scene.manager.extractObject(mObjects.back());
   }
   EXPECT_EQ(written[0], written[1]);
   EXPECT_EQ(levels() + "/" + written[0], expectedFile({0x70000001, 0x10000002}));
}

TEST_F(LightingCacheTest, OnlyAFileThatFitsTheLevelIsLoaded)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   // The name belongs to the real level, so each file below is found and opened. Whether it is
   // refused depends on its content alone.
   const std::string path = expectedFile({0xABCD});
   const std::string image = png(8, 8, GFXFormatR8G8B8, 77);
   const std::string chunk = u32(2) + u32(0xABCD) + image;
   const std::string good = cacheBytes(17, 0xABCD, image);
   struct Case
   {
      const char* name;
      std::string bytes;
      bool loads;
   };
   // Most cases differ from the good file in one point. Flipping the lowest bit of the check value
   // makes another mission, and 0xABCE another terrain. A PNG ends with a closing chunk of 12
   // bytes, so cutting off 10 leaves the pixels whole, and the file is still refused. The grey
   // image and the one with alpha are accepted and have to end up in the terrain's own format.
   const Case cases[] = {
       {"as written", good, true},
       {"grey image", cacheBytes(17, 0xABCD, png(8, 8, GFXFormatA8, 77)), true},
       {"image with alpha", cacheBytes(17, 0xABCD, png(8, 8, GFXFormatR8G8B8A8, 77)), true},
       {"version 16", cacheBytes(16, 0xABCD, image), false},
       {"another mission", u32(17) + u32(2) + u32(0) + u32(levelCheck() ^ 1) + chunk, false},
       {"type 0 second", u32(17) + u32(2) + u32(0) + u32(levelCheck()) + u32(0) + u32(0xABCD), false},
       {"type 2 first", u32(17) + u32(1) + chunk, false},
       {"one chunk too many", u32(17) + u32(3) + u32(0) + u32(levelCheck()) + chunk + chunk, false},
       {"one chunk too few", u32(17) + u32(1) + u32(0) + u32(levelCheck()), false},
       {"terrain changed", cacheBytes(17, 0xABCE, image), false},
       {"image of another size", cacheBytes(17, 0xABCD, png(4, 4, GFXFormatR8G8B8, 77)), false},
       {"cut in the image", good.substr(0, good.size() - 10), false},
       {"count zero", u32(17) + u32(0), false},
       {"huge count", u32(17) + u32(0xFFFFFFFF) + u32(0) + u32(levelCheck()) + chunk, false},
       {"empty", "", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      writeFile(path, c.bytes);
      terrain->mLightMap.reset(new GBitmap(8, 8, false, GFXFormatR8G8B8));
      std::memset(terrain->lightMap()->getBits(), 5, terrain->lightMap()->getByteSize());
      EXPECT_EQ(loads(), c.loads);
      const GBitmap* map = terrain->lightMap();
      ASSERT_EQ(map->getFormat(), GFXFormatR8G8B8);
      // The map is filled with 5 beforehand and the images hold 77. A refused file therefore has
      // to leave the map untouched, and an accepted one has to reach its last pixel.
      EXPECT_EQ(map->getAddress(7, 7)[1], c.loads ? 77 : 5);
   }
}

TEST_F(LightingCacheTest, ModesAgainstMissingInvalidAndReadOnlyFiles)
{
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   const std::string path = expectedFile({0xABCD});

   // No file: "loadOnly" bakes nothing.
   mCapture.clear();
   EXPECT_FALSE(lightScene("loadOnly"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Failed to load mission lighting!"));
   EXPECT_FALSE(exists(path));

   // A stale read-only file: the plain mode and "forceWritable" refuse to bake.
   writeFile(path, cacheBytes(16, 0xABCD, png(8, 8, GFXFormatR8G8B8, 1)));
   const std::string stale = readFile(path);
   ASSERT_EQ(chmod(path.c_str(), 0444), 0);
   // Neither mode may bake for minutes only to find that the result cannot be stored: the refusal
   // comes before the bake starts, with the path in the message.
   for (const char* mode : {"", "forceWritable"})
   {
      SCOPED_TRACE(mode);
      mCapture.clear();
      EXPECT_FALSE(lightScene(mode));
      EXPECT_TRUE(
          mCapture.has(ConsoleLogLevelError, "SceneLighting::Light: Failed to light mission.  File '" + path +
                                                 "' cannot be written to."));
   }

   // "forceAlways" bakes anyway and cannot keep the result.
   mCapture.clear();
   ASSERT_TRUE(lightScene("forceAlways"));
   ASSERT_TRUE(runBake());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "SceneLighting::light: unable to persist lighting!"));
   // The bake ran and its light is in use, but the read-only file still holds its old bytes.
   EXPECT_EQ(readFile(path), stale);
   ASSERT_EQ(chmod(path.c_str(), 0644), 0);

   // "$sceneLighting::cacheLighting" false keeps no file and reports nothing.
   ASSERT_EQ(unlink(path.c_str()), 0);
   eval("$sceneLighting::cacheLighting = false;");
   mCapture.clear();
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());
   EXPECT_FALSE(exists(path));
   // Keeping no file by choice is not a failed save, so the error seen above must not appear.
   EXPECT_FALSE(mCapture.has(ConsoleLogLevelError, "SceneLighting::light: unable to persist lighting!"));
   eval("$sceneLighting::cacheLighting = \"\";");
}

TEST_F(LightingCacheTest, ABakeThatNeverEndsLeavesTheOldFileAsItWas)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());
   const std::string path = expectedFile({0xABCD});
   const std::string before = readFile(path);
   ASSERT_FALSE(before.empty());

   // A relight is started; the connection drops halfway, deleting the bake with its group.
   addBox(0, 7);
   // The added box changes the shadows but not the file's name, which comes from the terrains and
   // the mission. The old file would therefore still fit, and the plain mode would load it instead
   // of baking.
   ASSERT_TRUE(lightScene("forceWritable"));
   EXPECT_EQ(readFile(path), before);
   Sim::advanceTime(3);
   // The bake has to be still under way after these steps, or dropping the connection would
   // interrupt nothing and the test would prove nothing.
   ASSERT_NE(SceneLighting::current(), nullptr);
   connection->deleteObject();
   // Both pointers named the group just deleted, so both are cleared before more time passes.
   connection = nullptr;
   gConnection = nullptr;
   EXPECT_EQ(SceneLighting::current(), nullptr);
   // Steps of the dead bake that were still waiting would run now. None may write the file or
   // leave a half-written one beside it.
   Sim::advanceTime(100);

   EXPECT_EQ(readFile(path), before);
   EXPECT_EQ(filesIn(levels()).size(), 1u);
   // The old file still loads.
   gConnection = connection = SimTest::make<SimGroup>();
   terrain->mLightMap.reset(new GBitmap(8, 8, false, GFXFormatR8G8B8));
   EXPECT_TRUE(loads());
}

TEST_F(LightingCacheTest, ALevelPathOutsideTheGameFolderIsNeitherReadNorWritten)
{
   VL2Test::TempFolder outside;
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   // The second path begins inside the game folder and climbs out again: with the game in /tmp/g
   // and the other folder in /tmp/o it is /tmp/g/levels/../../o/test.mis. A check that only
   // compares how the path begins would let it through. Both temporary folders have to share a
   // parent for this to lead to the right place.
   for (const std::string& mission :
        {outside.path() + "/test.mis",
         game.path() + "/levels/../../" + outside.path().substr(outside.path().rfind('/') + 1) + "/test.mis"})
   {
      SCOPED_TRACE(mission);
      eval(("$Client::MissionFile = \"" + mission + "\";").c_str());
      mCapture.clear();
      // The bake itself is not refused, only the keeping of its result.
      ASSERT_TRUE(lightScene());
      ASSERT_TRUE(runBake());
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "SceneLighting::light: unable to persist lighting!"));
      EXPECT_TRUE(filesIn(outside.path()).empty());
   }
}

TEST_F(LightingCacheTest, ALevelDeepInTheGameFolderKeepsItsCacheBesideIt)
{
   // A level path longer than 255 characters still names its cache file in full.
   std::string relative = "levels";
   // Four folders of 80 letters with their slashes add 324 characters to the 6 of "levels", which
   // gives 330. Each single name stays short enough for the file system while the whole path
   // passes 255.
   for (char letter : {'a', 'b', 'c', 'd'})
   {
      relative += "/" + std::string(80, letter);
      ASSERT_EQ(mkdir((game.path() + "/" + relative).c_str(), 0755), 0);
   }
   setMission(relative + "/deep.mis");
   ASSERT_GT(missionBase.size(), 330u);
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   mCapture.clear();
   ASSERT_TRUE(lightScene("forceAlways"));
   ASSERT_TRUE(runBake());
   EXPECT_FALSE(mCapture.has(ConsoleLogLevelError, "SceneLighting::light: unable to persist lighting!"));
   EXPECT_TRUE(exists(expectedFile({0xABCD})));
   EXPECT_TRUE(loads());
}

TEST_F(LightingCacheTest, ThePurgeKeepsTheCacheFilesWithinTheirLimit)
{
   // The current level's file, which is never a candidate.
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());
   const std::string current = expectedFile({0xABCD});
   ASSERT_TRUE(exists(current));
   ASSERT_LT(readFile(current).size(), 1024u);

   VL2Test::TempFolder outside;
   const std::string victim = outside.file("victim.ml");
   const std::string folder = game.path() + "/other";
   // A folder of the game that leads outside through a link. The victim in it has an old version,
   // so a purge that followed the link would delete it.
   ASSERT_EQ(symlink(outside.path().c_str(), (game.path() + "/linked").c_str()), 0);

   struct File
   {
      const char* name;
      U32 kilobytes;
      S64 modified;
   };
   // Made in this order (creation times ascending); modification times set apart.
   const File files[] = {{"c.ml", 2, 400}, {"sub/d.ml", 4, 100}, {"b.ml", 1, 200}, {"a.ml", 3, 300}};

   // Whether the file system keeps creation times apart from modification times.
   bool creationKnown = false;

   struct Case
   {
      const char* cacheSize;
      const char* method;
      std::set<std::string> kept;
      std::set<std::string> keptWithoutCreationTimes;
   };
   const std::set<std::string> all = {"c.ml", "sub/d.ml", "b.ml", "a.ml"};
   // The four files make 10 KB, and with limit 5 they go one at a time until the rest fits.
   // "minSize" drops b, c and a (1, 2 and 3 KB), which leaves 4. "maxSize" drops d and a, which
   // leaves 3. "lastCreated" drops c and d, the first ones made. The default and any unknown
   // method go by modification time and drop d and b. That leaves exactly 5, so a total equal to
   // the limit is allowed.
   const Case cases[] = {
       {"", "", all, all},
       {"0", "", {}, {}},
       {"100", "", all, all},
       {"5", "minSize", {"sub/d.ml"}, {"sub/d.ml"}},
       {"5", "maxSize", {"b.ml", "c.ml"}, {"b.ml", "c.ml"}},
       {"5", "lastCreated", {"b.ml", "a.ml"}, {"a.ml", "c.ml"}},
       {"5", "", {"a.ml", "c.ml"}, {"a.ml", "c.ml"}},
       {"5", "anything", {"a.ml", "c.ml"}, {"a.ml", "c.ml"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.cacheSize) + " " + c.method);
      // Made again in order, so their creation times follow the table.
      for (const File& file : files)
         unlink((folder + "/" + file.name).c_str());
      for (const File& file : files)
      {
         // The current version at the start keeps these files from being removed as old ones, so
         // only the size limit can take them. The 4 bytes of the version count towards the size:
         // c.ml is 4 + 2044 = 2048 bytes.
         game.write("other/" + std::string(file.name), u32(17) + std::string(file.kilobytes * 1024 - 4, 'x'));
         const std::string path = folder + "/" + file.name;
         const timeval times[2] = {{time_t(file.modified), 0}, {time_t(file.modified), 0}};
         ASSERT_EQ(utimes(path.c_str(), times), 0);
      }
      Platform::FileTime created, modified;
      ASSERT_TRUE(Platform::fileTimes((folder + "/a.ml").c_str(), &created, &modified));
      // The modification time was just set far back. If the creation time still equals it, the
      // file system does not tell the two apart, and "lastCreated" can only give the order by
      // modification.
      creationKnown = Platform::compareFileTimes(created, modified) != 0;
      // Old versions, an empty file, one whose name holds "..", and one behind a link out.
      game.write("old.ml", u32(16));
      game.write("empty.ml", "");
      game.write("odd..ml", u32(16));
      writeFile(victim, u32(16));

      eval((std::string("$sceneLighting::cacheSize = \"") + c.cacheSize + "\";").c_str());
      eval((std::string("$sceneLighting::purgeMethod = \"") + c.method + "\";").c_str());
      mCapture.clear();
      // The purge is a part of loading too, with no bake needed. The helper clears the log before
      // it loads, so the warnings checked below all belong to this case.
      EXPECT_TRUE(loads());

      EXPECT_TRUE(exists(current));
      EXPECT_FALSE(exists(game.file("old.ml")));
      EXPECT_FALSE(exists(game.file("empty.ml")));
      EXPECT_TRUE(
          mCapture.has(ConsoleLogLevelWarning, "Removing old lighting file '" + game.file("old.ml") + "'."));
      // Warned about but never deleted.
      EXPECT_TRUE(exists(game.file("odd..ml")));
      EXPECT_TRUE(
          mCapture.has(ConsoleLogLevelWarning, "Removing old lighting file '" + game.file("odd..ml") + "'."));
      EXPECT_TRUE(exists(victim));

      std::set<std::string> kept;
      for (const File& file : files)
         if (exists(folder + "/" + file.name))
            kept.insert(file.name);
      EXPECT_EQ(kept, creationKnown ? c.kept : c.keptWithoutCreationTimes);
      for (const File& file : files)
      {
         // Each file that is gone must have been announced with its full path.
         if (!kept.count(file.name))
         {
            EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                                     "Removing lighting file '" + folder + "/" + file.name + "'."));
         }
      }
   }
   eval("$sceneLighting::cacheSize = \"\"; $sceneLighting::purgeMethod = \"\";");
}

TEST(PersistInfoTest, WritingFailsWithoutALightMapAndReadingNeedsTheInterfaces)
{
   PersistInfo info;
   PersistInfo::MissionChunk* mission = new PersistInfo::MissionChunk;
   mission->mChunkCRC = 99;
   info.add(mission);
   blTerrainChunk* terrain = new blTerrainChunk;
   info.add(terrain);
   MemStream failing(1024, true, true);
   // The terrain chunk has no light map yet, so the whole write fails. The next write uses a fresh
   // stream, and what this one may have left behind does not matter.
   EXPECT_FALSE(info.write(failing));

   terrain->setLightMap(new GBitmap(2, 2, false, GFXFormatR8G8B8));
   MemStream stream(1024, true, true);
   ASSERT_TRUE(info.write(stream));
   const U32 size = stream.tell();

   SceneLightingInterfaces interfaces;
   interfaces.add(new blTerrainSystem);
   interfaces.prepare();
   EXPECT_EQ(interfaces.objectTypeMask(), U32(TerrainObjectType));
   const SceneLightingInterfaces* withAndWithout[] = {&interfaces, nullptr};
   for (const SceneLightingInterfaces* with : withAndWithout)
   {
      stream.seek(0);
      // The second stream covers just the bytes written, not the 1024 set aside, so a read past
      // the end fails instead of finding leftover memory.
      MemStream reading(size, const_cast<void*>(stream.getBuffer()), true, false);
      PersistInfo back;
      // Without the interfaces there is nothing to make a terrain chunk from its type number, so
      // the same bytes are refused.
      EXPECT_EQ(back.read(reading, with), with != nullptr);
      if (with)
      {
         ASSERT_EQ(back.mChunks.size(), 2u);
         EXPECT_EQ(back.mChunks[0]->mChunkCRC, 99u);
         EXPECT_NE(dynamic_cast<blTerrainChunk*>(back.mChunks[1]), nullptr);
      }
   }
}

namespace
{
/// Makes static boxes bakeable without a chunk of their own, and may refuse every restore.
class ChunklessSystem : public SceneLightingInterface
{
public:
   explicit ChunklessSystem(bool restores) : mRestores(restores) {}

   class Proxy : public SceneLighting::ObjectProxy
   {
   public:
      using ObjectProxy::ObjectProxy;
      U32 computeValidation() override { return 5; }
   };

   SceneLighting::ObjectProxy* createProxy(SceneObject* object) override
   {
      // Null for other objects leaves the terrain to its own system, so adding this one changes
      // nothing for it.
      return object->getTypeMask() & StaticShapeObjectType ? new Proxy(object) : nullptr;
   }
   PersistInfo::PersistChunk* createChunk(U32) override { return nullptr; }
   // Tells the save that this box has no chunk, which has to end the save rather than let it go on
   // with another object's chunk.
   bool chunkForProxy(SceneLighting::ObjectProxy*, PersistInfo::PersistChunk**) override { return false; }
   U32 objectTypeMask() override { return StaticShapeObjectType; }
   // The answer is fixed when the system is made and does not look at the file or the proxies.
   bool restoreAll(PersistInfo*, const Vector<SceneLighting::ObjectProxy*>&) override { return mRestores; }

private:
   bool mRestores;
};
} // namespace

TEST_F(LightingCacheTest, AFileOfAnotherMissionIsRelitAndReplaced)
{
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   const std::string path = expectedFile({0xABCD});
   const std::string image = png(8, 8, GFXFormatR8G8B8, 77);
   // The file has the name the level looks for and is sound except for one bit of the mission's
   // check value. The plain mode must then bake, not give up or use the image.
   writeFile(path, u32(17) + u32(2) + u32(0) + u32(levelCheck() ^ 1) + u32(2) + u32(0xABCD) + image);
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());
   EXPECT_EQ(u32At(readFile(path), 12), levelCheck());
   EXPECT_TRUE(loads());
}

TEST_F(LightingCacheTest, AnInterfaceThatRefusesTheRestoreMakesTheFileUnfit)
{
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());
   // The file has to load before the interface is added, so that the refusal below can only come
   // from that interface.
   ASSERT_TRUE(loads());
   // No static box, so no proxy of its own: it only refuses.
   lighting.lightingInterfaces().add(new ChunklessSystem(false));
   EXPECT_FALSE(loads());
}

TEST_F(LightingCacheTest, AnObjectWithoutAChunkFailsTheSaveAndWritesNothing)
{
   // Storing the box into the terrain's chunk would write a file that can never fit the level,
   // and report success: the save fails instead.
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   addBox(6, 6);
   // This one accepts every restore, so the failed save can only come from the missing chunk.
   lighting.lightingInterfaces().add(new ChunklessSystem(true));
   mCapture.clear();
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "SceneLighting::light: unable to persist lighting!"));
   // The failure must not leave a partial or temporary file either.
   EXPECT_TRUE(filesIn(levels()).empty());
}

/*
 * Builds terrain files in memory with CurrentFile (version 7) and LegacyFile (versions 0 to 6),
 * loads them as TerrainFile, and compares heights, layers, material names, log lines and saved
 * bytes with expected values. Bytes reach the loader either through the resource manager, from a
 * temporary folder, or straight through a memory stream. The later tests skip loading: they write
 * heights and layers into a TerrainFile, rebuild or refresh its square tree, and read the squares
 * back. Materials are created by running script, and log lines are collected by the fixture, so a
 * test drains old lines before it counts new ones.
 */
#include "terrain/terrFile.h"
#include "support/testPaths.h"

#include "console/consoleInternal.h"
#include "console/scriptTestSupport.h"
#include "core/resourceManager.h"
#include "core/stream/memStream.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "materials/materialList.h"
#include "support/faultVolume.h"
#include "support/testSupport.h"
#include "terrain/terrMaterial.h"
#include "terrain/terrainFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using TerrainTest::CurrentFile;
using TerrainTest::LegacyFile;

namespace
{
// Two ways in are offered. loadBytes goes through the resource manager and yields a shared
// resource, while readBytes hands back a raw TerrainFile that the caller deletes, or null when the
// data is refused.
class TerrainFileTest : public ScriptRunTest::ScriptFixture
{
protected:
   /// Writes the bytes into the test folder and loads them as a resource.
   Resource<TerrainFile> loadBytes(const std::string& name, const std::string& bytes)
   {
      // The file has to be on disk before the load, because the resource manager is given only its
      // path.
      mFolder.write(name, bytes);
      return ResourceManager::instance().loadResource(Korvex::Path(mFolder.file(name).c_str()));
   }
   /// Reads bytes through the stream reader, as the loader does after opening.
   TerrainFile* readBytes(const std::string& bytes)
   {
      std::vector<U8> copy(bytes.begin(), bytes.end());
      // An empty vector may return a null data pointer, so the empty-file case points the stream
      // at this byte instead, with a size of 0.
      U8 empty = 0;
      // The stream reads from copy in place, so copy has to outlive the readFrom call. The path
      // given to readFrom is only a label here: it turns up in log lines as 'test.ter' and has no
      // folder part.
      MemStream stream(U32(copy.size()), copy.empty() ? &empty : copy.data(), true, false);
      return TerrainFile::readFrom(stream, Korvex::Path("test.ter"));
   }
   /// In any letter case: the names in a line keep the first spelling the process interned.
   U32 errorLinesWith(const std::string& text)
   {
      // takeLines hands over the lines gathered so far and removes them, so a second call sees
      // only what was logged in between. Two different texts from the same step cannot be counted
      // by two calls in a row.
      U32 count = 0;
      for (const std::string& line : takeLines())
         count += VL2Test::lowerCase(line).find(VL2Test::lowerCase(text)) != std::string::npos ? 1 : 0;
      return count;
   }
   // The name is pasted between quotes in the script, so it must not itself contain a quote or a
   // backslash.
   void declareMaterial(const char* internalName)
   {
      eval((std::string("new TerrainMaterial() { internalName = \"") + internalName + "\"; };").c_str());
   }

   // Holds the files a test writes. Its file() turns a relative name into the full path that
   // loads, saves and material names use.
   VL2Test::TempFolder mFolder;
};

// One byte for each point of a legacy terrain, the size of one alpha map.
std::vector<U8> filled(U8 value)
{
   return std::vector<U8>(LegacyFile::Points, value);
}
} // namespace

// --- materials -------------------------------------------------------------------------------------

TEST_F(TerrainFileTest, MaterialsAreFoundByInternalNameAndTheFirstOfTwoWins)
{
   eval("new TerrainMaterial(First) { internalName = \"rock\"; };");
   takeLines();
   eval("new TerrainMaterial(Second) { internalName = \"rock\"; };");
   // The collision is only reported. The second material is still registered and joins the
   // material set, but lookups by internal name keep returning the first.
   EXPECT_EQ(1u,
             errorLinesWith("TerrainMaterial::onAdd() - Internal name collision; 'rock' already exists!"));
   TerrainMaterial* found = TerrainMaterial::lookupOrCreate("rock");
   ASSERT_NE(nullptr, found);
   // Compared in lower case because an object name, too, may come back in an earlier interned
   // spelling.
   EXPECT_EQ("first", VL2Test::lowerCase(found->getName()));
   EXPECT_TRUE(Sim::getTerrainMaterialSet()->isMember(Sim::lookupObject("Second")));

   eval("new TerrainMaterial(Nameless);");
   EXPECT_EQ(1u, errorLinesWith("TerrainMaterial::onAdd() - No internal name set!"));
   // A material with no internal name also stays in the set, although no lookup by internal name
   // can reach it.
   EXPECT_TRUE(Sim::getTerrainMaterialSet()->isMember(Sim::lookupObject("Nameless")));
}

TEST_F(TerrainFileTest, ImagesBecomeMaterialsAndEverythingElseTheWarningMaterial)
{
   // The content is deliberately not an image: making a material needs the file to exist, not to
   // decode.
   mFolder.write("art/grass.png", "not decoded, only found");
   const std::string name = mFolder.file("art/grass");
   TerrainMaterial* grass = TerrainMaterial::lookupOrCreate(name.c_str());
   ASSERT_NE(nullptr, grass);
   EXPECT_STREQ(name.c_str(), grass->getInternalName());
   EXPECT_STREQ(name.c_str(), grass->getDiffuseMap().chars());
   // The second lookup finds the material made by the first, so repeated lookups of one image do
   // not pile up objects.
   EXPECT_EQ(grass, TerrainMaterial::lookupOrCreate(name.c_str()));
   EXPECT_EQ(Sim::rootGroup(), grass->getGroup());
   // A name that keeps the image's own extension names that image too.
   const std::string withExtension = mFolder.file("art/grass.png");
   // The name with its extension is a different internal name from "art/grass", so it gets a
   // material of its own, and both texts are kept exactly as asked for.
   TerrainMaterial* named = TerrainMaterial::lookupOrCreate(withExtension.c_str());
   EXPECT_STREQ(withExtension.c_str(), named->getInternalName());
   EXPECT_STREQ(withExtension.c_str(), named->getDiffuseMap().chars());

   // A name that matches neither a material nor an image falls back to one shared warning
   // material. Empty and null names take the same path, so callers get a usable object for them as
   // well.
   TerrainMaterial* warning = TerrainMaterial::lookupOrCreate("no/such/thing");
   ASSERT_NE(nullptr, warning);
   EXPECT_STREQ("warning_material", warning->getInternalName());
   EXPECT_STREQ("core/art/warnMat.png", warning->getDiffuseMap().chars());
   EXPECT_STREQ("core/art/warnMat.png", warning->getDetailMap().chars());
   EXPECT_EQ(500.0f, warning->getDiffuseSize());
   EXPECT_EQ(5.0f, warning->getDetailSize());
   EXPECT_EQ(warning, TerrainMaterial::lookupOrCreate("still/not/there"));
   EXPECT_EQ(warning, TerrainMaterial::lookupOrCreate(""));
   EXPECT_EQ(warning, TerrainMaterial::lookupOrCreate(nullptr));
}

// The class text says where materials come from, and its example declaration is one a level can
// hold: run as it stands, it makes a material the terrain finds by its internal name.
TEST_F(TerrainFileTest, TheClassTextsExampleDeclaresAMaterialTheTerrainFinds)
{
   const Namespace* materialClass = Con::namespaceByName("TerrainMaterial");
   ASSERT_NE(materialClass, nullptr);
   ASSERT_NE(materialClass->mUsage, nullptr);
   const std::string usage = materialClass->mUsage;
   // rfind with position 0 can match only at the very start, so this checks a prefix and not just
   // that the text occurs somewhere.
   EXPECT_EQ(usage.rfind("@brief The TerrainMaterial class orginizes the material settings for a single "
                         "terrain material layer.\n",
                         0),
             0u)
       << usage;
   EXPECT_NE(usage.find("editors"), std::string::npos) << usage;

   const std::string example = ConsoleTest::classExample("TerrainMaterial");
   ASSERT_FALSE(example.empty()) << usage;
   // Drains earlier lines so that the count after the example covers only what the example logged.
   takeLines();
   eval(example.c_str());
   EXPECT_EQ(0u, errorLinesWith("TerrainMaterial"));
   TerrainMaterial* grass = TerrainMaterial::lookupOrCreate("grass1");
   ASSERT_NE(nullptr, grass);
   EXPECT_STREQ("art/terrains/grass1", grass->getDiffuseMap().chars());
   EXPECT_EQ(10.0f, grass->getDetailSize());
   // Removes the material the example declared, which frees the internal name "grass1" again.
   grass->deleteObject();
}

TEST_F(TerrainFileTest, TheWarningTextureShipsWithTheGame)
{
   // Loaded as a bitmap, unlike the placeholder image above, so the texture has to decode as well
   // as exist.
   Resource<GBitmap> texture = ResourceManager::instance().loadResource(
       Korvex::Path((VL2Test::sourcePath("/game/") + TerrainMaterial::WarningTexture).c_str()));
   ASSERT_FALSE(texture.isNull());
   EXPECT_EQ(64u, texture->getWidth());
   EXPECT_EQ(64u, texture->getHeight());
}

// --- version 7 -------------------------------------------------------------------------------------

TEST_F(TerrainFileTest, CurrentFilesLoadAndSaveByteForByte)
{
   // Both materials have to exist before the load. Otherwise the names would resolve to the
   // warning material and the saved bytes would differ from the source.
   declareMaterial("grass");
   declareMaterial("rock");
   CurrentFile source(8);
   for (U32 i = 0; i < 64; i++)
   {
      // The largest value is 63 * 977 + 3 = 61554, which fits in 16 bits, so each point has its
      // own height and a swapped row or column would show.
      source.heights[i] = U16(i * 977 + 3);
      // Every third point gets 255, which is past the two materials, and the rest alternate by
      // parity between 0 and 1. Loading and saving must carry such out-of-range values through
      // unchanged.
      source.layers[i] = U8(i % 3 == 0 ? 255 : i % 2);
   }
   source.names = {"grass", "rock"};
   const std::string bytes = source.bytes();

   Resource<TerrainFile> file = loadBytes("round.ter", bytes);
   ASSERT_FALSE(file.isNull());
   EXPECT_EQ(8u, file->getSize());
   EXPECT_EQ(7u, file->getFileVersion());
   // An 8-point side halves three times to reach one square, so the levels run from 0 to 3 and
   // levelCount is the number of the top one.
   EXPECT_EQ(3u, file->levelCount());
   // Points are stored row by row: index 9 on an 8-wide grid is x = 1, y = 1.
   EXPECT_EQ(source.heights[9], file->getHeight(1, 1));
   EXPECT_EQ(2u, file->materialCount());
   EXPECT_EQ(2u, file->getMaterialMapping()->size());

   ASSERT_TRUE(file->save(mFolder.file("again.ter").c_str()));
   // The layer names are written in their interned spelling, the first one the process met.
   EXPECT_EQ(VL2Test::lowerCase(bytes), VL2Test::lowerCase(ConsoleTest::readFile(mFolder.file("again.ter"))));

   // Every block naming the path shares the one object.
   Resource<TerrainFile> twin =
       ResourceManager::instance().loadResource(Korvex::Path(mFolder.file("round.ter").c_str()));
   // Both loads name the same path, so an edit made through one resource is seen through the
   // other.
   EXPECT_EQ(file.getPointer(), twin.getPointer());
}

TEST_F(TerrainFileTest, NoMaterialsGiveTheWarningMaterialWhichIsSavedByName)
{
   CurrentFile source(4);
   // The source has a material count of zero, yet the loaded file has one material. Saving
   // therefore does not reproduce the input: the expected bytes hold one extra name.
   Resource<TerrainFile> file = loadBytes("bare.ter", source.bytes());
   ASSERT_FALSE(file.isNull());
   ASSERT_EQ(1u, file->materialCount());
   EXPECT_STREQ("warning_material", file->materialAt(0)->getInternalName());

   ASSERT_TRUE(file->save(mFolder.file("bare2.ter").c_str()));
   CurrentFile expected(4);
   expected.names = {"warning_material"};
   EXPECT_EQ(expected.bytes(), ConsoleTest::readFile(mFolder.file("bare2.ter")));
}

TEST_F(TerrainFileTest, LongNamesUseTheWideLengthForm)
{
   // 300 characters are more than the 255 that a single length byte can count, so both reading and
   // writing have to use the longer form.
   const std::string longName(300, 'm');
   declareMaterial(longName.c_str());
   CurrentFile source(2);
   source.names = {longName};
   const std::string bytes = source.bytes();
   Resource<TerrainFile> file = loadBytes("long.ter", bytes);
   ASSERT_FALSE(file.isNull());
   EXPECT_EQ(longName, file->materialNameAt(0));
   ASSERT_TRUE(file->save(mFolder.file("long2.ter").c_str()));
   EXPECT_EQ(bytes, ConsoleTest::readFile(mFolder.file("long2.ter")));
}

TEST_F(TerrainFileTest, DamagedFilesAreRefusedWholeWithOneLine)
{
   struct Case
   {
      const char* what;
      std::string bytes;
   };
   // Builds a version 7 file and then overwrites its size and count fields, so the header can
   // claim something the data does not hold. cut drops bytes from the end.
   auto current = [](U32 n, U32 count, const std::vector<std::string>& names, S32 cut = 0)
   {
      // For large n the body is that of a one-point file, so a claimed size of 8192 or 2^31 needs
      // no matching data in memory.
      CurrentFile file(n < 64 ? n : 1);
      file.names = names;
      std::string bytes = file.bytes();
      // The size field is written as given, whatever the data holds.
      bytes[1] = char(n & 0xFF), bytes[2] = char((n >> 8) & 0xFF), bytes[3] = char((n >> 16) & 0xFF),
      bytes[4] = char(n >> 24);
      // One version byte and four size bytes come first, then three bytes for each point: two of
      // height and one of layer. For n = 4 the count starts at 5 + 3 * 16 = 53.
      const size_t countAt = 5 + 3 * size_t(n < 64 ? n * n : 1);
      // The count goes in low byte first, like the size: 256 becomes 00 01 00 00.
      bytes[countAt] = char(count & 0xFF), bytes[countAt + 1] = char((count >> 8) & 0xFF);
      bytes[countAt + 2] = char((count >> 16) & 0xFF), bytes[countAt + 3] = char(count >> 24);
      bytes.resize(bytes.size() - size_t(cut));
      return bytes;
   };
   LegacyFile legacy;
   legacy.version = 6;
   legacy.names[0] = "a";
   legacy.alphaMaps = {filled(1)};
   legacy.scripts[0] = "x";
   const std::string legacyBytes = legacy.bytes();
   std::string hugeScript = legacyBytes;
   // The first script length (after heights, groups, names "a" and seven empties, one alpha map).
   const size_t scriptAt = 1 + 3 * LegacyFile::Points + 2 + 7 + LegacyFile::Points;
   // Turns the length of the one-character script into a huge one while the data stays as short as
   // before. The reader has to compare a length with the bytes left before relying on it.
   hugeScript[scriptAt + 3] = char(0x7F);

   // The cases walk through the layout from front to back, so each block has an input that fails
   // in it. For example, the heights of a 4 by 4 file end at byte 5 + 32 = 37, and cutting at 20
   // stops inside them.
   const std::vector<Case> cases = {
       {"empty file", ""},
       {"size 0", current(0, 0, {})},
       {"size not a power of two", current(3, 0, {})},
       {"size beyond 4096", current(8192, 0, {})},
       {"size 2^31", current(0x80000000u, 0, {})},
       {"heights cut short", current(4, 0, {}).substr(0, 20)},
       {"no material count", current(4, 0, {}, 4)},
       {"256 materials", current(4, 256, {})},
       {"more materials than bytes", current(4, 200, {"a"})},
       {"a name past the end", current(4, 1, {"grass"}, 2)},
       {"a wide name past the end", current(4, 1, {std::string(400, 'w')}, 100)},
       {"legacy heights cut short", std::string(1, char(6)) + std::string(1000, char(0))},
       {"legacy cut inside the alpha maps", legacyBytes.substr(0, scriptAt - 10)},
       {"legacy script longer than the file", hugeScript},
       {"legacy missing its edge strings", legacyBytes.substr(0, legacyBytes.size() - 2)},
   };
   takeLines();
   for (const Case& c : cases)
   {
      // A refusal has to return null and not a half-filled object. The delete covers the failing
      // case and does nothing on null.
      TerrainFile* file = readBytes(c.bytes);
      EXPECT_EQ(nullptr, file) << c.what;
      delete file;
      // Taken inside the loop, so each case starts with no lines and has to produce exactly one of
      // its own.
      const std::vector<std::string> lines = takeLines();
      ASSERT_EQ(1u, lines.size()) << c.what;
      EXPECT_EQ("Resource<TerrainFile>::create - 'test.ter' is damaged or truncated", lines[0]) << c.what;
   }
}

TEST_F(TerrainFileTest, MissingAndNewerFilesAreRefusedWithTheirOwnLines)
{
   takeLines();
   Resource<TerrainFile> missing =
       ResourceManager::instance().loadResource(Korvex::Path(mFolder.file("none.ter").c_str()));
   EXPECT_TRUE(missing.isNull());
   EXPECT_EQ(1u, errorLinesWith("Resource<TerrainFile>::create - could not open '" +
                                mFolder.file("none.ter") + "'"));

   std::string newer = CurrentFile(2).bytes();
   // The version is the first byte. It is judged apart from damage: a newer file gets its own
   // message instead of the "damaged or truncated" one.
   newer[0] = 8;
   EXPECT_TRUE(loadBytes("newer.ter", newer).isNull());
   EXPECT_EQ(1u, errorLinesWith(
                     "Resource<TerrainFile>::create - file version '8' is newer than engine version '7'"));
}

TEST_F(TerrainFileTest, LayerValuesPastTheMaterialsStayAndReadAsNoName)
{
   declareMaterial("grass");
   CurrentFile source(2);
   // Row by row, (1, 0) holds 7 and (0, 1) holds 255, while the only material has index 0.
   source.layers = {0, 7, 255, 0};
   source.names = {"grass"};
   TerrainFile* file = readBytes(source.bytes());
   ASSERT_NE(nullptr, file);
   EXPECT_EQ(7, file->getLayerIndex(1, 0));
   EXPECT_EQ("grass", VL2Test::lowerCase(file->layerMaterialNameAt(0, 0)));
   // The two kinds of lookup differ for a bad index: asking by point gives an empty string, but
   // asking by material index gives null. Code that prints the latter has to check it first.
   EXPECT_STREQ("", file->layerMaterialNameAt(1, 0));
   EXPECT_STREQ("", file->layerMaterialNameAt(0, 1));
   EXPECT_EQ(nullptr, file->materialAt(7));
   EXPECT_EQ(nullptr, file->materialNameAt(7));
   delete file;
}

TEST_F(TerrainFileTest, ADeletedMaterialReadsAsTheWarningMaterialAndKeepsItsName)
{
   eval("new TerrainMaterial(SandLayer) { internalName = \"sand\"; };");
   CurrentFile source(2);
   source.names = {"sand"};
   TerrainFile* file = readBytes(source.bytes());
   ASSERT_NE(nullptr, file);
   EXPECT_FALSE(file->hasDeletedMaterial());
   // The file keeps the name apart from the material object, so deleting the object while the file
   // is loaded leaves something to save.
   eval("SandLayer.delete();");
   EXPECT_TRUE(file->hasDeletedMaterial());
   ASSERT_NE(nullptr, file->materialAt(0));
   EXPECT_STREQ("warning_material", file->materialAt(0)->getInternalName());
   EXPECT_EQ("sand", VL2Test::lowerCase(file->materialNameAt(0)));
   // Rebuilding the mapping after the deletion keeps one entry for each material, so layer values
   // still index it correctly.
   file->rebuildMaterialMapping();
   EXPECT_EQ(1u, file->getMaterialMapping()->size());

   // The buffer is larger than the saved file, so tell(), not the buffer size, gives the number of
   // bytes to compare.
   MemStream out(4096, nullptr, true, true);
   ASSERT_TRUE(file->write(out));
   // The output still names "sand" and not the warning material: a save while a material is gone
   // does not lose the reference.
   EXPECT_EQ(VL2Test::lowerCase(source.bytes()),
             VL2Test::lowerCase(std::string(static_cast<const char*>(out.getBuffer()), out.tell())));
   delete file;
}

// --- legacy versions -------------------------------------------------------------------------------

TEST_F(TerrainFileTest, LegacyAlphaMapsPickTheLayerOfTheKeptNames)
{
   declareMaterial("mud");
   declareMaterial("snow");
   LegacyFile legacy;
   legacy.version = 6;
   // Only slots 2 and 5 of the eight are filled. The empty ones are dropped and the rest move up,
   // so "mud" becomes layer 0 and "snow" layer 1.
   legacy.names[2] = "mud";
   legacy.names[5] = "snow";
   std::vector<U8> mud = filled(100), snow = filled(100);
   snow[1] = 101; // point 1 goes to the second kept name
   mud[2] = 200;  // point 2 stays on the first
   // The maps follow the order of the kept names, not the slot numbers, so the second map belongs
   // to slot 5. At each point the highest alpha picks the layer, and a tie goes to the lower
   // index.
   legacy.alphaMaps = {mud, snow};
   legacy.heights[3] = 4321;
   legacy.groups[0] = 0x85; // bit 7 and group 5 are read and dropped for layers
   legacy.scripts[0] = "old script";
   legacy.scripts[1] = "more";
   legacy.edges[0] = "edge";

   Resource<TerrainFile> file = loadBytes("v6.ter", legacy.bytes());
   ASSERT_FALSE(file.isNull());
   EXPECT_EQ(256u, file->getSize());
   EXPECT_EQ(6u, file->getFileVersion());
   ASSERT_EQ(2u, file->materialCount());
   EXPECT_STREQ("mud", file->materialNameAt(0));
   EXPECT_EQ("snow", VL2Test::lowerCase(file->materialNameAt(1)));
   EXPECT_EQ(0, file->getLayerIndex(0, 0)); // equal alphas: layer 0
   EXPECT_EQ(1, file->getLayerIndex(1, 0));
   EXPECT_EQ(0, file->getLayerIndex(2, 0));
   EXPECT_EQ(4321, file->getHeight(3, 0));

   // Saving always writes version 7.
   ASSERT_TRUE(file->save(mFolder.file("v6as7.ter").c_str()));
   // The first byte is the version, so a file loaded as version 6 is written as 7.
   EXPECT_EQ(7, ConsoleTest::readFile(mFolder.file("v6as7.ter"))[0]);
}

TEST_F(TerrainFileTest, LegacyVersionOneTakesGroupsAsLayersClampedToTheNames)
{
   LegacyFile legacy;
   legacy.version = 1;
   legacy.names[0] = "a";
   legacy.names[1] = "b";
   // With two names the highest valid layer is 1, so group 6 is clamped to 1, while groups 1 and 0
   // pass through as they are.
   legacy.groups[0] = 1;
   legacy.groups[1] = 6;
   legacy.groups[2] = 0;
   TerrainFile* file = readBytes(legacy.bytes());
   ASSERT_NE(nullptr, file);
   EXPECT_EQ(1, file->getLayerIndex(0, 0));
   EXPECT_EQ(1, file->getLayerIndex(1, 0));
   EXPECT_EQ(0, file->getLayerIndex(2, 0));
   delete file;
}

TEST_F(TerrainFileTest, EachLegacyVersionReadsExactlyItsOwnBlocks)
{
   // The same fields are filled in for each version, and the builder's bytes for that version have
   // to be consumed without running short. A reader that expected a block the version lacks would
   // hit the end and refuse the file.
   for (U32 version = 0; version <= 6; version++)
   {
      LegacyFile legacy;
      legacy.version = version;
      legacy.names[0] = "only";
      legacy.alphaMaps = {filled(5)};
      legacy.scripts[0] = "abc";
      legacy.edges[1].assign(1, 'e');
      const std::string bytes = legacy.bytes();
      TerrainFile* file = readBytes(bytes);
      EXPECT_NE(nullptr, file) << "version " << version;
      delete file;
      // One byte less is always refused: every block the version has is required.
      file = readBytes(std::string(bytes.begin(), bytes.end() - 1));
      EXPECT_EQ(nullptr, file) << "version " << version;
      delete file;
   }
}

TEST_F(TerrainFileTest, LegacyNamesOfVersionsFourAndFiveAreRelativeToTheFile)
{
   for (U32 version : {4u, 5u, 6u})
   {
      LegacyFile legacy;
      legacy.version = version;
      legacy.names[0] = "../art/grass";
      legacy.alphaMaps = {filled(1)};
      std::vector<U8> copy;
      const std::string bytes = legacy.bytes();
      copy.assign(bytes.begin(), bytes.end());
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      // Called directly instead of through readBytes because the file's folder matters here:
      // "../art/grass" is taken relative to "game/levels".
      TerrainFile* file = TerrainFile::readFrom(stream, Korvex::Path("game/levels/old.ter"));
      ASSERT_NE(nullptr, file);
      // The name is only kept when a material or image carries it; the warning material does not.
      EXPECT_STREQ("warning_material", file->materialNameAt(0)) << version;
      delete file;
   }
   mFolder.write("art/grass.png", "x");
   LegacyFile legacy;
   legacy.version = 5;
   legacy.names[0] = "../art/grass";
   legacy.alphaMaps = {filled(1)};
   // The file sits in "levels" inside the test folder, so "../art/grass" leads to the image
   // written in "art". The kept name is the joined path with ".." resolved and no extension.
   Resource<TerrainFile> file = loadBytes("levels/old.ter", legacy.bytes());
   ASSERT_FALSE(file.isNull());
   EXPECT_EQ(mFolder.file("art/grass"), file->materialNameAt(0));
}

TEST_F(TerrainFileTest, OldestLegacyNamesMissingInTheirFolderAreLookedForInTheDefaultGame)
{
   // "old/art/grass" names no image; under the default game's folder, "art/grass" does. Versions up
   // to 3 take the name found there and ask to be saved again; later versions and a default game
   // without the image keep the name as it was read.
   mFolder.write("game/art/grass.png", "x");
   // $defaultGame is shared by the whole process, so its value is kept here and put back after the
   // rows.
   const std::string before = Con::readVariable("$defaultGame");
   // Versions 0, 2 and 3 with a matching folder are corrected. Version 3 with folder "none" shows
   // that the image must exist there, and version 6 that later files skip the search.
   const struct
   {
      U32 version;
      const char* defaultGame;
      bool corrected;
   } rows[] = {{0, "game", true}, {2, "game", true}, {3, "game", true}, {3, "none", false}, {6, "game", false}};
   for (const auto& row : rows)
   {
      Con::writeVariable("$defaultGame", mFolder.file(row.defaultGame).c_str());
      LegacyFile legacy;
      legacy.version = row.version;
      legacy.names[0] = "old/art/grass";
      legacy.alphaMaps = {filled(1)};
      TerrainFile* file = readBytes(legacy.bytes());
      ASSERT_NE(nullptr, file) << row.version;
      // needsResaving is set together with the replaced name, because the file on disk still holds
      // the old one.
      EXPECT_EQ(row.corrected, file->needsResaving()) << row.version << " " << row.defaultGame;
      EXPECT_EQ(row.corrected ? mFolder.file("game/art/grass") : std::string("warning_material"),
                std::string(file->materialNameAt(0)))
          << row.version << " " << row.defaultGame;
      delete file;
   }
   Con::writeVariable("$defaultGame", before.c_str());
}

// --- square tree -----------------------------------------------------------------------------------

TEST_F(TerrainFileTest, ResizingRaisesToAPowerOfTwoAndFlattensAt512)
{
   TerrainFile file;
   // A size that is not a power of two is raised to the next one: 200 becomes 256 and 5 becomes 8.
   // Zero becomes 4, while 1 is already a power of two and stays.
   const std::vector<std::pair<U32, U32>> sizes = {{200, 256}, {256, 256}, {0, 4}, {3, 4}, {5, 8}, {1, 1}};
   for (const auto& [asked, got] : sizes)
   {
      // The same object is resized each time, both up and down, so nothing of the previous size
      // may survive.
      file.resizeAndClear(asked);
      EXPECT_EQ(got, file.getSize()) << asked;
      EXPECT_EQ(got * got, file.heightMap().size());
      // Heights are stored in steps of 1/32, so 512 is 512 * 32 = 16384.
      EXPECT_EQ(16384, file.getHeight(got - 1, got - 1));
      EXPECT_EQ(0, file.getLayerIndex(got / 2, 0));
   }
}

TEST_F(TerrainFileTest, AFlatTreeHasNoDevianceAndACheckerboardAtLevelZero)
{
   TerrainFile file;
   file.resizeAndClear(256);
   EXPECT_EQ(8u, file.levelCount());
   for (U32 level = 0; level <= 8; level++)
   {
      // Each level halves the number of squares along a side: 256 at level 0 and a single one at
      // level 8.
      const U32 width = 256 >> level;
      for (U32 j = 0; j < width; j += 7)
         for (U32 i = 0; i < width; i += 5)
            ASSERT_EQ(0, file.squareAt(level, i, j)->heightDeviance) << level;
   }
   // On flat ground a square is split when i + j is even: (0, 0) and (1, 1) are, (1, 0) is not.
   EXPECT_TRUE(file.squareAt(0, 0, 0)->flags & SquareSplit);
   EXPECT_FALSE(file.squareAt(0, 1, 0)->flags & SquareSplit);
   EXPECT_TRUE(file.squareAt(0, 1, 1)->flags & SquareSplit);
   EXPECT_EQ(16384, file.squareAt(8, 0, 0)->minHeight);
   EXPECT_EQ(16384, file.squareAt(8, 0, 0)->maxHeight);
   // squareAt takes square indices and findSquare takes point coordinates. A level-3 square is 8
   // points wide, so point (23, 40) lies in square (23 / 8, 40 / 8) = (2, 5).
   EXPECT_EQ(file.squareAt(3, 2, 5), file.findSquare(3, 2 * 8 + 7, 5 * 8));
}

TEST_F(TerrainFileTest, TheSplitFollowsTheSmallerDevianceAboveLevelThree)
{
   // A ridge along one diagonal of a level-4 square: the square splits along it, and across the
   // other diagonal when the ridge turns.
   TerrainFile file;
   file.resizeAndClear(32);
   for (U32 y = 0; y < 32; y++)
      for (U32 x = 0; x < 32; x++)
         file.setHeight(x, y, U16(x == y ? 3200 : 0));
   // The tree is rebuilt once the heights are all in, since the split, the height range and the
   // deviance of a square depend on them.
   file.buildSquareTree();
   const GridSquare* square = file.squareAt(4, 0, 0);
   EXPECT_TRUE(square->flags & SquareSplit);
   EXPECT_EQ(3200, square->maxHeight);
   EXPECT_EQ(0, square->minHeight);
   // Along the split, corners (0, 0) and (16, 16) are 3200. One point off the ridge the triangle
   // stands at 3200 * 15 / 16 = 3000 while the ground is 0. The other diagonal would run flat at 0
   // below a 3200 ridge, a deviance of 3200, so 3000 wins.
   EXPECT_EQ(3000, square->heightDeviance);
   // A parent's deviance is never below that of a square it covers, so a coarse square cannot hide
   // a larger error beneath it.
   EXPECT_GE(file.squareAt(5, 0, 0)->heightDeviance, square->heightDeviance);

   for (U32 y = 0; y < 32; y++)
      for (U32 x = 0; x < 32; x++)
         file.setHeight(x, y, U16(x + y == 16 ? 3200 : 0));
   file.buildSquareTree();
   EXPECT_FALSE(file.squareAt(4, 0, 0)->flags & SquareSplit);
   EXPECT_EQ(3000, file.squareAt(4, 0, 0)->heightDeviance);
}

TEST_F(TerrainFileTest, LevelsOneToThreeKeepTheCheckerboardWhereItMatchesTheParent)
{
   // Two ridges of a level-1 square's width meeting at (2, 0): across square (0, 0), whose smaller
   // deviance lies along the other diagonal, and along square (1, 0), whose smaller deviance lies
   // along the split one. Their parent is not split: square (0, 0)'s checkerboard split differs from
   // it and gives way to the deviance; square (1, 0)'s unsplit checkerboard matches it and stays.
   TerrainFile file;
   file.resizeAndClear(32);
   for (U32 y = 0; y < 32; y++)
      for (U32 x = 0; x < 32; x++)
         file.setHeight(x, y, 0);
   for (const Point2I& raised : {Point2I(0, 2), Point2I(1, 1), Point2I(2, 0), Point2I(3, 1), Point2I(4, 2)})
      file.setHeight(U32(raised.x), U32(raised.y), 3200);
   file.buildSquareTree();
   // The checks below depend on an unsplit parent, so the test stops here if that does not hold.
   ASSERT_FALSE(file.squareAt(2, 0, 0)->flags & SquareSplit);
   EXPECT_FALSE(file.squareAt(1, 0, 0)->flags & SquareSplit);
   EXPECT_FALSE(file.squareAt(1, 1, 0)->flags & SquareSplit);
   // The unsplit diagonal passes through the raised centre exactly. What is left is the edge
   // midpoints: halfway between 0 and 3200 is 1600, while the ground there is 0.
   EXPECT_EQ(1600, file.squareAt(1, 0, 0)->heightDeviance);
   // Keeping the checkerboard here costs accuracy: the unsplit diagonal joins two corners at 0
   // under a centre of 3200. The stored deviance is that of the diagonal in use, not the smaller
   // 1600 of the other one.
   EXPECT_EQ(3200, file.squareAt(1, 1, 0)->heightDeviance);
}

TEST_F(TerrainFileTest, HolesMarkTheirSquareAndItsAncestors)
{
   TerrainFile file;
   file.resizeAndClear(8);
   // A lone hole: its level-0 square is both SquareEmpty and SquareHasEmpty, and its ancestors are
   // only SquareHasEmpty because they still have solid cells.
   file.setLayerIndex(5, 2, TerrainFile::HoleValue);
   // A level-1 square whose four cells are all holes.
   for (U32 y = 4; y < 6; y++)
      for (U32 x = 0; x < 2; x++)
         file.setLayerIndex(x, y, TerrainFile::HoleValue);
   file.buildSquareTree();

   // The mask drops other bits such as SquareSplit, which depends on position and would spoil an
   // exact comparison.
   EXPECT_EQ(SquareEmpty | SquareHasEmpty, file.findSquare(0, 5, 2)->flags & (SquareEmpty | SquareHasEmpty));
   EXPECT_EQ(0, file.findSquare(0, 4, 2)->flags & (SquareEmpty | SquareHasEmpty));
   EXPECT_EQ(SquareHasEmpty, file.findSquare(1, 5, 2)->flags & (SquareEmpty | SquareHasEmpty));
   EXPECT_EQ(SquareHasEmpty, file.findSquare(3, 0, 0)->flags & (SquareEmpty | SquareHasEmpty));
   // SquareEmpty rises to level 1 only because the four cells below are all holes. One level
   // higher the square also covers solid cells, and the flag is gone.
   EXPECT_EQ(SquareEmpty | SquareHasEmpty, file.findSquare(1, 0, 4)->flags & (SquareEmpty | SquareHasEmpty));
   EXPECT_EQ(SquareHasEmpty, file.findSquare(2, 0, 4)->flags & (SquareEmpty | SquareHasEmpty));
}

TEST_F(TerrainFileTest, RefreshingTouchesTheWrappedNeighboursAndTheAncestors)
{
   TerrainFile file;
   file.resizeAndClear(8);
   // Column 0 rises; the squares of column 7 share those points through the wrap.
   for (U32 y = 0; y < 8; y++)
      file.setHeight(0, y, 20000);
   file.setLayerIndex(0, 3, TerrainFile::HoleValue);
   // Both corners are inclusive: (0, 7) is the last point of the column, not one past it.
   file.refreshSquares(Point2I(0, 0), Point2I(0, 7));

   // The square at x = 7 has its right-hand points in column 0, so its range runs from the old
   // 16384 to the new 20000, although the refreshed area never names column 7.
   EXPECT_EQ(20000, file.findSquare(0, 7, 3)->maxHeight);
   EXPECT_EQ(16384, file.findSquare(0, 7, 3)->minHeight);
   EXPECT_EQ(20000, file.findSquare(0, 0, 3)->maxHeight);
   EXPECT_TRUE(file.findSquare(0, 0, 3)->flags & SquareEmpty);
   EXPECT_EQ(20000, file.findSquare(1, 6, 2)->maxHeight);
   EXPECT_TRUE(file.findSquare(1, 0, 2)->flags & SquareHasEmpty);
   EXPECT_EQ(20000, file.squareAt(3, 0, 0)->maxHeight);
   EXPECT_TRUE(file.squareAt(3, 0, 0)->flags & SquareHasEmpty);
   // The square at x = 3 uses only columns 3 and 4, so it keeps its old range.
   EXPECT_EQ(16384, file.findSquare(0, 3, 3)->maxHeight);

   file.setLayerIndex(0, 3, 0);
   // Ancestors are worked out again from their children instead of only gaining flags. Otherwise
   // SquareHasEmpty would stay set at the top after the last hole is filled.
   file.refreshSquares(Point2I(0, 3), Point2I(0, 3));
   EXPECT_FALSE(file.findSquare(0, 0, 3)->flags & SquareEmpty);
   EXPECT_FALSE(file.squareAt(3, 0, 0)->flags & SquareHasEmpty);
}

// --- edits -----------------------------------------------------------------------------------------

TEST_F(TerrainFileTest, SmoothingSpreadsByItsWeightsAndNeverWraps)
{
   TerrainFile file;
   file.resizeAndClear(8);
   std::fill(file.heightMap().begin(), file.heightMap().end(), U16(0));
   file.setHeight(4, 4, 1200);
   const Vector<U16> before = file.heightMap();
   // A factor of 0 has to leave each height as it is, even over several passes.
   file.smoothHeights(0.0f, 3, true);
   EXPECT_TRUE(std::equal(before.begin(), before.end(), file.heightMap().begin()));

   // With a factor of 1 the point gives way completely to its neighbours. A side neighbour weighs
   // 1/6 and a diagonal one 1/12, so 1200 spreads as 4 * 200 + 4 * 100 = 1200. One pass reaches
   // one point outward, which leaves (2, 4) at 0.
   file.smoothHeights(1.0f, 1, true);
   EXPECT_EQ(0, file.getHeight(4, 4));
   EXPECT_EQ(200, file.getHeight(3, 4));
   EXPECT_EQ(200, file.getHeight(4, 5));
   EXPECT_EQ(100, file.getHeight(5, 5));
   EXPECT_EQ(100, file.getHeight(3, 3));
   EXPECT_EQ(0, file.getHeight(2, 4));
   // The top square started at 16384 and now reports 200, so the squares were brought up to date
   // along with the heights.
   EXPECT_EQ(200, file.squareAt(3, 0, 0)->maxHeight);

   // Weighted sums of the highest height may round above it; they stay at the top.
   for (F32 factor : {0.1f, 0.3f, 0.7f, 0.9f, 1.0f})
   {
      std::fill(file.heightMap().begin(), file.heightMap().end(), U16(65535));
      file.smoothHeights(factor, 2, false);
      for (U16 h : file.heightMap())
         ASSERT_EQ(65535, h) << factor;
   }
}

TEST_F(TerrainFileTest, ImportedHeightsFollowTheSampleWidth)
{
   GBitmap wide(4, 4, false, GFXFormatR5G6B5);
   U8* bits = wide.getBits();
   // 16 pixels at two bytes each make 32 bytes.
   std::fill(bits, bits + 32, U8(0));
   bits[2] = 0xFF, bits[3] = 0xFF; // pixel 1: 65535
   bits[4] = 0x80, bits[5] = 0x00; // pixel 2: 32768, high byte first
   Vector<U8> layers;
   layers.setSize(16);
   std::fill(layers.begin(), layers.end(), U8(0));
   // Index 5 on a 4-wide grid is point (1, 1).
   layers[5] = 1;
   Vector<String> names;
   names.push_back("a");
   names.push_back("b");

   TerrainFile file;
   // The full sample maps to the given height: 65535 gives 100 * 32 = 3200. Sample 32768 works out
   // at about 1600.02 and is stored as 1601, so the fraction is not simply cut off.
   ASSERT_TRUE(file.importHeightField(wide, 100.0f, layers, names));
   EXPECT_EQ(4u, file.getSize());
   EXPECT_EQ(0, file.getHeight(0, 0));
   EXPECT_EQ(3200, file.getHeight(1, 0));
   EXPECT_EQ(1601, file.getHeight(2, 0));
   EXPECT_EQ(1, file.getLayerIndex(1, 1));
   EXPECT_EQ(2u, file.materialCount());
   EXPECT_EQ(2u, file.levelCount());

   GBitmap narrow(4, 4, false, GFXFormatR8G8B8);
   std::fill(narrow.getBits(), narrow.getBits() + 48, U8(0));
   // Three bytes make a pixel here, so pixel 1 starts at byte 3. Only its first byte is the
   // sample, and 255 is the full height.
   narrow.getBits()[3] = 255; // the first byte of pixel 1
   narrow.getBits()[4] = 77;  // a later byte of pixel 1 is ignored
   ASSERT_TRUE(file.importHeightField(narrow, 100.0f, layers, names));
   // The one-byte sample lands one step above the 3200 that the wide sample gave for the same
   // height, so the two widths are not interchangeable to the last step.
   EXPECT_EQ(3201, file.getHeight(1, 0));
   EXPECT_EQ(0, file.getHeight(0, 0));

   // Shapes the grid cannot take change nothing.
   GBitmap oblong(8, 4, false, GFXFormatR8G8B8);
   GBitmap odd(6, 6, false, GFXFormatR8G8B8);
   Vector<U8> few;
   few.setSize(3);
   // The three refusals are an 8 by 4 image, a side of 6 that is not a power of two, and 3 layer
   // values for 16 points. The height read afterwards is still 3201, so the checks come before the
   // grid is touched.
   EXPECT_FALSE(file.importHeightField(oblong, 1.0f, layers, names));
   EXPECT_FALSE(file.importHeightField(odd, 1.0f, layers, names));
   EXPECT_FALSE(file.importHeightField(narrow, 1.0f, few, names));
   EXPECT_EQ(3201, file.getHeight(1, 0));
}

TEST_F(TerrainFileTest, FloatHeightsWrapIntoSixteenBits)
{
   // A height is multiplied by 32, cut toward zero and reduced to its low 16 bits: 0.03 gives 0.96
   // and so 0, 2048 gives 65536 and so 0, and -1 gives -32 and so 65504. Values too large for a
   // 32-bit integer, such as 1e30, come out as 65535 instead, and NaN as 0.
   const std::vector<std::pair<F32, U16>> rows = {
       {512.0f, 16384},   {0.03125f, 1},  {0.03f, 0},     {2047.96875f, 65535},
       {2048.0f, 0},      {-1.0f, 65504}, {-0.01f, 0},    {NAN, 0},
       {INFINITY, 65535}, {-INFINITY, 0}, {1e30f, 65535}, {70000.0f, U16(2240000 & 0xFFFF)},
   };
   for (const auto& [height, fixed] : rows)
      EXPECT_EQ(fixed, TerrainFile::fixedHeight(height)) << height;
}

TEST_F(TerrainFileTest, CreatedFilesTakeAFreeName)
{
   String path(mFolder.file("art/terrains/demo.mis").c_str());
   Vector<String> names;
   names.push_back("grass");
   takeLines();
   // The path is both input and result: createFile swaps the extension for .ter and writes the
   // name it settled on back into the string.
   TerrainFile::createFile(&path, 300, names);
   EXPECT_EQ(mFolder.file("art/terrains/demo.ter"), path.chars());

   String second(mFolder.file("art/terrains/demo.mis").c_str());
   // The first call has taken demo.ter, so the same request gets a 2 before the extension and the
   // existing terrain is not overwritten.
   TerrainFile::createFile(&second, 16, names);
   EXPECT_EQ(mFolder.file("art/terrains/demo2.ter"), second.chars());

   Resource<TerrainFile> file = ResourceManager::instance().loadResource(Korvex::Path(path));
   ASSERT_FALSE(file.isNull());
   // The requested 300 is raised to the next power of two, as with resizeAndClear.
   EXPECT_EQ(512u, file->getSize());
   EXPECT_EQ(16384, file->getHeight(100, 400));
   ASSERT_EQ(1u, file->materialCount());
   // No material or image is called "grass" here, so the created file lists the fallback instead.
   EXPECT_STREQ("warning_material", file->materialNameAt(0));
}

TEST_F(TerrainFileTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
   CurrentFile old(2);
   old.names = {"warning_material"};
   mFolder.write("kept.ter", old.bytes());
   // Mounts the test folder a second time under another name, so saves go through the faulty
   // volume while readFile still looks at the real files.
   VL2Test::FaultVolumeMount full("terrfull", mFolder.path());
   // A 64-point terrain needs more than 64 * 64 * 3 = 12288 bytes, so a write with 100 bytes of
   // room runs out partway through.
   full.volume().room = 100;

   TerrainFile file;
   file.resizeAndClear(64);
   takeLines();
   EXPECT_FALSE(file.save("terrfull:/kept.ter"));
   EXPECT_EQ(1u, errorLinesWith("TerrainFile::save - could not write 'terrfull:/kept.ter'"));
   // The old file is intact byte for byte, which it could not be if the save had cut it short
   // before writing.
   EXPECT_EQ(old.bytes(), ConsoleTest::readFile(mFolder.file("kept.ter")));

   full.volume().readOnlyFolder = true;
   // Lifts the space limit, so the second failure can come only from the read-only folder.
   full.volume().room = ~U64(0);
   EXPECT_FALSE(file.save("terrfull:/kept.ter"));
   EXPECT_EQ(old.bytes(), ConsoleTest::readFile(mFolder.file("kept.ter")));
}

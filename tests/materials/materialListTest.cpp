/*
 * Covers MaterialList in two halves: reading and writing its names as a stream, and turning those
 * names into material instances. Stream tests pass bytes through the one read call, which accepts
 * both the binary and the text form, and compare the resulting names. Mapping tests create
 * materials by script, map the list and check which instance an entry got and what was logged;
 * instance counts in the manager show leaks. The texture fixture adds a device and image files,
 * from which missing materials are made.
 */
#include "materials/materialList.h"

#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "gfx/textureTestDevice.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MaterialTest::MaterialFixture;

namespace
{
class MaterialListTest : public MaterialFixture
{
protected:
   /// Reads the bytes into the list; the read's result.
   bool readBytes(MaterialList& list, const std::string& bytes)
   {
      // The stream takes a writable pointer, so it reads from a copy, which has to outlive the
      // read.
      std::string copy = bytes;
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      return list.read(stream);
   }
   static std::vector<std::string> namesOf(const MaterialList& list)
   {
      std::vector<std::string> names;
      for (U32 i = 0; i < list.size(); i++)
         names.push_back(list.getMaterialName(i).chars());
      return names;
   }
   /// The binary form: version, count, short strings.
   static std::string binary(U32 count, const std::vector<std::string>& names, U8 version = 1)
   {
      // For count 1 and the name "ab" on a little-endian machine the bytes are 01, 01 00 00 00,
      // 02, 'a', 'b'. The count is written as given, not taken from the names, so a test can make
      // the two disagree.
      std::string bytes(1, char(version));
      bytes.append(reinterpret_cast<const char*>(&count), 4);
      for (const std::string& name : names)
         bytes += char(name.size()) + name;
      return bytes;
   }
};

/// The fixture with a texture device and a game folder for the textures of missing materials.
class MaterialListTextureTest : public MaterialListTest
{
protected:
   // The capture is cleared last so that a test sees none of the lines logged while the device and
   // images were set up.
   void SetUp() override
   {
      MaterialListTest::SetUp();
      mDevice = new GFXTest::TextureTestDevice;
      writeImage("textures/solid.png", 255);
      writeImage("textures/glass.png", 100);
      mCapture.clear();
   }
   void TearDown() override
   {
      GFXDevice::destroyCurrent();
      MaterialListTest::TearDown();
   }
   void writeImage(const std::string& name, U8 alpha)
   {
      GBitmap image(4, 4, false, GFXFormatR8G8B8A8);
      // One alpha for the entire image: 255 gives the opaque texture, 100 the translucent one.
      image.fill(ColorI(10, 20, 30, alpha));
      mGame.folder().write(name, "");
      FileStream stream;
      ASSERT_TRUE(stream.openPath(mGame.native(name).c_str(), Korvex::FS::File::Write));
      ASSERT_TRUE(image.writeBitmap("png", stream));
   }

   GameVolume mGame{false};
   GFXTest::TextureTestDevice* mDevice = nullptr;
};
} // namespace

TEST_F(MaterialListTest, BinaryRoundTripDropsFolders)
{
   const char* names[] = {"art/walls/brick", "stone", "dir\\sub\\grass", "trailing/x"};
   MaterialList written(4, names);
   // A fixed block with room to spare: writing does not reach its end.
   MemStream stream(256, nullptr, true, true);
   ASSERT_TRUE(written.write(stream));
   stream.seek(0);

   MaterialList read;
   ASSERT_TRUE(read.read(stream));
   EXPECT_EQ(namesOf(read), (std::vector<std::string>{"brick", "stone", "grass", "x"}));
   for (U32 i = 0; i < read.size(); i++)
      EXPECT_EQ(read.getMaterialInst(i), nullptr);
}

TEST_F(MaterialListTest, TextFormReadsLinesUpToTheFirstEmptyOne)
{
   struct Case
   {
      const char* bytes;
      std::vector<std::string> names;
   };
   // A carriage return is stripped with its line end, folders are dropped as in the binary form,
   // and a last line needs no newline. An empty line ends the list without being an error, so
   // "delta" is not read and a leading empty line gives an empty list.
   const Case cases[] = {
       {"alpha\r\nfolder/beta\ngamma\n\ndelta\n", {"alpha", "beta", "gamma"}},
       {"only", {"only"}},
       {"x\n", {"x"}},
       {"\nlater\n", {}},
   };
   for (const Case& entry : cases)
   {
      MaterialList list;
      EXPECT_TRUE(readBytes(list, entry.bytes)) << entry.bytes;
      EXPECT_EQ(namesOf(list), entry.names) << entry.bytes;
   }
}

TEST_F(MaterialListTest, ALongTextLineIsCutAtTheBuffer)
{
   MaterialList list;
   EXPECT_TRUE(readBytes(list, std::string(1500, 'a') + "\nnext\n"));
   ASSERT_EQ(list.size(), 2u);
   // Of the 1500 characters 1023 are kept. The other 477 are skipped, not read as an entry of
   // their own, since the second name is the one on the following line.
   EXPECT_EQ(list.getMaterialName(0).byteLength(), 1023u);
   EXPECT_EQ(std::string(list.getMaterialName(1).chars()), "next");
}

TEST_F(MaterialListTest, MalformedBinaryListsFailKeepingWhatWasRead)
{
   struct Case
   {
      const char* what;
      std::string bytes;
      std::vector<std::string> names;
   };
   // The names column is what had been completed before the failure. The cut name's full form is
   // 12 bytes (1 version, 4 count, 1 length, 6 characters); its first 8 end after "ab", and that
   // fragment is not kept. The huge count fails when the bytes run out after two names, so a count
   // says nothing reliable about how many names follow.
   const Case cases[] = {
       {"an empty name", binary(3, {"one", "", "three"}), {"one"}},
       {"a huge count", binary(0xFFFFFFFFu, {"a", "b"}), {"a", "b"}},
       {"a cut name", binary(1, {"abcdef"}).substr(0, 8), {}},
       {"a cut count", std::string("\x01\x02\x00", 3), {}},
       {"nothing at all", std::string(), {}},
   };
   for (const Case& entry : cases)
   {
      MaterialList list;
      EXPECT_FALSE(readBytes(list, entry.bytes)) << entry.what;
      EXPECT_EQ(namesOf(list), entry.names) << entry.what;
   }
}

TEST_F(MaterialListTest, NamesMapThroughTheManagerAndPolyMatNames)
{
   eval("new Material(WallMat) { mapTo = \"wall\"; };"
        "new Material(GrassMat) { mapTo = \"polyMat_grass\"; };"
        "new Material(WarningMaterial);");
   eval("addMaterialMapping(\"ghost\", \"NoSuchMaterial\");");
   // "wall" matches directly, "grass" by way of the mapping for "polyMat_grass", "ghost" has a
   // mapping to an object that does not exist, and the empty name gets no instance at all.
   const char* names[] = {"wall", "grass", "ghost", ""};
   MaterialList list(4, names);
   mCapture.clear();
   list.mapMaterials();
   ASSERT_NE(list.getMaterialInst(0), nullptr);
   EXPECT_EQ(list.getMaterialInst(0)->getMaterial(), material("WallMat"));
   ASSERT_NE(list.getMaterialInst(1), nullptr);
   EXPECT_EQ(list.getMaterialInst(1)->getMaterial(), material("GrassMat"));
   ASSERT_NE(list.getMaterialInst(2), nullptr);
   EXPECT_EQ(list.getMaterialInst(2)->getMaterial(), material("WarningMaterial"));
   EXPECT_EQ(list.getMaterialInst(3), nullptr);
   EXPECT_EQ(linesAt(2),
             std::vector<std::string>{"MaterialManager: Unable to find material 'NoSuchMaterial'"});

   // Mapping again keeps the instances there are.
   MatInstance* first = list.getMaterialInst(0);
   list.mapMaterial(0);
   EXPECT_EQ(list.getMaterialInst(0), first);
}

TEST_F(MaterialListTest, WithoutCreateMissingAnUnmappedNameGetsAWarningInstanceQuietly)
{
   eval("new Material(WarningMaterial); $Materials::createMissing = false;");
   const char* names[] = {"unmapped"};
   MaterialList list(1, names);
   mCapture.clear();
   list.mapMaterials();
   ASSERT_NE(list.getMaterialInst(0), nullptr);
   // The fallback is the one "ghost" got in the test above, but here no line is logged.
   EXPECT_EQ(list.getMaterialInst(0)->getMaterial(), material("WarningMaterial"));
   EXPECT_TRUE(takeLines().empty());
   eval("$Materials::createMissing = \"\";");
}

TEST_F(MaterialListTest, CopiesMakeTheirOwnInstancesAndSharedInstancesAreFreedOnce)
{
   eval("new Material(Shared) { mapTo = \"shared\"; };");
   const U32 before = manager().instances().size();
   {
      MaterialList list;
      list.push("shared", material("Shared"));
      list.push("none", nullptr);
      MaterialList copy(list);
      ASSERT_NE(copy.getMaterialInst(0), nullptr);
      EXPECT_NE(copy.getMaterialInst(0), list.getMaterialInst(0));
      EXPECT_EQ(copy.getMaterialInst(0)->getMaterial(), material("Shared"));
      EXPECT_EQ(copy.getMaterialInst(1), nullptr);
      // One instance is the list's and one the copy's; the entries pushed with a null material add
      // none.
      EXPECT_EQ(manager().instances().size(), before + 2);
   }
   EXPECT_EQ(manager().instances().size(), before);
}

TEST_F(MaterialListTest, AReplacedInstanceLeavesNoEntryPointingAtIt)
{
   // Two entries holding one instance, as freeMaterials allows for.
   struct SharingList : MaterialList
   {
      void shareFirst() { mMatInstList[1] = mMatInstList[0]; }
   };
   eval("new Material(Before) { mapTo = \"before\"; }; new Material(After);");
   const U32 base = manager().instances().size();
   {
      SharingList list;
      list.push("before", material("Before"));
      list.push("before", material("Before"));
      // Makes room for sharing: shareFirst overwrites the second pointer without deleting what it
      // pointed at, which would leak this instance.
      delete list.getMaterialInst(1);
      list.shareFirst();
      // The list owns the new instance. Replacing deletes the shared one, so entry 1 must be
      // cleared too, or the list's destructor would delete it again.
      list.replaceMaterialInst(0, material("After")->newMatInstance());
      EXPECT_EQ(list.getMaterialInst(0)->getMaterial(), material("After"));
      EXPECT_EQ(list.getMaterialInst(1), nullptr);
      EXPECT_EQ(manager().instances().size(), base + 1);
   }
   // Every instance went exactly once.
   EXPECT_EQ(manager().instances().size(), base);
}

TEST_F(MaterialListTextureTest, MissingMaterialsAreMadeFromTheirTextures)
{
   eval("new Material(WarningMaterial);");
   const char* names[] = {"solid.png", "glass.png", "absent.png"};
   MaterialList list(3, names);
   list.setTextureLookupPath("game:/textures");
   mCapture.clear();
   list.mapMaterials();

   ASSERT_NE(list.getMaterialInst(0), nullptr);
   Material* solid = list.getMaterialInst(0)->getMaterial();
   EXPECT_TRUE(solid->isAutoGenerated());
   EXPECT_EQ(std::string(solid->getName()), "DefaultMaterial");
   EXPECT_EQ(std::string(solid->mMapTo.chars()), "solid.png");
   EXPECT_FALSE(solid->mTranslucent);
   EXPECT_EQ(std::string(manager().mapEntryFor("solid.png").chars()), "DefaultMaterial");

   ASSERT_NE(list.getMaterialInst(1), nullptr);
   Material* glass = list.getMaterialInst(1)->getMaterial();
   EXPECT_NE(glass, solid);
   // The image's alpha of 100 turns on blending with depth test and depth write, not alpha
   // testing.
   EXPECT_TRUE(glass->mTranslucent);
   EXPECT_TRUE(glass->mTranslucentZWrite);
   EXPECT_TRUE(glass->mTranslucentZTest);
   EXPECT_EQ(glass->mTranslucentBlendOp, Material::LerpAlpha);
   EXPECT_EQ(glass->mAlphaRef, 20);
   EXPECT_FALSE(glass->mAlphaTest);

   ASSERT_NE(list.getMaterialInst(2), nullptr);
   EXPECT_EQ(list.getMaterialInst(2)->getMaterial(), material("WarningMaterial"));

   const std::vector<std::string> warnings = linesAt(1);
   ASSERT_EQ(warnings.size(), 2u);
   // Searching backwards from position 0 can match at the start only, so a result of 0 means the
   // line begins with this text. The rest of the line is checked just for the texture's name.
   EXPECT_EQ(warnings[0].rfind("[MaterialList::mapMaterials] Creating missing material for texture: ", 0),
             0u);
   EXPECT_NE(warnings[0].find("solid"), std::string::npos);
   EXPECT_EQ(linesAt(2), std::vector<std::string>{
                             "[MaterialList::mapMaterials] Unable to find material for texture: absent.png"});
}

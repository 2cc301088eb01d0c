// A shape's material list: the values it reads from each file version, the form it writes, and
// renaming an entry.

#include "ts/tsMaterialList.h"

#include "core/stream/memStream.h"
#include "materials/materialManager.h"
#include "support/testSupport.h"
#include "ts/tsRenderDoubles.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
/// The process-wide versions of the shape file being read and written, put back at the end.
class VersionScope
{
public:
   // The initialisers save the old versions before the body overwrites them.
   VersionScope(S32 read, S32 written) : mRead(TSShape::smReadVersion), mWritten(TSShape::smVersion)
   {
      TSShape::smReadVersion = read;
      TSShape::smVersion = written;
   }
   ~VersionScope()
   {
      TSShape::smReadVersion = mRead;
      TSShape::smVersion = mWritten;
   }

private:
   S32 mRead;
   S32 mWritten;
};

/// Little-endian words and the counted names of a list, built by hand.
class ListBytes
{
public:
   // Starts with a byte of 1 and the count as a word. Each name follows as a length byte and its
   // characters with no terminator, so "rock" is 4, r, o, c, k. A name must stay within 255
   // characters for its length to fit.
   explicit ListBytes(const std::vector<std::string>& names)
   {
      mBytes.push_back(1);
      word(U32(names.size()));
      for (const std::string& name : names)
      {
         mBytes.push_back(U8(name.size()));
         mBytes.insert(mBytes.end(), name.begin(), name.end());
      }
   }
   // Shifts put the low byte first whatever the host's byte order: 0x12345678 is stored as 78 56
   // 34 12.
   void word(U32 value)
   {
      for (U32 k = 0; k < 4; k++)
         mBytes.push_back(U8(value >> (8 * k)));
   }
   // Copies the bit pattern instead of converting the value, so 0.25f goes in as the word
   // 0x3E800000.
   void real(F32 value)
   {
      U32 bits;
      std::memcpy(&bits, &value, 4);
      word(bits);
   }
   // Returned by reference so that a test can damage bytes in place.
   std::vector<U8>& bytes() { return mBytes; }

private:
   std::vector<U8> mBytes;
};

// Builds the bytes run by run in file order, with both materials' values in one run before the
// next begins. Values that a version lacks must come out as defaults.
TEST(TSMaterialListTest, EachVersionReadsTheValuesItHolds)
{
   struct Row
   {
      S32 version;
      bool flags, companions, dropped, factorA, factorB;
   };
   // Flags from version 2, companions from 5, a dropped run in 25 only, factor A from 12, B from 21.
   for (const Row& row : {Row{1, false, false, false, false, false}, Row{4, true, false, false, false, false},
                          Row{11, true, true, false, false, false}, Row{15, true, true, false, true, false},
                          Row{16, true, true, false, true, false}, Row{21, true, true, false, true, true},
                          Row{25, true, true, true, true, true}, Row{28, true, true, false, true, true}})
   {
      SCOPED_TRACE(testing::Message() << "version " << row.version);
      ListBytes list({"rock", "glass"});
      if (row.flags)
         for (U32 flags : {0x03u, 0x04u | 0x08u})
            list.word(flags);
      // Three runs of two: first companions 1 and 0, second 7 and -1, third -1 and 5.
      if (row.companions)
         for (S32 value : {1, 0, 7, -1, -1, 5})
            list.word(U32(value));
      // Filler that must be skipped. If it were left in the stream, the factor A run would start
      // two words early and take these bits as its values.
      if (row.dropped)
         for (U32 k = 0; k < 2; k++)
            list.word(0xDEADBEEFu);
      if (row.factorA)
         for (F32 value : {0.25f, 0.5f})
            list.real(value);
      if (row.factorB)
         for (F32 value : {2.0f, 3.0f})
            list.real(value);
      // What follows the list is not taken.
      list.word(0x12345678u);
      // Has to be in place before readList, which is passed only the stream and no version.
      VersionScope versions(row.version, 28);
      // Made after the last word is appended, since growth of the vector could move the bytes it
      // is given.
      MemStream stream(U32(list.bytes().size()), list.bytes().data(), true, false);
      TSMaterialList materials;
      ASSERT_TRUE(materials.readList(stream));
      // The four bytes left are the trailing word, so the reader took exactly its own runs.
      EXPECT_EQ(stream.tell(), list.bytes().size() - 4);
      ASSERT_EQ(materials.size(), 2u);
      EXPECT_STREQ(materials.getMaterialName(1).chars(), "glass");

      const TSMaterialList::Record& rock = materials.record(0);
      const TSMaterialList::Record& glass = materials.record(1);
      // The same in every row, because the default flags and the stored ones are both 3. Glass
      // tells them apart: its stored 0x0C gains 0x40 in versions 4, 11 and 15, but not from 16 on.
      EXPECT_EQ(rock.flags, 3u);
      // Translucent materials of files before version 16 are also marked as old translucency.
      EXPECT_EQ(glass.flags, !row.flags ? 3u : (row.version < 16 ? 0x4Cu : 0x0Cu));
      // Without stored companions the first index defaults to the entry's own position, 0 for rock
      // and 1 for glass, while the other two default to -1.
      EXPECT_EQ(rock.companionIndex1, row.companions ? 1 : 0);
      EXPECT_EQ(glass.companionIndex1, row.companions ? 0 : 1);
      EXPECT_EQ(rock.companionIndex2, row.companions ? 7 : -1);
      EXPECT_EQ(glass.companionIndex2, -1);
      EXPECT_EQ(rock.companionIndex3, -1);
      EXPECT_EQ(glass.companionIndex3, row.companions ? 5 : -1);
      // A factor that the version does not hold defaults to 1.
      EXPECT_EQ(glass.factorA, row.factorA ? 0.5f : 1.0f);
      EXPECT_EQ(glass.factorB, row.factorB ? 3.0f : 1.0f);
   }
}

TEST(TSMaterialListTest, WritesWhatItReadsAndVersion25ItsExtraRun)
{
   const char* names[2] = {"rock", "glass"};
   const U32 flags[2] = {3, 0x0C};
   const S32 c1[2] = {1, 0};
   const S32 c2[2] = {7, -1};
   const S32 c3[2] = {-1, 5};
   const F32 a[2] = {0.25f, 0.5f};
   const F32 b[2] = {2.0f, 3.0f};
   const TSMaterialList written(2, names, flags, c1, c2, c3, a, b);
   for (S32 version : {25, 28})
   {
      SCOPED_TRACE(testing::Message() << "version " << version);
      // Reading and writing share one version, so the bytes are parsed by the same layout they
      // were written in.
      VersionScope versions(version, version);
      MemStream out(256, true, true);
      // Version 28 gives 16 + 48 = 64 bytes, and version 25 gives 72.
      ASSERT_TRUE(written.writeList(out));
      // The names (1 + 4 + 5 + 6 bytes), six runs of two words, and in version 25 one more.
      EXPECT_EQ(out.totalSize(), 16u + 6u * 8u + (version == 25 ? 8u : 0u));
      std::vector<U8> bytes(out.totalSize());
      // Writing left the position at the end, so it goes back to the start before the bytes are
      // copied out.
      out.seek(0);
      out.readBytes(U32(bytes.size()), bytes.data());
      MemStream in(U32(bytes.size()), bytes.data(), true, false);
      TSMaterialList read;
      ASSERT_TRUE(read.readList(in));
      // Ending on the last byte shows that version 25's extra run is consumed as well as written.
      EXPECT_EQ(in.tell(), bytes.size());
      ASSERT_EQ(read.size(), 2u);
      for (U32 i = 0; i < 2; i++)
      {
         EXPECT_STREQ(read.getMaterialName(i).chars(), names[i]);
         EXPECT_EQ(read.record(i).flags, flags[i]);
         EXPECT_EQ(read.record(i).companionIndex1, c1[i]);
         EXPECT_EQ(read.record(i).companionIndex2, c2[i]);
         EXPECT_EQ(read.record(i).companionIndex3, c3[i]);
         EXPECT_EQ(read.record(i).factorA, a[i]);
         EXPECT_EQ(read.record(i).factorB, b[i]);
      }
   }
}

TEST(TSMaterialListTest, ListsThatCannotBeReadAreRefused)
{
   VersionScope versions(28, 28);
   struct Row
   {
      const char* what;
      std::vector<U8> bytes;
   };
   ListBytes emptyName({"rock", ""});
   ListBytes countPastTheBytes({"rock"});
   // The count word begins at byte 1, low byte first. Setting its lowest and highest bytes turns a
   // count of 1 into 0x7F0000FF, still positive as a signed number but far beyond the one name
   // present.
   countPastTheBytes.bytes()[1] = 0xFF;
   countPastTheBytes.bytes()[4] = 0x7F;
   // Both names are whole, but the bytes end where version 28 expects the flags run.
   ListBytes noValues({"rock", "glass"});
   for (const Row& row :
        {Row{"an empty name", emptyName.bytes()}, Row{"a count past the bytes", countPastTheBytes.bytes()},
         Row{"names without their values", noValues.bytes()}, Row{"nothing", {}}})
   {
      // A mutable copy, because the row is const. For the last row it is empty and the stream has
      // size 0.
      std::vector<U8> bytes = row.bytes;
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      TSMaterialList materials;
      EXPECT_FALSE(materials.readList(stream)) << row.what;
   }
}

TEST(TSMaterialListTest, RenamingNeedsAnEntryAndAMaterialOrTexture)
{
   // The manager must outlast the list and material, so they sit in an inner block that closes
   // before destroyGlobal.
   MaterialManager::createGlobal();
   {
      // Declared before the list so that it is destroyed after it.
      Material material;
      const char* names[2] = {"rock", "glass"};
      const U32 flags[2] = {3, 3};
      const S32 c1[2] = {0, 1};
      const S32 none[2] = {-1, -1};
      const F32 one[2] = {1.0f, 1.0f};
      TSShapeTest::ReadyList list(TSMaterialList(2, names, flags, c1, none, none, one, one), material);
      // Kept to compare by address later: an unchanged pointer shows that the entry was not bound
      // again.
      MatInstance* rockInstance = list.getMaterialInst(0);
      ASSERT_NE(rockInstance, nullptr);

      // No entry 2, no empty name, no name that is neither a material's nor a texture's.
      EXPECT_FALSE(list.renameMaterial(2, "stone"));
      // Entry 0 exists here, so it is the name alone that causes the refusal.
      EXPECT_FALSE(list.renameMaterial(0, ""));
      EXPECT_FALSE(list.renameMaterial(0, "nowhere/no_such_texture"));
      EXPECT_STREQ(list.getMaterialName(0).chars(), "rock");
      EXPECT_EQ(list.getMaterialInst(0), rockInstance);

      // The same name in another case changes nothing, the instance included.
      EXPECT_TRUE(list.renameMaterial(0, "ROCK"));
      // The call succeeds, yet the stored spelling stays in lower case.
      EXPECT_STREQ(list.getMaterialName(0).chars(), "rock");
      EXPECT_EQ(list.getMaterialInst(0), rockInstance);

      // A name some material maps to is taken and the entry bound again.
      MaterialManager::get()->bindTextureToMaterial("stone", "StoneMaterial");
      // Succeeds because of the mapping registered just above. Entry 1 must keep its name.
      EXPECT_TRUE(list.renameMaterial(0, "stone"));
      EXPECT_STREQ(list.getMaterialName(0).chars(), "stone");
      EXPECT_STREQ(list.getMaterialName(1).chars(), "glass");
   }
   MaterialManager::destroyGlobal();
}
} // namespace

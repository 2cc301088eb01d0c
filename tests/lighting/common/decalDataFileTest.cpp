// The decal store and the decal file: the bytes written, what a read gives back, the files refused
// (wrong magic or version, counts past the end, bad records), placeholder datablocks, and how
// decals join, grow and leave their spheres.

#include "lighting/common/decalDataFile.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/memStream.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalLargeFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace
{
class DecalDataFileTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      Con::evaluateScript("datablock DecalData(MarkA) {}; datablock DecalData(MarkB) { size = 2; };");
      a = Sim::lookupObjectOf<DecalData>("MarkA");
      b = Sim::lookupObjectOf<DecalData>("MarkB");
      String error;
      a->preload(true, error);
      b->preload(true, error);
   }

   DecalInstance* add(DecalDataFile& store, const Point3F& at, DecalData* data, U8 flags = DECAL_SAVED)
   {
      return store.createInstance(at, Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, -1, flags);
   }

   static std::string bytesOf(const DecalDataFile& store)
   {
      MemStream stream(256, true, true);
      EXPECT_TRUE(store.write(stream));
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.tell());
   }

   static bool readInto(DecalDataFile& store, const std::string& bytes, Vector<DecalInstance*>* ids = nullptr)
   {
      std::string copy = bytes;
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      return store.read(stream, ids);
   }

   static U32 decalCount(const DecalDataFile& store)
   {
      U32 count = 0;
      for (const DecalSphere* sphere : store.spheres())
         count += sphere->items.size();
      return count;
   }

   DecalData* a = nullptr;
   DecalData* b = nullptr;
};

void putU32(std::string& bytes, size_t at, U32 value)
{
   std::memcpy(&bytes[at], &value, 4);
}

void putF32(std::string& bytes, size_t at, F32 value)
{
   std::memcpy(&bytes[at], &value, 4);
}
} // namespace

TEST_F(DecalDataFileTest, AnEmptyStoreWritesThirteenBytes)
{
   DecalDataFile store;
   EXPECT_EQ(bytesOf(store), std::string("TDDF\x05\0\0\0\0\0\0\0\0", 13));
}

TEST_F(DecalDataFileTest, SavedDecalsAreWrittenWithTheirDatablocksInOrderOfFirstUse)
{
   DecalDataFile store;
   DecalInstance* first = add(store, Point3F(0, 0, 0), a);
   add(store, Point3F(1, 0, 0), a, 0);
   DecalInstance* second = add(store, Point3F(2, 0, 0), b);
   add(store, Point3F(3, 0, 0), a);
   first->renderPriority = 7;
   second->textureRectIdx = 0;
   const std::string bytes = bytesOf(store);
   // Header, names "MarkA" and "MarkB" (6 bytes each), the count and three records.
   ASSERT_EQ(bytes.size(), 5u + 4 + 6 + 6 + 4 + 3 * 46);
   EXPECT_EQ(bytes.substr(5, 16), std::string("\x02\0\0\0\x05MarkA\x05MarkB", 16));
   EXPECT_EQ(bytes.substr(21, 4), std::string("\x03\0\0\0", 4));
   EXPECT_EQ(U8(bytes[25]), 0);
   EXPECT_EQ(U8(bytes[25 + 46]), 1);
   EXPECT_EQ(U8(bytes[25 + 92]), 0);

   DecalDataFile loaded;
   Vector<DecalInstance*> ids;
   ASSERT_TRUE(readInto(loaded, bytes, &ids));
   ASSERT_EQ(ids.size(), 3u);
   const Point3F positions[] = {Point3F(0, 0, 0), Point3F(2, 0, 0), Point3F(3, 0, 0)};
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_EQ(ids[i]->id, S32(i));
      EXPECT_EQ(ids[i]->flags, 7u);
      EXPECT_EQ(ids[i]->visibility, 1.0f);
      EXPECT_EQ(ids[i]->position, positions[i]);
      EXPECT_EQ(ids[i]->normal, Point3F(0, 0, 1));
      EXPECT_EQ(ids[i]->tangent, Point3F(1, 0, 0));
      EXPECT_FALSE(ids[i]->hasGeometry());
   }
   EXPECT_EQ(ids[0]->dataBlock, a);
   EXPECT_EQ(ids[1]->dataBlock, b);
   EXPECT_EQ(ids[0]->renderPriority, 7);
   EXPECT_EQ(ids[1]->size, 2.0f);
   EXPECT_EQ(bytesOf(loaded), bytes);
}

TEST_F(DecalDataFileTest, AWrongMagicLeavesTheStoreAndAWrongVersionEmptiesIt)
{
   DecalDataFile store;
   add(store, Point3F(0, 0, 0), a);
   ConsoleTest::LevelCapture capture;
   EXPECT_FALSE(readInto(store, std::string("TDDX\x05\0\0\0\0\0\0\0\0", 13)));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "DecalDataFile::read() - This is not a Decal file!"));
   EXPECT_EQ(decalCount(store), 1u);
   EXPECT_FALSE(readInto(store, std::string("TDDF\x04\0\0\0\0\0\0\0\0", 13)));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "DecalDataFile::read() - file versions do not match!"));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "You must manually delete the old .decals file before continuing!"));
   EXPECT_EQ(decalCount(store), 0u);
}

TEST_F(DecalDataFileTest, EveryShortenedFileIsRefusedWhole)
{
   DecalDataFile store;
   add(store, Point3F(0, 0, 0), a);
   add(store, Point3F(50, 0, 0), b);
   const std::string bytes = bytesOf(store);
   for (size_t length = 5; length < bytes.size(); length++)
   {
      SCOPED_TRACE(length);
      DecalDataFile loaded;
      Vector<DecalInstance*> ids;
      ConsoleTest::LevelCapture capture;
      EXPECT_FALSE(readInto(loaded, bytes.substr(0, length), &ids));
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, "DecalDataFile::read() - file is truncated"));
      EXPECT_TRUE(ids.empty());
      EXPECT_TRUE(loaded.spheres().empty());
   }
   // Counts far beyond the bytes there are refused before anything is made.
   for (size_t at : {size_t(5), size_t(21)})
   {
      std::string huge = bytes;
      putU32(huge, at, 0xFFFFFFFFu);
      DecalDataFile loaded;
      EXPECT_FALSE(readInto(loaded, huge));
   }
}

TEST_F(DecalDataFileTest, BadRecordsAreDroppedAndTheRestLoads)
{
   DecalDataFile store;
   for (int i = 0; i < 8; i++)
      add(store, Point3F(F32(i) * 100.0f, 0, 0), a);
   std::string bytes = bytesOf(store);
   const size_t first = 5 + 4 + 6 + 4;
   const auto record = [&](int i) { return first + size_t(i) * 46; };
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   bytes[record(0)] = 3;                // a datablock the table lacks
   putF32(bytes, record(1) + 1, nan);   // position x
   putF32(bytes, record(2) + 13, 0.0f); // normal (0, 0, 0)
   putF32(bytes, record(2) + 21, 0.0f);
   putF32(bytes, record(3) + 25, 0.0f); // tangent (0, 0, 0)
   putU32(bytes, record(4) + 37, 16);   // frame 16
   putF32(bytes, record(5) + 41, 0.0f); // size 0
   putF32(bytes, record(6) + 41, std::numeric_limits<F32>::infinity());
   ConsoleTest::LevelCapture capture;
   DecalDataFile loaded;
   Vector<DecalInstance*> ids;
   ASSERT_TRUE(readInto(loaded, bytes, &ids));
   ASSERT_EQ(ids.size(), 1u);
   EXPECT_EQ(ids[0]->position, Point3F(700, 0, 0));
   EXPECT_EQ(ids[0]->id, 0);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "DecalDataFile::read - cannot find DecalData for DecalInstance read from disk."));
   for (int i = 1; i <= 6; i++)
      EXPECT_TRUE(
          capture.has(ConsoleLogLevelError, "DecalDataFile::read - bad decal record " + std::to_string(i)))
          << i;
}

TEST_F(DecalDataFileTest, AnUnknownDatablockGetsOnePlaceholder)
{
   Con::evaluateScript("datablock DecalData(Scorch) {};");
   DecalData* scorch = Sim::lookupObjectOf<DecalData>("Scorch");
   String error;
   scorch->preload(true, error);
   DecalDataFile store;
   add(store, Point3F(0, 0, 0), scorch);
   const std::string bytes = bytesOf(store);
   scorch->deleteObject();

   const std::string message =
       "DecalDataFile::read() - DecalData Scorch does not exist! Temporarily created Scorch_missing.";
   ConsoleTest::LevelCapture capture;
   DecalDataFile first;
   Vector<DecalInstance*> ids;
   ASSERT_TRUE(readInto(first, bytes, &ids));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, message));
   DecalData* placeholder = Sim::lookupObjectOf<DecalData>("Scorch_missing");
   ASSERT_NE(placeholder, nullptr);
   EXPECT_EQ(ids[0]->dataBlock, placeholder);
   EXPECT_EQ(placeholder->materialName, String("WarningMaterial"));

   capture.clear();
   DecalDataFile second;
   ids.clear();
   ASSERT_TRUE(readInto(second, bytes, &ids));
   EXPECT_TRUE(capture.all().empty());
   EXPECT_EQ(ids[0]->dataBlock, placeholder);
}

TEST_F(DecalDataFileTest, APlaceholderForAVeryLongNameIsHeldTo511Characters)
{
   DecalDataFile store;
   add(store, Point3F(0, 0, 0), a);
   std::string bytes = bytesOf(store);
   // The one name, "MarkA" (a length byte and five characters after the header), becomes 600 long.
   const std::string longName(600, 'q');
   std::string longForm = "\xff";
   longForm += char(600 & 0xff);
   longForm += char(600 >> 8);
   bytes.replace(9, 6, longForm + longName);

   ConsoleTest::LevelCapture capture;
   DecalDataFile loaded;
   Vector<DecalInstance*> ids;
   ASSERT_TRUE(readInto(loaded, bytes, &ids));
   ASSERT_EQ(ids.size(), 1u);
   const String placeholder = ids[0]->dataBlock->lookupName;
   EXPECT_EQ(placeholder.byteLength(), 511u);
   EXPECT_EQ(std::string(placeholder.chars()), std::string(511, 'q'));
   EXPECT_EQ(Sim::lookupObjectOf<DecalData>(placeholder.chars()), ids[0]->dataBlock);
   EXPECT_EQ(capture.all().size(), 1u);

   // A second load finds the same placeholder and says nothing.
   capture.clear();
   DecalDataFile again;
   ids.clear();
   ASSERT_TRUE(readInto(again, bytes, &ids));
   ASSERT_EQ(ids.size(), 1u);
   EXPECT_EQ(std::string(ids[0]->dataBlock->lookupName.chars()), std::string(511, 'q'));
   EXPECT_TRUE(capture.all().empty());
}

TEST_F(DecalDataFileTest, AFileNamingMoreDatablocksThanTheWriterAllowsIsRefused)
{
   // No decals, and 257 names of one byte; then 300,000 names of six bytes, a file of 2.3 MB that
   // searched and made a placeholder for each name in turn.
   const struct
   {
      U32 names;
      U32 nameLength;
   } cases[] = {{257, 1}, {300000, 6}};
   for (const auto& c : cases)
   {
      const std::string bytes = DecalLarge::manyNames(c.names, c.nameLength);
      const U32 objectsBefore = U32(Sim::rootGroup()->size());
      ConsoleTest::LevelCapture capture;
      DecalDataFile store;
      ASSERT_FALSE(readInto(store, bytes)) << c.names;
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, "DecalDataFile::read() - the file names " +
                                                        std::to_string(c.names) +
                                                        " datablocks; at most 256 are allowed"));
      EXPECT_EQ(capture.all().size(), 1u) << c.names;
      EXPECT_EQ(U32(Sim::rootGroup()->size()), objectsBefore) << "no placeholder for " << c.names;
   }
   EXPECT_EQ(Sim::lookupObjectOf<DecalData>("a_missing"), nullptr);
}

namespace
{
/// The spheres weighed and members boxed filling a new store with 'count' decals.
template<class Place> U64 fillVisits(U32 count, Place place, U32* spheres = nullptr)
{
   DecalDataFile store;
   const U64 before = DecalDataFile::visits();
   for (U32 i = 0; i < count; i++)
      place(store, i);
   const U64 visits = DecalDataFile::visits() - before;
   if (spheres)
      *spheres = store.spheres().size();
   return visits;
}

/// Filing n and 4n decals: four times the work, not sixteen (every sphere weighed for each
/// decal, or every member boxed again as one joins).
template<class Place> void expectLinear(U32 n, Place place, U32 spheresAt4n)
{
   U32 spheres = 0;
   const U64 small = fillVisits(n, place);
   const U64 large = fillVisits(4 * n, place, &spheres);
   EXPECT_EQ(spheres, spheresAt4n);
   EXPECT_LT(large, 6 * small) << small << " visits, then " << large;
   EXPECT_LT(large, 40u * 4u * n);
}
} // namespace

TEST_F(DecalDataFileTest, FilingDecalsGrowsWithTheirNumber)
{
   Con::evaluateScript("datablock DecalData(Tiny) { size = 0.5; };");
   DecalData* tiny = Sim::lookupObjectOf<DecalData>("Tiny");
   // Spread out, each decal in a sphere of its own; stacked at one point, one sphere that grows
   // with each (a cube of 0.5 has a box sphere smaller than the next decal's reach).
   auto spread = [&](DecalDataFile& store, U32 i)
   { add(store, Point3F(F32(i % 200) * 100, F32(i / 200) * 100, 0), b); };
   auto stacked = [&](DecalDataFile& store, U32) { add(store, Point3F(3, 4, 5), tiny); };
   // 80,000 spread out and 200,000 stacked filed at the 4n step, the stores that took 15 s and
   // 115 s; the sanitizer trees take a tenth.
#if defined(VL2_ADDRESS_SANITIZER)
   const U32 scale = 1;
#else
   const U32 scale = 10;
#endif
   expectLinear(2000 * scale, spread, 8000u * scale);
   expectLinear(5000 * scale, stacked, 1u);
}

TEST_F(DecalDataFileTest, ALargeFileReadsWithAFewVisitsADecal)
{
   // 200,000 decals stacked at one point and 80,000 spread out, saved as one file of 12.9 MB and
   // read back: each read decal is filed as a placed one is.
#if defined(VL2_ADDRESS_SANITIZER)
   const U32 stacked = 20000, spread = 8000;
#else
   const U32 stacked = 200000, spread = 80000;
#endif
   const std::string bytes = DecalLarge::manyDecals(a, b, stacked, spread);
   EXPECT_GT(bytes.size(), size_t(stacked + spread) * 46);
   const U64 before = DecalDataFile::visits();
   DecalDataFile store;
   Vector<DecalInstance*> ids;
   ASSERT_TRUE(readInto(store, bytes, &ids));
   EXPECT_EQ(ids.size(), stacked + spread);
   EXPECT_EQ(decalCount(store), stacked + spread);
   EXPECT_LT(DecalDataFile::visits() - before, 40u * U64(stacked + spread));
}

TEST_F(DecalDataFileTest, TheGridFindsTheSameSpheresAsTheList)
{
   // Decals on a line 3 apart join the first sphere that takes them, in making order, whether
   // the store looks through its cells or its whole list.
   DecalDataFile store;
   for (U32 i = 0; i < 40; i++)
      add(store, Point3F(F32(i % 20) * 7.0f, F32(i / 20) * 45.0f, 0), b);
   ASSERT_EQ(store.spheres().size(), 6u);
   U32 total = 0;
   for (const DecalSphere* sphere : store.spheres())
   {
      total += sphere->items.size();
      for (const DecalInstance* item : sphere->items)
         EXPECT_LE((item->position - sphere->worldSphere.center).len(), sphere->worldSphere.radius);
   }
   EXPECT_EQ(total, 40u);
}

TEST_F(DecalDataFileTest, NearDecalsShareASphereThatGrowsAroundThem)
{
   DecalDataFile store;
   add(store, Point3F(0, 0, 0), b);
   add(store, Point3F(10, 0, 0), b);
   ASSERT_EQ(store.spheres().size(), 1u);
   const SphereF& sphere = store.spheres()[0]->worldSphere;
   EXPECT_EQ(sphere.center, Point3F(5, 0, 0));
   // Half the diagonal of the box from (-1, -1, -1) to (11, 1, 1).
   EXPECT_NEAR(sphere.radius, 0.5f * std::sqrt(144.0f + 4.0f + 4.0f), 1e-5f);
}

TEST_F(DecalDataFileTest, SpheresRefuseDecalsTooFarOrGrowingTooLarge)
{
   Con::evaluateScript("datablock DecalData(Big) { size = 10; };");
   DecalData* big = Sim::lookupObjectOf<DecalData>("Big");
   struct Row
   {
      DecalData* data;
      F32 distance;
      U32 spheres;
   } rows[] = {
       {b, 35.0f, 2},   // 35 - 1 > 30
       {big, 35.0f, 2}, // 35 - 5 = 30 passes, but the radius would be 40.5
       {b, 31.0f, 1},   // 31 - 1 = 30, radius 32.5
   };
   for (const Row& row : rows)
   {
      DecalDataFile store;
      add(store, Point3F(0, 0, 0), b);
      add(store, Point3F(row.distance, 0, 0), row.data);
      EXPECT_EQ(store.spheres().size(), row.spheres) << row.distance << " " << row.data->size;
   }
}

TEST_F(DecalDataFileTest, ReleasingTheLastMemberDeletesItsSphereKeepingTheOrder)
{
   DecalDataFile store;
   DecalInstance* one = add(store, Point3F(0, 0, 0), a);
   DecalInstance* two = add(store, Point3F(500, 0, 0), a);
   DecalInstance* three = add(store, Point3F(1000, 0, 0), a);
   ASSERT_EQ(store.spheres().size(), 3u);
   EXPECT_TRUE(store.releaseInstance(two));
   ASSERT_EQ(store.spheres().size(), 2u);
   EXPECT_EQ(store.spheres()[0]->items[0], one);
   EXPECT_EQ(store.spheres()[1]->items[0], three);
   EXPECT_FALSE(store.releaseInstance(two));
   // The record is reused by the next decal.
   EXPECT_EQ(add(store, Point3F(5, 0, 0), a), two);

   three->position = Point3F(2, 0, 0);
   store.regroupInstance(three);
   ASSERT_EQ(store.spheres().size(), 1u);
   EXPECT_EQ(store.spheres()[0]->items.size(), 3u);
}

/*
 * Checks processor detection and its console report, the math extension report, the denormal
 * control word and the memory wrappers. The report tests open a console capture, call into
 * Platform and compare the printed lines with the processor record or with a table of rows.
 * Platform::processorInfo() hands out a shared record by reference, so the test that rewrites its
 * properties saves them first and puts them back at the end.
 */
#include "platform/platformCPU.h"

#include "core/util/tempAlloc.h"
#include "platform/platformMemory.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

TEST(PlatformCPUTest, ProcessorRecordAndReport)
{
   // The capture has to exist before initProcessor runs, because the report lines checked below
   // are printed during that call.
   VL2Test::ConsoleCapture console;
   Platform::initProcessor();
   const ProcessorInfo& info = Platform::processorInfo();
   EXPECT_STREQ(info.name, "Unknown x86 Compatible");
   EXPECT_GE(info.logicalCount, 1u);
   EXPECT_GE(info.coreCount, 1u);
   EXPECT_TRUE(info.properties & CPU_PROP_C);
   EXPECT_FALSE(info.properties & CPU_PROP_SSE);
   EXPECT_TRUE(console.contains("Processor Init:"));
   EXPECT_TRUE(console.contains("   Unknown x86 Compatible, "));
   EXPECT_GT(info.mhz, 0u);
   // Compares two booleans instead of expecting the line, so the check holds on machines with and
   // without the MP flag.
   EXPECT_EQ(console.contains("   MP detected ["), (info.properties & CPU_PROP_MP) != 0);

   U32 logical, cores, packages;
   // Counts the machine afresh and requires the returned code to agree with the flag initProcessor
   // recorded: either multi-core code must go with isMultiCore, any other code with false.
   S32 code = Platform::countProcessors(logical, cores, packages);
   EXPECT_EQ(code == Platform::TopologyMultiCore || code == Platform::TopologyMultiCoreHyperThreaded,
             info.isMultiCore);
}

TEST(PlatformCPUTest, TheSpeedLineFollowsTheClock)
{
   // A clock of 2400 is shown as 2400 / 1000 with two decimals, 800 stays in Mhz, and an unknown
   // clock of 0 prints no number but is recorded as 200.
   const struct
   {
      U32 mhz;
      const char* line;
      U32 recorded;
   } rows[] = {
       {2400, "   Chip, ~2.40 Ghz", 2400},
       {800, "   Chip, ~800 Mhz", 800},
       {0, "   Chip, (Unknown) Mhz", 200},
   };
   for (const auto& row : rows)
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(Platform::reportProcessorSpeed("Chip", row.mhz), row.recorded) << row.mhz;
      EXPECT_TRUE(console.contains(row.line)) << row.mhz;
   }
}

TEST(PlatformCPUTest, TopologyCodesSetTheFlagsAndTheirLines)
{
   const struct
   {
      U32 logical, cores, packages;
      S32 code;
      bool multiCore, hyperThreaded;
      // Null means that no MP line may be printed and that CPU_PROP_MP must stay clear.
      const char* mpLine;
   } rows[] = {
       {8, 4, 1, Platform::TopologyMultiCoreHyperThreaded, true, true,
        "   MP detected [4 cores, 8 logical, 1 physical]"},
       {4, 4, 1, Platform::TopologyMultiCore, true, false, "   MP detected [4 cores, 4 logical, 1 physical]"},
       {2, 1, 1, Platform::TopologyHyperThreadedCore, false, true,
        "   MP detected [1 cores, 2 logical, 1 physical]"},
       {1, 1, 1, Platform::TopologySingleCore, false, false,
        "   MP detected [1 cores, 1 logical, 1 physical]"},
       // A failed query leaves the counts at 0: no flag, no MP.
       {0, 0, 0, Platform::TopologyQueryFailed, false, false, nullptr},
   };
   for (const auto& row : rows)
   {
      // The failure code is handed straight to the report below; topologyOf is asked only about
      // rows with real counts, such as 8 logical on 4 cores.
      if (row.code != Platform::TopologyQueryFailed)
      {
         EXPECT_EQ(Platform::topologyOf(row.logical, row.cores), row.code) << row.logical << "/" << row.cores;
      }
      // A new local record for each row keeps flags from carrying over to the next row and leaves
      // the shared processor record alone.
      ProcessorInfo info;
      info.properties = CPU_PROP_C;
      info.logicalCount = row.logical;
      info.coreCount = row.cores;
      info.packageCount = row.packages;
      VL2Test::ConsoleCapture console;
      Platform::reportProcessorTopology(info, row.code);
      EXPECT_EQ(info.isMultiCore, row.multiCore) << row.code;
      EXPECT_EQ(info.isHyperThreaded, row.hyperThreaded) << row.code;
      EXPECT_EQ(console.contains("   HT detected"), row.hyperThreaded) << row.code;
      // The single-core row has a line too, so the MP bit is expected even for 1 core and 1
      // logical processor; only the failed query leaves it clear.
      EXPECT_EQ((info.properties & CPU_PROP_MP) != 0, row.mpLine != nullptr) << row.code;
      EXPECT_EQ(console.contains("MP detected"), row.mpLine != nullptr) << row.code;
      // The null test comes first so that contains is never called with a null line.
      EXPECT_TRUE(!row.mpLine || console.contains(row.mpLine)) << row.code;
   }
}

// The counts read from the core and package lists agree with each processor's own core and
// package numbers, the machine's topology read the long way.
TEST(PlatformCPUTest, TopologyCountsMatchEachProcessorsCoreAndPackageNumbers)
{
   const long online = sysconf(_SC_NPROCESSORS_ONLN);
   // Core numbers can repeat in different packages, so a core is identified by package and core
   // together: {0, 0} and {1, 0} are two cores. Hyper-threaded siblings share a pair and the set
   // counts them once.
   std::set<std::pair<long, long>> coreIds;
   std::set<long> packageIds;
   long readable = 0;
   for (long cpu = 0; cpu < online; cpu++)
   {
      const std::string folder = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
      // A file that cannot be opened leaves its number at -1, because extraction from a failed
      // stream writes nothing.
      long core = -1, package = -1;
      std::ifstream(folder + "core_id") >> core;
      std::ifstream(folder + "physical_package_id") >> package;
      if (core < 0 || package < 0)
         continue;
      readable++;
      coreIds.insert({package, core});
      packageIds.insert(package);
   }
   // The loop assumes processors numbered from 0 without gaps. If a topology file could not be
   // read for one of them, the sets would be too small to compare, so the test is skipped.
   if (readable != online)
      GTEST_SKIP() << "this machine does not show every processor's topology";

   U32 logical = 0, cores = 0, packages = 0;
   Platform::countProcessors(logical, cores, packages);
   EXPECT_EQ(logical, U32(online));
   EXPECT_EQ(cores, U32(coreIds.size()));
   EXPECT_EQ(packages, U32(packageIds.size()));
}

TEST(PlatformCPUTest, MathStartUpReportsTheChosenExtensions)
{
   VL2Test::ConsoleCapture console;
   Platform::installMathExtensions(0);
   EXPECT_TRUE(console.contains("Math Init:"));
   EXPECT_TRUE(console.contains("   Installing Standard C extensions"));
   EXPECT_TRUE(console.contains("   Installing Assembly extensions"));
   EXPECT_FALSE(console.contains("   Installing SSE extensions"));
}

// A mask keeps only what the processor record has; 0 takes the record whole, and 3DNow is reported
// only beside MMX.
TEST(PlatformCPUTest, MathStartUpReportsTheMaskedExtensions)
{
   const U32 all = CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_3DNOW | CPU_PROP_SSE;
   // The mask is ANDed with the properties. In the fourth row 3DNow survives the mask but MMX does
   // not, so only SSE is reported; in the fifth nothing is common to both and no line is expected.
   const struct
   {
      U32 properties;
      U32 mask;
      bool fpu, mmx, threeDNow, sse;
   } cases[] = {
       {all, 0, true, true, true, true},
       {all, CPU_PROP_C | CPU_PROP_FPU, true, false, false, false},
       {all, CPU_PROP_MMX | CPU_PROP_3DNOW, false, true, true, false},
       {all, CPU_PROP_3DNOW | CPU_PROP_SSE, false, false, false, true},
       {CPU_PROP_C, CPU_PROP_FPU | CPU_PROP_SSE, false, false, false, false},
       {CPU_PROP_C | CPU_PROP_SSE, 0, false, false, false, true},
   };
   ProcessorInfo& info = Platform::processorInfo();
   // The record outlives this test, so its real flags are kept here and written back after the
   // loop.
   const U32 saved = info.properties;
   for (const auto& c : cases)
   {
      info.properties = c.properties;
      VL2Test::ConsoleCapture console;
      Platform::installMathExtensions(c.mask);
      EXPECT_EQ(console.contains("   Installing FPU extensions"), c.fpu) << c.properties << "/" << c.mask;
      EXPECT_EQ(console.contains("   Installing MMX extensions"), c.mmx) << c.properties << "/" << c.mask;
      EXPECT_EQ(console.contains("   Installing 3DNow extensions"), c.threeDNow)
          << c.properties << "/" << c.mask;
      EXPECT_EQ(console.contains("   Installing SSE extensions"), c.sse) << c.properties << "/" << c.mask;
   }
   info.properties = saved;
}

TEST(PlatformCPUTest, DenormalControlRoundTrips)
{
   U32 word = Platform::flushDenormals();
   EXPECT_EQ(word & Platform::DenormalControlMask, Platform::DenormalFlushToZero);
   // The smallest normal F32 is about 1.18e-38, so 1e-39 is already denormal and its half is too.
   // Volatile makes the multiplication happen at run time, under the control word in force,
   // instead of being folded by the compiler.
   volatile F32 tiny = 1e-39f;
   volatile F32 product = tiny * 0.5f;
   EXPECT_EQ(product, 0.0f);
   Platform::keepDenormals();
   product = tiny * 0.5f;
   EXPECT_NE(product, 0.0f);
   // The word returned by flushDenormals brings flushing back, which shows that it describes the
   // flushing state and not the one before it.
   Platform::setDenormalControl(word);
   product = tiny * 0.5f;
   EXPECT_EQ(product, 0.0f);
   // Leaves denormals kept, so tests that run later in this process get ordinary float results.
   Platform::keepDenormals();
}

TEST(PlatformMemoryTest, WrappersAlignmentAndScopedBuffers)
{
   char a[8] = "abcdefg";
   // Source and target overlap. Moving "abcd" up by one must give "aabcdfg"; a plain forward byte
   // copy would smear the first letter into "aaaaafg".
   moveMemory(a + 1, a, 4);
   EXPECT_STREQ(a, "aabcdfg");
   fillMemory(a, 'z', 2);
   EXPECT_EQ(compareMemory(a, "zzbc", 4), 0);
   EXPECT_LT(compareMemory("a", "b", 1), 0);

   void* aligned = alignedAlloc(100, 64);
   ASSERT_NE(aligned, nullptr);
   // An address that is a multiple of 64 leaves no remainder. The block goes back through
   // alignedFree, the partner of alignedAlloc.
   EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
   alignedFree(aligned);

   ScopedTempWideBuffer wide(16);
   wide[0] = u'x';
   EXPECT_EQ(wide.count(), 16u);

   VL2Test::ConsoleCapture console;
   freeMemoryDump();
   EXPECT_TRUE(console.contains("Total free blocks: 0  Max Depth: 0  Min Depth: 1000  Average Depth: 0"));
}

/*
 * Fills the shared processor record at start-up and prints reports about it and the math routines.
 * initProcessor sets the name and base properties, asks for the topology and clock speed, and
 * passes them to the report functions, which also settle the speed, flags and MP bit that are
 * stored. installMathExtensions reads the record's properties, so it belongs after initProcessor.
 */
#include "platform/platformCPU.h"

#include "core/util/consoleSeam.h"
#include "math/mMathFn.h"
#include "platform/platform.h"

namespace Platform
{
ProcessorInfo& processorInfo()
{
   static ProcessorInfo info;
   return info;
}

// Two logical processors on one core give TopologyHyperThreadedCore, 4 on 4 give
// TopologyMultiCore, and 8 on 4 give TopologyMultiCoreHyperThreaded. Odd counts, such as 0 cores
// or fewer logical processors than cores, fall back to TopologySingleCore.
S32 topologyOf(U32 logical, U32 cores)
{
   if (cores == 1 && logical > 1)
      return TopologyHyperThreadedCore;
   if (cores <= 1)
      return TopologySingleCore;
   if (logical == cores)
      return TopologyMultiCore;
   if (logical > cores)
      return TopologyMultiCoreHyperThreaded;
   return TopologySingleCore;
}

void reportProcessorTopology(ProcessorInfo& info, S32 code)
{
   info.isMultiCore = code == TopologyMultiCore || code == TopologyMultiCoreHyperThreaded;
   info.isHyperThreaded = code == TopologyHyperThreadedCore || code == TopologyMultiCoreHyperThreaded;

   if (info.coreCount || info.packageCount || info.isHyperThreaded)
      info.properties |= CPU_PROP_MP;

   static const struct
   {
      U32 bit;
      const char* line;
   } kFeatureLines[] = {{CPU_PROP_FPU, "   FPU detected"},
                        {CPU_PROP_MMX, "   MMX detected"},
                        {CPU_PROP_3DNOW, "   3DNow detected"},
                        {CPU_PROP_SSE, "   SSE detected"},
                        {CPU_PROP_SSE2, "   SSE2 detected"}};
   // initProcessor sets CPU_PROP_C alone before the call, so on that path none of these lines is
   // printed.
   for (const auto& feature : kFeatureLines)
      if (info.properties & feature.bit)
         Con::normalPrintf("%s", feature.line);
   if (info.isHyperThreaded)
      Con::normalPrintf("   HT detected");
   if (info.properties & CPU_PROP_MP)
      Con::normalPrintf("   MP detected [%i cores, %i logical, %i physical]", S32(info.coreCount),
                        S32(info.logicalCount), S32(info.packageCount));
}

U32 reportProcessorSpeed(const char* name, U32 mhz)
{
   if (mhz == 0)
   {
      Con::normalPrintf("   %s, (Unknown) Mhz", name);
      return 200;
   }
   // Speeds from 1000 up switch to gigahertz: 850 prints as ~850 Mhz, 3400 as ~3.40 Ghz.
   if (mhz < 1000)
      Con::normalPrintf("   %s, ~%d Mhz", name, S32(mhz));
   else
      Con::normalPrintf("   %s, ~%.2f Ghz", name, F32(mhz) / 1000.0f);
   return mhz;
}

void initProcessor()
{
   Con::normalPrintf("Processor Init:");
   ProcessorInfo& info = processorInfo();
   // The intern table has to exist before the name is interned through gInternTable.
   InternTable::createGlobal();
   info.kind = 0;
   info.name = gInternTable->intern("Unknown x86 Compatible");
   info.properties = CPU_PROP_C;

   // No instruction-set probing: only the topology is asked for.
   S32 topology = countProcessors(info.logicalCount, info.coreCount, info.packageCount);
   info.mhz = reportProcessorSpeed(info.name, processorClockMHz());
   reportProcessorTopology(info, topology);
   Con::normalPrintf(" ");

   installBlitRoutines();
}

void installMathExtensions(U32 mask)
{
   U32 properties = processorInfo().properties;
   // A mask can narrow the set but not add to it: bits that the record lacks are dropped, and 0
   // stands for all the record has.
   U32 chosen = mask == 0 ? properties : (mask & properties);

   Con::normalPrintf("Math Init:");
   Con::normalPrintf("   Installing Standard C extensions");
   Math::installCRoutines();
   // The standard routines stay in force: the reports below replace nothing.
   Con::normalPrintf("   Installing Assembly extensions");
   if (chosen & CPU_PROP_FPU)
      Con::normalPrintf("   Installing FPU extensions");
   if (chosen & CPU_PROP_MMX)
   {
      Con::normalPrintf("   Installing MMX extensions");
      if (chosen & CPU_PROP_3DNOW)
         Con::normalPrintf("   Installing 3DNow extensions");
   }
   if (chosen & CPU_PROP_SSE)
      Con::normalPrintf("   Installing SSE extensions");
   Con::normalPrintf(" ");
}
} // namespace Platform

#pragma once

// The processor record filled at start-up, the processor topology query, the math start-up and
// the floating-point denormal controls.

#include "core/strings/internTable.h"
#include "platform/types.h"

enum ProcessorProperties : U32
{
   CPU_PROP_C = 0x1,
   CPU_PROP_FPU = 0x2,
   CPU_PROP_MMX = 0x4,
   CPU_PROP_3DNOW = 0x8,
   CPU_PROP_SSE = 0x10,
   CPU_PROP_SSE2 = 0x40,
   CPU_PROP_MP = 0x800,
};

struct ProcessorInfo
{
   /// 0: x86 compatible.
   S32 kind = 0;
   StringTableEntry name = nullptr;
   U32 mhz = 0;
   bool isMultiCore = false;
   bool isHyperThreaded = false;
   U32 logicalCount = 0;
   U32 packageCount = 0;
   U32 coreCount = 0;
   /// ProcessorProperties bits.
   U32 properties = 0;
};

namespace Platform
{
/// Topology codes of countProcessors.
enum ProcessorTopology
{
   TopologyQueryFailed = 0,
   TopologyHyperThreadedCore = 1,
   TopologySingleCore = 3,
   TopologyMultiCore = 4,
   TopologyMultiCoreHyperThreaded = 5,
};

/// The processor record; filled by initProcessor.
ProcessorInfo& processorInfo();
/// Fills the processor record and prints the "Processor Init:" report.
void initProcessor();
/// Counts logical processors, cores and packages and answers the topology code.
S32 countProcessors(U32& logical, U32& cores, U32& packages);
/// The clock speed of the first processor in MHz; 0 when the system does not say.
U32 processorClockMHz();
/// The topology code of the counts: hyper-threading on one core, one core, or several cores
/// with as many or more logical processors.
S32 topologyOf(U32 logical, U32 cores);
/// Sets the record's topology flags from 'code' and its MP bit from the counts, and prints the
/// feature, "HT" and "MP" lines of the start-up report.
void reportProcessorTopology(ProcessorInfo& info, S32 code);
/// Prints the speed line of the start-up report for 'mhz' and answers the speed to record:
/// an unknown speed (0) is recorded as 200.
U32 reportProcessorSpeed(const char* name, U32 mhz);

/// The math start-up: installs the standard routines and reports the extensions of 'mask' (0:
/// those of the processor record).
void installMathExtensions(U32 mask);

/// Denormal control in the run-time's control-word form: the field 0x03000000, where 0x01000000
/// flushes denormals to zero and 0 keeps them. The setting belongs to the calling thread.
const U32 DenormalControlMask = 0x03000000;
const U32 DenormalFlushToZero = 0x01000000;
/// Flushes denormals and answers the resulting control word (0 when the run-time call fails).
U32 flushDenormals();
/// Sets the denormal field from 'word'.
void setDenormalControl(U32 word);
/// Keeps denormals.
void keepDenormals();
} // namespace Platform

#include "platform/platformCPU.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unistd.h>
#include <utility>
#include <xmmintrin.h>

namespace
{
/// Reads the first number in a small file; false when it cannot be read.
bool readNumber(const char* path, long& value)
{
   FILE* file = std::fopen(path, "re");
   if (!file)
      return false;
   bool ok = std::fscanf(file, "%ld", &value) == 1;
   std::fclose(file);
   return ok;
}

/// The online processors: "0-3,6" as in /sys/devices/system/cpu/online.
std::set<long> onlineProcessors()
{
   std::set<long> processors;
   FILE* file = std::fopen("/sys/devices/system/cpu/online", "re");
   if (!file)
      return processors;
   char text[1024] = "";
   if (!std::fgets(text, sizeof(text), file))
      text[0] = 0;
   std::fclose(file);
   for (char* range = std::strtok(text, ",\n"); range; range = std::strtok(nullptr, ",\n"))
   {
      char* end;
      long first = std::strtol(range, &end, 10);
      long last = *end == '-' ? std::strtol(end + 1, nullptr, 10) : first;
      for (long cpu = first; cpu <= last && cpu - first < 4096; cpu++)
         processors.insert(cpu);
   }
   return processors;
}

// MXCSR: flush-to-zero (bit 15) and denormals-are-zero (bit 6).
const U32 kMxcsrFlushBits = 0x8040;
} // namespace

namespace Platform
{
S32 countProcessors(U32& logical, U32& cores, U32& packages)
{
   logical = cores = packages = 0;
   std::set<long> processors = onlineProcessors();
   std::set<std::pair<long, long>> coreIds;
   std::set<long> packageIds;
   for (long cpu : processors)
   {
      char path[128];
      long core = 0, package = 0;
      std::snprintf(path, sizeof(path), "/sys/devices/system/cpu/cpu%ld/topology/core_id", cpu);
      bool known = readNumber(path, core);
      std::snprintf(path, sizeof(path), "/sys/devices/system/cpu/cpu%ld/topology/physical_package_id", cpu);
      known = readNumber(path, package) && known;
      // Without topology each processor counts as a core of its own.
      if (!known)
      {
         core = cpu;
         package = 0;
      }
      coreIds.insert({package, core});
      packageIds.insert(package);
   }
   if (processors.empty())
   {
      long online = sysconf(_SC_NPROCESSORS_ONLN);
      if (online <= 0)
         return TopologyQueryFailed;
      logical = cores = U32(online);
      packages = 1;
   }
   else
   {
      logical = U32(processors.size());
      cores = U32(coreIds.size());
      packages = U32(packageIds.size());
   }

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

U32 processorClockMHz()
{
   FILE* file = std::fopen("/proc/cpuinfo", "re");
   if (!file)
      return 0;
   char line[512];
   double mhz = 0;
   while (std::fgets(line, sizeof(line), file))
      if (std::strncmp(line, "cpu MHz", 7) == 0)
      {
         const char* colon = std::strchr(line, ':');
         if (colon)
            mhz = std::strtod(colon + 1, nullptr);
         break;
      }
   std::fclose(file);
   return mhz > 0 ? U32(mhz) : 0;
}

U32 flushDenormals()
{
   _mm_setcsr(_mm_getcsr() | kMxcsrFlushBits);
   return (_mm_getcsr() & kMxcsrFlushBits) == kMxcsrFlushBits ? DenormalFlushToZero : 0;
}

void setDenormalControl(U32 word)
{
   if ((word & DenormalControlMask) == DenormalFlushToZero)
      _mm_setcsr(_mm_getcsr() | kMxcsrFlushBits);
   else
      _mm_setcsr(_mm_getcsr() & ~kMxcsrFlushBits);
}

void keepDenormals()
{
   setDenormalControl(0);
}
} // namespace Platform

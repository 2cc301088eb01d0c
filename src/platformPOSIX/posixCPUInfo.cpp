#include "platform/platformCPU.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <utility>
#include <xmmintrin.h>

namespace
{
const char* const kCpuFolder = "/sys/devices/system/cpu";

/// The text of a small file of the processor folder, without stdio's buffer; false when it
/// cannot be read.
bool readSmallFile(const char* path, char* text, size_t size)
{
   const int file = ::open(path, O_RDONLY | O_CLOEXEC);
   if (file < 0)
      return false;
   const ssize_t got = ::read(file, text, size - 1);
   ::close(file);
   if (got <= 0)
      return false;
   text[got] = 0;
   return true;
}

/// The processors of a list such as "0-3,6" (the form of the "online" file and of the topology
/// lists); false when none could be read.
bool parseProcessorList(char* text, std::set<long>& processors)
{
   for (char* range = std::strtok(text, ",\n"); range; range = std::strtok(nullptr, ",\n"))
   {
      char* end;
      long first = std::strtol(range, &end, 10);
      if (end == range)
         continue;
      long last = *end == '-' ? std::strtol(end + 1, nullptr, 10) : first;
      for (long cpu = first; cpu <= last && cpu - first < 4096; cpu++)
         processors.insert(cpu);
   }
   return !processors.empty();
}

/// The processors a topology list of 'cpu' names ("core_cpus_list" for its core's threads,
/// "package_cpus_list" for its package's), else those of the older file of the same meaning.
bool readTopologyList(long cpu, const char* name, const char* olderName, std::set<long>& processors)
{
   char path[128];
   char text[1024];
   std::snprintf(path, sizeof(path), "%s/cpu%ld/topology/%s", kCpuFolder, cpu, name);
   if (!readSmallFile(path, text, sizeof(text)))
   {
      std::snprintf(path, sizeof(path), "%s/cpu%ld/topology/%s", kCpuFolder, cpu, olderName);
      if (!readSmallFile(path, text, sizeof(text)))
         return false;
   }
   return parseProcessorList(text, processors);
}

/// The online processors: "0-3,6" as in /sys/devices/system/cpu/online.
std::set<long> onlineProcessors()
{
   std::set<long> processors;
   char path[128];
   char text[1024];
   std::snprintf(path, sizeof(path), "%s/online", kCpuFolder);
   if (readSmallFile(path, text, sizeof(text)))
      parseProcessorList(text, processors);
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
   // A core's list and a package's list name every processor they hold, so a list is read only
   // for a processor that no list read before named: a file or two per core, not two per processor.
   std::set<long> inCountedCore, inCountedPackage;
   U32 coreCount = 0, packageCount = 0;
   bool unplaced = false;
   for (long cpu : processors)
   {
      // Without topology each processor counts as a core of its own, in the one package.
      if (!inCountedCore.count(cpu))
      {
         readTopologyList(cpu, "core_cpus_list", "thread_siblings_list", inCountedCore);
         inCountedCore.insert(cpu);
         coreCount++;
      }
      if (!inCountedPackage.count(cpu))
      {
         if (readTopologyList(cpu, "package_cpus_list", "core_siblings_list", inCountedPackage))
            packageCount++;
         else
            unplaced = true;
         inCountedPackage.insert(cpu);
      }
   }
   if (unplaced && packageCount == 0)
      packageCount = 1;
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
      cores = coreCount;
      packages = packageCount;
   }

   return topologyOf(logical, cores);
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

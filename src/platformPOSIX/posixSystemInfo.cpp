/*
 * Answers questions about the host through libc and the kernel, and the structure readers reset
 * their output first, so a failed query leaves default values.
 */
#include "platform/platformSystemInfo.h"

#include "platform/timeSource.h"

#include <cstring>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace Platform
{
U64 systemTimeAsFileTime()
{
   // The division truncates towards zero: -150 ns gives -1 with remainder -50, so the correction
   // makes it tick -2.
   S64 nanoseconds = timeSource().wallClockNanoseconds();
   // Round towards minus infinity so times before 1970 keep counting down evenly.
   S64 ticks = nanoseconds / 100 - (nanoseconds % 100 < 0 ? 1 : 0);
   return U64(ticks) + FileTimeOfUnixEpoch;
}

void readComputerName(char* buffer, U32 capacity)
{
   if (capacity == 0)
      return;
   char name[256];
   if (gethostname(name, sizeof(name)) != 0)
      name[0] = '\0';
   // gethostname need not terminate a name it had to cut.
   name[sizeof(name) - 1] = '\0';
   std::strncpy(buffer, name, capacity - 1);
   buffer[capacity - 1] = '\0';
}

bool readMemoryStatus(MemoryStatus& status)
{
   status = MemoryStatus();
   struct sysinfo info;
   if (sysinfo(&info) != 0)
      return false;
   // sysinfo counts in units of mem_unit bytes; widening first keeps the product in 64 bits.
   status.totalPhysical = U64(info.totalram) * info.mem_unit;
   status.availablePhysical = U64(info.freeram) * info.mem_unit;
   status.totalSwap = U64(info.totalswap) * info.mem_unit;
   status.availableSwap = U64(info.freeswap) * info.mem_unit;
   status.sharedMemory = U64(info.sharedram) * info.mem_unit;
   status.processCount = info.procs;
   return true;
}

void readSystemInformation(SystemInformation& info)
{
   info = SystemInformation();
   long pageSize = sysconf(_SC_PAGESIZE);
   long processors = sysconf(_SC_NPROCESSORS_ONLN);
   // sysconf answers -1 when it has no value, which would become a huge unsigned number.
   info.pageSize = pageSize > 0 ? U64(pageSize) : 0;
   info.processorCount = processors > 0 ? U64(processors) : 0;
   info.processId = U64(getpid());
   struct sysinfo system;
   if (sysinfo(&system) == 0)
      info.uptimeSeconds = U64(system.uptime);
}
} // namespace Platform

#pragma once

// Facts about the machine and the system clock in the forms the identifier generator mixes.

#include "platform/types.h"

namespace Platform
{
/// Start of the native file-time count (1601-01-01) relative to 1970-01-01, in 100 ns units.
static const U64 FileTimeOfUnixEpoch = 116444736000000000ULL;

/// The time source's wall clock as 100-nanosecond intervals since 1601-01-01 UTC.
U64 systemTimeAsFileTime();

/// The machine's host name, cut to fit 'capacity' bytes with its terminator.
void readComputerName(char* buffer, U32 capacity);

struct MemoryStatus
{
   U64 totalPhysical = 0;
   U64 availablePhysical = 0;
   U64 totalSwap = 0;
   U64 availableSwap = 0;
   U64 sharedMemory = 0;
   U64 processCount = 0;
};
/// False, with the status left zero, when the system does not report it.
bool readMemoryStatus(MemoryStatus& status);

struct SystemInformation
{
   U64 pageSize = 0;
   U64 processorCount = 0;
   U64 processId = 0;
   U64 uptimeSeconds = 0;
};
void readSystemInformation(SystemInformation& info);
} // namespace Platform

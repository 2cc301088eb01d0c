#pragma once

// What the network fuzz targets start before their first input: the scratch area, the intern
// table, the console without its log buffer, the sim and the net string table; and the memory
// volume the demo targets write each input to as a file.

#include "console/console.h"
#include "console/sim.h"
#include "core/memVolume.h"
#include "core/stream/fileStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "sim/netStringTable.h"

#include <cstddef>
#include <cstdint>

inline void startNetEngineForFuzzing()
{
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   NetStringTable::createGlobal();
}

/// Mounts a memory volume of that name (as "name:/").
inline void mountFuzzVolume(const char* name)
{
   Korvex::FS::mount(name, new Korvex::Mem::MemFileSystem(String(name) + ":/"));
}

/// Writes the input as the whole file at 'path'; false when it cannot be written.
inline bool writeFuzzFile(const char* path, const uint8_t* data, size_t size)
{
   FileStream* file = FileStream::openNew(path, Korvex::FS::File::Write);
   if (!file)
      return false;
   const bool written = file->writeBytes(U32(size), data);
   delete file;
   return written;
}

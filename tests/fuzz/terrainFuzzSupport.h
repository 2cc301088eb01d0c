/*
 * Counts console error lines through a listener and holds every input to one rule: a refused file
 * leaves exactly one such line, a loaded file none. A loaded file has its grid and square tree
 * checked, then is written to memory, read again and compared. startOnce has to run before
 * readAndCheck, because the listener it attaches does the counting.
 */
#pragma once

// What the terrain file fuzz targets share: the console and sim they need (layer names are looked
// up as terrain materials), and the checks every input must pass.

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "core/util/frameScratch.h"
#include "terrain/terrFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace TerrainFuzz
{
inline U32& errorLines()
{
   static U32 count = 0;
   return count;
}

inline void countErrors(U32 level, const char*)
{
   if (level == 2)
      errorLines()++;
}

inline void startOnce()
{
   static bool started = [] {
      FrameScratch::init(1u << 20);
      InternTable::createGlobal();
      Con::startUp();
      Con::logBufferEnabled = false;
      Sim::startUp();
      Con::attachLineListener(countErrors);
      return true;
   }();
   (void)started;
}

inline void check(bool condition)
{
   if (!condition)
      std::abort();
}

inline TerrainFile* read(std::vector<U8>& bytes)
{
   // An empty vector's data() may be null, so a local byte supplies the address for a stream of
   // size 0.
   U8 empty = 0;
   MemStream stream(U32(bytes.size()), bytes.empty() ? &empty : bytes.data(), true, false);
   return TerrainFile::readFrom(stream, Korvex::Path("fuzz.ter"));
}

inline void readAndCheck(std::vector<U8> bytes)
{
   // The count outlives each input, so it restarts here.
   errorLines() = 0;
   TerrainFile* file = read(bytes);
   if (!file)
   {
      check(errorLines() == 1);
      return;
   }
   check(errorLines() == 0);

   const U32 n = file->getSize();
   // The bit test passes powers of two (8 & 7 is 0, 6 & 5 is 4) but also 0, which n >= 1 rules
   // out.
   check(n >= 1 && n <= TerrainFile::MaxSize && (n & (n - 1)) == 0);
   check(file->heightMap().size() == n * n && file->layerMap().size() == n * n);
   check(file->materialCount() >= 1 && file->materialCount() <= 255);
   check((1u << file->levelCount()) == n);
   const GridSquare* top = file->squareAt(file->levelCount(), 0, 0);
   check(top->minHeight == *std::min_element(file->heightMap().begin(), file->heightMap().end()));
   check(top->maxHeight == *std::max_element(file->heightMap().begin(), file->heightMap().end()));
   // Walks the anti-diagonal, for n = 4 (0,3) to (3,0); the names are dropped, only the lookups
   // matter.
   for (U32 i = 0; i < n; i++)
      file->layerMaterialNameAt(i, n - 1 - i);

   // With n = 2 and one five-letter name: 9 + 12 + 8 = 29 bytes.
   U32 room = 9 + 3 * n * n;
   for (U32 i = 0; i < file->materialCount(); i++)
      room += 3 + U32(std::strlen(file->materialNameAt(i)));
   MemStream out(room, nullptr, true, true);
   check(file->write(out));
   std::vector<U8> written(static_cast<U8*>(out.getBuffer()), static_cast<U8*>(out.getBuffer()) + out.tell());
   TerrainFile* again = read(written);
   check(again && again->getSize() == n && again->materialCount() == file->materialCount());
   // std::equal reads as many elements from the second map as the first holds, so the size
   // comparison must come before it.
   check(std::equal(file->heightMap().begin(), file->heightMap().end(), again->heightMap().begin()));
   check(std::equal(file->layerMap().begin(), file->layerMap().end(), again->layerMap().begin()));
   delete again;
   delete file;
}
} // namespace TerrainFuzz

#pragma once

// What the network fuzz targets start before their first input: the scratch area, the intern
// table, the console without its log buffer, the sim and the net string table.

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "sim/netStringTable.h"

inline void startNetEngineForFuzzing()
{
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   NetStringTable::createGlobal();
}

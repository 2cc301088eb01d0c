#pragma once

// The start of the fuzz targets that run against a match manager: the engine's console and object
// system once per process, and one manager registered with it.

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/match/dedavudeZozoroz.h"

namespace MatchFuzz
{
inline DedavudeZozoroz* startOnce()
{
   static DedavudeZozoroz* manager = []
   {
      FrameScratch::init(1u << 20);
      InternTable::createGlobal();
      Con::startUp();
      Con::logBufferEnabled = false;
      Sim::startUp();
      DedavudeZozoroz* made = new DedavudeZozoroz();
      made->registerWithSim();
      return made;
   }();
   return manager;
}
} // namespace MatchFuzz

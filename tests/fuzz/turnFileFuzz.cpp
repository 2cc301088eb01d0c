// Fuzz target: the other player's turn file through what a match does with it. The input is the
// peer's file; it is collated with a local file made once, the result is loaded and 200 ticks are
// played. Every input plays or is refused; nothing crashes or allocates without bound.

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "core/volume.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gamePlayerData.h"
#include "platformPOSIX/posixVolume.h"
#include "turnFileTrial.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
struct Trial
{
   DedavudeZozoroz* manager = nullptr;
   std::string folder;
};

Trial& startOnce()
{
   static Trial trial = []
   {
      Trial made;
      FrameScratch::init(1u << 20);
      InternTable::createGlobal();
      Con::startUp();
      Con::logBufferEnabled = false;
      Sim::startUp();
      made.manager = new DedavudeZozoroz();
      made.manager->registerWithSim();
      TurnFileTrial::registerWalker();
      // The files live in a folder of their own, mounted as the volume "trial".
      char pattern[] = "/tmp/turnFileFuzz.XXXXXX";
      if (!mkdtemp(pattern))
         std::abort();
      made.folder = pattern;
      static Korvex::FS::FileSystemRef files = Korvex::Win32::createNativeFileSystem(made.folder.c_str());
      Korvex::FS::mount("trial", files.get());
      if (!TurnFileTrial::writeSideFile("trial:/local.enc", 1))
         std::abort();
      return made;
   }();
   return trial;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   Trial& trial = startOnce();
   const U32 datablocksBefore = trial.manager->playerDataList().size();
   {
      std::ofstream peer(trial.folder + "/peer.enc", std::ios::binary | std::ios::trunc);
      peer.write(reinterpret_cast<const char*>(data), std::streamsize(size));
   }
   TurnFileTrial::playPeerFile(*trial.manager, "trial:/local.enc", "trial:/peer.enc", "trial:/out.enc");
   std::remove((trial.folder + "/out.enc").c_str());
   // Inline datablocks the input registered go with it, after the match that used them.
   while (trial.manager->playerDataList().size() > datablocksBefore)
      trial.manager->playerDataList().last()->deleteObject();
   return 0;
}

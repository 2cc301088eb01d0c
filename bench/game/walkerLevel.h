#pragma once

// The level of ten walkers the turn benchmarks play: two teams of five facing across a 1200 square
// zone, each unit with one waypoint towards the other side.

#include "core/volume.h"
#include "game/matchHarness.h"
#include "platformPOSIX/posixVolume.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

inline void writeWalkerLevel(const std::string& path)
{
   std::ofstream level(path);
   level << "zone gameZone 0 0 1200 1200\n";
   const char* const kinds[3] = {"machineGun", "sniper", "shotgun"};
   for (int i = 0; i < 10; i++)
   {
      const int team = 1 + i % 2;
      const int x = team == 1 ? 100 : 1100;
      const int y = 100 + 100 * i;
      level << "unit " << i + 1 << " " << team << " " << x << " " << y << " " << (team == 1 ? 0 : 180) << " "
            << kinds[i % 3] << "\n";
      level << "waypoint " << i + 1 << " " << (team == 1 ? 500 : 700) << " " << 1100 - 100 * i << " 0\n";
   }
}

/// Plays two turns of 1600 ms of the walker level live in a fresh folder mounted as "bench:" and
/// hands the match to the measurement; 1 (with a line naming the benchmark) when it cannot start.
inline int withWalkerTurns(const char* bench, const std::function<int(GameTest::TurnReplay&)>& measure)
{
   std::string folder = std::string("/tmp/") + bench + ".XXXXXX";
   if (!mkdtemp(folder.data()))
      return 1;
   Korvex::FS::FileSystemRef files = Korvex::Win32::createNativeFileSystem(folder.c_str());
   Korvex::FS::mount("bench", files.get());
   const std::string level = folder + "/walkers.txt";
   writeWalkerLevel(level);
   GameTest::TurnReplayOptions options;
   options.levelPath = level;
   options.folder = "bench:";
   options.seed = 5;
   options.turns = 2;
   options.turnLength = 1600;
   int status = 0;
   {
      GameTest::TurnReplay match(options);
      if (!match.start())
      {
         std::fprintf(stderr, "%s: %s\n", bench, match.error().c_str());
         status = 1;
      }
      else
      {
         match.playLive();
         status = measure(match);
      }
   }
   std::error_code ignored;
   std::filesystem::remove_all(folder, ignored);
   return status;
}

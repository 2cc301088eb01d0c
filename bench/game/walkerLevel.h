#pragma once

// The level of ten walkers the turn benchmarks play: two teams of five facing across a 1200 square
// zone, each unit with one waypoint towards the other side.

#include <fstream>
#include <string>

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

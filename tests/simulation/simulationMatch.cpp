// A headless match played by a program that links the simulation library alone, without graphics,
// scene, GUI or sound: the link itself fails when the simulation reaches any of them. It starts
// what the simulation needs, mounts the game folder as vl2 does, runs simulationMatch.cs (the
// game's own data, level and turn-flow scripts) and compares the match's lines with a golden.
//
//    simulationMatch GAME_FOLDER SCRIPT SEED TURNS GOLDEN
//
// Exit status 0 when the turn and result lines equal the golden's and no error line was printed,
// 1 otherwise (the lines that differ are printed), 2 for bad arguments.

#include "app/gameInterface.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/module.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "core/util/frameScratch.h"
#include "core/volume.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/platformFile.h"
#include "platform/platformInit.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadPool.h"
#include "platformPOSIX/posixVolume.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gMatchLines;
std::vector<std::string> gErrors;

bool isMatchLine(const std::string& line)
{
   return line.rfind("turn ", 0) == 0 || line.rfind("result: ", 0) == 0;
}

void keepLine(U32 level, const char* line)
{
   if (level == ConsoleLogLevelError)
      gErrors.push_back(line);
   else if (isMatchLine(line))
      gMatchLines.push_back(line);
}

std::vector<std::string> goldenLines(const char* path)
{
   std::vector<std::string> lines;
   std::ifstream file(path);
   for (std::string line; std::getline(file, line);)
      if (isMatchLine(line))
         lines.push_back(line);
   return lines;
}

void startSimulation(const char* gameFolder)
{
   Platform::keepDenormals();
   PlatformAssert::install(nullptr);
   ThreadRegistry::create();
   FrameScratch::init(1u << 24);
   InternTable::createGlobal();
   Con::startUp();
   Platform::initProcessor();
   Platform::installMathExtensions(0);
   Platform::init();
   ThreadPool::setGlobalPool(new ThreadPool("GLOBAL", 0));
   ModuleManager::initializeSystem();
   Game::registerVariables();
   Korvex::Win32::mountDrives();
   Korvex::FS::mount("game", Korvex::Win32::createNativeFileSystem(gameFolder).get());
   Korvex::FS::setWorkingPath(Korvex::Path("game:/"));
   Platform::setCurrentDirectory(gameFolder);
}

void stopSimulation()
{
   ModuleManager::shutdownSystem();
   ThreadPool* pool = ThreadPool::globalPool();
   pool->shutdown();
   ThreadPool::setGlobalPool(nullptr);
   delete pool;
   Platform::shutdown();
   Con::shutDown();
   InternTable::destroyGlobal();
   FrameScratch::shutdown();
   ThreadRegistry::destroy();
   PlatformAssert::uninstall();
}
} // namespace

int main(int argc, char** argv)
{
   if (argc != 6)
   {
      std::fprintf(stderr, "usage: simulationMatch GAME_FOLDER SCRIPT SEED TURNS GOLDEN\n");
      return 2;
   }
   const char* goldenPath = argv[5];
   const std::vector<std::string> golden = goldenLines(goldenPath);
   if (golden.empty())
   {
      std::fprintf(stderr, "simulationMatch: no match lines in %s\n", goldenPath);
      return 2;
   }
   // The game folder becomes the current folder: the script is known by its full path.
   const std::string gameFolder = std::filesystem::absolute(argv[1]).string();
   const std::string script = std::filesystem::absolute(argv[2]).string();
   Con::attachLineListener(keepLine);
   startSimulation(gameFolder.c_str());
   Con::writeVariable("$SimulationMatch::seed", argv[3]);
   Con::writeVariable("$SimulationMatch::turns", argv[4]);
   const char* exec[] = {"exec", script.c_str()};
   Con::executeFunction(2, exec);
   Con::detachLineListener(keepLine);
   stopSimulation();

   bool same = gMatchLines == golden && gErrors.empty();
   for (const std::string& error : gErrors)
      std::fprintf(stderr, "error line: %s\n", error.c_str());
   if (gMatchLines != golden)
   {
      std::fprintf(stderr, "simulationMatch: the match differs from %s\n", goldenPath);
      for (const std::string& line : golden)
         std::fprintf(stderr, "- %s\n", line.c_str());
      for (const std::string& line : gMatchLines)
         std::fprintf(stderr, "+ %s\n", line.c_str());
   }
   for (const std::string& line : gMatchLines)
      std::printf("%s\n", line.c_str());
   return same ? 0 : 1;
}

#include "app/mainLoop.h"

#include "console/console.h"
#include "console/engineExports.h"
#include "core/util/consoleSeam.h"
#include "core/util/frameScratch.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace
{
bool gRunning = false;

// Console lines go to the debugger output, which is standard error here.
void debugOutputListener(U32 level, const char* line)
{
   if (Con::alwaysUseDebugOutput)
   {
      std::fputs(line, stderr);
      std::fputc('\n', stderr);
   }
}

std::string folderOf(const char* path)
{
   const char* slash = std::strrchr(path, '/');
   return slash ? std::string(path, size_t(slash - path)) : std::string(".");
}

// Reads the whole file; false when it cannot be opened.
bool readScript(const char* name, std::string& text)
{
   FILE* file = std::fopen(name, "rb");
   if (!file)
      return false;
   char block[8192];
   size_t got;
   while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
      text.append(block, got);
   std::fclose(file);
   return true;
}
} // namespace

namespace StandardMainLoop
{
void initCore()
{
   PlatformAssert::install(nullptr);
   FrameScratch::init(0x10000000u);
   Con::startUp();
   Con::attachLineListener(debugOutputListener);
}

bool startGame(S32 argc, const char** argv)
{
   // The game folder is the folder of the executable; scripts are found from there.
   if (argc >= 1 && chdir(folderOf(argv[0]).c_str()) != 0)
      Con::warnPrintf("StandardMainLoop::startGame - cannot enter the game folder");

   if (argc >= 2 && strcasecmp(argv[1], "-silent") == 0)
   {
      argc--;
      argv++;
   }

   std::string text;
   const char* chosen = nullptr;
   if (argc >= 2 && argv[1][0] && readScript(argv[1], text))
      chosen = argv[1];
   else if (readScript("main.cs", text))
      chosen = "main.cs";
   if (!chosen)
   {
      Platform::showInfoAlert("Error", "Failed to open \"main.cs\".");
      return false;
   }
   gRunning = true;
   return true;
}

bool runOneFrame()
{
   // Nothing can run a script yet, so the first pass ends the run.
   gRunning = false;
   return gRunning;
}

void shutdownAll()
{
   Con::detachLineListener(debugOutputListener);
   Con::shutDown();
   FrameScratch::shutdown();
   PlatformAssert::uninstall();
}
} // namespace StandardMainLoop

bool cinterfaceInit(S32 argc, const char** argv)
{
   StandardMainLoop::initCore();
   if (!StandardMainLoop::startGame(argc, argv))
   {
      Platform::showInfoAlert("Error", "Failed to initialize game, shutting down.");
      return false;
   }
   EngineAPI::setInitialized(true);
   return true;
}

bool cinterfaceTick()
{
   return StandardMainLoop::runOneFrame();
}

void cinterfaceShutdown()
{
   EngineAPI::setInitialized(false);
   StandardMainLoop::shutdownAll();
}

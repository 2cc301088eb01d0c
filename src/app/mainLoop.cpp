#include "app/mainLoop.h"

#include "app/gameInterface.h"
#include "app/net/tcpObject.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineExports.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/module.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "core/util/journal/process.h"
#include "core/util/tickable.h"
#include "core/volume.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/processList.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gui/utility/textureAtlasCache.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/lightManager.h"
#include "platform/menus/popupMenu.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"
#include "platform/platformFont.h"
#include "platform/platformInit.h"
#include "platform/platformNet.h"
#include "platform/platformRedBook.h"
#include "platform/platformTime.h"
#include "platform/platformTimer.h"
#include "platform/threads/mutex.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadPool.h"
#include "platformPOSIX/posixVolume.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxSystem.h"
#include "sim/actionMap.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"
#include "social/ircGlue.h"
#include "social/requestParty.h"
#include "social/socketManager.h"
#include "social/tiCore.h"
#include "social/tiEvents.h"
#include "util/fpsTracker.h"
#include "util/sampler.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace StandardMainLoop
{
F32 timeScale = 1.0f;
S32 timeAdvance = 0;
S32 frameSkip = 0;
} // namespace StandardMainLoop

namespace
{
/// The frame scratch area, reserved once and never grown.
const U32 FrameScratchSize = 268435456;
/// A single time event never counts more real time than this, so a stall cannot make the sim
/// catch up on seconds at once.
const S32 MaxElapsedMs = 1024;
/// The pass intervals the time manager takes from the platform variables lie in 1..200 ms.
const S32 MinPassInterval = 1;
const S32 MaxPassInterval = 200;

Mutex* gMainLoopMutex = nullptr;
bool gRunning = false;
bool gHasFocus = false;
bool gWarmedUp = false;
U32 gTickStamp = 0;
TimeManager* gTimeManager = nullptr;
BasicLightManager* gBasicLightManager = nullptr;
AdvancedLightManager* gAdvancedLightManager = nullptr;
SFXAmbience* gAmbience = nullptr;

/// The variables the shell binds for readers elsewhere: shape rendering, graphics debugging, the
/// font cache, shader generation and the GUI read them once they exist.
struct BoundSwitches
{
   bool disableTSRender = false;
   bool debugMipLevels = false;
   bool debugMipIndexes = false;
   bool loadFonts = true;
   bool saveFonts = true;
   bool logNewFontChars = false;
   bool isDevMode = false;
   bool allowCSF = false;
};
BoundSwitches gSwitches;

template<class T> void deleteAndClear(T*& object)
{
   delete object;
   object = nullptr;
}

void bindVariables()
{
   using namespace StandardMainLoop;
   Con::bindTypedVariable("timeScale", TypeF32, &timeScale, "Animation time scale.\n@ingroup platform");
   Con::bindTypedVariable("timeAdvance", TypeS32, &timeAdvance,
                          "The speed at which system processing time advances.\n@ingroup platform");
   Con::bindTypedVariable("frameSkip", TypeS32, &frameSkip,
                          "Sets the number of frames to skip while rendering the scene.\n@ingroup platform");
   Con::bindTypedVariable("debugMipLevels", TypeBool, &gSwitches.debugMipLevels, "gDebugMipLevels.");
   Con::bindTypedVariable("debugMipIndexes", TypeBool, &gSwitches.debugMipIndexes, "gDebugMipIndexes.");
   Con::writeVariable("defaultGame", "scripts");
   Con::bindTypedVariable("_forceAllMainThread", TypeBool, &ThreadPool::forceAllMainThread,
                          "Force all work items to execute on main thread. turns this into a single-threaded "
                          "system. Primarily useful to find whether malfunctions are caused by parallel "
                          "execution or not.");
   Con::bindTypedVariable("Platform::loadFonts", TypeBool, &gSwitches.loadFonts);
   Con::bindTypedVariable("Platform::saveFonts", TypeBool, &gSwitches.saveFonts);
   Con::bindTypedVariable("Platform::logNewFontChars", TypeBool, &gSwitches.logNewFontChars);
   Con::bindTypedVariable("Platform::isDevMode", TypeBool, &gSwitches.isDevMode);
   Con::bindTypedVariable("shaders::allowCSF", TypeBool, &gSwitches.allowCSF, "Enable CSF generation");
   // "$MiniDump::..." are bound by the crash-report module when the console starts.
   // Nine-part images and profiles read the switch where the atlas cache keeps it.
   Con::bindTypedVariable("Gui::enableTextureAtlas", TypeBool, &TextureAtlasCache::smEnabled);
   Con::bindTypedVariable("gDisableTSRender", TypeBool, &gSwitches.disableTSRender);
}

/// Each step of the IRC client's start runs only when the one before succeeded; a failure undoes
/// the steps done, and the engine goes on without IRC, silently.
void startIRC()
{
   if (!tiNet::SocketManager::start())
      return;
   if (!tiCore::createEventRegistry())
   {
      tiNet::SocketManager::destroyThread();
      return;
   }
   if (!tiCore::initCore())
   {
      tiCore::destroyEventRegistry();
      tiNet::SocketManager::destroyThread();
      return;
   }
   if (!initIRCGlue())
   {
      tiCore::shutdownCore();
      tiCore::destroyEventRegistry();
      tiNet::SocketManager::destroyThread();
   }
}

void createGlobalActionMap()
{
   ActionMap* globalMap = new ActionMap();
   globalMap->registerWithSimNamed("GlobalActionMap");
   Sim::getActiveActionMapSet()->addObject(globalMap);
}

void publishArguments(S32 argc, const char** argv)
{
   Con::writeIntVariable("Game::argc", argc);
   for (S32 i = 0; i < argc; i++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "Game::argv%d", i);
      Con::writeVariable(name, argv[i]);
   }
}

/// The native volumes: the machine's root, with the process's current folder as the working path,
/// then the game folder, which becomes the working path.
void mountVolumes()
{
   Korvex::Win32::mountDrives();
   Platform::mountGameFolder();
   Korvex::FS::setWorkingPath(Korvex::Path("game:/"));
}

/// The whole script, zero-terminated; false when it cannot be opened.
bool readScript(const char* name, std::unique_ptr<U8[]>& text)
{
   void* buffer = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(Korvex::Path(name), buffer, size, true))
      return false;
   text.reset(buffer ? static_cast<U8*>(buffer) : new U8[1]{0});
   return true;
}

/// The main script folder as the mount system's working path: within the game volume when the
/// folder lies in the game folder ("game:/" for the game folder itself), else by its native path.
Korvex::Path workingPathFor(const char* folder)
{
   const String game = Korvex::Win32::gameFolderPath();
   const U32 length = game.byteLength();
   if (std::strncmp(folder, game.chars(), length) == 0 && (!folder[length] || folder[length] == '/'))
   {
      const char* rest = folder[length] ? folder + length + 1 : "";
      return Korvex::Path::fromString(String("game:/") + rest + (*rest ? "/" : ""));
   }
   // Only the machine's root folder already ends in '/'.
   const bool root = folder[0] == '/' && !folder[1];
   return Korvex::Path::fromString(String(folder) + (root ? "" : "/"));
}

/// The script's folder becomes the main script folder, the current folder and the working path.
/// Script files are known by names relative to that folder, so relative names must open files
/// there, also when the script lies outside the game folder.
void enterScriptFolder(const char* scriptName)
{
   char folder[1024];
   Platform::expandToFullPath(scriptName, folder, sizeof(folder), Platform::currentDirectory());
   char* slash = std::strrchr(folder, '/');
   if (slash)
      slash[slash == folder ? 1 : 0] = 0;
   Platform::setMainScriptDirectory(folder);
   Platform::setCurrentDirectory(folder);
   Korvex::FS::setWorkingPath(workingPathFor(folder));
}

/// Tells scripts when the focus comes to or leaves the program's windows; an unfocused program
/// paces its passes with the background interval. Without windows nothing is reported.
void updateFocus()
{
   PlatformWindowManager* manager = PlatformWindowManager::singleton();
   if (!manager->firstWindow())
   {
      gTimeManager->mBackground = false;
      return;
   }
   const bool focused = manager->windowWithFocus() != nullptr;
   if (focused != gHasFocus)
   {
      Con::executeFunction0(focused ? "onFocusGained" : "onFocusLost");
      gHasFocus = focused;
   }
   gTimeManager->mBackground = !focused;
}

/// The sim time a time event advances: "timeAdvance" when set, else the elapsed time scaled by
/// "timeScale". Time never runs backwards: a negative result advances by 0.
U32 timeDeltaFor(S32 elapsed)
{
   using namespace StandardMainLoop;
   F32 delta = timeAdvance ? F32(timeAdvance) : F32(elapsed) * timeScale;
   if (!(delta > 0.0f))
      return 0;
   if (delta >= 2147483647.0f)
      return 0x7FFFFFFF;
   return U32(S32(delta));
}
} // namespace

namespace StandardMainLoop
{
S32 passInterval(S32 milliseconds)
{
   return milliseconds < MinPassInterval ? MinPassInterval
                                         : (milliseconds > MaxPassInterval ? MaxPassInterval : milliseconds);
}

void initCore()
{
   gTickStamp = Platform::realMillis();
   gMainLoopMutex = new Mutex();
   Platform::keepDenormals();
   PlatformAssert::install(nullptr);
   ThreadRegistry::create();
   FrameScratch::init(FrameScratchSize);
   if (!Net::init())
      AssertFatal(false, "StandardMainLoop::initCore - could not initialize networking!");
   InternTable::createGlobal();
   gBasicLightManager = new BasicLightManager();
   gAdvancedLightManager = new AdvancedLightManager();
   Con::startUp();
   Platform::registerVariables();
   NetStringTable::createGlobal();
   Platform::initProcessor();
   Platform::installMathExtensions(0);
   Platform::init();
   Platform::registerVariables();
   ThreadPool::setGlobalPool(new ThreadPool("GLOBAL", 0));
   ModuleManager::initializeSystem();
   PopupMenu::createEventSignal();
   gAmbience = new SFXAmbience();
   startIRC();
   bindVariables();
   Game::registerVariables();
   createGlobalActionMap();
   gTimeManager = new TimeManager();
   gTimeManager->timeEvent().insertByOrder(Delegate<void(S32)>(&advanceFrameTime), 0.5f);
   Sampler::init();
   RequestParty::initGlobal();
   Net::packetReceiveSignal().insertByOrder(NetInterface::global(), &NetInterface::dispatchDatagram, 0.5f);
}

bool startGame(S32 argc, const char** argv)
{
   // "-silent" takes the module path's place, so the script name stays the second element.
   if (argc >= 2 && strcasecmp(argv[1], "-silent") == 0)
   {
      argc--;
      argv++;
   }
   PlatformWindowManager::singleton()->parseCommandLine(argc, argv);
   Process::handleCommandLine(argc, argv);
   publishArguments(argc, argv);

   mountVolumes();
   // A script named on the command line is known from the folder vl2 was started in, so its full
   // path is taken before the change into the main script folder.
   char givenPath[1024] = {0};
   const bool named = argc >= 2 && argv[1][0];
   if (named)
      Platform::expandToFullPath(argv[1], givenPath, sizeof(givenPath), Platform::currentDirectory());
   Platform::setCurrentDirectory(Platform::mainScriptDirectory());

   const char* scriptName = "main.cs";
   std::unique_ptr<U8[]> script;
   if (named && readScript(givenPath, script))
      scriptName = givenPath;
   // A name not found there is still looked for in the game folder, as it always was.
   else if (named && readScript(argv[1], script))
      scriptName = argv[1];
   else if (!readScript(scriptName, script))
   {
      Platform::showInfoAlert("Error", "Failed to open \"main.cs\".");
      return false;
   }

   gRunning = true;
   enterScriptFolder(scriptName);
   Con::evaluateScript(reinterpret_cast<const char*>(script.get()), false, scriptName);
   return true;
}

bool runOneFrame()
{
   const bool locked = gMainLoopMutex->acquire(true);
   recordMainThread();
   if (gRunning)
   {
      gTimeManager->setBackgroundInterval(U32(passInterval(Platform::backgroundSleepTime)));
      gTimeManager->setForegroundInterval(U32(passInterval(Platform::timeManagerProcessInterval)));
      updateFocus();
      Sampler::beginFrame();
      gTickStamp = Platform::realMillis();
      if (!Process::processEvents())
         gRunning = false;
      ThreadPool::processMainThreadWorkItems();
      Sampler::endFrame();
   }
   const bool running = gRunning;
   if (locked)
      gMainLoopMutex->release();
   return running;
}

void advanceFrameTime(S32 elapsed)
{
   if (elapsed > MaxElapsedMs)
      elapsed = MaxElapsedMs;
   U32 delta = timeDeltaFor(elapsed);
   // The virtual clock counts real time, unscaled.
   Platform::advanceTime(U32(elapsed));
   if (frameSkip && delta > ProcessList::TickMs)
      delta = ProcessList::TickMs;

   const bool serverTicked = tickServerSide(delta);
   if (serverTicked)
      NetInterface::global()->sendServerPackets();
   Con::writeBoolVariable("$pref::hasServerTicked", serverTicked);

   Sim::advanceTime(delta);

   const bool clientTicked = tickClientSide(delta);
   Con::writeBoolVariable("$pref::hasClientTicked", clientTicked);
   if (clientTicked)
      NetInterface::global()->sendClientPackets();

   NetInterface::global()->tickTimeouts();
   TCPObject::pumpAll();
   gFPS.update();
   if (GFXDevice::devicePresent() && GFXDevice::get()->getTextureManager())
      GFXDevice::get()->getTextureManager()->cleanupCache(5);

   if (!gWarmedUp)
   {
      Con::executeFunction0("onGameWarmedUp");
      gWarmedUp = true;
   }
   Con::writeFloatVariable("Sim::Time", F32(Platform::virtualMillis()) / 1000.0f);
}

void runExitCallbacks()
{
   if (Con::functionExists("onPreExit"))
      Con::executeFunction0("onPreExit");
   if (Con::functionExists("onExit"))
      Con::executeFunction0("onExit");

   // Events are processed at least once, so script handlers the IRC read thread waits on can run.
   // Only passes that wait for the read thread to end are paced: the last one has none after it.
   bool processed = false;
   for (;;)
   {
      const bool stopped = tiNet::SocketManager::stop();
      if (stopped && processed)
         break;
      if (gTimeManager)
         gTimeManager->setPacing(!stopped);
      Process::processEvents();
      processed = true;
   }
   shutdownIRCGlue();
   tiCore::shutdownCore();
}

void shutdownAll()
{
   runExitCallbacks();
   deleteAndClear(gAmbience);
   deleteAndClear(gTimeManager);
   TextureAtlasCache::release();
   ModuleManager::shutdownSystem();
   PopupMenu::destroyEventSignal();

   ThreadPool* pool = ThreadPool::globalPool();
   pool->shutdown();
   ThreadPool::setGlobalPool(nullptr);
   delete pool;

   RequestParty::shutdownGlobal();
   tiCore::destroyEventRegistry();
   RedBook::destroy();
   deleteAndClear(gMainLoopMutex);
   Platform::shutdown();
   deleteAndClear(gBasicLightManager);
   deleteAndClear(gAdvancedLightManager);
   NetStringTable::destroyGlobal();
   Con::shutDown();
   InternTable::destroyGlobal();
   FrameScratch::shutdown();
   Net::shutdown();
   Sampler::destroy();
   ThreadRegistry::destroy();
   PlatformAssert::uninstall();
}

TimeManager* timeManager()
{
   return gTimeManager;
}

U32 tickStamp()
{
   return gTickStamp;
}
} // namespace StandardMainLoop

bool tickServerSide(U32 timeDelta)
{
   return ServerProcessList::get()->advanceMs(timeDelta);
}

bool tickClientSide(U32 timeDelta)
{
   ITickable::advanceTickables(timeDelta);
   const bool ticked = ClientProcessList::get()->advanceMs(timeDelta);
   if (GameConnection* connection = GameConnection::getConnectionToServer())
      connection->checkLagging();
   SFXSystem::update();
   return ticked;
}

bool cinterfaceInit(S32 argc, const char** argv)
{
   Platform::createFontDeviceContext();
   StandardMainLoop::initCore();
   if (!StandardMainLoop::startGame(argc, argv))
   {
      Platform::showInfoAlert("Error", "Failed to initialize game, shutting down.");
      return false;
   }
   // A host may call the engine's exports only once the start-up as a whole has worked.
   EngineAPI::setInitialized(true);
   return true;
}

bool cinterfaceTick()
{
   return StandardMainLoop::runOneFrame();
}

void cinterfaceShutdown()
{
   StandardMainLoop::shutdownAll();
   EngineAPI::setInitialized(false);
   Platform::destroyFontDeviceContext();
}

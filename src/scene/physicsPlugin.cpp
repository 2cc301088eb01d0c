// The physics plug-in's registry of back-ends, the current plug-in's life, the debug-draw hook on
// the scene's post-render signal, the two global settings and the script functions that drive it.

#include "scene/physicsPlugin.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/module.h"
#include "core/util/consoleSeam.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

namespace
{
/// Back-ends by lower-cased name. Nothing of the engine registers one.
std::map<std::string, PhysicsPlugin::Factory>& factories()
{
   // Built on first use, so a back-end that registers from another file's static initialisation
   // still finds a constructed map.
   static std::map<std::string, PhysicsPlugin::Factory> map;
   return map;
}

std::string lowered(const String& name)
{
   std::string text(name.chars());
   // Each byte goes through unsigned char because std::tolower is undefined for the negative
   // values a signed char gives above 127.
   for (char& c : text)
      c = char(std::tolower(static_cast<unsigned char>(c)));
   return text;
}

/// The plug-in activate made; freed once it is no longer the current one.
std::unique_ptr<PhysicsPlugin>& madePlugin()
{
   static std::unique_ptr<PhysicsPlugin> plugin;
   return plugin;
}

// Frees the held plug-in only after current() has stopped pointing at it, so a plug-in whose
// destroyPlugin leaves it current is kept rather than leaving a dangling pointer. One installed
// directly through setCurrent is not held here and stays with its maker.
void freeEndedPlugin()
{
   if (madePlugin() && madePlugin().get() != PhysicsPlugin::current())
      madePlugin().reset();
}

bool gSinglePlayer = false;
S32 gThreadCount = 2;

class PhysicsModule : public Module
{
public:
   PhysicsModule() { addDependency(ModeInitialize, DependencyAfter, "Sim"); }
   const char* moduleName() const override { return "Physics"; }
   void initialize() override
   {
      Con::bindTypedVariable("$Physics::isSinglePlayer", TypeBool, &gSinglePlayer,
                             "Only one player exists: client physics shapes copy their server object.");
      Con::bindTypedVariable("$pref::Physics::threadCount", TypeS32, &gThreadCount,
                             "Threads the physics back-end may use for one simulation pass.");
   }
};
PhysicsModule gPhysicsModule;
} // namespace

void PhysicsPlugin::registerFactory(const String& name, const Factory& factory)
{
   factories()[lowered(name)] = factory;
}

void PhysicsPlugin::unregisterFactory(const String& name)
{
   factories().erase(lowered(name));
}

// The running plug-in is ended before the lookup, so a call that fails leaves no plug-in current.
bool PhysicsPlugin::activate(const String& name)
{
   destroyCurrent();
   if (factories().empty())
      return false;
   auto found = factories().find(lowered(name));
   // The fallback is the first key in the map's sorted order, whatever the order of registration:
   // with "b" and then "a" registered, asking for "c" picks "a".
   if (found == factories().end())
      found = factories().begin();
   // Calling an empty std::function would throw, so an empty factory is treated like one that
   // returns null.
   PhysicsPlugin* plugin = found->second ? found->second() : nullptr;
   if (!plugin)
      return false;
   madePlugin().reset(plugin);
   setCurrent(plugin);
   return true;
}

// The order matters: the base destroyPlugin clears the current pointer, and freeEndedPlugin frees
// nothing while that pointer still names the held plug-in.
void PhysicsPlugin::destroyCurrent()
{
   if (PhysicsPlugin* plugin = current())
      plugin->destroyPlugin();
   freeEndedPlugin();
}

void PhysicsPlugin::setDebugDrawHooked(bool on)
{
   SceneManager::SceneRenderSignal& signal = SceneManager::getScenePostRenderSignal();
   if (on)
      signal.insertByOrder(&PhysicsPlugin::renderDebug, 0.5f);
   else
      signal.removeDelegate(&PhysicsPlugin::renderDebug);
   if (PhysicsPlugin* plugin = current())
      plugin->enableDebugDraw(on);
}

void PhysicsPlugin::renderDebug(SceneManager*, const SceneRenderState* state)
{
   PhysicsPlugin* plugin = current();
   if (!plugin || !state || state->getScenePassType() != SPT_Diffuse)
      return;
   // The server's world wins when both exist; the client's is drawn only where there is no server
   // world.
   PhysicsWorld* world = plugin->getWorld(serverWorldName());
   if (!world)
      world = plugin->getWorld(clientWorldName());
   if (world)
      world->renderDebug(state);
}

// --- script functions ---------------------------------------------------------------------------------

ConsoleFunction(physicsInit, bool, 1, 2, "")
{
   // "default" has no special meaning to activate: unless a back-end has that name, the first one
   // in the map is taken.
   return PhysicsPlugin::activate(argc > 1 ? argv[1] : "default");
}

ConsoleFunction(physicsDestroy, void, 1, 1, "")
{
   PhysicsPlugin::destroyCurrent();
}

ConsoleFunction(physicsInitWorld, bool, 2, 2, "")
{
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   return plugin && plugin->createWorld(argv[1]);
}

ConsoleFunction(physicsDestroyWorld, void, 2, 2, "")
{
   if (PhysicsPlugin* plugin = PhysicsPlugin::current())
      plugin->destroyWorld(argv[1]);
}

ConsoleFunction(physicsStartSimulation, void, 2, 2, "")
{
   if (PhysicsPlugin* plugin = PhysicsPlugin::current())
      plugin->enableSimulation(argv[1], true);
}

ConsoleFunction(physicsStopSimulation, void, 2, 2, "")
{
   if (PhysicsPlugin* plugin = PhysicsPlugin::current())
      plugin->enableSimulation(argv[1], false);
}

ConsoleFunction(physicsSimulationEnabled, bool, 1, 1, "")
{
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   return plugin && plugin->isSimulationEnabled();
}

ConsoleFunction(physicsSetTimeScale, void, 2, 2, "")
{
   // atof gives 0 for text that is not a number, so such an argument sets a time scale of 0.
   if (PhysicsPlugin* plugin = PhysicsPlugin::current())
      plugin->setTimeScale(F32(std::atof(argv[1])));
}

ConsoleFunction(physicsGetTimeScale, F32, 1, 1, "")
{
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   // 0 stands for no plug-in; a plug-in that does not override getTimeScale answers 1.
   return plugin ? plugin->getTimeScale() : 0.0f;
}

ConsoleFunction(physicsPluginPresent, bool, 1, 1, "")
{
   return PhysicsPlugin::current() != nullptr;
}

ConsoleFunction(physicsStoreState, void, 1, 1, "")
{
   // Raised on the signal directly, so listeners store their state even without a plug-in, whereas
   // restoring goes through the plug-in's reset.
   PhysicsPlugin::resetSignal().raise(PhysicsResetStore);
}

ConsoleFunction(physicsRestoreState, void, 1, 1, "")
{
   if (PhysicsPlugin* plugin = PhysicsPlugin::current())
      plugin->reset();
}

ConsoleFunction(physicsDebugDraw, void, 2, 2, "")
{
   // The argument is read as a decimal number: "1" switches drawing on, while "0" and words such
   // as "true" switch it off.
   if (PhysicsPlugin::current())
      PhysicsPlugin::setDebugDrawHooked(std::strtol(argv[1], nullptr, 10) != 0);
}

// The owner must not be null. Until the last line the body is held by a unique_ptr, so one that
// init refuses is freed here.
PhysicsBody* PhysicsPlugin::createStaticBody(const std::shared_ptr<PhysicsCollision>& collision,
                                             SceneObject* owner)
{
   PhysicsPlugin* plugin = current();
   if (!plugin || !collision)
      return nullptr;
   PhysicsWorld* world = plugin->getWorld(owner->isClientObject() ? clientWorldName() : serverWorldName());
   std::unique_ptr<PhysicsBody> body(plugin->createBody());
   if (!body || !body->init(collision, 0.0f, 0, owner, world))
      return nullptr;
   // init receives no transform, so the body is placed only once it has been set up.
   body->setTransform(owner->transformRef());
   return body.release();
}

// The sim's start-up and shutdown, its root sets and groups, object lookup from text and the name
// services.

#include "console/sim.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleDictionary.h"
#include "console/scriptEval.h"
#include "console/simDataBlock.h"
#include "console/simEvents.h"
#include "console/simIdFinds.h"
#include "console/simSet.h"
#include "core/module.h"
#include "core/strings/stringFunctions.h"
#include "platform/moduleApi.h"

#include <cstdlib>
#include <cstring>

namespace
{
struct SimState
{
   bool running = false;
   bool shuttingDown = false;
   SimIdIndex* idIndex = nullptr;
   SimGlobalNameIndex* nameIndex = nullptr;
   SimGroup* rootGroup = nullptr;
   SimDataBlockGroup* dataBlockGroup = nullptr;
   SimObjectId nextObjectId = Sim::DynamicObjectIdFirst;
   bool forcedIdPending = false;
   SimObjectId forcedId = 0;
#define SIM_ROOT_SET_MEMBER(type, name) type* name = nullptr;
   SIM_ROOT_SETS(SIM_ROOT_SET_MEMBER)
#undef SIM_ROOT_SET_MEMBER
};

SimState gSim;

/// Registers a root set or group under its name and puts it into the RootGroup.
template<class T> T* makeRootSet(const char* name, bool lockName)
{
   T* object = new T();
   object->registerWithSimNamed(name);
   if (lockName)
      object->setFlag(SimObject::nameLocked, true);
   gSim.rootGroup->addObject(object);
   return object;
}

/// The object named by a local variable of the running script function, or the whole text as a
/// name when there is no such variable.
bool lookupLocal(const char* text, SimObject** found)
{
   Dictionary* frame = gEvalState.currentFrame();
   StringTableEntry name = frame && gInternTable ? gInternTable->findExisting(text) : nullptr;
   Dictionary::Entry* variable = name ? frame->lookup(name) : nullptr;
   if (!variable)
      return false;
   *found = Sim::objectById(SimObjectId(variable->intValue()));
   return true;
}

/// "1234" or "1234/path"; any other character after the digits finds nothing.
SimObject* lookupById(const char* text)
{
   const char* walk = text;
   while (isDigitAscii(*walk))
      walk++;
   if (*walk && *walk != '/')
      return nullptr;
   SimObject* object = Sim::objectById(SimObjectId(std::strtoul(text, nullptr, 10)));
   if (!*walk || !object)
      return object;
   return object->findChildByPathSegment(walk + 1);
}

/// "Name" or "Name/path".
SimObject* lookupByName(const char* text)
{
   const char* slash = std::strchr(text, '/');
   U32 length = slash ? U32(slash - text) : U32(std::strlen(text));
   SimObject* object = gSim.nameIndex ? gSim.nameIndex->findText(text, length) : nullptr;
   if (!slash || !object)
      return object;
   return object->findChildByPathSegment(slash + 1);
}

bool isNameStart(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// --- the console's view of objects ------------------------------------------------------------------------

SimObject* simObjectOf(ConsoleObject* object)
{
   return dynamic_cast<SimObject*>(object);
}

} // namespace

const char* Con::simObjectIdText(SimObject* object)
{
   return object ? object->getIdString() : "";
}

namespace
{
const bool sObjectHooksInstalled = []
{
   Con::ObjectHooks hooks;
   hooks.lookup = [](const char* text) -> ConsoleObject* { return Sim::lookupObject(text); };
   hooks.idText = [](ConsoleObject* object)
   {
      SimObject* simObject = simObjectOf(object);
      return simObject ? simObject->getIdString() : "";
   };
   hooks.readField = [](ConsoleObject* object, StringTableEntry field, const char* index)
   {
      SimObject* simObject = simObjectOf(object);
      return simObject ? simObject->lookupFieldValue(field, index) : "";
   };
   hooks.writeField = [](ConsoleObject* object, StringTableEntry field, const char* index, const char* value)
   {
      if (SimObject* simObject = simObjectOf(object))
         simObject->storeFieldValue(field, index, value);
   };
   hooks.tabComplete = [](ConsoleObject* object, const char* previousText, S32 baseLength, bool forward)
   {
      SimObject* simObject = simObjectOf(object);
      return simObject ? simObject->tabComplete(previousText, baseLength, forward) : nullptr;
   };
   Con::setObjectHooks(hooks);
   return true;
}();

/// The engine module "Sim".
class SimModule : public Module
{
public:
   SimModule()
   {
      // The graphics layer starts first and stops last: objects may hold its resources.
      addDependency(ModeInitialize, DependencyAfter, "GFX");
      addDependency(ModeShutdown, DependencyBefore, "GFX");
   }
   const char* moduleName() const override { return "Sim"; }
   void initialize() override { Sim::startUp(); }
   void shutdown() override { Sim::shutDown(); }
};
SimModule sSimModule;
} // namespace

namespace Sim
{
void startUp()
{
   if (gSim.running)
      return;
   InternTable::createGlobal();
   gSim.shuttingDown = false;
   startEventQueue();
   gSim.idIndex = new SimIdIndex();
   SimIdFinds::gSimIndex = gSim.idIndex;
   gSim.nameIndex = new SimGlobalNameIndex();
   gSim.running = true;

   gSim.rootGroup = new SimGroup();
   gSim.rootGroup->incRefCount();
   gSim.rootGroup->setId(RootGroupId);
   gSim.rootGroup->assignName("RootGroup");
   gSim.rootGroup->registerWithSim();

   gSim.nextObjectId = DynamicObjectIdFirst;
   gSim.forcedIdPending = false;
   SimDataBlock::resetDataBlockIds();
#define SIM_MAKE_ROOT_SET(type, name) gSim.name = makeRootSet<type>(#name, true);
   SIM_ROOT_SETS(SIM_MAKE_ROOT_SET)
#undef SIM_MAKE_ROOT_SET
   gSim.dataBlockGroup = makeRootSet<SimDataBlockGroup>("DataBlockGroup", false);
}

void shutDown()
{
   if (!gSim.running)
      return;
   gSim.shuttingDown = true;
   stopAcceptingEvents();

   SimGroup* root = gSim.rootGroup;
   root->decRefCount();
   root->deleteObject();
   gSim.rootGroup = nullptr;
   gSim.dataBlockGroup = nullptr;
#define SIM_FORGET_ROOT_SET(type, name) gSim.name = nullptr;
   SIM_ROOT_SETS(SIM_FORGET_ROOT_SET)
#undef SIM_FORGET_ROOT_SET

   gSim.running = false;
   delete gSim.nameIndex;
   gSim.nameIndex = nullptr;
   SimIdFinds::gSimIndex = nullptr;
   delete gSim.idIndex;
   gSim.idIndex = nullptr;
   clearEventQueue();
}

bool isRunning()
{
   return gSim.running;
}

bool isShuttingDown()
{
   return gSim.shuttingDown;
}

SimGroup* rootGroup()
{
   return gSim.rootGroup;
}

SimDataBlockGroup* dataBlockGroup()
{
   return gSim.dataBlockGroup;
}

#define SIM_DEFINE_ROOT_SET(type, name)                                                                      \
   type* get##name()                                                                                         \
   {                                                                                                         \
      return gSim.name;                                                                                      \
   }
SIM_ROOT_SETS(SIM_DEFINE_ROOT_SET)
#undef SIM_DEFINE_ROOT_SET

SimIdIndex* idIndex()
{
   return gSim.idIndex;
}

SimGlobalNameIndex* globalNameIndex()
{
   return gSim.nameIndex;
}

// --- ids
// -----------------------------------------------------------------------------------------------------

void forceNextObjectId(SimObjectId id)
{
   gSim.forcedIdPending = true;
   gSim.forcedId = id;
}

bool takeForcedObjectId(SimObjectId* id)
{
   if (!gSim.forcedIdPending)
      return false;
   gSim.forcedIdPending = false;
   *id = gSim.forcedId;
   return true;
}

SimObjectId takeNextObjectId()
{
   return gSim.nextObjectId++;
}

// --- lookup
// --------------------------------------------------------------------------------------------------

SimObject* objectById(SimObjectId id)
{
   return gSim.idIndex ? gSim.idIndex->find(id) : nullptr;
}

SimObjectId freeMessageObjectId()
{
   for (SimObjectId id = MessageObjectIdFirst; id <= MessageObjectIdLast; id++)
      if (!objectById(id))
         return id;
   return InvalidObjectId;
}

SimObject* objectByIdNotRemembered(SimObjectId id)
{
   return gSim.idIndex ? gSim.idIndex->findNotRemembered(id) : nullptr;
}

SimObject* objectByIdKept(SimObjectId id, SimIdFinds::KeptFind& kept)
{
   return gSim.idIndex ? gSim.idIndex->findAndKeep(id, kept) : nullptr;
}

SimObject* lookupObject(const char* text)
{
   if (!text)
      return nullptr;
   SimObject* local = nullptr;
   if (text[0] == '%' && lookupLocal(text, &local))
      return local;
   if (text[0] == '/')
      return gSim.rootGroup ? gSim.rootGroup->findChildByPathSegment(text + 1) : nullptr;
   if (isDigitAscii(text[0]))
      return lookupById(text);
   return lookupByName(text);
}

SimObject* findObjectByDeclaration(const char* fileName, S32 line)
{
   if (!fileName || line < 0 || !gSim.rootGroup)
      return nullptr;
   return gSim.rootGroup->findObjectByFileAndLine(fileName, line, true);
}

// --- names -------------------------------------------------------------------------------------------------

KORVEX_MODULE_API String getUniqueName(const char* base)
{
   if (!base || !*base)
      return String();
   if (!lookupObject(base))
      return String(base);

   S32 number = -1;
   String stem = String::splitTrailingNumber(base, number);
   S32 suffix = std::abs(number) + 1;
   const S32 attempts = 5000;
   for (S32 i = 0; i < attempts; i++, suffix++)
   {
      String candidate = String::formatted("%s%d", stem.chars(), suffix);
      if (!lookupObject(candidate.chars()))
         return candidate;
   }
   Con::errorPrintf("Sim::getUniqueName( %s ) - failed after %d attempts", base, attempts);
   return String();
}

String getUniqueInternalName(const char* base, SimSet* set, bool searchChildren)
{
   InternTable::createGlobal();
   StringTableEntry name = gInternTable->intern(base);
   if (!*name)
      return String();
   if (!set->findByInternalName(name, searchChildren))
      return String(base);

   S32 number = -1;
   String stem = String::splitTrailingNumber(base, number);
   S32 suffix = number + 1;
   const S32 attempts = 100;
   for (S32 i = 0; i < attempts; i++, suffix++)
   {
      char candidate[512];
      formatText(candidate, sizeof(candidate), "%s%d", stem.chars(), suffix);
      if (!set->findByInternalName(gInternTable->intern(candidate), searchChildren))
         return String(candidate);
   }
   Con::errorPrintf("Sim::getUniqueInternalName( %s ) - failed after %d attempts", base, attempts);
   return String();
}

bool isValidObjectName(const char* name)
{
   if (!name || !*name)
      return true;
   if (!isNameStart(name[0]))
      return false;
   for (const char* walk = name + 1; *walk; walk++)
      if (!isNameStart(*walk) && !isDigitAscii(*walk))
         return false;
   return true;
}

SimObject* spawnObject(const char* spawnClass, const char* spawnDataBlock, const char* spawnName,
                       const char* spawnProperties, const char* spawnScript)
{
   if (!spawnClass || !*spawnClass)
   {
      Con::errorPrintf("Unable to spawn an object without a spawnClass");
      return nullptr;
   }
   String text = String("$SpawnObject = new ") + spawnClass + "(" + (spawnName ? spawnName : "") + ") { ";
   if (spawnDataBlock && *spawnDataBlock && compareTextNoCase(spawnDataBlock, "None") != 0)
      text += String("datablock = ") + spawnDataBlock + "; ";
   if (spawnProperties && *spawnProperties)
      text += String(spawnProperties) + " ";
   text += "};";

   Con::evaluateScript(text.chars(), false, nullptr);
   SimObject* spawned = lookupObject(Con::readVariable("$SpawnObject"));
   if (spawnScript && *spawnScript)
      Con::evaluateScript(spawnScript, true, nullptr);
   return spawned;
}
} // namespace Sim

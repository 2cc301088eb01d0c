#include "core/module.h"

#include "platform/platformAssert.h"

#include <strings.h>

namespace
{
Module*& moduleListHead()
{
   static Module* head = nullptr;
   return head;
}

const char* modeName(Module::Mode mode)
{
   return mode == Module::ModeInitialize ? "init" : "shutdown";
}

/// The module the entry names, resolved once; null (reported) when there is none.
Module* resolve(Module* owner, Module::Dependency* entry, Module::Mode mode)
{
   if (!entry->module)
      entry->module = ModuleManager::findModule(entry->moduleName);
   if (!entry->module)
      Platform::outputDebugLine(
          "[ModuleManager] Module %s of '%s' depends on module '%s' which does not exist", modeName(mode),
          owner->moduleName(), entry->moduleName);
   return entry->module;
}

// Dependency chains are short; a chain this long can only be a cycle.
const U32 kMaxChainDepth = 64;
} // namespace

Module::Module()
{
   mNext = moduleListHead();
   moduleListHead() = this;
}

Module::~Module()
{
   for (Module** link = &moduleListHead(); *link; link = &(*link)->mNext)
      if (*link == this)
      {
         *link = mNext;
         break;
      }
   for (Dependency* list : {mInitDependencies, mShutdownDependencies})
      while (list)
      {
         Dependency* next = list->next;
         delete list;
         list = next;
      }
}

void Module::addDependency(Mode mode, DependencyType type, const char* name)
{
   Dependency*& head = mode == ModeInitialize ? mInitDependencies : mShutdownDependencies;
   Dependency** tail = &head;
   while (*tail)
      tail = &(*tail)->next;
   *tail = new Dependency{type, name, nullptr, nullptr};
}

void Module::addOverride(const char* name)
{
   mOverrides.push_back(name);
}

bool Module::runsRelativeTo(Module* other, Mode mode, DependencyType type, U32 depth)
{
   if (other == this || depth > kMaxChainDepth)
      return false;
   for (Dependency* entry = dependencies(mode); entry; entry = entry->next)
   {
      if (entry->type != type)
         continue;
      Module* named = resolve(this, entry, mode);
      if (named == other || (named && named->runsRelativeTo(other, mode, type, depth + 1)))
         return true;
   }
   return false;
}

bool Module::runsAfter(Module* other, Mode mode)
{
   return runsRelativeTo(other, mode, DependencyAfter, 0);
}

bool Module::runsBefore(Module* other, Mode mode)
{
   return runsRelativeTo(other, mode, DependencyBefore, 0);
}

Module* ModuleManager::findModule(const char* name)
{
   for (Module* module = moduleListHead(); module; module = module->mNext)
      if (strcasecmp(module->moduleName(), name) == 0)
         return module;
   return nullptr;
}

Module* ModuleManager::overridingModule(Module* module)
{
   for (U32 round = 0; round < kMaxChainDepth; round++)
   {
      Module* replacement = nullptr;
      for (Module* candidate = moduleListHead(); candidate && !replacement; candidate = candidate->mNext)
         for (const char* name : candidate->mOverrides)
            if (strcasecmp(name, module->moduleName()) == 0)
               replacement = candidate;
      if (!replacement || replacement == module)
         return module;
      module = replacement;
   }
   return module;
}

void ModuleManager::insertInOrder(Module::Mode mode, Vector<Module*>& order, Module* module)
{
   module = overridingModule(module);

   if (order.contains(module))
      return;
   if (!module->hasDependencies(mode))
   {
      order.push_back(module);
      return;
   }

   for (Module::Dependency* entry = module->dependencies(mode); entry; entry = entry->next)
      if (entry->type == Module::DependencyAfter)
         if (Module* named = resolve(module, entry, mode); named && !order.contains(named))
            insertInOrder(mode, order, named);

   // Entries without dependencies of their own that this module must precede are moved to the
   // end; once every remaining entry has been moved, the module goes in where the walk stands.
   U32 moves = 0;
   for (U32 i = 0; i < order.size();)
   {
      Module* entry = order[i];
      if (module->runsBefore(entry, mode))
      {
         bool isLast = i + 1 == order.size();
         if (entry->hasDependencies(mode) || isLast || moves >= order.size() - i)
         {
            order.insert(i, module);
            return;
         }
         order.erase(i);
         order.push_back(entry);
         moves++;
         continue;
      }
      if (entry->runsAfter(module, mode))
      {
         order.insert(i, module);
         return;
      }
      i++;
   }
   order.push_back(module);
}

void ModuleManager::keepDeclaredOrder(Module::Mode mode, Vector<Module*>& order)
{
   // The walk moves an entry without dependencies to the end when a module must precede it, and
   // so can carry it past a module that declared it runs after it ("Sim" past the materials). Such
   // a module goes to just behind the last entry it must follow, and the check starts again there.
   U32 moves = 0;
   const U32 maxMoves = order.size() * order.size();
   for (U32 i = 0; i < order.size();)
   {
      Module* module = order[i];
      S32 last = -1;
      for (U32 j = i + 1; j < order.size(); j++)
         if (module->runsAfter(order[j], mode) || order[j]->runsBefore(module, mode))
            last = S32(j);
      if (last < 0 || moves >= maxMoves)
      {
         i++;
         continue;
      }
      order.erase(i);
      order.insert(U32(last), module);
      moves++;
   }
}

Vector<Module*> ModuleManager::orderFor(Module::Mode mode)
{
   Vector<Module*> order;
   for (Module* module = moduleListHead(); module; module = module->mNext)
      insertInOrder(mode, order, module);
   keepDeclaredOrder(mode, order);
   return order;
}

void ModuleManager::initializeSystem()
{
   for (Module* module : orderFor(Module::ModeInitialize))
      if (!module->mInitialized)
      {
         module->initialize();
         module->mInitialized = true;
      }
}

void ModuleManager::shutdownSystem()
{
   for (Module* module : orderFor(Module::ModeShutdown))
      if (module->mInitialized)
      {
         module->shutdown();
         module->mInitialized = false;
      }
}

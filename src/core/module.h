#pragma once

// Modules: the engine's subsystems that start and stop as units ("GFX", "Sim", "Scene" ...).
// Each module is a static object that names the modules it must run before or after, separately
// for start-up and shutdown; the ModuleManager orders them by those declarations.

#include "core/util/vector.h"
#include "platform/types.h"

class Module
{
public:
   enum Mode
   {
      ModeInitialize,
      ModeShutdown,
   };
   enum DependencyType
   {
      /// This module runs before the named one.
      DependencyBefore = 0,
      /// This module runs after the named one.
      DependencyAfter = 1,
   };

   struct Dependency
   {
      DependencyType type;
      const char* moduleName;
      /// The named module, found on first use.
      Module* module;
      Dependency* next;
   };

   virtual const char* moduleName() const = 0;
   virtual void initialize() {}
   virtual void shutdown() {}

   /// True when this module has an After entry for 'mode' naming 'other', or naming a module that
   /// itself runs after 'other'.
   bool runsAfter(Module* other, Mode mode);
   /// The same over Before entries.
   bool runsBefore(Module* other, Mode mode);
   bool hasDependencies(Mode mode) const { return dependencies(mode) != nullptr; }
   bool isInitialized() const { return mInitialized; }

protected:
   /// Links the module into the global list (newest first).
   Module();
   virtual ~Module();
   Module(const Module&) = delete;
   Module& operator=(const Module&) = delete;

   void addDependency(Mode mode, DependencyType type, const char* name);
   /// Declares that this module takes the place of the named one.
   void addOverride(const char* name);

private:
   friend class ModuleManager;

   Dependency* dependencies(Mode mode) const
   {
      return mode == ModeInitialize ? mInitDependencies : mShutdownDependencies;
   }
   bool runsRelativeTo(Module* other, Mode mode, DependencyType type, U32 depth);

   bool mInitialized = false;
   Module* mNext = nullptr;
   Dependency* mInitDependencies = nullptr;
   Dependency* mShutdownDependencies = nullptr;
   Vector<const char*> mOverrides;
};

class ModuleManager
{
public:
   /// Initialises every module not yet initialised, in dependency order.
   static void initializeSystem();
   /// Shuts down every initialised module, in dependency order for shutdown.
   static void shutdownSystem();
   /// Places 'module' (after what it depends on) into 'order'.
   static void insertInOrder(Module::Mode mode, Vector<Module*>& order, Module* module);
   /// The module of that name (ignoring case), or null.
   static Module* findModule(const char* name);
   /// The order for 'mode' of every module.
   static Vector<Module*> orderFor(Module::Mode mode);

private:
   /// The module that declares it takes the place of 'module' (repeatedly), or 'module' itself.
   static Module* overridingModule(Module* module);
   /// Moves each module behind every module it must follow, where the insertion walk left it in front.
   static void keepDeclaredOrder(Module::Mode mode, Vector<Module*>& order);
};

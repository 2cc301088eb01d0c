#include "scene/sceneManager.h"

#include "core/module.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

namespace
{
SceneManager* gSceneManager = nullptr;

class SceneModule : public Module
{
public:
   SceneModule()
   {
      addDependency(ModeInitialize, DependencyAfter, "Sim");
      // Deleting the objects left in the scene needs the sim.
      addDependency(ModeShutdown, DependencyBefore, "Sim");
   }
   const char* moduleName() const override { return "Scene"; }
   void initialize() override { SceneManager::createGlobal(); }
   void shutdown() override { SceneManager::destroyGlobal(); }
};
SceneModule gSceneModule;
} // namespace

SceneManager::SceneManager(SceneContainer* container) : mContainer(container) {}

SceneManager::~SceneManager()
{
   mContainer->deleteAllObjects();
}

SceneManager* SceneManager::global()
{
   return gSceneManager;
}

void SceneManager::createGlobal()
{
   if (!gSceneManager)
      gSceneManager = new SceneManager(&SceneContainer::global());
}

void SceneManager::destroyGlobal()
{
   delete gSceneManager;
   gSceneManager = nullptr;
}

void SceneManager::insertObject(SceneObject* object)
{
   object->setSceneManager(this);
   mContainer->addObject(object);
   object->afterSceneAdd();
}

void SceneManager::extractObject(SceneObject* object)
{
   object->beforeSceneRemove();
   if (object->getContainer())
      object->getContainer()->removeObject(object);
   object->setSceneManager(nullptr);
}

void SceneManager::rebinObject(SceneObject* object)
{
   if (SceneContainer* container = object->getContainer())
      container->checkBins(object);
}

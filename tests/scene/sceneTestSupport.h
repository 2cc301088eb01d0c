#pragma once

// Helpers of the scene tests: a box-shaped scene object whose ray test is the slab test of its
// object box, and a private container with its own scene manager, so that tests neither see nor
// leave objects in the process's scene.

#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"

#include <memory>
#include <vector>

namespace SceneTest
{
class BoxObject : public SceneObject
{
public:
   explicit BoxObject(U32 type = StaticObjectType)
   {
      mTypeMask = type;
      mDefaultTypeMask = type;
   }
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      return collideBox(start, end, info);
   }
   using SceneObject::mContainerStamp;
};

/// A registered box of the type in the global container at the identity transform, which rays
/// meet on its faces; the caller takes it out of the container and deletes it.
inline BoxObject* addGlobalBox(const Box3F& bounds, U32 type)
{
   BoxObject* made = new BoxObject(type);
   made->setObjBox(bounds);
   made->setTransform(MatrixF());
   made->registerWithSim();
   SceneContainer::global().addObject(made);
   return made;
}

/// A container and manager of its own; objects made here are unregistered and freed at the end.
class PrivateScene
{
public:
   PrivateScene() : container(std::make_unique<SceneContainer>()), manager(container.get()) {}
   ~PrivateScene()
   {
      for (BoxObject* object : objects)
      {
         if (object->getContainer())
            manager.extractObject(object);
         delete object;
      }
      objects.clear();
   }

   /// A box object placed by 'transform' with that object box and scale, in the scene.
   BoxObject* add(const Box3F& objectBox, const MatrixF& transform = MatrixF(),
                  const Point3F& scale = Point3F(1.0f, 1.0f, 1.0f), U32 type = StaticObjectType)
   {
      BoxObject* object = new BoxObject(type);
      object->setObjBox(objectBox);
      object->setScale(scale);
      object->setTransform(transform);
      manager.insertObject(object);
      objects.push_back(object);
      return object;
   }

   BoxObject* addAt(const Point3F& min, const Point3F& max, U32 type = StaticObjectType)
   {
      return add(Box3F(min, max), MatrixF(), Point3F(1.0f, 1.0f, 1.0f), type);
   }

   std::unique_ptr<SceneContainer> container;
   SceneManager manager;
   std::vector<BoxObject*> objects;
};
} // namespace SceneTest

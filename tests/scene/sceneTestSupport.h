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

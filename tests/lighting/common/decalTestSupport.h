#pragma once

// Scenery for the decal tests: a box that gives its six faces to poly lists (a floor or a wall for
// decals to clip onto) and meets rays on its faces, kept in a private scene.

#include "collision/abstractPolyList.h"
#include "scene/sceneTestSupport.h"

namespace DecalTest
{
class SolidBox : public SceneTest::BoxObject
{
public:
   explicit SolidBox(U32 type) : BoxObject(type) {}
   bool fillPolyList(U32, AbstractPolyList* list, const Box3F&, const SphereF&) override
   {
      list->setObjectTransform(transformRef(), getScale());
      list->setCurrentObject(this);
      list->insertBox(getObjBox(), nullptr);
      return true;
   }
};

/// A solid static shape from min to max in the scene; the scene's manager does not own it.
inline SolidBox* addSolid(SceneManager& scene, const Point3F& min, const Point3F& max,
                          U32 type = StaticShapeObjectType)
{
   SolidBox* box = new SolidBox(type);
   box->setObjBox(Box3F(min, max));
   box->setTransform(MatrixF());
   scene.insertObject(box);
   return box;
}
} // namespace DecalTest

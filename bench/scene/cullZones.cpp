// Times one diffuse render of a zoned scene through the scene manager on no device: 10,000 boxes,
// 100 box zones in a 10 x 10 grid whose neighbours connect, 16 occluding walls, every survivor
// submitting an object instance into a counting bin. Beside it, in the same run, a plain test of
// every object's box against the six planes of the same frustum. Prints the median milliseconds
// of each, the objects each keeps and the zones the render reached.
//
//   cullZones [runs]     default 21 renders and 21 plain passes

#include "../console/benchSupport.h"
#include "math/mRandom.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/zones/sceneSimpleZone.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
class CountingBin : public RenderObjectMgr
{
public:
   void renderElements(SceneRenderState*) override { submitted = mElementList.size(); }
   U32 submitted = 0;
};

class Box : public SceneObject
{
public:
   explicit Box(U32 type)
   {
      mTypeMask = type;
      mDefaultTypeMask = type;
   }
   void submitRenderInstances(SceneRenderState* state) override
   {
      ObjectRenderInst* inst = state->getRenderPass()->allocInst<ObjectRenderInst>();
      inst->type = RenderInstType::Object().key();
      state->getRenderPass()->addInstance(inst);
   }
};

/// A wall across the view: its silhouette is its face towards the camera.
class Wall : public Box
{
public:
   Wall() : Box(StaticShapeObjectType) { mObjectFlags |= OccluderFlag; }
   void buildSilhouette(const SceneRenderState*, Vector<Point3F>& points) override
   {
      const Box3F& box = getWorldBox();
      points.push_back(Point3F(box.minExtents.x, box.minExtents.y, box.minExtents.z));
      points.push_back(Point3F(box.maxExtents.x, box.minExtents.y, box.minExtents.z));
      points.push_back(Point3F(box.maxExtents.x, box.minExtents.y, box.maxExtents.z));
      points.push_back(Point3F(box.minExtents.x, box.minExtents.y, box.maxExtents.z));
   }
};

template<class T> T* place(SceneManager& scene, T* object, const Box3F& box)
{
   object->setObjBox(box);
   object->setTransform(MatrixF());
   scene.insertObject(object);
   return object;
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
   ConsoleBench::Engine engine;

   SceneContainer container;
   SceneManager scene(&container);
   RenderPassManager* pass = new RenderPassManager;
   pass->registerWithSim();
   CountingBin* bin = new CountingBin;
   pass->addManager(bin);

   std::vector<std::unique_ptr<SceneObject>> owned;
   for (U32 row = 0; row < 10; row++)
      for (U32 column = 0; column < 10; column++)
      {
         SceneSimpleZone* zone = new SceneSimpleZone;
         zone->setZoneGroup(1);
         zone->setScale(Point3F(102.0f, 102.0f, 102.0f));
         zone->setTransform(MatrixF(EulerAnglesF(0.0f, 0.0f, 0.0f),
                                    Point3F(50.0f + 100.0f * F32(column), 50.0f + 100.0f * F32(row), 50.0f)));
         scene.insertObject(zone);
         owned.emplace_back(zone);
      }
   MRandomLCG random(17);
   auto between = [&](F32 low, F32 high) { return low + (high - low) * random.randomUnit(); };
   for (U32 i = 0; i < 10000; i++)
   {
      const Point3F at(between(0.0f, 1000.0f), between(0.0f, 1000.0f), between(0.0f, 90.0f));
      const F32 half = between(0.5f, 3.0f);
      owned.emplace_back(place(scene, new Box(StaticShapeObjectType),
                               Box3F(at - Point3F(half, half, half), at + Point3F(half, half, half))));
   }
   for (U32 i = 0; i < 16; i++)
   {
      const F32 x = 100.0f + 50.0f * F32(i % 8);
      const F32 y = 150.0f + 300.0f * F32(i / 8);
      owned.emplace_back(
          place(scene, new Wall, Box3F(Point3F(x, y, 0.0f), Point3F(x + 80.0f, y + 2.0f, 60.0f))));
   }
   scene.getZoneManager()->updateZoningState();

   ViewFrustum frustum(false, -1.0f, 1.0f, 0.5f, -0.5f, 1.0f, 1500.0f,
                       MatrixF(EulerAnglesF(0.0f, 0.0f, 0.0f), Point3F(400.0f, 5.0f, 30.0f)));
   const SceneViewState view(frustum, RectI(0, 0, 1280, 720), MatrixF(), MatrixF());

   U32 zonesReached = 0;
   auto renderOnce = [&](int)
   {
      const auto start = ConsoleBench::Clock::now();
      SceneRenderState state(&scene, SPT_Diffuse, view, pass);
      scene.renderScene(&state, 0xFFFFFFFF);
      const double seconds = ConsoleBench::secondsSince(start);
      zonesReached = 0;
      for (U32 zone = 0; zone < state.getCullingState().zoneCount(); zone++)
         zonesReached += state.getCullingState().isZoneVisible(zone) ? 1 : 0;
      return seconds;
   };
   U32 plainKept = 0;
   auto plainOnce = [&](int)
   {
      const auto start = ConsoleBench::Clock::now();
      const PlaneF* planes = view.frustum.getPlanes();
      plainKept = 0;
      for (const auto& object : owned)
         if (!dynamic_cast<SceneSimpleZone*>(object.get()) &&
             CullingTests::classify(planes, 6, object->getWorldBox()) != -1)
            plainKept++;
      return ConsoleBench::secondsSince(start);
   };

   // The same submission and pass, fed by the plain test instead of the zones and the container.
   U32 bruteSubmitted = 0;
   std::vector<SceneObject*> list;
   auto bruteRenderOnce = [&](int)
   {
      const auto start = ConsoleBench::Clock::now();
      SceneRenderState state(&scene, SPT_Diffuse, view, pass);
      const PlaneF* planes = view.frustum.getPlanes();
      list.clear();
      for (const auto& object : owned)
         if (!dynamic_cast<SceneSimpleZone*>(object.get()) &&
             CullingTests::classify(planes, 6, object->getWorldBox()) != -1)
            list.push_back(object.get());
      state.renderObjects(list.data(), U32(list.size()));
      const double seconds = ConsoleBench::secondsSince(start);
      bruteSubmitted = bin->submitted;
      return seconds;
   };

   const double render = ConsoleBench::medianOf(renderOnce, 0, runs);
   const U32 submitted = bin->submitted;
   const double bruteRender = ConsoleBench::medianOf(bruteRenderOnce, 0, runs);
   const double plain = ConsoleBench::medianOf(plainOnce, 0, runs);
   std::printf("objects 10000, zones 100, occluders 16, runs %d\n", runs);
   std::printf("scene render          : %8.3f ms, %5u objects submitted, %3u zones reached\n",
               render * 1000.0, submitted, zonesReached);
   std::printf("brute-force render    : %8.3f ms, %5u objects submitted\n", bruteRender * 1000.0,
               bruteSubmitted);
   std::printf("plain frustum test    : %8.3f ms, %5u objects inside the six planes\n", plain * 1000.0,
               plainKept);
   // The brute render must submit what the plain test keeps, and the zones a part of it: what they cull
   // beyond the frustum is their saving, not less work of another kind.
   const bool same = submitted > 0 && submitted <= bruteSubmitted && bruteSubmitted == plainKept;
   if (same)
      std::printf("scene / brute render  : %.2f\n", render / bruteRender);
   else
      std::printf(
          "scene / brute render  : no ratio: %u submitted through the zones, %u by the brute render, %u "
          "inside the planes\n",
          submitted, bruteSubmitted, plainKept);

   for (auto& object : owned)
      scene.extractObject(object.get());
   pass->deleteObject();
   return same ? 0 : 1;
}

// Portals in a render: the view from one zone reaches a second zone only through a portal, sees
// there only what lies within the opening, and stops at a portal an occlusion volume hides.

#include "gameObjects/portal.h"
#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/drawnBox.h"
#include "gameObjects/occlusionVolume.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "scene/zones/sceneRootZone.h"
#include "scene/zones/sceneSimpleZone.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
using SeenBox = WorldTest::DrawnBox;

class PortalTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SimTest::make<RenderPassManager>("DiffuseRenderPassManager")
          ->addManager(SimTest::make<RenderObjectMgr>());
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 150.0f, false);
      // The camera in the first room, looking along +y towards the second.
      MatrixF worldToCamera;
      worldToCamera.setPosition(Point3F(0.0f, 3.0f, 0.0f));
      device.setWorldMatrix(worldToCamera);
      // Rooms [-5, 5]^3 and [-10, 10] x [10, 30] x [-10, 10]; zone group 0 keeps them apart.
      place(new SceneSimpleZone, Point3F(0.0f, 0.0f, 0.0f), Point3F(10.0f, 10.0f, 10.0f));
      place(new SceneSimpleZone, Point3F(0.0f, 20.0f, 0.0f), Point3F(20.0f, 20.0f, 20.0f));
      through = box(Point3F(0.0f, 20.0f, 0.0f));
      aside = box(Point3F(8.0f, 20.0f, 0.0f));
   }
   void TearDown() override
   {
      for (SceneObject* object : added)
      {
         scene.manager.extractObject(object);
         delete object;
      }
      SimFixture::TearDown();
   }

   template<class T> T* place(T* object, const Point3F& position, const Point3F& scale)
   {
      object->setScale(scale);
      MatrixF at;
      at.setPosition(position);
      object->setTransform(at);
      scene.manager.insertObject(object);
      added.push_back(object);
      return object;
   }

   SeenBox* box(const Point3F& centre)
   {
      SeenBox* made = new SeenBox(seen);
      made->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
      return place(made, centre, Point3F(1.0f, 1.0f, 1.0f));
   }

   std::set<SceneObject*> render()
   {
      seen.clear();
      scene.manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
      return seen;
   }

   /// The camera at 'position' turned by 'yaw' about z (0 looks along +y).
   void look(const Point3F& position, F32 yaw = 0.0f)
   {
      MatrixF camera(EulerAnglesF(0.0f, 0.0f, yaw), position);
      camera.inverse();
      device.setWorldMatrix(camera);
   }

   void updateZoning() { scene.manager.getZoneManager()->updateZoningState(); }

   bool rootConnects(SceneZoneSpace* space)
   {
      return scene.manager.getZoneManager()->getRootZone()->getConnections().contains(space);
   }

   GFXTest::RecordingDevice device;
   SceneTest::PrivateScene scene;
   std::vector<SceneObject*> added;
   std::set<SceneObject*> seen;
   SeenBox* through = nullptr;
   SeenBox* aside = nullptr;
};

TEST_F(PortalTest, SecondRoomIsSeenOnlyThroughTheOpening)
{
   // Without a portal the second room is not reached at all.
   EXPECT_TRUE(render().empty());

   // A 2 x 2 opening at y = 7.5 whose volume reaches into both rooms.
   Portal* portal = place(new Portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   EXPECT_FALSE(portal->isZone());
   Point3F corners[4];
   portal->buildPortalPolygon(corners);
   EXPECT_EQ(Point3F(1.0f, 7.5f, -1.0f), corners[0]);
   EXPECT_EQ(Point3F(-1.0f, 7.5f, 1.0f), corners[2]);
   EXPECT_EQ((std::set<SceneObject*>{through}), render());
}

TEST_F(PortalTest, PortalHiddenByAnOcclusionVolumeIsNotPassed)
{
   place(new Portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   ASSERT_EQ((std::set<SceneObject*>{through}), render());
   // A wall in the first room between the camera and the opening.
   place(new OcclusionVolume, Point3F(0.0f, 2.0f, 0.0f), Point3F(6.0f, 1.0f, 6.0f));
   EXPECT_TRUE(render().empty());
}

TEST_F(PortalTest, ZonesAroundThePortalDecideItsClassification)
{
   // Away from the fixture's rooms: a portal whose front faces -y.
   Portal* portal = place(new Portal, Point3F(100.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   updateZoning();
   EXPECT_EQ(portal->getClassification(), Portal::InvalidPortal);
   EXPECT_FALSE(portal->isExteriorPortal());
   EXPECT_FALSE(portal->isInteriorPortal());
   EXPECT_FALSE(rootConnects(portal));

   SceneSimpleZone* front =
       place(new SceneSimpleZone, Point3F(100.0f, 0.0f, 0.0f), Point3F(10.0f, 10.0f, 10.0f));
   updateZoning();
   EXPECT_EQ(portal->getClassification(), Portal::ExteriorPortal);
   EXPECT_EQ(portal->getInteriorSide(), Portal::FrontSide);
   EXPECT_TRUE(rootConnects(portal));
   EXPECT_TRUE(portal->getConnections().contains(front));

   place(new SceneSimpleZone, Point3F(100.0f, 20.0f, 0.0f), Point3F(20.0f, 20.0f, 20.0f));
   updateZoning();
   EXPECT_TRUE(portal->isInteriorPortal());
   EXPECT_FALSE(rootConnects(portal));
   EXPECT_FALSE(portal->getConnections().contains(scene.manager.getZoneManager()->getRootZone()));

   // Taking the portal out of the scene leaves no link to it anywhere.
   scene.manager.extractObject(portal);
   EXPECT_FALSE(front->getConnections().contains(portal));
   EXPECT_FALSE(rootConnects(portal));
   added.erase(std::find(added.begin(), added.end(), portal));
   delete portal;

   // A lone zone behind a portal makes it exterior with its interior at the back.
   Portal* back = place(new Portal, Point3F(100.0f, 7.5f, 40.0f), Point3F(2.0f, 6.0f, 2.0f));
   place(new SceneSimpleZone, Point3F(100.0f, 20.0f, 40.0f), Point3F(20.0f, 20.0f, 10.0f));
   updateZoning();
   EXPECT_TRUE(back->isExteriorPortal());
   EXPECT_EQ(back->getInteriorSide(), Portal::BackSide);
}

TEST_F(PortalTest, PointsWithinHalfAHundredthOfTheOpeningLieOnIt)
{
   // The front faces -y, so a point at y = 7.5 + d lies -d from the plane.
   Portal* portal = place(new Portal, Point3F(100.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   const struct
   {
      F32 offset;
      S32 side;
   } cases[] = {{-0.006f, 1}, {-0.004f, 0}, {0.0f, 0}, {0.004f, 0}, {0.006f, -1}};
   for (const auto& c : cases)
      EXPECT_EQ(portal->sideOf(Point3F(100.0f, 7.5f + c.offset, 0.0f)), c.side) << c.offset;
}

TEST_F(PortalTest, AClosedSideStopsTheViewFromIt)
{
   Portal* portal = place(new Portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   ASSERT_EQ((std::set<SceneObject*>{through}), render());
   portal->setSidePassable(Portal::FrontSide, false);
   EXPECT_TRUE(render().empty());
   portal->setSidePassable(Portal::FrontSide, true);
   portal->setSidePassable(Portal::BackSide, false);
   EXPECT_EQ((std::set<SceneObject*>{through}), render()) << "the view comes from the front";
}

TEST_F(PortalTest, TheViewGoesOnOnlyIntoZonesOnTheFarSide)
{
   // A wide opening, and a third zone whose middle lies on the camera's side of it but which
   // reaches past it, with a box past the opening (outside the portal's own volume) in view: the
   // view through the portal does not turn back into that zone.
   place(new Portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(8.0f, 6.0f, 8.0f));
   const std::set<SceneObject*> before = render();
   ASSERT_TRUE(before.count(through));
   place(new SceneSimpleZone, Point3F(0.0f, 7.0f, 0.0f), Point3F(12.0f, 4.0f, 2.0f));
   box(Point3F(4.6f, 8.5f, 0.0f));
   EXPECT_EQ(before, render());
}

TEST_F(PortalTest, OutdoorsTheViewPassesOnlyFromTheSideAwayFromTheZones)
{
   // A room at x = 200 behind an exterior portal whose front (and zones) face -y.
   place(new Portal, Point3F(200.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   place(new SceneSimpleZone, Point3F(200.0f, 0.0f, 0.0f), Point3F(10.0f, 10.0f, 10.0f));
   SeenBox* inside = box(Point3F(200.0f, 0.0f, 0.0f));
   SeenBox* outside = box(Point3F(200.0f, 30.0f, 0.0f));

   // Outdoors on the back side looking -y: through the opening into the room.
   look(Point3F(200.0f, 20.0f, 0.0f), M_PI_F);
   EXPECT_EQ((std::set<SceneObject*>{inside}), render());
   // Outdoors on the interior side looking +y at the portal from far off: nothing through it.
   look(Point3F(200.0f, -40.0f, 0.0f));
   std::set<SceneObject*> seen = render();
   EXPECT_EQ(seen.count(inside), 0u);
   EXPECT_EQ(seen.count(outside), 1u);
   // Inside the room looking +y: out through the portal into the root zone.
   look(Point3F(200.0f, -3.0f, 0.0f));
   seen = render();
   EXPECT_EQ(seen.count(outside), 1u);
}

TEST_F(PortalTest, CloseToTheOpeningTheViewIsNotNarrowed)
{
   place(new Portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   // At 1.05 from the plane (near 1 + 0.1 not exceeded) the box aside is in view too.
   look(Point3F(0.0f, 6.45f, 0.0f));
   EXPECT_EQ((std::set<SceneObject*>{through, aside}), render());
   // Further off only the opening's view remains.
   look(Point3F(0.0f, 3.0f, 0.0f));
   EXPECT_EQ((std::set<SceneObject*>{through}), render());
}

class PortalFieldsTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }
};

TEST_F(PortalFieldsTest, OnlyClosedSidesAreSavedAndBothTravelInUpdates)
{
   Con::evaluateScript("new Portal(Open) {}; new Portal(Shut) { backSidePassable = false; };");
   Portal* open = dynamic_cast<Portal*>(Sim::lookupObject("Open"));
   Portal* shut = dynamic_cast<Portal*>(Sim::lookupObject("Shut"));
   ASSERT_TRUE(open && shut);
   EXPECT_TRUE(open->isGhostable());
   EXPECT_TRUE(open->isScopeAlways());
   const std::string openText = SimTest::written([open](Stream& stream) { open->write(stream, 0); });
   const std::string shutText = SimTest::written([shut](Stream& stream) { shut->write(stream, 0); });
   EXPECT_EQ(openText.find("SidePassable"), std::string::npos) << openText;
   EXPECT_NE(shutText.find("backSidePassable = \"0\""), std::string::npos) << shutText;
   EXPECT_EQ(shutText.find("frontSidePassable"), std::string::npos) << shutText;

   // Both sides sit in the inspector's "Zoning" group, with the zone group of every zone space.
   const std::vector<std::string> names = ConsoleTest::groupFieldNames(shut->getOwnClassRep(), "Zoning");
   const std::set<std::string> zoning(names.begin(), names.end());
   EXPECT_EQ((std::set<std::string>{"frontSidePassable", "backSidePassable", "zoneGroup"}), zoning);

   // A side parses its text as a bool.
   Con::evaluateScript("Shut.frontSidePassable = 0;");
   EXPECT_FALSE(shut->isSidePassable(Portal::FrontSide));
   Con::evaluateScript("Shut.frontSidePassable = \"true\";");
   EXPECT_TRUE(shut->isSidePassable(Portal::FrontSide));

   U8 buffer[1024];
   BitStream out(buffer, sizeof(buffer));
   shut->packUpdate(nullptr, ~0u, &out);
   Portal copy;
   BitStream in(buffer, (out.getBitPosition() + 7) / 8);
   copy.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   EXPECT_TRUE(copy.isSidePassable(Portal::FrontSide));
   EXPECT_FALSE(copy.isSidePassable(Portal::BackSide));
}

/// A triangular prism along local y, cut by y = 0 in a triangle; 'lift' moves it up along y.
void givePrism(Portal* portal, F32 lift = 0.0f)
{
   char text[128];
   const F32 low = -0.5f + lift, high = 0.5f + lift;
   std::snprintf(text, sizeof(text), "0 1 0 %g", double(-low));
   portal->appendPolyhedronText('p', text);
   std::snprintf(text, sizeof(text), "0 -1 0 %g", double(high));
   portal->appendPolyhedronText('p', text);
   for (const char* plane : {"0 0 1 0.5", "-0.894427 0 -0.447214 0.223607", "0.894427 0 -0.447214 0.223607"})
      portal->appendPolyhedronText('p', plane);
   for (F32 y : {low, high})
      for (const char* xz : {"-0.5 %g -0.5", "0.5 %g -0.5", "0 %g 0.5"})
      {
         std::snprintf(text, sizeof(text), xz, double(y));
         portal->appendPolyhedronText('o', text);
      }
   for (const char* edge :
        {"2 4 0 3", "2 3 1 4", "3 4 2 5", "0 2 0 1", "0 3 1 2", "0 4 2 0", "1 2 3 4", "1 3 4 5", "1 4 5 3"})
      portal->appendPolyhedronText('e', edge);
}

TEST_F(PortalTest, ABodyOfItsOwnOpensWhereItsMiddlePlaneCutsIt)
{
   Portal* portal = new Portal;
   givePrism(portal);
   place(portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   Vector<Point3F> polygon;
   portal->getPortalPolygon(polygon);
   ASSERT_EQ(polygon.size(), 3u);
   const Point3F expected[] = {{-1.0f, 7.5f, -1.0f}, {1.0f, 7.5f, -1.0f}, {0.0f, 7.5f, 1.0f}};
   for (const Point3F& corner : expected)
      EXPECT_TRUE(std::any_of(polygon.begin(), polygon.end(),
                              [&corner](const Point3F& p) { return (p - corner).len() < 1e-3f; }))
          << corner.x << " " << corner.z;
   EXPECT_EQ((std::set<SceneObject*>{through}), render());
}

TEST_F(PortalTest, ABodyTheMiddlePlaneMissesHasNoOpening)
{
   // Bodies whose middle plane y = 0 misses them (lifted along local y). The second spans the world
   // y 4.6 to 16.6 and so overlaps both rooms: it has no opening to narrow a far view to, while a
   // view closer than the near distance plus 0.1 passes with its own volume.
   const struct
   {
      F32 lift;
      Point3F position, scale;
      bool joinsTheRooms;
   } cases[] = {{0.6f, {0.0f, 7.5f, 0.0f}, {2.0f, 6.0f, 2.0f}, false},
                {0.55f, {0.0f, 4.0f, 0.0f}, {2.0f, 12.0f, 2.0f}, true}};
   for (const auto& c : cases)
   {
      Portal* portal = new Portal;
      givePrism(portal, c.lift);
      place(portal, c.position, c.scale);
      Vector<Point3F> polygon;
      portal->getPortalPolygon(polygon);
      EXPECT_TRUE(polygon.empty()) << c.lift;
      if (!c.joinsTheRooms)
         continue;
      look(Point3F(0.0f, 2.95f, 0.0f));
      EXPECT_EQ(render().count(through), 1u) << "close to the plane";
      look(Point3F(0.0f, 2.0f, 0.0f));
      EXPECT_EQ(render().count(through), 0u) << "far from the plane";
   }
}

TEST_F(PortalTest, TheEditorDrawsTheOpeningInTheColoursOfItsClassificationAndTheCamerasSide)
{
   // Away from the fixture's rooms: a portal whose front faces -y.
   Portal* portal = place(new Portal, Point3F(100.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   RenderPassManager* pass = Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager");
   const auto colours = [&](const Point3F& camera, MatInstance* overrideMaterial = nullptr)
   {
      look(camera);
      device.draws.clear();
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      portal->renderObject(nullptr, &state, overrideMaterial);
      // One colour per drawing step: a filled body may take one draw per face.
      std::vector<U32> out;
      for (const GFXTest::RecordingDevice::Draw& draw : device.draws)
      {
         const U32 colour = reinterpret_cast<const GFXVertexPCT*>(draw.vertices.data())->color.packed;
         if (out.empty() || out.back() != colour)
            out.push_back(colour);
      }
      return out;
   };
   const auto packed = [](U8 r, U8 g, U8 b, U8 a) { return GFXVertexColor(ColorI(r, g, b, a)).packed; };
   const U32 red = packed(255, 0, 0, 255);
   const U32 volume = packed(0, 255, 0, 45);
   const Point3F inFront(100.0f, 0.0f, 0.0f);
   const Point3F behind(100.0f, 15.0f, 0.0f);

   updateZoning();
   ASSERT_EQ(portal->getClassification(), Portal::InvalidPortal);
   const U32 white = packed(255, 255, 255, 45);
   const U32 whiteWire = packed(255, 255, 255, 255);
   EXPECT_EQ(colours(inFront), (std::vector<U32>{white, red, volume, whiteWire}));
   EXPECT_EQ(colours(behind), (std::vector<U32>{white, red, volume, whiteWire}));
   // The opening first, filled and then outlined.
   EXPECT_EQ(device.draws[0].type, GFXTriangleFan);
   EXPECT_EQ(device.draws[1].type, GFXLineStrip);
   EXPECT_EQ(device.draws[1].primitiveCount, 4u);
   EXPECT_FALSE(device.draws[0].state.zWriteEnable);
   EXPECT_TRUE(colours(inFront, reinterpret_cast<MatInstance*>(&device)).empty());

   place(new SceneSimpleZone, Point3F(100.0f, 0.0f, 0.0f), Point3F(10.0f, 10.0f, 10.0f));
   updateZoning();
   ASSERT_TRUE(portal->isExteriorPortal());
   const U32 exteriorWire = packed(0, 128, 128, 255);
   EXPECT_EQ(colours(inFront), (std::vector<U32>{packed(0, 128, 128, 45), red, volume, exteriorWire}));
   EXPECT_EQ(colours(behind), (std::vector<U32>{packed(0, 255, 255, 45), red, volume, exteriorWire}));

   place(new SceneSimpleZone, Point3F(100.0f, 20.0f, 0.0f), Point3F(20.0f, 20.0f, 20.0f));
   updateZoning();
   ASSERT_TRUE(portal->isInteriorPortal());
   const U32 interiorWire = packed(128, 128, 0, 255);
   EXPECT_EQ(colours(inFront), (std::vector<U32>{packed(128, 128, 0, 45), red, volume, interiorWire}));
   EXPECT_EQ(colours(behind), (std::vector<U32>{packed(255, 255, 0, 45), red, volume, interiorWire}));
   // On the plane counts as not in front.
   EXPECT_EQ(colours(Point3F(100.0f, 7.5f, -0.5f))[0], packed(255, 255, 0, 45));
}
} // namespace

// Portals in a session with a client of the local connection: like every scene space a portal is a
// client-side object that each process builds from its level, so it is never ghosted and the one
// scene holds it once, classified from the zones around it.

#include "gameObjects/portal.h"
#include "gameObjects/shapeBaseTestSupport.h"

#include "scene/sceneManager.h"
#include "scene/zones/sceneRootZone.h"
#include "scene/zones/sceneSimpleZone.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <gtest/gtest.h>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class PortalLoopbackTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      SceneManager::createGlobal();
      connectLocalClient();
   }
   void TearDown() override
   {
      for (SimObjectId id : made)
         if (SimObject* object = Sim::objectById(id))
            object->deleteObject();
      ShapeFixture::TearDown();
      SceneManager::destroyGlobal();
   }
   template<class T> T* add(T* object, const Point3F& position, const Point3F& scale)
   {
      object->setScale(scale);
      MatrixF at;
      at.setPosition(position);
      object->setTransform(at);
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      made.push_back(object->getId());
      return object;
   }

   std::vector<SimObjectId> made;
};

TEST_F(PortalLoopbackTest, APortalIsNotGhostedAndStandsOnceInTheScene)
{
   // A room in front of the portal (its front is the local -y side).
   add(new SceneSimpleZone, Point3F(0, -5, 0), Point3F(10, 10, 10));
   Portal* portal = add(new Portal, Point3F(0, 0, 0), Point3F(2, 2, 2));
   startGhosting();
   SceneManager::global()->getZoneManager()->updateZoningState();

   EXPECT_TRUE(portal->isClientObject());
   EXPECT_TRUE(portal->isGhostable());
   EXPECT_EQ(portal->clientObject(), nullptr);
   EXPECT_EQ(portal->firstGhostRecord(), nullptr);
   EXPECT_FALSE(Sim::getGhostAlwaysSet()->isMember(portal));

   EXPECT_TRUE(portal->isExteriorPortal());
   U32 portalsAtRoot = 0;
   for (SceneZoneSpace* space : SceneManager::global()->getZoneManager()->getRootZone()->getConnections())
      if (dynamic_cast<Portal*>(space))
         portalsAtRoot++;
   EXPECT_EQ(portalsAtRoot, 1u);

   // Edits stay local: nothing waits to be sent.
   portal->setSidePassable(Portal::BackSide, false);
   EXPECT_EQ(portal->dirtyMask(), 0u);
   passes(4);
   EXPECT_EQ(portal->clientObject(), nullptr);
}
} // namespace

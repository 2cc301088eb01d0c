// The outdoor objects on the wire: a server's time of day, sun, skies and water are never ghosted to a
// client (each process builds its own from the level), while a ghostable object beside them is;
// the client's time of day announces its position again when the server says the always-scoped
// ghosts have arrived.

#include "environment/decalRoad.h"
#include "environment/meshRoad.h"
#include "environment/river.h"
#include "environment/scatterSky.h"
#include "environment/skyBox.h"
#include "environment/sun.h"
#include "environment/timeOfDay.h"
#include "environment/waterBlock.h"
#include "environment/waterPlane.h"

#include "core/stream/bitStream.h"
#include "scene/sceneManager.h"
#include "sim/ghostTestSupport.h"
#include "sim/netGhost.h"

#include <gtest/gtest.h>

#include <vector>

namespace EnvironmentNetTest
{
class EnvironmentNet : public NetTest::GhostFixture
{
protected:
   void SetUp() override
   {
      NetTest::GhostFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      NetTest::GhostFixture::TearDown();
      SceneManager::destroyGlobal();
   }

public:
   void heard(TimeOfDay* day, F32) { announced.push_back(day); }
   std::vector<TimeOfDay*> announced;
};
} // namespace EnvironmentNetTest

using namespace EnvironmentNetTest;

TEST_F(EnvironmentNet, OutdoorObjectsStayInTheirOwnProcess)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   TimeOfDay* day = makeInRoot<TimeOfDay>();
   Sun* sun = makeInRoot<Sun>();
   ScatterSky* sky = makeInRoot<ScatterSky>();
   SkyBox* box = makeInRoot<SkyBox>();
   WaterBlock* water = makeInRoot<WaterBlock>();
   WaterPlane* ocean = makeInRoot<WaterPlane>();
   River* river = makeInRoot<River>();
   DecalRoad* road = makeInRoot<DecalRoad>();
   MeshRoad* solid = makeInRoot<MeshRoad>();
   NetObject* plain = makeInRoot<NetObject>();
   plain->addNetFlags(NetObject::Ghostable);
   server->markInScope(plain);
   // Their changes mark dirty bits, which send nothing.
   day->setTimeOfDay(0.3f);
   sun->inspectPostApply();
   sky->inspectPostApply();
   box->inspectPostApply();
   water->inspectPostApply();
   water->setScale(Point3F(20, 20, 4));
   ocean->inspectPostApply();
   exchange(server, client);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   EXPECT_GE(server->ghostIndexOf(plain), 0);
   for (NetObject* object :
        {static_cast<NetObject*>(day), static_cast<NetObject*>(sun), static_cast<NetObject*>(sky),
         static_cast<NetObject*>(box), static_cast<NetObject*>(water), static_cast<NetObject*>(ocean),
         static_cast<NetObject*>(river), static_cast<NetObject*>(road), static_cast<NetObject*>(solid)})
   {
      EXPECT_LT(server->ghostIndexOf(object), 0) << object->getClassName();
      EXPECT_TRUE(object->isClientObject()) << object->getClassName();
   }

   TimeOfDay::positionChangedSignal().insertByOrder(this, &EnvironmentNet::heard);
   NetConnection::ghostAlwaysDoneSignal().raise();
   TimeOfDay::positionChangedSignal().removeDelegate(this, &EnvironmentNet::heard);
   ASSERT_EQ(announced.size(), 1u);
   EXPECT_EQ(announced[0], day);
}

// The light bin's script face without a device: its engine exports and the two console types that
// name a bin; its light-map switch, which needs a device of two render targets; and the placing of
// its light volumes.

#include "lighting/advanced/advancedLightBinManager.h"

#include "console/scriptObjectTestSupport.h"
#include "console/scriptObjects.h"
#include "console/simObjectTypes.h"
#include "gfx/recordingDevice.h"
#include "lighting/lightInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class AdvancedLightBinScriptTest : public ConsoleTest::ScriptObjectFixture<AdvancedLightBinManager>
{
protected:
   AdvancedLightBinScriptTest() : ScriptObjectFixture("LightBin") {}
   // The bin registers the "lightinfo" target by name: it must not outlive the test, or later
   // lighting tests in the same process find that name taken.
   void TearDown() override
   {
      mObject->deleteObject();
      ScriptObjectFixture::TearDown();
   }

   /// Sets a value of the console type from the argument texts and answers the value's text.
   template<class T> std::string setAndRead(const char* typeName, T& value, std::vector<const char*> argv)
   {
      S32 type = ConsoleBaseType::lookupByName(typeName)->typeId();
      Con::parseTypedValue(type, &value, 0, S32(argv.size()), argv.data(), nullptr, 0);
      return Con::formatTypedValue(type, &value, 0, nullptr, 0);
   }
};
} // namespace

TEST_F(AdvancedLightBinScriptTest, ExportsCreateABinAndAnswerItsType)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnAdvancedLightBinManager_create"),
                "AdvancedLightBinManager* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnAdvancedLightBinManager_staticGetType"),
                "const EngineTypeInfo* staticGetType()");
   typedef AdvancedLightBinManager* (*Create)();
   typedef const EngineTypeInfo* (*GetType)();
   Create create = Create(ConsoleTest::findExport("fnAdvancedLightBinManager_create")->address());
   GetType getType = GetType(ConsoleTest::findExport("fnAdvancedLightBinManager_staticGetType")->address());

   EXPECT_EQ(getType(), AdvancedLightBinManager::staticGetType());
   AdvancedLightBinManager* bin = create();
   ASSERT_NE(bin, nullptr);
   EXPECT_TRUE(bin->isProperlyAdded());
   EXPECT_EQ(bin->refCount(), 1u);
   EXPECT_EQ(bin->targetFormat(), GFXFormatR8G8B8A8);
   bin->deleteObject();
}

TEST_F(AdvancedLightBinScriptTest, ConsoleTypesFindLightBinsOnly)
{
   ScriptObject* other = SimTest::make<ScriptObject>("NotABin");

   AdvancedLightBinManager* pointer = nullptr;
   EXPECT_EQ(setAndRead("TypeAdvancedLightBinManager", pointer, {"LightBin"}), "LightBin");
   EXPECT_EQ(pointer, mObject);
   EXPECT_EQ(setAndRead("TypeAdvancedLightBinManager", pointer, {mObject->getIdString()}), "LightBin");
   EXPECT_EQ(setAndRead("TypeAdvancedLightBinManager", pointer, {"NotABin"}), "");
   EXPECT_EQ(pointer, nullptr);
   pointer = mObject;
   mCapture.clear();
   setAndRead("TypeAdvancedLightBinManager", pointer, {"LightBin", "LightBin"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Cannot set multiple args to a single ConsoleObject*."));
   EXPECT_EQ(pointer, mObject);

   SimObjectRef ref;
   EXPECT_EQ(setAndRead("TypeAdvancedLightBinManagerRef", ref, {mObject->getIdString()}), "LightBin");
   EXPECT_EQ(setAndRead("TypeAdvancedLightBinManagerRef", ref, {"NotABin"}), "");
   other->deleteObject();
}

TEST_F(AdvancedLightBinScriptTest, LightMapsInThePrePassNeedTwoRenderTargets)
{
   // Without a device, and on a device of one render target, the switch stays off.
   mObject->setLightmapsInPrePass(true);
   EXPECT_FALSE(mObject->lightmapsInPrePass()) << "no device";
   GFXTest::RecordingDevice device;
   ASSERT_EQ(device.renderTargetCount(), 1u);
   mObject->setLightmapsInPrePass(true);
   EXPECT_FALSE(mObject->lightmapsInPrePass()) << "one render target";
}

TEST(AdvancedLightBinVolumeTest, LightVolumesHoldEveryLitPoint)
{
   // A spot's cone mesh has its apex at the origin and a base of radius 1 at z = -1; placed by the
   // light, it must hold every point the light reaches, up to the rim of wide cones. A point light's
   // unit sphere grows to just past its range.
   struct Case
   {
      F32 outerAngle;
      F32 range;
   };
   const Case cases[] = {{30.0f, 10.0f}, {90.0f, 8.0f}, {120.0f, 5.0f}, {170.0f, 3.0f}};
   for (const Case& c : cases)
   {
      LightInfo light;
      light.mType = LightInfo::Spot;
      light.mOuterConeAngle = c.outerAngle;
      light.mRange = Point3F(c.range, c.range, c.range);
      light.setPosition(Point3F(2.0f, -3.0f, 1.0f));
      light.setDirection(VectorF(1.0f, 0.0f, 0.0f));
      MatrixF toCone = AdvancedLightBinManager::lightVolumeTransform(&light);
      toCone.inverse();

      // A rim direction: the light's direction turned by the half angle about the world z axis.
      const F32 half = c.outerAngle * 0.5f * 3.14159265f / 180.0f;
      for (const VectorF& direction : {light.getDirection(), VectorF(cosf(half), sinf(half), 0.0f)})
      {
         const Point3F local = toCone.mulP(light.getPosition() + direction * (c.range * 0.99f));
         const F32 radial = sqrtf(local.x * local.x + local.y * local.y);
         EXPECT_TRUE(local.z <= 0.0f && local.z >= -1.0f && radial <= -local.z)
             << "outer angle " << c.outerAngle << ": (" << local.x << ", " << local.y << ", " << local.z
             << ")";
      }
   }

   LightInfo point;
   point.mType = LightInfo::Point;
   point.mRange = Point3F(4.0f, 4.0f, 4.0f);
   point.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   MatrixF toSphere = AdvancedLightBinManager::lightVolumeTransform(&point);
   toSphere.inverse();
   EXPECT_NEAR(toSphere.mulP(Point3F(5.0f, 2.0f, 3.0f)).len(), 1.0f / 1.01f, 1e-4f);
}

// The light bin's script face without a device: its engine exports and the two console types that
// name a bin; and its light-map switch, which needs a device of two render targets.

#include "lighting/advanced/advancedLightBinManager.h"

#include "console/scriptObjectTestSupport.h"
#include "console/scriptObjects.h"
#include "console/simObjectTypes.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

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

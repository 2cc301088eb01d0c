#include "math/simResponseCurve.h"

#include "console/scriptObjectTestSupport.h"
#include "console/scriptObjects.h"
#include "console/simObjectTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class SimResponseCurveTest : public ConsoleTest::ScriptObjectFixture<SimResponseCurve>
{
protected:
   SimResponseCurveTest() : ScriptObjectFixture("Curve") {}

   /// Sets a value of the console type from the argument texts and answers the value's text.
   template<class T> std::string setAndRead(const char* typeName, T& value, std::vector<const char*> argv)
   {
      S32 type = ConsoleBaseType::lookupByName(typeName)->typeId();
      Con::parseTypedValue(type, &value, 0, S32(argv.size()), argv.data(), nullptr, 0);
      return Con::formatTypedValue(type, &value, 0, nullptr, 0);
   }
};
} // namespace

TEST_F(SimResponseCurveTest, MethodsInterpolateBetweenSamples)
{
   EXPECT_EQ(call({"getValue", "3"}), "0");
   call({"addPoint", "0", "10"});
   call({"addPoint", "1", "20"});
   EXPECT_EQ(call({"getValue", "0.25"}), "12.5");
   EXPECT_EQ(call({"getValue", "-5"}), "10");
   EXPECT_EQ(call({"getValue", "7"}), "20");
   mCapture.clear();
   call({"addPoint", "1", "5"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                            "Warn: ResponseCurve<T>::AddPoint, Duplicate values are not allowed."));
   EXPECT_EQ(call({"getValue", "1"}), "20");
   call({"clear"});
   EXPECT_EQ(call({"getValue", "0.25"}), "0");
}

TEST_F(SimResponseCurveTest, ConsoleTypesFindCurvesOnly)
{
   ScriptObject* other = SimTest::make<ScriptObject>("NotACurve");

   SimResponseCurve* pointer = nullptr;
   EXPECT_EQ(setAndRead("TypeSimResponseCurve", pointer, {"Curve"}), mObject->getIdString());
   EXPECT_EQ(pointer, mObject);
   EXPECT_EQ(setAndRead("TypeSimResponseCurve", pointer, {"NotACurve"}), "");
   EXPECT_EQ(pointer, nullptr);
   pointer = mObject;
   mCapture.clear();
   setAndRead("TypeSimResponseCurve", pointer, {"Curve", "Curve"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Cannot set multiple args to a single ConsoleObject*."));
   EXPECT_EQ(pointer, mObject);

   SimObjectRef ref;
   EXPECT_EQ(setAndRead("TypeSimResponseCurveRef", ref, {mObject->getIdString()}), "Curve");
   SimResponseCurve* unnamed = SimTest::make<SimResponseCurve>();
   EXPECT_EQ(setAndRead("TypeSimResponseCurveRef", ref, {unnamed->getIdString()}), unnamed->getIdString());
   EXPECT_EQ(setAndRead("TypeSimResponseCurveRef", ref, {"NotACurve"}), "");
   other->deleteObject();
   unnamed->deleteObject();
}

TEST_F(SimResponseCurveTest, CreateAndTypeExports)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimResponseCurve_create"), "SimResponseCurve* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimResponseCurve_staticGetType"),
                "const EngineTypeInfo* staticGetType()");
   typedef SimResponseCurve* (*Create)();
   typedef const EngineTypeInfo* (*GetType)();
   Create create = Create(ConsoleTest::findExport("fnSimResponseCurve_create")->address());
   GetType getType = GetType(ConsoleTest::findExport("fnSimResponseCurve_staticGetType")->address());

   EXPECT_EQ(getType(), SimResponseCurve::staticGetType());
   SimResponseCurve* curve = create();
   ASSERT_NE(curve, nullptr);
   EXPECT_TRUE(curve->isProperlyAdded());
   EXPECT_EQ(curve->refCount(), 1u);
   curve->addPoint(2, 4);
   EXPECT_EQ(curve->getValue(5), 4.0f);
   curve->deleteObject();
}

/*
 * Checks that the field validators correct a bad value in place and log a warning naming the
 * class, the object and the field. Each test gets a new object and either stores text through
 * storeFieldValue or hands checkValue the address of a member it wrote itself. It then reads the
 * member back and searches the log lines held by the fixture's capture, so a check that expects
 * silence must start from an empty log.
 */
#include "console/typeValidators.h"

#include "console/consoleTypes.h"
#include "console/simTestSupport.h"
#include "math/mPoint3.h"

#include <cmath>
#include <string>

namespace
{
IRangeValidator percentValidator(0, 100);
} // namespace

class ValidatorTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ValidatorTestObject);

   static void initPersistFields()
   {
      registerFieldWithValidator("unit", TypeF32, Offset(unit, ValidatorTestObject), &unitIntervalValidator);
      registerFieldWithValidator("percent", TypeS32, Offset(percent, ValidatorTestObject), &percentValidator);
      // The same validator instance on a second field: warnings still name the field that was set.
      registerFieldWithValidator("share", TypeF32, Offset(share, ValidatorTestObject),
                                 &unitIntervalValidator);
      // Registered without a validator, so the vector test calls checkValue itself.
      registerFieldElements("direction", TypeF32, Offset(direction, ValidatorTestObject), 3);
      Parent::initPersistFields();
   }

   void onStaticFieldModified(const char* fieldName, const char* value) override
   {
      // Copies the member as it stands when the hook runs: had the hook come before the clamp,
      // storing 1.5 would leave 1.5 here and not 1.
      unitSeenByHook = unit;
      Parent::onStaticFieldModified(fieldName, value);
   }

   F32 unit = 0.0f;
   // Starts outside 0 to 1, so a hook that never ran cannot pass for one that saw a clamped value.
   F32 unitSeenByHook = -1.0f;
   S32 percent = 0;
   F32 share = 0.0f;
   Point3F direction;
};
IMPLEMENT_CONOBJECT(ValidatorTestObject);

class TypeValidatorsTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      mObject = SimTest::make<ValidatorTestObject>("Checked");
   }
   void set(const char* field, const char* value)
   {
      mObject->storeFieldValue(ConsoleTest::intern(field), nullptr, value);
   }

   ConsoleTest::LevelCapture mCapture;
   ValidatorTestObject* mObject = nullptr;
};

TEST_F(TypeValidatorsTest, RangesClampOutOfBoundValuesWithAWarning)
{
   const std::string prefix = std::string("ValidatorTestObject - Checked(") + mObject->getIdString() + ") - ";
   set("unit", "1.5");
   EXPECT_EQ(mObject->unit, 1.0f);
   EXPECT_EQ(mObject->unitSeenByHook, 1.0f) << "the field-modified hook runs after the correction";
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, prefix + "invalid value for unit: Must be between 0 and 1"));
   set("share", "-2");
   EXPECT_EQ(mObject->share, 0.0f);
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, prefix + "invalid value for share: Must be between 0 and 1"));
   set("percent", "120");
   EXPECT_EQ(mObject->percent, 100);
   set("percent", "-3");
   EXPECT_EQ(mObject->percent, 0);
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, prefix + "invalid value for percent: Must be between 0 and 100"));
}

TEST_F(TypeValidatorsTest, BoundsAndNaNPassWithoutAWarning)
{
   set("unit", "1");
   set("percent", "100");
   set("percent", "0");
   // Written straight to the member, past the text store. NaN compares false with both bounds, so
   // it is neither below 0 nor above 1 and stays.
   mObject->unit = NAN;
   unitIntervalValidator.checkValue(mObject, &mObject->unit);
   EXPECT_TRUE(std::isnan(mObject->unit));
   EXPECT_TRUE(mCapture.all().empty());
}

TEST_F(TypeValidatorsTest, AnUnnamedObjectIsReportedAsUnnamed)
{
   ValidatorTestObject* anonymous = SimTest::make<ValidatorTestObject>();
   anonymous->storeFieldValue(ConsoleTest::intern("unit"), nullptr, "2");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                            std::string("ValidatorTestObject - unnamed(") + anonymous->getIdString() +
                                ") - invalid value for unit: Must be between 0 and 1"));
}

TEST_F(TypeValidatorsTest, VectorsAreScaledToTheirLengthAndAZeroVectorIsLeftAlone)
{
   mObject->direction = Point3F(3.0f, 0.0f, 4.0f);
   // The length of (3, 0, 4) is 5, giving 3/5, 0 and 4/5. The call passes no field name, only the
   // object and the member's address, yet the warning has to name the field.
   unitVectorValidator.checkValue(mObject, &mObject->direction);
   EXPECT_FLOAT_EQ(mObject->direction.x, 0.6f);
   EXPECT_FLOAT_EQ(mObject->direction.y, 0.0f);
   EXPECT_FLOAT_EQ(mObject->direction.z, 0.8f);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                            std::string("ValidatorTestObject - Checked(") + mObject->getIdString() +
                                ") - invalid value for direction: Vector length must be 1"));

   // Without this the first warning would still be in the log and hide whether a second check of
   // the scaled vector stays silent.
   mCapture.clear();
   unitVectorValidator.checkValue(mObject, &mObject->direction);
   EXPECT_TRUE(mCapture.all().empty());

   mObject->direction = Point3F(0.0f, 0.0f, 0.0f);
   unitVectorValidator.checkValue(mObject, &mObject->direction);
   EXPECT_EQ(mObject->direction.x, 0.0f);
   EXPECT_EQ(mObject->direction.z, 0.0f);
   // The one entry is the zero vector's: with no direction to scale along, it is reported but not
   // changed.
   EXPECT_EQ(mCapture.all().size(), 1u);
}

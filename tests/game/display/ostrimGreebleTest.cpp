// A greeble display without a device: never ghosted, its scene type bits, its unit-cube object box
// once added, and the "Rendering" group that holds its material name.

#include "game/display/ostrimGreeble.h"
#include "console/consoleTypes.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Checks a display's flags and type bits before it is registered, its boxes once it is, and then
// its field list.
class GreebleDisplayTest : public SimTest::SimFixture
{
};

TEST_F(GreebleDisplayTest, AClientOnlyUnitCubeInTheRenderingGroup)
{
   OstrimGreebleDisplay* display = new OstrimGreebleDisplay();
   EXPECT_FALSE(display->isGhostable());
   EXPECT_FALSE(display->isScopeAlways());
   EXPECT_TRUE(display->isGhost());
   for (U32 mask : {display->getTypeMask(), display->getDefaultTypeMask()})
   {
      EXPECT_EQ(mask & 0x400u, 0x400u);
      EXPECT_EQ(mask & 0x1000000u, 0x1000000u);
   }
   // The scale belongs to the world box alone: the object box stays at half sizes of 0.5, while
   // the world box gets 0.5 x 4 = 2, 0.5 x 2 = 1 and 0.5.
   display->setScale(Point3F(4, 2, 1));
   ASSERT_TRUE(display->registerWithSim());
   EXPECT_EQ(display->getObjBox(), Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
   EXPECT_EQ(display->getWorldBox(), Box3F(Point3F(-2.0f, -1.0f, -0.5f), Point3F(2.0f, 1.0f, 0.5f)));

   const AbstractClassRep::FieldList& fields = display->getFieldList();
   const char* group = nullptr;
   const char* materialGroup = nullptr;
   S32 materialType = -1;
   // The list is flat, with group starts and ends as entries of their own, so the walk remembers
   // the open group and notes it when it meets the field. A field outside a group would give null
   // and fail the comparison.
   for (const ConsoleField& field : fields)
   {
      if (field.type == AbstractClassRep::StartGroupFieldType)
         group = field.groupName;
      else if (field.type == AbstractClassRep::EndGroupFieldType)
         group = nullptr;
      else if (field.name && std::strcmp(field.name, "greebleMaterial") == 0)
      {
         materialGroup = group;
         materialType = field.type;
      }
   }
   EXPECT_STREQ(materialGroup, "Rendering");
   EXPECT_EQ(materialType, TypeString);
   display->deleteObject();
}
} // namespace

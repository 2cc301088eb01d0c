#include "math/mathTypes.h"

#include "console/consoleTestSupport.h"
#include "console/consoleTypes.h"
#include "console/engineTypeInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class MathTypesTest : public ::testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }

   /// Parses the argument texts into the value and answers its text.
   template<class T> std::string roundTrip(S32 type, T& value, std::vector<const char*> argv)
   {
      Con::parseTypedValue(type, &value, 0, S32(argv.size()), argv.data(), nullptr, 0);
      return Con::formatTypedValue(type, &value, 0, nullptr, 0);
   }
   /// The one line printed since the last call ("" when none).
   std::string message()
   {
      std::string text;
      if (mCapture.all().size() == 1)
         text = mCapture.all()[0].text;
      else if (!mCapture.all().empty())
         text = (testing::Message() << "(" << mCapture.all().size() << " lines)").GetString();
      mLevel = mCapture.all().empty() ? U32(-1) : mCapture.all()[0].level;
      mCapture.clear();
      return text;
   }

   ConsoleTest::LevelCapture mCapture;
   U32 mLevel = U32(-1);
};

MatrixF matrixWithPosition()
{
   MatrixF m;
   m.setPosition(Point3F(10, 11, 12));
   return m;
}
} // namespace

TEST_F(MathTypesTest, PointsAndRectanglesReadOneTextOrOneArgumentPerNumber)
{
   const struct
   {
      S32 type;
      std::vector<const char*> argv;
      const char* text;
      const char* message;
   } cases[] = {
       {TypePoint2I, {"1 -2"}, "1 -2", ""},
       {TypePoint2I, {"3", "4"}, "3 4", ""},
       {TypePoint2I, {"1", "2", "3"}, "0 0", "Point2I must be set as { x, y } or \"x y\""},
       {TypePoint2F, {"0.5 2"}, "0.5 2", ""},
       {TypePoint2F, {"1"}, "1 0", ""},
       {TypePoint3F, {"1.5 2 3"}, "1.5 2 3", ""},
       {TypePoint3F, {"1", "2", "-3"}, "1 2 -3", ""},
       {TypePoint3F, {"1 x 3"}, "1 0 0", ""},
       {TypePoint3F, {"1", "2"}, "0 0 0", "Point3F must be set as { x, y, z } or \"x y z\""},
       {TypePoint4F, {"1 2 3 4"}, "1 2 3 4", ""},
       {TypePoint4F, {"1", "2", "3"}, "0 0 0 0", "Point4F must be set as { x, y, z, w } or \"x y z w\""},
       {TypeRectI, {"1 2 30 40"}, "1 2 30 40", ""},
       {TypeRectI, {"1", "2", "3", "4"}, "1 2 3 4", ""},
       {TypeRectI, {"1", "2"}, "0 0 0 0", "RectI must be set as { x, y, w, h } or \"x y w h\""},
       {TypeRectF, {"0.25 0.5 1 2"}, "0.25 0.5 1 2", ""},
       {TypeRectF, {"1", "2"}, "0 0 0 0", "RectF must be set as { x, y, w, h } or \"x y w h\""},
       {TypeBox3F, {"-1 -2 -3 1 2 3"}, "-1 -2 -3 1 2 3", ""},
       {TypeBox3F,
        {"-1", "-2", "-3", "1", "2", "3"},
        "0 0 0 0 0 0",
        "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\""},
   };
   for (const auto& c : cases)
   {
      // Each type starts from a value that is not zero, which a parse first clears.
      alignas(16) U8 value[64];
      std::memset(value, 0x3f, sizeof(value));
      SCOPED_TRACE(testing::Message()
                   << c.argv[0] << " as " << ConsoleBaseType::lookupById(c.type)->typeName());
      EXPECT_EQ(roundTrip(c.type, value, c.argv), c.text);
      EXPECT_EQ(message(), c.message);
      if (*c.message)
      {
         EXPECT_EQ(mLevel, U32(ConsoleLogLevelNormal));
      }
   }
}

TEST_F(MathTypesTest, MatrixViews)
{
   // TypeMatrixF: the 3x3 part column by column; translation and bottom row stay.
   MatrixF m = matrixWithPosition();
   EXPECT_EQ(roundTrip(TypeMatrixF, m, {"1 2 3 4 5 6 7 8 9"}), "1 2 3 4 5 6 7 8 9");
   const F32 expected[16] = {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 0, 0, 0, 1};
   EXPECT_EQ(std::memcmp(m.m, expected, sizeof(expected)), 0);
   EXPECT_EQ(roundTrip(TypeMatrixF, m, {"1 2"}), "1 2 0 0 0 0 0 0 0");
   EXPECT_EQ(roundTrip(TypeMatrixF, m, {"1", "2"}), "1 2 0 0 0 0 0 0 0");
   EXPECT_EQ(message(), "MatrixF must be set as \"c0x c0y c0z c1x c1y c1z c2x c2y c2z\"");
   EXPECT_EQ(mLevel, U32(ConsoleLogLevelError));

   // TypeMatrixPosition: three numbers while m15 is 1, four otherwise.
   m = MatrixF();
   EXPECT_EQ(roundTrip(TypeMatrixPosition, m, {"1 2 3"}), "1 2 3");
   EXPECT_EQ(roundTrip(TypeMatrixPosition, m, {"1 2 3 0.5"}), "1 2 3 0.5");
   EXPECT_EQ(roundTrip(TypeMatrixPosition, m, {"7"}), "7 0 0");
   EXPECT_EQ(roundTrip(TypeMatrixPosition, m, {"4", "5"}), "4 5 0");
   EXPECT_EQ(roundTrip(TypeMatrixPosition, m, {"4", "5", "6", "2"}), "4 5 6 2");
   EXPECT_EQ(message(), "");
   EXPECT_EQ(roundTrip(TypeMatrixPosition, m, {"1", "2", "3", "4", "5"}), "4 5 6 2");
   EXPECT_EQ(message(), "Matrix position must be set as { x, y, z, w } or \"x y z w\"");

   // TypeMatrixRotation: axis and degrees; the translation stays.
   m = matrixWithPosition();
   EXPECT_EQ(roundTrip(TypeMatrixRotation, m, {"0 0 1 90"}), "0 0 1 90");
   EXPECT_EQ(m.getPosition(), Point3F(10, 11, 12));
   EXPECT_NEAR(m.mulV(Point3F(1, 0, 0)).y, -1.0f, 1e-6f);
   EXPECT_EQ(roundTrip(TypeMatrixRotation, m, {"1", "0", "0", "-45"}), "-1 0 0 45");
   EXPECT_EQ(roundTrip(TypeMatrixRotation, m, {"1", "0"}), "1 0 0 0");
   EXPECT_EQ(message(), "Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
   MatrixF identityWithPosition = matrixWithPosition();
   EXPECT_EQ(m, identityWithPosition);
}

TEST_F(MathTypesTest, RotationsTransformsAndEasing)
{
   AngAxisF aa;
   EXPECT_EQ(roundTrip(TypeAngAxisF, aa, {"0 0 1 180"}), "0 0 1 180");
   EXPECT_FLOAT_EQ(aa.angle, 3.14159265f);
   EXPECT_EQ(roundTrip(TypeAngAxisF, aa, {"0", "1", "0", "90"}), "0 1 0 90");
   // Numbers missing from the text keep their fields, and the kept angle is converted once more.
   aa = AngAxisF(Point3F(0, 0, 1), 180.0f);
   EXPECT_EQ(roundTrip(TypeAngAxisF, aa, {"1 0 0"}), "1 0 0 180");
   EXPECT_EQ(roundTrip(TypeAngAxisF, aa, {"1", "2"}), "1 0 0 180");
   EXPECT_EQ(message(), "AngAxisF must be set as { x, y, z, angle } or \"x y z angle\"");

   TransformF transform(Point3F(9, 9, 9), AngAxisF(Point3F(1, 0, 0), 2.0f), true);
   EXPECT_EQ(roundTrip(TypeTransformF, transform, {"1 2 3"}), "1 2 3 0 0 1 0");
   EXPECT_FALSE(transform.hasRotation);
   EXPECT_EQ(roundTrip(TypeTransformF, transform, {"1 2 3 0 1 0 1.5"}), "1 2 3 0 1 0 1.5");
   EXPECT_TRUE(transform.hasRotation);
   transform.hasRotation = false;
   EXPECT_EQ(roundTrip(TypeTransformF, transform, {"4", "5", "6", "1", "0", "0", "0.5"}), "4 5 6 1 0 0 0.5");
   EXPECT_FALSE(transform.hasRotation);
   EXPECT_EQ(roundTrip(TypeTransformF, transform, {"1", "2", "3"}), "4 5 6 1 0 0 0.5");
   EXPECT_EQ(message(),
             "TransformF must be set as { px, py, pz, x, y, z, angle } or \"px py pz x y z angle\"");
   EXPECT_EQ(mLevel, U32(ConsoleLogLevelError));

   EaseF ease(1, 3);
   ease.param[0] = 5.0f;
   EXPECT_EQ(roundTrip(TypeEaseF, ease, {"2 9"}), "2 9 -1 -1");
   EXPECT_EQ(roundTrip(TypeEaseF, ease, {"1 8 0.5 0.25"}), "1 8 0.5 0.25");
   EXPECT_EQ(message(), "");
   EXPECT_EQ(roundTrip(TypeEaseF, ease, {"7"}), "7 8 -1 -1");
   EXPECT_EQ(message(), "Warning, EaseF probably not read properly");
   EXPECT_EQ(mLevel, U32(ConsoleLogLevelWarning));
   EXPECT_EQ(roundTrip(TypeEaseF, ease, {"1", "2"}), "7 8 -1 -1");
   EXPECT_EQ(message(), "EaseF must be set as \"dir type [param0 param1]\"");
}

TEST_F(MathTypesTest, NewValuesOfTheTypes)
{
   ConsoleBaseType* matrixType = ConsoleBaseType::lookupById(TypeMatrixF);
   void* matrix = matrixType->newValue();
   EXPECT_EQ(std::string(matrixType->formatFrom(matrix, nullptr, 0)), "0 0 0 0 0 0 0 0 0");
   EXPECT_EQ(static_cast<MatrixF*>(matrix)->m[15], 0.0f);
   matrixType->deleteValue(matrix);

   ConsoleBaseType* transformType = ConsoleBaseType::lookupById(TypeTransformF);
   void* transform = transformType->newValue();
   EXPECT_EQ(std::string(transformType->formatFrom(transform, nullptr, 0)), "0 0 0 0 0 1 0");
   transformType->deleteValue(transform);

   ConsoleBaseType* easeType = ConsoleBaseType::lookupById(TypeEaseF);
   void* ease = easeType->newValue();
   EXPECT_EQ(std::string(easeType->formatFrom(ease, nullptr, 0)), "0 0 -1 -1");
   easeType->deleteValue(ease);

   ConsoleBaseType* point = ConsoleBaseType::lookupByName("TypePoint3F");
   ASSERT_NE(point, nullptr);
   EXPECT_STREQ(point->typeClassName(), "Point3F");
   EXPECT_STREQ(ConsoleBaseType::lookupById(TypeMatrixPosition)->typeClassName(), "MatrixPosition");
   EXPECT_EQ(point->engineType(), engineTypePoint3F());
   EXPECT_EQ(ConsoleBaseType::lookupById(TypeMatrixRotation)->engineType(), engineTypeMatrixF());
}

TEST_F(MathTypesTest, EngineStructRecordsInTheMathScope)
{
   const struct
   {
      const EngineTypeInfo* type;
      const char* name;
      U32 size;
      U32 fields;
   } records[] = {
       {engineTypePoint2I(), "Point2I", 8, 2},    {engineTypePoint2F(), "Point2F", 8, 2},
       {engineTypePoint3F(), "Point3F", 12, 3},   {engineTypePoint4F(), "Point4F", 16, 4},
       {engineTypeRectI(), "RectI", 16, 0},       {engineTypeRectF(), "RectF", 16, 0},
       {engineTypeBox3F(), "Box3F", 24, 0},       {engineTypeMatrixF(), "MatrixF", 64, 0},
       {engineTypeAngAxisF(), "AngAxisF", 16, 0}, {engineTypeTransformF(), "TransformF", 32, 0},
       {engineTypeEaseF(), "EaseF", 16, 0},
   };
   for (const auto& r : records)
   {
      SCOPED_TRACE(r.name);
      EXPECT_STREQ(r.type->exportName(), r.name);
      EXPECT_EQ(r.type->exportScope(), engineMathScope());
      EXPECT_EQ(r.type->typeKind(), EngineTypeKindStruct);
      EXPECT_EQ(r.type->instanceSize(), r.size);
      ASSERT_NE(r.type->fieldTable(), nullptr);
      EXPECT_EQ(r.type->fieldTable()->count, r.fields);
      EXPECT_EQ(EngineTypeInfo::findTypeNamed(r.name), r.type);
   }
   EXPECT_EQ(std::string(engineTypePoint3F()->qualifiedName().chars()), "Math::Point3F");
   const EngineFieldTable::Field& z = engineTypePoint3F()->fieldTable()->fields[2];
   EXPECT_STREQ(z.name, "z");
   EXPECT_STREQ(z.docString, "Z coordinate.");
   EXPECT_EQ(z.offset, 8u);
   EXPECT_EQ(z.type, engineTypeFloat());
   EXPECT_EQ(engineTypePoint2I()->fieldTable()->fields[1].type, engineTypeInt());
   EXPECT_STREQ(engineTypePoint4F()->fieldTable()->fields[3].docString, "W coordinate.");

   alignas(16) U8 memory[64];
   std::memset(memory, 0x5a, sizeof(memory));
   ASSERT_TRUE(engineTypeTransformF()->constructInstance(memory));
   TransformF transform;
   std::memcpy(&transform, memory, sizeof(transform));
   EXPECT_EQ(transform.orientation.axis, Point3F(0, 0, 1));
   EXPECT_TRUE(transform.hasRotation);
   ASSERT_TRUE(engineTypeEaseF()->constructInstance(memory));
   EaseF ease;
   std::memcpy(&ease, memory, sizeof(ease));
   EXPECT_EQ(ease.param[0], -1.0f);
   ASSERT_TRUE(engineTypePoint3F()->constructInstance(memory));
   Point3F point(1, 1, 1);
   std::memcpy(&point, memory, sizeof(point));
   EXPECT_TRUE(point.isZero());
}

TEST_F(MathTypesTest, ConversionHelpers)
{
   EXPECT_EQ(consoleStringToPoint3F("1 2 3"), Point3F(1, 2, 3));
   EXPECT_EQ(consoleStringToPoint2I("4 -5"), Point2I(4, -5));
   EXPECT_EQ(consoleStringToRectF("1 2 3 4"), RectF(1, 2, 3, 4));
   EXPECT_EQ(consoleStringToBox3F("0 0 0 1 1 1"), Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)));
   TransformF transform = consoleStringToTransformF("1 2 3");
   EXPECT_FALSE(transform.hasRotation);
   EXPECT_STREQ(transformFToConsoleString(transform), "1 2 3 0 0 1 0");
   EXPECT_STREQ(point2FToConsoleString(Point2F(0.5f, -1)), "0.5 -1");
   EXPECT_STREQ(box3FToConsoleString(Box3F(Point3F(-1, -1, -1), Point3F(1, 2, 3))), "-1 -1 -1 1 2 3");
}

TEST_F(MathTypesTest, TextsAVectorWroteReadAsTheyReadAndTheirNeighboursAsTheirOwn)
{
   // A vector's text is read again as strtof reads each number (six digits of a third read as
   // another float), and a text differing from a written one in any byte (the last of a text of
   // eight bytes or more, one of a shorter one, the last of a whole word) reads as its own.
   const Point3F written[] = {Point3F(1.0f / 3.0f, 2.5f, -7.125f), Point3F(0.5f, 1, 2),
                              Point3F(1.25f, 2.5f, 3.75f), Point3F(100000.5f, 0.1f, -3)};
   for (const Point3F& point : written)
   {
      const std::string text = point3FToConsoleString(point);
      const Point3F read = consoleStringToPoint3F(text.c_str());
      char* end = nullptr;
      const F32 x = std::strtof(text.c_str(), &end);
      const F32 y = std::strtof(end, &end);
      const F32 z = std::strtof(end, &end);
      EXPECT_EQ(read, Point3F(x, y, z)) << text;
      for (size_t at : {text.size() - 1, size_t(0), text.size() / 2})
      {
         std::string neighbour = text;
         if (neighbour[at] < '0' || neighbour[at] > '8')
            continue;
         neighbour[at]++;
         char* next = nullptr;
         const F32 nx = std::strtof(neighbour.c_str(), &next);
         const F32 ny = std::strtof(next, &next);
         const F32 nz = std::strtof(next, &next);
         EXPECT_EQ(consoleStringToPoint3F(neighbour.c_str()), Point3F(nx, ny, nz)) << neighbour;
      }
   }
}

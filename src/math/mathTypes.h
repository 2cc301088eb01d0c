#pragma once

// The math value types as script values: the console types that turn points, rectangles, boxes,
// matrices, rotations, transforms and easing curves into text and back, the engine-API struct
// records of the same types (scope "Math"), and the conversions that engine functions use for
// arguments and results of these types.
//
// Text forms are numbers separated by blanks, floats written with "%g". Angles are degrees in the
// text of TypeAngAxisF and TypeMatrixRotation and radians inside; TypeTransformF uses radians both
// ways.

#include "console/dynamicTypes.h"
#include "console/engineAPI.h"
#include "math/mBox.h"
#include "math/mEase.h"
#include "math/mPoint4.h"
#include "math/mRect.h"
#include "math/mTransform.h"

// clang-format off
DefineConsoleType(TypePoint2I, Point2I)
DefineConsoleType(TypePoint2F, Point2F)
DefineConsoleType(TypePoint3F, Point3F)
DefineConsoleType(TypePoint4F, Point4F)
DefineConsoleType(TypeRectI, RectI)
DefineConsoleType(TypeRectF, RectF)
DefineConsoleType(TypeBox3F, Box3F)
/// The 3x3 part, column by column.
DefineConsoleType(TypeMatrixF, MatrixF)
/// The translation column (and m15 when it is not 1).
DefineConsoleType(TypeMatrixPosition, MatrixF)
/// The 3x3 part as an axis and an angle in degrees.
DefineConsoleType(TypeMatrixRotation, MatrixF)
DefineConsoleType(TypeAngAxisF, AngAxisF)
DefineConsoleType(TypeTransformF, TransformF)
DefineConsoleType(TypeEaseF, EaseF)
    // clang-format on

    /// The engine-API scope "Math" that holds the struct records below.
    EngineExportScope* engineMathScope();

const EngineTypeInfo* engineTypePoint2I();
const EngineTypeInfo* engineTypePoint2F();
const EngineTypeInfo* engineTypePoint3F();
const EngineTypeInfo* engineTypePoint4F();
const EngineTypeInfo* engineTypeRectI();
const EngineTypeInfo* engineTypeRectF();
const EngineTypeInfo* engineTypeBox3F();
const EngineTypeInfo* engineTypeMatrixF();
const EngineTypeInfo* engineTypeAngAxisF();
const EngineTypeInfo* engineTypeTransformF();
const EngineTypeInfo* engineTypeEaseF();

namespace MathTypes
{
/// Parsing and formatting as the console type of the value's type does (TypeMatrixF for MatrixF).
/// Parse functions take the argument texts of one value and print the type's message when their
/// number is wrong; format functions write into the console's return buffer.
void parse(Point2I& value, S32 argc, const char** argv);
void parse(Point2F& value, S32 argc, const char** argv);
void parse(Point3F& value, S32 argc, const char** argv);
void parse(Point4F& value, S32 argc, const char** argv);
void parse(RectI& value, S32 argc, const char** argv);
void parse(RectF& value, S32 argc, const char** argv);
void parse(Box3F& value, S32 argc, const char** argv);
void parse(MatrixF& value, S32 argc, const char** argv);
void parse(AngAxisF& value, S32 argc, const char** argv);
void parse(TransformF& value, S32 argc, const char** argv);
void parse(EaseF& value, S32 argc, const char** argv);

const char* format(const Point2I& value);
const char* format(const Point2F& value);
const char* format(const Point3F& value);
const char* format(const Point4F& value);
const char* format(const RectI& value);
const char* format(const RectF& value);
const char* format(const Box3F& value);
const char* format(const MatrixF& value);
const char* format(const AngAxisF& value);
const char* format(const TransformF& value);
const char* format(const EaseF& value);

/// The value a console type makes for a temporary: zero for the plain types (a zero matrix too),
/// the identity for TransformF and the default EaseF.
template<class T> T blankValue()
{
   return T();
}
template<> MatrixF blankValue<MatrixF>();

/// One argument text parsed into a blank value.
template<class T> T fromText(const char* text)
{
   T value = blankValue<T>();
   parse(value, 1, &text);
   return value;
}
} // namespace MathTypes

// The conversion helpers of the engine-API layer.
inline Point2F consoleStringToPoint2F(const char* text)
{
   return MathTypes::fromText<Point2F>(text);
}
inline Point2I consoleStringToPoint2I(const char* text)
{
   return MathTypes::fromText<Point2I>(text);
}
inline Point3F consoleStringToPoint3F(const char* text)
{
   return MathTypes::fromText<Point3F>(text);
}
inline RectF consoleStringToRectF(const char* text)
{
   return MathTypes::fromText<RectF>(text);
}
inline Box3F consoleStringToBox3F(const char* text)
{
   return MathTypes::fromText<Box3F>(text);
}
inline TransformF consoleStringToTransformF(const char* text)
{
   return MathTypes::fromText<TransformF>(text);
}
inline const char* point2FToConsoleString(const Point2F& value)
{
   return MathTypes::format(value);
}
inline const char* point2IToConsoleString(const Point2I& value)
{
   return MathTypes::format(value);
}
inline const char* point3FToConsoleString(const Point3F& value)
{
   return MathTypes::format(value);
}
inline const char* rectFToConsoleString(const RectF& value)
{
   return MathTypes::format(value);
}
inline const char* box3FToConsoleString(const Box3F& value)
{
   return MathTypes::format(value);
}
inline const char* transformFToConsoleString(const TransformF& value)
{
   return MathTypes::format(value);
}

/// Lets engine functions take and return a math type: by value through the C interface, as the
/// console type's text in scripts.
#define KORVEX_MATH_ENGINE_TYPE(type, accessor)                                                              \
   KORVEX_ENGINE_SIMPLE_TRAITS(type, accessor);                                                              \
   template<> struct EngineConsoleValue<type>                                                                \
   {                                                                                                         \
      static type fromText(const char* text) { return MathTypes::fromText<type>(text); }                     \
      static const char* toText(const type& value) { return MathTypes::format(value); }                      \
   }

KORVEX_MATH_ENGINE_TYPE(Point2I, engineTypePoint2I);
KORVEX_MATH_ENGINE_TYPE(Point2F, engineTypePoint2F);
KORVEX_MATH_ENGINE_TYPE(Point3F, engineTypePoint3F);
KORVEX_MATH_ENGINE_TYPE(Point4F, engineTypePoint4F);
KORVEX_MATH_ENGINE_TYPE(RectI, engineTypeRectI);
KORVEX_MATH_ENGINE_TYPE(RectF, engineTypeRectF);
KORVEX_MATH_ENGINE_TYPE(Box3F, engineTypeBox3F);
KORVEX_MATH_ENGINE_TYPE(MatrixF, engineTypeMatrixF);
KORVEX_MATH_ENGINE_TYPE(AngAxisF, engineTypeAngAxisF);
KORVEX_MATH_ENGINE_TYPE(TransformF, engineTypeTransformF);
KORVEX_MATH_ENGINE_TYPE(EaseF, engineTypeEaseF);

#undef KORVEX_MATH_ENGINE_TYPE

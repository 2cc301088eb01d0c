/*
 * Connects the math structs to the engine API and to scripts. Each struct gets a record describing
 * it, a parse function that fills it from script arguments and a format function that writes it as
 * text; the console types at the end tie these together. Number lists are read by scanNumbers and
 * written by formatNumbers, which share the cache sKnownTexts, so float text written here can
 * often be read back without converting it again. EaseF goes through the C library's formats
 * instead. Format results lie in buffers from Con::reserveReturnBuffer.
 */
#include "math/mathTypes.h"

#include "console/console.h"
#include "console/engineTypeInfo.h"
#include "console/knownTexts.h"
#include "console/numberText.h"
#include "console/stringStack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace
{
/// One number from the front of a text, as the C library reads floats ("%g") and integers ("%d").
bool readNumber(const char* text, const char** end, F32* out)
{
   *out = ScriptNumbers::readFloat(text, end);
   // An end still at the start of the text means no number was found. *out has been assigned by
   // then, so a caller that must keep its old value reads into a temporary.
   return *end != text;
}

bool readNumber(const char* text, const char** end, S32* out)
{
   // Base 10, as "%d" reads: "010" is ten, and "0x10" gives 0 and stops at the x.
   char* stop = nullptr;
   *out = S32(std::strtol(text, &stop, 10));
   *end = stop;
   return *end != text;
}

using ScriptNumbers::KnownTexts;
using ScriptNumbers::sKnownTexts;

/// Reads up to 'count' numbers separated by white space, as sscanf with "%g %g ..." or "%d %d ..."
/// does: reading stops at the first text that is not a number. Unread entries keep their values;
/// returns how many were read.
template<class T> U32 scanNumbers(const char* text, T* out, U32 count)
{
   // The cache holds floats and lists of limited length; integers and longer lists take the plain
   // loop below.
   if constexpr (std::is_same_v<T, F32>)
      if (count <= KnownTexts::MaxNumbers)
      {
         const U32 length = U32(std::strlen(text));
         // A hit counts as a complete read, which is why a text is kept further down only after
         // all count numbers were found in it.
         if (sKnownTexts.find(text, length, out, count))
            return count;
         F32 values[KnownTexts::MaxNumbers];
         const char* at = text;
         for (U32 i = 0; i < count; i++)
         {
            const char* end = nullptr;
            if (!readNumber(at, &end, &values[i]))
            {
               // Copies just the numbers that were read: "1 2" read for three numbers sets out[0]
               // and out[1], leaves out[2] at the caller's default and returns 2. Such a text is
               // not kept.
               std::memcpy(out, values, i * sizeof(F32));
               return i;
            }
            at = end;
         }
         std::memcpy(out, values, count * sizeof(F32));
         // The length is passed on from the lookup above, and the numbers come from the local
         // array, not from the caller's.
         sKnownTexts.keep(text, length, values, count, false);
         return count;
      }
   for (U32 i = 0; i < count; i++)
   {
      const char* end = nullptr;
      // A temporary, because readNumber assigns its result even when it finds nothing and out[i]
      // must then keep its value.
      T value;
      if (!readNumber(text, &end, &value))
         return i;
      out[i] = value;
      text = end;
   }
   return count;
}

/// One argument holding every number, or one argument per number; otherwise the message. Unread
/// numbers keep the values 'out' holds.
template<class T> bool readNumbers(S32 argc, const char** argv, T* out, U32 count, const char* message)
{
   // The number read is not passed on: a text that is too short still returns true, and the
   // caller's defaults fill the rest.
   if (argc == 1)
      scanNumbers(argv[0], out, count);
   else if (argc == S32(count))
   {
      for (U32 i = 0; i < count; i++)
      {
         const char* end = nullptr;
         // One number is taken from each argument; whatever follows it in that argument is
         // ignored.
         readNumber(argv[i], &end, &out[i]);
      }
   }
   else
   {
      // Printed through "%s" so that a per cent sign in the message is not taken as a format.
      Con::normalPrintf("%s", message);
      return false;
   }
   return true;
}

/// Room for sixteen numbers and their separators.
const U32 FormatBufferSize = 256;

/// The numbers separated by blanks, floats as "%g" writes them and integers as "%d" does.
template<class T> const char* formatNumbers(const T* values, U32 count)
{
   // A float's "%g" text has at most 12 characters: sixteen with their blanks, and the room the
   // writers ask for the last.
   static_assert(FormatBufferSize >= 15 * 13 + ScriptNumbers::TextSize, "room for sixteen numbers");
   // Reserved at full size before writing, since the length is known only at the end.
   char* buffer = Con::reserveReturnBuffer(FormatBufferSize);
   U32 length = 0;
   buffer[0] = 0;
   [[maybe_unused]] bool allKnown = true;
   // Its size limits count to sixteen; the longest list in use is a matrix's nine numbers.
   [[maybe_unused]] F32 rereads[16];
   // Offsets fit a byte: with at most 12 characters and a blank per number, the sixteenth float
   // starts at 195 or earlier.
   [[maybe_unused]] U8 starts[KnownTexts::MaxNumbers] = {};
   for (U32 i = 0; i < count; i++)
   {
      // The first number goes without the leading blank.
      if (i)
         buffer[length++] = ' ';
      // Taken after the blank, so it marks the number itself: "1 2 3" gives 0, 2 and 4.
      if (i < KnownTexts::MaxNumbers)
         starts[i] = U8(length);
      if constexpr (std::is_same_v<T, F32>)
      {
         // Most numbers a script's vectors hold come again (coordinates on a grid, the same
         // steps): their texts are kept as written.
         bool known;
         U32 written;
         // On a miss the number is written with six significant digits and kept, together with the
         // value its text reads back as.
         if (!sKnownTexts.writtenNumber(values[i], buffer + length, &written, &known, &rereads[i]))
         {
            written = ScriptNumbers::formatSingle(buffer + length, values[i], 6, &known, &rereads[i]);
            sKnownTexts.keepNumber(values[i], buffer + length, written, known, rereads[i]);
         }
         length += written;
         // A single number whose reading is not known keeps the whole text out of the cache.
         allKnown = allKnown && known;
      }
      else
         length += ScriptNumbers::formatInt(buffer + length, values[i]);
   }
   // Where the text lies and what its first number reads as, for a store of the text.
   ScriptNumbers::WrittenList& written = ScriptNumbers::sWrittenList;
   // Cleared first, so that a list of integers, or one with an unknown reading, does not leave the
   // note of an earlier text standing.
   written.text = nullptr;
   if constexpr (std::is_same_v<T, F32>)
   {
      if (allKnown && count)
      {
         written.text = buffer;
         written.length = length;
         // What the text reads as, not the value it came from: 1.2345678 is written "1.23457", so
         // it is the float nearest 1.23457 that is noted.
         written.leadingFloat = rereads[0];
      }
      // A vector whose every number's reading is known (most often the number itself; six digits
      // of one that needs more read as another): the text is known to read as these.
      if (allKnown && count <= KnownTexts::MaxNumbers)
         sKnownTexts.keep(buffer, length, rereads, count, true, starts);
   }
   return buffer;
}

// Where TypeMatrixF's nine numbers live: column 0, then 1, then 2.
const U32 MatrixColumnOrder[9] = {0, 4, 8, 1, 5, 9, 2, 6, 10};

/// Replaces the 3x3 part of 'm' by that of 'source'.
void setRotationPart(MatrixF& m, const MatrixF& source)
{
   // Leaves the position in elements 3, 7 and 11 and the bottom row in 12 to 15 as they were.
   for (U32 i : MatrixColumnOrder)
      m.m[i] = source.m[i];
}

// The two forms treat missing numbers differently. The single text "5 6" gives (5, 6, 0, 1), since
// absent numbers take the defaults, while the two arguments 5 and 6 leave z and w of the matrix
// untouched.
void parseMatrixPosition(MatrixF& m, S32 argc, const char** argv)
{
   static const U32 slots[4] = {3, 7, 11, 15};
   if (argc == 1)
   {
      F32 values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      scanNumbers(argv[0], values, 4);
      for (U32 i = 0; i < 4; i++)
         m.m[slots[i]] = values[i];
   }
   else if (argc <= 4)
   {
      for (S32 i = 0; i < argc; i++)
         m.m[slots[i]] = std::strtof(argv[i], nullptr);
   }
   else
      Con::normalPrintf("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
}

const char* formatMatrixPosition(const MatrixF& m)
{
   // The fourth number is left out when it is 1, so an ordinary position reads "1 2 3"; parsing
   // that text puts the 1 back.
   const F32 values[4] = {m.m[3], m.m[7], m.m[11], m.m[15]};
   return formatNumbers(values, m.m[15] == 1.0f ? 3 : 4);
}

void parseMatrixRotation(MatrixF& m, S32 argc, const char** argv)
{
   // Numbers absent from a single text stay 0, so "0 0 1" means an angle of 0.
   F32 values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   if (!readNumbers(argc, argv, values, 4,
                    "Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\""))
   {
      // A wrong number of arguments resets the rotation instead of keeping the old one; the
      // position survives.
      setRotationPart(m, MatrixF::Identity);
      return;
   }
   // Built in a matrix of its own, so that what toMatrix writes outside the 3x3 part cannot reach
   // m's position.
   MatrixF rotation;
   AngAxisF(Point3F(values[0], values[1], values[2]), mDegToRad(values[3])).toMatrix(&rotation);
   setRotationPart(m, rotation);
}

const char* formatMatrixRotation(const MatrixF& m)
{
   AngAxisF rotation;
   rotation.setFromMatrix(m);
   // The text carries a unit axis and an angle in degrees, the unit parseMatrixRotation expects.
   gMathRoutines.point3FNormalize(&rotation.axis);
   const F32 values[4] = {rotation.axis.x, rotation.axis.y, rotation.axis.z, mRadToDeg(rotation.angle)};
   return formatNumbers(values, 4);
}

/// The record of a math struct in the scope "Math"; its default value is the type's default
/// construction.
template<class T> class MathStructTypeInfo : public EngineTypeInfo
{
public:
   // sizeof(T) goes into the record, so whoever allocates an instance from it gets room for a
   // whole T.
   MathStructTypeInfo(const char* name, const EngineFieldTable* fields)
       : EngineTypeInfo(name, engineMathScope(), EngineTypeKindStruct, sizeof(T), "")
   {
      mTypeFlags = EngineTypeInstantiable;
      mFieldTable = fields;
   }
   bool constructInstance(void* memory) const override
   {
      // Constructs in place: the caller supplies memory large enough and aligned for T, and keeps
      // ownership of it.
      new (memory) T();
      return true;
   }
};

// Shared by the structs that are published by name and size without describing their members.
const EngineFieldTable NoFields = {0, nullptr};

// Derives the field table from the layout: Point3F is 12 bytes with a 4-byte x, so it gets x, y
// and z at offsets 0, 4 and 8. This needs a T made of nothing but consecutive coordinates of one
// type. As a template it has separate statics for each T, and they must be static because the
// record keeps pointing at the table.
template<class T> const EngineFieldTable* coordinateFields(const EngineTypeInfo* coordinateType)
{
   static const char* const docs[] = {"X coordinate.", "Y coordinate.", "Z coordinate.", "W coordinate."};
   static const char* const names[] = {"x", "y", "z", "w"};
   const U32 count = sizeof(T) / sizeof(T{}.x);
   static EngineFieldTable::Field fields[5] = {};
   for (U32 i = 0; i < count; i++)
      fields[i] = {names[i], docs[i], 1, coordinateType, U32(i * sizeof(T{}.x))};
   static const EngineFieldTable table = {count, fields};
   return &table;
}
} // namespace

// --- engine-API records ---

EngineExportScope* engineMathScope()
{
   // A function-local static, so the scope exists as soon as the first record asks for it during
   // static initialisation.
   static EngineExportScope scope("Math", engineApiGlobalScope(), "");
   return &scope;
}

// The record is a function-local static, which lets other initialisers ask for it in any order.
// The sRegister pointer calls the function at start-up, so the record is made even if nothing else
// asks.
#define MATH_STRUCT_RECORD(type, fields)                                                                     \
   const EngineTypeInfo* engineType##type()                                                                  \
   {                                                                                                         \
      static MathStructTypeInfo<type> info(#type, fields);                                                   \
      return &info;                                                                                          \
   }                                                                                                         \
   static const EngineTypeInfo* const sRegister##type = engineType##type()

// Rules out padding and extra members, on which the counts and offsets of coordinateFields depend.
static_assert(sizeof(Point2I) == 8 && sizeof(Point2F) == 8 && sizeof(Point3F) == 12 && sizeof(Point4F) == 16,
              "point records");
static_assert(sizeof(RectI) == 16 && sizeof(RectF) == 16 && sizeof(Box3F) == 24 && sizeof(MatrixF) == 64,
              "rectangle, box and matrix records");
// The records publish these sizes, so a change of layout has to stop the build here first.
static_assert(sizeof(AngAxisF) == 16 && sizeof(TransformF) == 32 && sizeof(EaseF) == 16, "rotation records");

MATH_STRUCT_RECORD(Point2I, coordinateFields<Point2I>(engineTypeInt()));
MATH_STRUCT_RECORD(Point2F, coordinateFields<Point2F>(engineTypeFloat()));
MATH_STRUCT_RECORD(Point3F, coordinateFields<Point3F>(engineTypeFloat()));
MATH_STRUCT_RECORD(Point4F, coordinateFields<Point4F>(engineTypeFloat()));
MATH_STRUCT_RECORD(RectI, &NoFields);
MATH_STRUCT_RECORD(RectF, &NoFields);
MATH_STRUCT_RECORD(Box3F, &NoFields);
MATH_STRUCT_RECORD(MatrixF, &NoFields);
MATH_STRUCT_RECORD(AngAxisF, &NoFields);
MATH_STRUCT_RECORD(TransformF, &NoFields);
MATH_STRUCT_RECORD(EaseF, &NoFields);

#undef MATH_STRUCT_RECORD

// --- parsing and formatting ---

namespace MathTypes
{
// Zeroes all sixteen elements. Parsing a MatrixF fills only nine of them, so in a temporary the
// position and bottom row stay 0.
template<> MatrixF blankValue<MatrixF>()
{
   MatrixF m;
   for (F32& element : m.m)
      element = 0.0f;
   return m;
}

// The result of readNumbers is ignored here, as in the other point and rectangle parsers: a wrong
// number of arguments prints the message and sets zeros. The single text "7" gives (7, 0).
void parse(Point2I& value, S32 argc, const char** argv)
{
   S32 values[2] = {0, 0};
   readNumbers(argc, argv, values, 2, "Point2I must be set as { x, y } or \"x y\"");
   value.set(values[0], values[1]);
}

void parse(Point2F& value, S32 argc, const char** argv)
{
   F32 values[2] = {0.0f, 0.0f};
   readNumbers(argc, argv, values, 2, "Point2F must be set as { x, y } or \"x y\"");
   value.set(values[0], values[1]);
}

void parse(Point3F& value, S32 argc, const char** argv)
{
   F32 values[3] = {0.0f, 0.0f, 0.0f};
   readNumbers(argc, argv, values, 3, "Point3F must be set as { x, y, z } or \"x y z\"");
   value.set(values[0], values[1], values[2]);
}

void parse(Point4F& value, S32 argc, const char** argv)
{
   F32 values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   readNumbers(argc, argv, values, 4, "Point4F must be set as { x, y, z, w } or \"x y z w\"");
   value.set(values[0], values[1], values[2], values[3]);
}

// The last two numbers are a width and a height, not a second corner.
void parse(RectI& value, S32 argc, const char** argv)
{
   S32 values[4] = {0, 0, 0, 0};
   readNumbers(argc, argv, values, 4, "RectI must be set as { x, y, w, h } or \"x y w h\"");
   value = RectI(values[0], values[1], values[2], values[3]);
}

void parse(RectF& value, S32 argc, const char** argv)
{
   F32 values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   readNumbers(argc, argv, values, 4, "RectF must be set as { x, y, w, h } or \"x y w h\"");
   value = RectF(values[0], values[1], values[2], values[3]);
}

// Unlike the points, a box has no form with one argument per number: six arguments print the
// message and leave a box of zeros.
void parse(Box3F& value, S32 argc, const char** argv)
{
   F32 values[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
   if (argc == 1)
      scanNumbers(argv[0], values, 6);
   else
      Con::normalPrintf("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
   value = Box3F(Point3F(values[0], values[1], values[2]), Point3F(values[3], values[4], values[5]));
}

void parse(MatrixF& value, S32 argc, const char** argv)
{
   if (argc != 1)
   {
      // Returns with the matrix unchanged, where the point and box parsers would store zeros.
      Con::errorPrintf("MatrixF must be set as \"c0x c0y c0z c1x c1y c1z c2x c2y c2z\"");
      return;
   }
   // A short text clears the elements it does not reach, since these zeros are copied as well.
   F32 values[9] = {};
   scanNumbers(argv[0], values, 9);
   // The text runs down the columns: its fourth number goes to m[1], the top of column 1. The
   // position is not touched.
   for (U32 i = 0; i < 9; i++)
      value.m[MatrixColumnOrder[i]] = values[i];
}

void parse(AngAxisF& value, S32 argc, const char** argv)
{
   F32 values[4] = {value.axis.x, value.axis.y, value.axis.z, value.angle};
   // A wrong number of arguments leaves the value as it was.
   if (!readNumbers(argc, argv, values, 4, "AngAxisF must be set as { x, y, z, angle } or \"x y z angle\""))
      return;
   // Text is in degrees and the struct in radians: "0 0 1 180" stores an angle of about 3.14159.
   value = AngAxisF(Point3F(values[0], values[1], values[2]), mDegToRad(values[3]));
}

void parse(TransformF& value, S32 argc, const char** argv)
{
   if (argc == 1)
   {
      // The identity supplies whatever the text leaves out, so a bare position is a valid
      // transform.
      const TransformF identity;
      F32 values[7] = {identity.position.x,         identity.position.y,         identity.position.z,
                       identity.orientation.axis.x, identity.orientation.axis.y, identity.orientation.axis.z,
                       identity.orientation.angle};
      // Only a text with all seven numbers counts as having a rotation: "1 2 3" gives that
      // position, the identity orientation and hasRotation false.
      bool complete = scanNumbers(argv[0], values, 7) == 7;
      value = TransformF(Point3F(values[0], values[1], values[2]),
                         AngAxisF(Point3F(values[3], values[4], values[5]), values[6]), complete);
   }
   else if (argc == 7)
   {
      F32 values[7];
      for (U32 i = 0; i < 7; i++)
         values[i] = std::strtof(argv[i], nullptr);
      value.position.set(values[0], values[1], values[2]);
      // The angle is taken as it stands, in radians, unlike that of AngAxisF.
      value.orientation = AngAxisF(Point3F(values[3], values[4], values[5]), values[6]);
   }
   else
      Con::errorPrintf(
          "TransformF must be set as { px, py, pz, x, y, z, angle } or \"px py pz x y z angle\"");
}

void parse(EaseF& value, S32 argc, const char** argv)
{
   // Set before reading because sscanf leaves unmatched parameters alone: "0 1" gives dir 0, type
   // 1 and both parameters -1.
   value.param[0] = -1.0f;
   value.param[1] = -1.0f;
   if (argc != 1)
   {
      Con::normalPrintf("EaseF must be set as \"dir type [param0 param1]\"");
      return;
   }
   // Direction and type are required, the parameters optional. An empty text makes sscanf return a
   // negative count, which also warns.
   if (std::sscanf(argv[0], "%d %d %f %f", &value.dir, &value.type, &value.param[0], &value.param[1]) < 2)
      Con::warnPrintf("Warning, EaseF probably not read properly");
}

const char* format(const Point2I& value)
{
   const S32 values[2] = {value.x, value.y};
   return formatNumbers(values, 2);
}

const char* format(const Point2F& value)
{
   const F32 values[2] = {value.x, value.y};
   return formatNumbers(values, 2);
}

const char* format(const Point3F& value)
{
   const F32 values[3] = {value.x, value.y, value.z};
   return formatNumbers(values, 3);
}

const char* format(const Point4F& value)
{
   const F32 values[4] = {value.x, value.y, value.z, value.w};
   return formatNumbers(values, 4);
}

// Writes position and then size, the order parse reads, so the text can be read back into an equal
// rectangle.
const char* format(const RectI& value)
{
   const S32 values[4] = {value.point.x, value.point.y, value.extent.x, value.extent.y};
   return formatNumbers(values, 4);
}

const char* format(const RectF& value)
{
   const F32 values[4] = {value.point.x, value.point.y, value.extent.x, value.extent.y};
   return formatNumbers(values, 4);
}

// Writes the minimum corner and then the maximum, as one text of six numbers, the form that parse
// accepts.
const char* format(const Box3F& value)
{
   const F32 values[6] = {value.minExtents.x, value.minExtents.y, value.minExtents.z,
                          value.maxExtents.x, value.maxExtents.y, value.maxExtents.z};
   return formatNumbers(values, 6);
}

// Gathers the 3x3 part in the order parse scatters it. The position is not in the text.
const char* format(const MatrixF& value)
{
   F32 values[9];
   for (U32 i = 0; i < 9; i++)
      values[i] = value.m[MatrixColumnOrder[i]];
   return formatNumbers(values, 9);
}

// Converts to degrees to match parse, so an angle of pi is written as 180.
const char* format(const AngAxisF& value)
{
   const F32 values[4] = {value.axis.x, value.axis.y, value.axis.z, mRadToDeg(value.angle)};
   return formatNumbers(values, 4);
}

// The angle stays in radians, as parse expects. hasRotation is not written; since the text has all
// seven numbers, reading it back sets the flag to true.
const char* format(const TransformF& value)
{
   const F32 values[7] = {value.position.x,         value.position.y,         value.position.z,
                          value.orientation.axis.x, value.orientation.axis.y, value.orientation.axis.z,
                          value.orientation.angle};
   return formatNumbers(values, 7);
}

const char* format(const EaseF& value)
{
   // Writes both parameters even when they are -1, so reading the text back replaces all four
   // members.
   char* buffer = Con::reserveReturnBuffer(FormatBufferSize);
   std::snprintf(buffer, FormatBufferSize, "%d %d %g %g", value.dir, value.type, value.param[0],
                 value.param[1]);
   return buffer;
}
} // namespace MathTypes

// --- console types ---

#define MATH_CONSOLE_TYPE(className, typeName, nativeType, engineTypeExpr)                                   \
   ConsoleType(className, typeName, nativeType, engineTypeExpr);                                             \
   ConsoleGetType(typeName)                                                                                  \
   {                                                                                                         \
      return MathTypes::format(*static_cast<nativeType*>(dptr));                                             \
   }                                                                                                         \
   ConsoleSetType(typeName)                                                                                  \
   {                                                                                                         \
      MathTypes::parse(*static_cast<nativeType*>(dptr), argc, argv);                                         \
   }

// The cast to the native type selects the matching parse and format overloads, so a type added
// here needs both. Matrices are defined separately below because three console types share the one
// native type MatrixF and differ in the part they read and write.
MATH_CONSOLE_TYPE(Point2I, TypePoint2I, Point2I, engineTypePoint2I())
MATH_CONSOLE_TYPE(Point2F, TypePoint2F, Point2F, engineTypePoint2F())
MATH_CONSOLE_TYPE(Point3F, TypePoint3F, Point3F, engineTypePoint3F())
MATH_CONSOLE_TYPE(Point4F, TypePoint4F, Point4F, engineTypePoint4F())
MATH_CONSOLE_TYPE(RectI, TypeRectI, RectI, engineTypeRectI())
MATH_CONSOLE_TYPE(RectF, TypeRectF, RectF, engineTypeRectF())
MATH_CONSOLE_TYPE(Box3F, TypeBox3F, Box3F, engineTypeBox3F())
MATH_CONSOLE_TYPE(AngAxisF, TypeAngAxisF, AngAxisF, engineTypeAngAxisF())
MATH_CONSOLE_TYPE(TransformF, TypeTransformF, TransformF, engineTypeTransformF())
MATH_CONSOLE_TYPE(EaseF, TypeEaseF, EaseF, engineTypeEaseF())

#undef MATH_CONSOLE_TYPE

// The three views of a matrix make zero matrices for temporaries.
#define MATRIX_CONSOLE_TYPE(className, typeName, parseFunction, formatFunction)                              \
   KORVEX_CONSOLE_TYPE_CLASS(                                                                                \
       className, typeName, MatrixF, engineTypeMatrixF(),                                                    \
       void* newValue() override { return new MatrixF(MathTypes::blankValue<MatrixF>()); });                 \
   ConsoleGetType(typeName)                                                                                  \
   {                                                                                                         \
      return formatFunction(*static_cast<MatrixF*>(dptr));                                                   \
   }                                                                                                         \
   ConsoleSetType(typeName)                                                                                  \
   {                                                                                                         \
      parseFunction(*static_cast<MatrixF*>(dptr), argc, argv);                                               \
   }

MATRIX_CONSOLE_TYPE(MatrixF, TypeMatrixF, MathTypes::parse, MathTypes::format)
MATRIX_CONSOLE_TYPE(MatrixPosition, TypeMatrixPosition, parseMatrixPosition, formatMatrixPosition)
MATRIX_CONSOLE_TYPE(MatrixRotation, TypeMatrixRotation, parseMatrixRotation, formatMatrixRotation)

#undef MATRIX_CONSOLE_TYPE

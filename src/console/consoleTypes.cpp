/*
 * Converts values between script text and C++ memory, with a getter and a setter for each console
 * type and, for the file-name types, a further step that works out a name without storing it. A
 * setter gets the value's address and a list of texts; those that go through singleArgument take
 * exactly one and otherwise print a message and keep the old value, while colours, rectangles and
 * the S32, F32 and bool vectors also accept one text per number. The helpers in the first unnamed
 * namespace do the shared work, so types that differ only in name and message behave alike. The
 * plain functions at the end go back through the console's typed parse and format calls and so
 * follow the same rules.
 */
#include "console/consoleTypes.h"

#include "console/console.h"
#include "console/engineTypeInfo.h"
#include "console/numberText.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "core/util/str.h"
#include "core/util/uuid.h"
#include "core/util/vector.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace
{
const U32 FileNameBufferSize = 1024;

using GlobalIntern::intern;

// The longest result, "-2147483648", needs 11 characters and the terminator, so 32 bytes hold any
// S32. The pointer is handed to the caller, which is why the text cannot be built in a local
// array.
const char* intText(S32 value)
{
   char* buffer = Con::reserveReturnBuffer(32);
   std::snprintf(buffer, 32, "%d", value);
   return buffer;
}

const char* floatText(F32 value)
{
   // formatFloat is given no size, so the buffer must have at least TextSize bytes.
   char* buffer = Con::reserveReturnBuffer(ScriptNumbers::TextSize);
   ScriptNumbers::formatFloat(buffer, F64(value), 6);
   return buffer;
}

/// One argument, or the type's message and no change.
bool singleArgument(S32 argc, const char* message)
{
   if (argc == 1)
      return true;
   // The message goes in as an argument of "%s", so a percent sign in it would be printed and not
   // read as a format.
   Con::normalPrintf("%s", message);
   return false;
}

// Reads base 10 only and stops at the first character that does not fit: "12abc" stores 12, "010"
// stores 10, and "0x10" or a text without a number stores 0. No message tells such a text from a
// real zero.
void setS32(void* dptr, S32 argc, const char** argv, const char* message)
{
   if (singleArgument(argc, message))
      *static_cast<S32*>(dptr) = S32(std::strtol(argv[0], nullptr, 10));
}

// The field holds only a pointer to the interned text, so the argument itself need not outlive the
// call. TypeCaseString is the one type here that passes true for 'caseSensitive'.
void setInternedText(void* dptr, S32 argc, const char** argv, const char* message, bool caseSensitive = false)
{
   if (singleArgument(argc, message))
      *static_cast<StringTableEntry*>(dptr) = intern(argv[0], caseSensitive);
}

// A field that was never set may hold null; it reads as the empty text, so callers get a valid
// string either way.
const char* internedText(void* dptr)
{
   StringTableEntry text = *static_cast<StringTableEntry*>(dptr);
   return text ? text : "";
}

// Unlike setInternedText, this assigns to a String object, so 'dptr' must point at a constructed
// String and not at a StringTableEntry.
void setStringText(void* dptr, S32 argc, const char** argv, const char* message)
{
   if (singleArgument(argc, message))
      *static_cast<String*>(dptr) = argv[0];
}

const char* stringText(void* dptr)
{
   return static_cast<String*>(dptr)->chars();
}

/// A file name as typed: "$" texts unchanged (cut to the buffer), others expanded relative to the
/// running script. False when the expansion fails.
bool expandFileName(const char* text, char* buffer, U32 size)
{
   if (text[0] == '$')
   {
      std::snprintf(buffer, size, "%s", text);
      return true;
   }
   return Con::expandRelativeScriptPath(buffer, size, text);
}

/// The file-name rule; 'typeLabel' names the type in the failure warning. Null when it failed.
const char* parseFileName(S32 argc, const char** argv, const char* countMessage, const char* typeLabel,
                          char* buffer)
{
   // The expansion below is told the buffer has FileNameBufferSize bytes, so each caller must pass
   // an array of at least that size. The name returned is that same array: callers intern it or
   // assign it to a String before their array goes out of scope, and on null they leave the field
   // as it was.
   if (!singleArgument(argc, countMessage))
      return nullptr;
   if (expandFileName(argv[0], buffer, FileNameBufferSize))
      return buffer;
   Con::warnPrintf("(%s) illegal filename detected: %s", typeLabel, argv[0]);
   return nullptr;
}

// Differs from parseFileName on failure: after the warning it returns the text as given, not null.
// The result is therefore either 'buffer' or 'text' itself, and a caller must not assume that the
// buffer was filled.
const char* prepareFileName(const char* text, char* buffer, U32 size, const char* typeLabel)
{
   if (expandFileName(text, buffer, size))
      return buffer;
   Con::warnPrintf("(%s) illegal filename detected: %s", typeLabel, text);
   return text;
}

// --- vectors ---

template<class T> struct VectorRule;
// How one element type is read and written for parseVector and formatVector: scan reads a number
// at the start of a longer text and says whether there was one, fromText reads a text of its own,
// and format returns a length as snprintf does. The general template has no body, so a vector of a
// type without a rule does not compile.
template<> struct VectorRule<S32>
{
   static constexpr const char* Name = "S32";
   static bool scan(const char* text, S32& out) { return std::sscanf(text, "%d", &out) == 1; }
   static S32 fromText(const char* text) { return S32(std::strtol(text, nullptr, 10)); }
   static S32 format(char* out, U32 size, S32 value) { return std::snprintf(out, size, "%d", value); }
};
template<> struct VectorRule<F32>
{
   static constexpr const char* Name = "F32";
   static bool scan(const char* text, F32& out)
   {
      const char* end;
      const F32 read = ScriptNumbers::readFloat(text, &end);
      // An end pointer that has not moved means no number was read; 'out' keeps its value and the
      // parse loop stops.
      if (end == text)
         return false;
      out = read;
      return true;
   }
   static F32 fromText(const char* text) { return ScriptNumbers::parseFloat(text); }
   static S32 format(char* out, U32 size, F32 value)
   {
      // formatFloat cannot be told how much room is left, so it is used only while at least
      // TextSize bytes remain. Nearer the end of the buffer snprintf takes over, which cuts the
      // text and reports its full length, so formatVector sees that it did not fit.
      if (size < ScriptNumbers::TextSize)
         return std::snprintf(out, size, "%g", value);
      return S32(ScriptNumbers::formatFloat(out, F64(value), 6));
   }
};
template<> struct VectorRule<bool>
{
   // Within one text a bool is read as an integer, any nonzero number being true; given as a text
   // of its own it goes through Con::textToBool instead.
   static constexpr const char* Name = "bool";
   static bool scan(const char* text, bool& out)
   {
      S32 value = 0;
      if (std::sscanf(text, "%d", &value) != 1)
         return false;
      out = value != 0;
      return true;
   }
   static bool fromText(const char* text) { return Con::textToBool(text); }
   static S32 format(char* out, U32 size, bool value)
   {
      return std::snprintf(out, size, "%d", value ? 1 : 0);
   }
};

template<class T> void parseVector(void* dptr, S32 argc, const char** argv)
{
   Vector<T>& vector = *static_cast<Vector<T>*>(dptr);
   // The old elements go before the arguments are looked at, so a call without arguments prints
   // the message and leaves the vector empty.
   vector.clear();
   if (argc == 1)
   {
      const char* text = argv[0];
      T value{};
      // Reads a number, then moves past the next blank: "1 2 3" is read at "1 2 3", "2 3" and "3",
      // and ends when no blank follows. The first piece that is not a number also ends the list,
      // so "1 2 x 4" gives 1 and 2.
      while (VectorRule<T>::scan(text, value))
      {
         vector.push_back(value);
         text = std::strchr(text, ' ');
         if (!text)
            break;
         text++;
      }
   }
   else if (argc > 1)
   {
      for (S32 i = 0; i < argc; i++)
         vector.push_back(VectorRule<T>::fromText(argv[i]));
   }
   else
      Con::normalPrintf("Vector<%s> must be set as { a, b, c, ... } or \"a b c ...\"", VectorRule<T>::Name);
}

/// Elements separated by single blanks in a buffer of 'size' bytes; whatever does not fit is left out.
template<class T> const char* formatVector(void* dptr, U32 size)
{
   const Vector<T>& vector = *static_cast<Vector<T>*>(dptr);
   char* buffer = Con::reserveReturnBuffer(size);
   U32 used = 0;
   buffer[0] = 0;
   for (const T& value : vector)
   {
      S32 written = VectorRule<T>::format(buffer + used, size - used, value);
      // snprintf returns the length the element would have had, even when it was cut, so this test
      // finds an element that does not fit. The extra 1 is for the blank; the terminator after it
      // must fit too, hence >= and not >.
      if (written < 0 || used + U32(written) + 1 >= size)
         break;
      used += U32(written);
      buffer[used++] = ' ';
      buffer[used] = 0;
   }
   // Ends the text at the blank after the last whole element. This also cuts off whatever a
   // rejected element left behind it.
   if (used > 0)
      buffer[used - 1] = 0;
   return buffer;
}

// --- colours ---

/// The colour rule: one text of up to four numbers (alpha only when all four were read), three or
/// four texts; false for any other count.
template<class Channel>
bool parseColor(S32 argc, const char** argv, Channel channels[4], Channel defaultAlpha,
                const char* scanFormat)
{
   // Missing numbers become 0, and a missing alpha the default: with F32 channels "0.5 0.25" gives
   // 0.5, 0.25, 0 and alpha 1. 'scanFormat' must match Channel, since sscanf writes straight into
   // the array.
   if (argc == 1)
   {
      channels[0] = channels[1] = channels[2] = 0;
      channels[3] = defaultAlpha;
      Channel read[4] = {0, 0, 0, defaultAlpha};
      S32 count = std::sscanf(argv[0], scanFormat, &read[0], &read[1], &read[2], &read[3]);
      // For an empty text sscanf returns a negative count, so nothing is copied and the colour is
      // black with the default alpha.
      for (S32 i = 0; i < 3 && i < count; i++)
         channels[i] = read[i];
      if (count == 4)
         channels[3] = read[3];
      return true;
   }
   if (argc == 3 || argc == 4)
   {
      // Each text read as a number of the channel's kind (integers in base 10, floats single).
      for (S32 i = 0; i < argc; i++)
         if constexpr (std::is_integral_v<Channel>)
            channels[i] = Channel(std::strtol(argv[i], nullptr, 10));
         else
            channels[i] = std::strtof(argv[i], nullptr);
      if (argc == 3)
         channels[3] = defaultAlpha;
      return true;
   }
   Con::normalPrintf("Color must be set as { r, g, b [,a] }");
   return false;
}
} // namespace

// --- texts ---

ConsoleType(string, TypeString, StringTableEntry, nullptr);
ConsoleGetType(TypeString)
{
   return internedText(dptr);
}
ConsoleSetType(TypeString)
{
   setInternedText(dptr, argc, argv, "(TypeString) Cannot set multiple args to a single string.");
}

ConsoleType(caseString, TypeCaseString, StringTableEntry, nullptr);
ConsoleGetType(TypeCaseString)
{
   return internedText(dptr);
}
ConsoleSetType(TypeCaseString)
{
   setInternedText(dptr, argc, argv, "(TypeCaseString) Cannot set multiple args to a single string.", true);
}

ConsoleType(string, TypeRealString, String, engineTypeString());
ConsoleGetType(TypeRealString)
{
   return stringText(dptr);
}
ConsoleSetType(TypeRealString)
{
   setStringText(dptr, argc, argv, "(TypeRealString) Cannot set multiple args to a single string.");
}

ConsoleType(string, TypeCommand, String, engineTypeString());
ConsoleGetType(TypeCommand)
{
   return stringText(dptr);
}
ConsoleSetType(TypeCommand)
{
   setStringText(dptr, argc, argv, "(TypeCommand) Cannot set multiple args to a single command.");
}

ConsoleType(string, TypeCubemapName, String, engineTypeString());
ConsoleGetType(TypeCubemapName)
{
   return stringText(dptr);
}
ConsoleSetType(TypeCubemapName)
{
   setStringText(dptr, argc, argv, "(TypeCubemapName) Cannot set multiple args to a single string.");
}

ConsoleType(string, TypeMaterialName, String, engineTypeString());
ConsoleGetType(TypeMaterialName)
{
   return stringText(dptr);
}
ConsoleSetType(TypeMaterialName)
{
   setStringText(dptr, argc, argv, "(TypeMaterialName) Cannot set multiple args to a single string.");
}

ConsoleType(string, TypeParticleParameterString, StringTableEntry, nullptr);
ConsoleGetType(TypeParticleParameterString)
{
   return internedText(dptr);
}
ConsoleSetType(TypeParticleParameterString)
{
   setInternedText(dptr, argc, argv,
                   "(TypeParticleParameterString) Cannot set multiple args to a single string.");
}

ConsoleType(string, TypeTerrainMaterialName, StringTableEntry, nullptr);
ConsoleGetType(TypeTerrainMaterialName)
{
   return internedText(dptr);
}
ConsoleSetType(TypeTerrainMaterialName)
{
   setInternedText(dptr, argc, argv,
                   "(TypeTerrainMaterialName) Cannot set multiple args to a single string.");
}

ConsoleType(string, TypeName, StringTableEntry, nullptr);
ConsoleGetType(TypeName)
{
   return internedText(dptr);
}
// Stores nothing: whatever the arguments, the value at 'dptr' stays as it is and only the warning
// is printed.
ConsoleSetType(TypeName)
{
   Con::warnPrintf("ConsoleSetType( TypeName ) should not be called. A ProtectedSetMethod does this work!");
}

// --- file names ---

ConsolePrepType(filename, TypeFilename, StringTableEntry, nullptr);
ConsoleGetType(TypeFilename)
{
   return internedText(dptr);
}
ConsoleSetType(TypeFilename)
{
   // The expanded name lives in this local array, so the field gets the interned copy. When the
   // count is wrong or the expansion fails, the field keeps its earlier name.
   char buffer[FileNameBufferSize];
   if (const char* name =
           parseFileName(argc, argv, "(TypeFilename) Cannot set multiple args to a single filename.",
                         "TypeFilename", buffer))
      *static_cast<StringTableEntry*>(dptr) = intern(name);
}
ConsolePrepareType(TypeFilename)
{
   return prepareFileName(text, buffer, bufferSize, "TypeFilename");
}

ConsolePrepType(filename, TypeShapeFilename, StringTableEntry, nullptr);
ConsoleGetType(TypeShapeFilename)
{
   return internedText(dptr);
}
ConsoleSetType(TypeShapeFilename)
{
   // Both types store a StringTableEntry, so the TypeFilename setter can write this field
   // directly. Its messages then name TypeFilename, not this type.
   Con::parseTypedValue(TypeFilename, dptr, 0, argc, argv, table, flags);
}
ConsolePrepareType(TypeShapeFilename)
{
   return prepareFileName(text, buffer, bufferSize, "TypeShapeFilename");
}

ConsolePrepType(filename, TypeStringFilename, String, engineTypeString());
ConsoleGetType(TypeStringFilename)
{
   return stringText(dptr);
}
ConsoleSetType(TypeStringFilename)
{
   char buffer[FileNameBufferSize];
   if (const char* name =
           parseFileName(argc, argv, "(TypeStringFilename) Cannot set multiple args to a single filename.",
                         "TypeStringFilename", buffer))
      *static_cast<String*>(dptr) = name;
}
ConsolePrepareType(TypeStringFilename)
{
   return prepareFileName(text, buffer, bufferSize, "TypeFilename");
}

ConsolePrepType(filename, TypeImageFilename, String, engineTypeString());
ConsoleGetType(TypeImageFilename)
{
   return stringText(dptr);
}
ConsoleSetType(TypeImageFilename)
{
   // Works because both types store a String; handing over to TypeFilename instead would write a
   // StringTableEntry over the String object.
   Con::parseTypedValue(TypeStringFilename, dptr, 0, argc, argv, table, flags);
}
ConsolePrepareType(TypeImageFilename)
{
   return prepareFileName(text, buffer, bufferSize, "TypeImageFilename");
}

ConsolePrepType(filename, TypePrefabFilename, String, engineTypeString());
ConsoleGetType(TypePrefabFilename)
{
   return stringText(dptr);
}
ConsoleSetType(TypePrefabFilename)
{
   Con::parseTypedValue(TypeStringFilename, dptr, 0, argc, argv, table, flags);
}
ConsolePrepareType(TypePrefabFilename)
{
   return prepareFileName(text, buffer, bufferSize, "TypePrefabFilename");
}

// --- numbers and flags ---

ConsoleType(char, TypeS8, S8, engineTypeByte());
ConsoleGetType(TypeS8)
{
   return intText(S32(*static_cast<U8*>(dptr)));
}
ConsoleSetType(TypeS8)
{
   if (singleArgument(argc, "(TypeU8) Cannot set multiple args to a single S8."))
      *static_cast<U8*>(dptr) = U8(std::strtol(argv[0], nullptr, 10));
}

ConsoleType(int, TypeS32, S32, engineTypeInt());
ConsoleGetType(TypeS32)
{
   return intText(*static_cast<S32*>(dptr));
}
ConsoleSetType(TypeS32)
{
   setS32(dptr, argc, argv, "(TypeS32) Cannot set multiple args to a single S32.");
}

ConsoleType(int, TypeTerrainMaterialIndex, S32, engineTypeInt());
ConsoleGetType(TypeTerrainMaterialIndex)
{
   return intText(*static_cast<S32*>(dptr));
}
ConsoleSetType(TypeTerrainMaterialIndex)
{
   setS32(dptr, argc, argv, "(TypeTerrainMaterialIndex) Cannot set multiple args to a single S32.");
}

ConsoleType(float, TypeF32, F32, engineTypeFloat());
ConsoleGetType(TypeF32)
{
   return floatText(*static_cast<F32*>(dptr));
}
ConsoleSetType(TypeF32)
{
   if (singleArgument(argc, "(TypeF32) Cannot set multiple args to a single F32."))
      *static_cast<F32*>(dptr) = ScriptNumbers::parseFloat(argv[0]);
}

ConsoleType(bool, TypeBool, bool, engineTypeBool());
ConsoleGetType(TypeBool)
{
   return *static_cast<bool*>(dptr) ? "1" : "0";
}
ConsoleSetType(TypeBool)
{
   if (singleArgument(argc, "(TypeBool) Cannot set multiple args to a single bool."))
      *static_cast<bool*>(dptr) = Con::textToBool(argv[0]);
}

ConsoleType(flag, TypeFlag, S32, engineTypeInt());
// 'flags' is the mask of the bits this field stands for within a shared word. With several bits in
// the mask, one of them being set is enough for "true".
ConsoleGetType(TypeFlag)
{
   return (*static_cast<U32*>(dptr) & flags) ? "true" : "false";
}
ConsoleSetType(TypeFlag)
{
   bool set = true;
   if (argc == 1)
      set = Con::textToBool(argv[0]);
   else
      Con::normalPrintf("flag must be true or false");
   U32& word = *static_cast<U32*>(dptr);
   // Only bits in the mask change, so other flags kept in the same word survive: with word 5 and
   // mask 2, true gives 7, and false then gives 5 again.
   word = set ? (word | flags) : (word & ~flags);
}

ConsoleType(flag, TypeBitSetVector, U32, engineTypeInt());
// Writes the lowest bit first, the reverse of usual binary notation: 6 reads as "011" followed by
// 29 zeros. The setter uses the same order, so the text can be stored back unchanged.
ConsoleGetType(TypeBitSetVector)
{
   U32 bits = *static_cast<U32*>(dptr);
   char* buffer = Con::reserveReturnBuffer(33);
   for (U32 i = 0; i < 32; i++)
      buffer[i] = (bits & (1u << i)) ? '1' : '0';
   buffer[32] = 0;
   return buffer;
}
// Rebuilds the whole word from the first argument: "011" stores 6. Characters other than '1' count
// as 0, bits past the end of a short text are cleared, and characters after the 32nd are ignored.
ConsoleSetType(TypeBitSetVector)
{
   if (argc < 1)
      return;
   U32 bits = 0;
   const char* text = argv[0];
   for (U32 i = 0; i < 32 && text[i]; i++)
      if (text[i] == '1')
         bits |= 1u << i;
   *static_cast<U32*>(dptr) = bits;
}

// --- vectors ---

ConsoleType(intList, TypeS32Vector, Vector<S32>, engineTypeIntVector());
ConsoleGetType(TypeS32Vector)
{
   // An S32 takes at most 11 characters and its blank, so 15 bytes an element are enough for every
   // list to come out whole. The 16 added give an empty vector a buffer as well.
   return formatVector<S32>(dptr, static_cast<Vector<S32>*>(dptr)->size() * 15 + 16);
}
ConsoleSetType(TypeS32Vector)
{
   parseVector<S32>(dptr, argc, argv);
}

ConsoleType(floatList, TypeF32Vector, Vector<F32>, engineTypeFloatVector());
ConsoleGetType(TypeF32Vector)
{
   return formatVector<F32>(dptr, static_cast<Vector<F32>*>(dptr)->size() * 15 + 16);
}
ConsoleSetType(TypeF32Vector)
{
   parseVector<F32>(dptr, argc, argv);
}

ConsoleType(boolList, TypeBoolVector, Vector<bool>, engineTypeBoolVector());
ConsoleGetType(TypeBoolVector)
{
   // The size is fixed here, not taken from the vector. Each element takes two bytes, a digit and
   // a blank, so the text holds up to 511 elements and leaves out the rest.
   return formatVector<bool>(dptr, 1024);
}
ConsoleSetType(TypeBoolVector)
{
   parseVector<bool>(dptr, argc, argv);
}

ConsoleType(point2FList, TypePoint2FVector, Vector<Point2F>, nullptr);
// Puts a blank between the two coordinates and a tab between points, the form the setter splits
// again: (1, 2) and (3, 4) read as "1 2", a tab, "3 4".
ConsoleGetType(TypePoint2FVector)
{
   std::string text;
   char point[64];
   for (const Point2F& p : *static_cast<Vector<Point2F>*>(dptr))
   {
      if (!text.empty())
         text += '\t';
      std::snprintf(point, sizeof(point), "%g %g", p.x, p.y);
      text += point;
   }
   return Con::cstringToReturnBuffer(text.c_str());
}
ConsoleSetType(TypePoint2FVector)
{
   Vector<Point2F>& points = *static_cast<Vector<Point2F>*>(dptr);
   // The count is checked before the vector is cleared, so a wrong count keeps the old points,
   // unlike in parseVector.
   if (argc != 1)
   {
      Con::normalPrintf("Vector<Point2F> must be set as \"a b c ...\"");
      return;
   }
   points.clear();
   std::string pieces(argv[0]);
   size_t start = 0;
   for (;;)
   {
      size_t tab = pieces.find('\t', start);
      // Each point is scanned from a string of its own that ends at the tab. sscanf skips tabs as
      // white space, so on the whole text a piece with one number would take its second from the
      // next point.
      std::string piece = pieces.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      Point2F p;
      // A piece without a number, such as an empty one between two tabs, adds no point, and the
      // loop goes on with the next piece.
      if (std::sscanf(piece.c_str(), "%g %g", &p.x, &p.y) >= 1)
         points.push_back(p);
      if (tab == std::string::npos)
         break;
      start = tab + 1;
   }
}

// --- colours, rectangles, identifiers ---

ConsoleType(ColorF, TypeColorF, ColorF, engineTypeColorF());
ConsoleGetType(TypeColorF)
{
   const ColorF& color = *static_cast<ColorF*>(dptr);
   char* buffer = Con::reserveReturnBuffer(64);
   // "%g" keeps six significant digits, so 0.1234567 reads as 0.123457 and a colour stored back
   // from its text may differ slightly.
   std::snprintf(buffer, 64, "%g %g %g %g", color.red, color.green, color.blue, color.alpha);
   return buffer;
}
ConsoleSetType(TypeColorF)
{
   F32 channels[4];
   ColorF& color = *static_cast<ColorF*>(dptr);
   // When parseColor returns false the channels were never filled in, so the colour may be set
   // only on true.
   if (parseColor<F32>(argc, argv, channels, 1.0f, "%g %g %g %g"))
      color.set(channels[0], channels[1], channels[2], channels[3]);
}

ConsoleType(ColorI, TypeColorI, ColorI, engineTypeColorI());
ConsoleGetType(TypeColorI)
{
   const ColorI& color = *static_cast<ColorI*>(dptr);
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%d %d %d %d", color.red, color.green, color.blue, color.alpha);
   return buffer;
}
ConsoleSetType(TypeColorI)
{
   // The channels are S32, not U8, because "%d" makes sscanf write whole ints. The casts below
   // keep the low eight bits without clamping, so 300 is stored as 44.
   S32 channels[4];
   ColorI& color = *static_cast<ColorI*>(dptr);
   if (parseColor<S32>(argc, argv, channels, 255, "%d %d %d %d"))
      color.set(U8(channels[0]), U8(channels[1]), U8(channels[2]), U8(channels[3]));
}

ConsoleType(RectF, TypeRectUV, RectF, nullptr);
// The variable exists so that the call runs during static initialisation. It must stay below the
// type's declaration, because statics of one source file are initialised in the order they are
// written.
static const bool sRectUVEngineTypeNamed = (sConsoleTypeTypeRectUVInstance.setEngineTypeName("RectF"), true);
ConsoleGetType(TypeRectUV)
{
   const RectF& rect = *static_cast<RectF*>(dptr);
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%g %g %g %g", rect.point.x, rect.point.y, rect.extent.x, rect.extent.y);
   return buffer;
}
// One text is scanned straight into the rectangle, so numbers it lacks keep their old values: "5
// 6" moves the point and leaves the extent. Four texts replace the whole rectangle.
ConsoleSetType(TypeRectUV)
{
   RectF& rect = *static_cast<RectF*>(dptr);
   if (argc == 1)
      std::sscanf(argv[0], "%g %g %g %g", &rect.point.x, &rect.point.y, &rect.extent.x, &rect.extent.y);
   else if (argc == 4)
      rect = RectF(std::strtof(argv[0], nullptr), std::strtof(argv[1], nullptr),
                   std::strtof(argv[2], nullptr), std::strtof(argv[3], nullptr));
   else
      Con::normalPrintf("RectUV must be set as { x, y, w, h } or \"x y w h\"");
}

ConsoleType(uuid, TypeUUID, Korvex::UUID, engineTypeUUID());
ConsoleGetType(TypeUUID)
{
   return Con::stringObjectToReturnBuffer(static_cast<Korvex::UUID*>(dptr)->toString());
}
ConsoleSetType(TypeUUID)
{
   if (!singleArgument(argc, "(TypeUUID) Cannot set multiple args to a single uuid."))
      return;
   if (!static_cast<Korvex::UUID*>(dptr)->fromString(argv[0]))
      Con::errorPrintf("Error parsing UUID: '%s'", argv[0]);
}

// --- conversions through the standard types ---

namespace
{
// Passes the text as a list of one argument, so the setters take their single-text path. The
// result is true even when the setter rejected the text; it does not tell whether the value
// changed.
bool parseOne(S32 type, void* address, const char* text)
{
   Con::parseTypedValue(type, address, 0, 1, &text, nullptr, 0);
   return true;
}

// No enum table is passed and the flags are 0, which suits the types used below because their
// getters and setters read neither. TypeFlag would not work this way: with an empty mask it reads
// "false" whatever the word holds.
const char* formatOne(S32 type, void* address)
{
   return Con::formatTypedValue(type, address, 0, nullptr, 0);
}
} // namespace

// 'address' must point at a ColorF; the type is not checked. "1 0 0" stores red with alpha 1.
bool setColorFFieldFromString(void* address, const char* text)
{
   return parseOne(TypeColorF, address, text);
}

// 'address' must point at a ColorI, whose channels run from 0 to 255; an alpha left out becomes
// 255.
bool setColorIFieldFromString(void* address, const char* text)
{
   return parseOne(TypeColorI, address, text);
}

bool setRealStringFieldFromString(void* address, const char* text)
{
   return parseOne(TypeRealString, address, text);
}

bool setBoolFieldFromString(void* address, const char* text)
{
   return parseOne(TypeBool, address, text);
}

const char* formatS32FieldValue(void* address)
{
   return formatOne(TypeS32, address);
}

const char* formatF32FieldValue(void* address)
{
   return formatOne(TypeF32, address);
}

const char* formatColorFFieldValue(void* address)
{
   return formatOne(TypeColorF, address);
}

const char* formatRealStringFieldValue(void* address)
{
   return formatOne(TypeRealString, address);
}

const char* formatUUIDFieldValue(void* address)
{
   return formatOne(TypeUUID, address);
}

const char* formatBoolFieldValue(void* address)
{
   return formatOne(TypeBool, address);
}

// The id that Con::parseTypedValue and Con::formatTypedValue take as their first argument to
// choose the S32 conversions.
S32 consoleTypeIdS32()
{
   return TypeS32;
}

S32 consoleTypeIdF32()
{
   return TypeF32;
}

// This id is for fields that hold a StringTableEntry. A field that holds a String object needs
// TypeRealString, as the two setters write different types at the address.
S32 consoleTypeIdString()
{
   return TypeString;
}

S32 consoleTypeIdColorF()
{
   return TypeColorF;
}

S32 consoleTypeIdBool()
{
   return TypeBool;
}

/*
 * Builds the type records of the engine API and links them into one list that lookups walk. Most
 * records sit in a function-local static behind an accessor, so the first call constructs the
 * record and its constructor puts it at the head of the list. Pointers at file scope call the
 * accessors during static initialisation, which registers the types even if no other code asks for
 * them. An accessor that needs another record, such as a supertype or a channel type, calls that
 * accessor, so the needed record is built first whatever the order of initialisation.
 */
#include "console/engineTypeInfo.h"

#include "core/strings/stringFunctions.h"
#include "core/util/vector.h"
#include "math/mColor.h"

#include <cstring>
#include <new>

namespace
{
// Constant initialisation sets the head and the count before any constructor runs, so records
// built during the static initialisation of any source file find them ready.
EngineTypeInfo* gFirstEngineType = nullptr;
U32 gEngineTypeCount = 0;

// Default strings point at this static text; no instance owns it, so the string type keeps the
// empty destructInstance.
const char* const kEmptyText = "";

/// The string type: its default value is the empty text.
class EngineStringTypeInfo : public EngineTypeInfo
{
public:
   EngineStringTypeInfo(const char* name, EngineExportScope* scope, EngineTypeKind kind, U32 size,
                        const char* doc)
       : EngineTypeInfo(name, scope, kind, size, doc)
   {
      // The base constructor takes no flags, so each variant sets them in its body.
      mTypeFlags = EngineTypeInstantiable;
   }
   // Stores a pointer, not characters: 'memory' must hold and be aligned for one pointer.
   bool constructInstance(void* memory) const override
   {
      *static_cast<const char**>(memory) = kEmptyText;
      return true;
   }
};

/// The vector structs: an empty Vector of T.
template<class T> class EngineVectorTypeInfo : public EngineTypeInfo
{
public:
   EngineVectorTypeInfo(const char* name)
       : EngineTypeInfo(name, engineApiGlobalScope(), EngineTypeKindStruct, 16, "")
   {
      // Ties the literal 16 given to the base constructor to the real layout; a change in Vector
      // stops the build instead of recording a wrong size.
      static_assert(sizeof(Vector<T>) == 16, "vector structs are 16 bytes");
      // One table per T, static because the record keeps only its address. An empty table is not
      // the same as a null one: the XML export writes an empty "fields" element for it.
      static const EngineFieldTable noFields = {0, nullptr};
      mTypeFlags = EngineTypeInstantiable;
      mFieldTable = &noFields;
   }
   bool constructInstance(void* memory) const override
   {
      // Constructs in the caller's memory, which must be suitably aligned; pair it with
      // destructInstance before that memory is reused or freed.
      new (memory) Vector<T>();
      return true;
   }
   // Runs the destructor only; the memory stays with the caller.
   void destructInstance(void* memory) const override { static_cast<Vector<T>*>(memory)->~Vector<T>(); }
};

} // namespace

// --- tables ------------------------------------------------------------------------------------------

const EngineEnumTable::Value* EngineEnumTable::findByName(const char* name) const
{
   // Linear search; if two names differ only in case, the earlier entry wins.
   for (U32 i = 0; i < count; i++)
      if (compareTextNoCase(values[i].name, name) == 0)
         return &values[i];
   return nullptr;
}

// Matches the whole value, so for a bit field with entries 1 and 2 the combination 3 gives null;
// combined bits must be tested entry by entry.
const EngineEnumTable::Value* EngineEnumTable::findByValue(S32 value) const
{
   for (U32 i = 0; i < count; i++)
      if (values[i].value == value)
         return &values[i];
   return nullptr;
}

// --- EngineTypeInfo -------------------------------------------------------------------------------------

EngineTypeInfo::EngineTypeInfo(const char* name, EngineExportScope* scope, EngineTypeKind kind,
                               U32 instanceSize, const char* docString)
    : EngineExportScope(name, EngineExportKindType, scope, docString), mTypeKind(kind),
      mInstanceSize(instanceSize), mNextType(gFirstEngineType)
{
   // The initialiser list has already saved the old head in mNextType, so moving the head now
   // loses nothing: after A then B the list reads B, A. Nothing here unlinks a record, so it has
   // to stay alive for as long as the list is walked.
   gFirstEngineType = this;
   gEngineTypeCount++;
}

// Compares addresses, which works because a type has a single record. The walk starts at this
// type, so a type is its own subtype; a null 'type' gives false.
bool EngineTypeInfo::isSubtypeOf(const EngineTypeInfo* type) const
{
   for (const EngineTypeInfo* walk = this; walk; walk = walk->mSuperType)
      if (walk == type)
         return true;
   return false;
}

// A UUID has an instance size of 16 but a value size of 8 where pointers take 8 bytes. Code that
// needs the inline size of a struct must use instanceSize.
S32 EngineTypeInfo::valueSize() const
{
   switch (mTypeKind)
   {
   case EngineTypeKindPrimitive:
   case EngineTypeKindEnum:
   case EngineTypeKindBitfield:
      return S32(mInstanceSize);
   case EngineTypeKindFunction:
   case EngineTypeKindStruct:
   case EngineTypeKindClass:
      return S32(sizeof(void*));
   }
   // Reached only by a kind outside the enumeration; with no default label, compilers can warn
   // about a kind added without a case.
   return -1;
}

// The base leaves 'memory' untouched, so callers must check the result before using the bytes.
bool EngineTypeInfo::constructInstance(void*) const
{
   return false;
}

EngineTypeInfo* EngineTypeInfo::firstType()
{
   return gFirstEngineType;
}

U32 EngineTypeInfo::typeCount()
{
   return gEngineTypeCount;
}

// Compares the unqualified name, with case. If types in different scopes share a name, the one
// registered last is found, since the list runs newest first.
const EngineTypeInfo* EngineTypeInfo::findTypeNamed(const char* name)
{
   for (EngineTypeInfo* type = gFirstEngineType; type; type = type->mNextType)
      if (std::strcmp(type->exportName(), name) == 0)
         return type;
   return nullptr;
}

// Clears the full instance size, so 'memory' must be at least that large. For an enumeration the
// default is the entry with value 0, if there is one.
bool EngineZeroedTypeInfo::constructInstance(void* memory) const
{
   std::memset(memory, 0, mInstanceSize);
   return true;
}

// --- the simple and struct types --------------------------------------------------------------------------

#define KORVEX_PRIMITIVE_TYPE(accessor, name, size, doc)                                                     \
   const EngineTypeInfo* accessor()                                                                          \
   {                                                                                                         \
      static EngineZeroedTypeInfo type(name, engineApiGlobalScope(), EngineTypeKindPrimitive, size, doc,     \
                                       EngineTypeInstantiable);                                              \
      return &type;                                                                                          \
   }                                                                                                         \
   static const EngineTypeInfo* const sRegister_##accessor = accessor()

// Each use defines the accessor and a static pointer whose initialiser calls it. Sizes are in
// bytes. The record's address identifies the primitive, since all of these share one kind.
KORVEX_PRIMITIVE_TYPE(engineTypeBool, "bool", 1, "Boolean true/false.");
KORVEX_PRIMITIVE_TYPE(engineTypeByte, "byte", 1, "8bit signed integer.");
KORVEX_PRIMITIVE_TYPE(engineTypeUbyte, "ubyte", 1, "8bit unsigned integer.");
KORVEX_PRIMITIVE_TYPE(engineTypeInt, "int", 4, "32bit signed integer.");
KORVEX_PRIMITIVE_TYPE(engineTypeUint, "uint", 4, "32bit unsigned integer.");
KORVEX_PRIMITIVE_TYPE(engineTypeFloat, "float", 4, "32bit single-precision floating-point.");
KORVEX_PRIMITIVE_TYPE(engineTypeDouble, "double", 8, "64bit double-precision floating-point.");
KORVEX_PRIMITIVE_TYPE(engineTypePtr, "ptr", 8, "Opaque pointer.");

const EngineTypeInfo* engineTypeString()
{
   // Not a zeroed type: its default is a pointer to empty text, where zero bytes would give a null
   // pointer.
   static EngineStringTypeInfo type("string", engineApiGlobalScope(), EngineTypeKindPrimitive, 8,
                                    "Null-terminated UTF-16 Unicode string.");
   return &type;
}
static const EngineTypeInfo* const sRegisterString = engineTypeString();

// The colour structs: four channels of float or of unsigned byte.
template<class Color>
const EngineTypeInfo* colorStructType(const char* name, const char* doc, const EngineTypeInfo* channelType)
{
   // These statics exist once per Color, so the arguments count only on the first call for that
   // Color; each Color should have one accessor that passes the same values each time.
   static const EngineFieldTable::Field fields[] = {
       {"red", "Red channel value.", 1, channelType, offsetof(Color, red)},
       {"green", "Green channel value.", 1, channelType, offsetof(Color, green)},
       {"blue", "Blue channel value.", 1, channelType, offsetof(Color, blue)},
       {"alpha", "Alpha channel value.", 1, channelType, offsetof(Color, alpha)},
       {nullptr, nullptr, 0, nullptr, 0},
   };
   // The count leaves out the closing null entry.
   static const EngineFieldTable table = {4, fields};
   static EngineZeroedTypeInfo type(name, engineApiGlobalScope(), EngineTypeKindStruct, sizeof(Color), doc,
                                    EngineTypeInstantiable, &table);
   return &type;
}

const EngineTypeInfo* engineTypeColorF()
{
   return colorStructType<ColorF>(
       "ColorF", "RGBA color quadruple in 32bit floating-point precision per channel.", engineTypeFloat());
}
static const EngineTypeInfo* const sRegisterColorF = engineTypeColorF();

const EngineTypeInfo* engineTypeColorI()
{
   return colorStructType<ColorI>("ColorI", "RGBA color quadruple in 8bit integer precision per channel.",
                                  engineTypeUbyte());
}
static const EngineTypeInfo* const sRegisterColorI = engineTypeColorI();

const EngineTypeInfo* engineTypeBoolVector()
{
   static EngineVectorTypeInfo<bool> type("BoolVector");
   return &type;
}
static const EngineTypeInfo* const sRegisterBoolVector = engineTypeBoolVector();

const EngineTypeInfo* engineTypeIntVector()
{
   static EngineVectorTypeInfo<S32> type("IntVector");
   return &type;
}
static const EngineTypeInfo* const sRegisterIntVector = engineTypeIntVector();

const EngineTypeInfo* engineTypeFloatVector()
{
   static EngineVectorTypeInfo<F32> type("FloatVector");
   return &type;
}
static const EngineTypeInfo* const sRegisterFloatVector = engineTypeFloatVector();

const EngineTypeInfo* engineTypeUUID()
{
   // Describes the struct as 16 bytes without named fields.
   static const EngineFieldTable noFields = {0, nullptr};
   static EngineZeroedTypeInfo type("UUID", engineApiGlobalScope(), EngineTypeKindStruct, 16, "",
                                    EngineTypeInstantiable, &noFields);
   return &type;
}
static const EngineTypeInfo* const sRegisterUUID = engineTypeUUID();

// --- the reflection classes ---

EngineExportScope* engineReflectionScope()
{
   static EngineExportScope scope("Reflection", engineApiGlobalScope(),
                                  "Metadata for the exported engine API.");
   return &scope;
}

const EngineTypeInfo* engineTypeEngineTypeKind()
{
   static const EngineEnumTable::Value values[] = {
       {EngineTypeKindPrimitive, "Primitive", "Atomic data."},
       {EngineTypeKindEnum, "Enum", "Enumeration."},
       {EngineTypeKindBitfield, "Bitfield", "Bitfield."},
       {EngineTypeKindFunction, "Function", "Function pointer."},
       {EngineTypeKindStruct, "Struct", "Structured value."},
       {EngineTypeKindClass, "Class", "EngineObject value."},
   };
   // Enumeration tables have no closing entry, so this count must match the number of rows.
   static const EngineEnumTable table = {6, values};
   static EngineZeroedTypeInfo type("EngineTypeKind", engineReflectionScope(), EngineTypeKindEnum, 4,
                                    "Kinds of EngineTypeInfos.\n\n@internal", EngineTypeInstantiable, nullptr,
                                    &table);
   return &type;
}
static const EngineTypeInfo* const sRegisterTypeKind = engineTypeEngineTypeKind();

const EngineTypeInfo* EngineObject::staticGetType()
{
   // The null supertype ends each walk up the class chain. The last argument replaces the default
   // sizeof(T) as the recorded size, so it does not follow changes to the class.
   static EngineClassTypeInfo<EngineObject> type(
       "EngineObject", engineApiGlobalScope(), nullptr, EngineTypeAbstract,
       "Abstract base class for all objects exposed through the engine API.", nullptr, 32);
   return &type;
}

const EngineTypeInfo* StaticEngineObject::staticGetType()
{
   static EngineClassTypeInfo<StaticEngineObject> type(
       "StaticEngineObject", engineApiGlobalScope(), EngineObject::staticGetType(), EngineTypeAbstract,
       "Abstract base class for objects that are statically allocated in the engine.", nullptr, 32);
   return &type;
}

const EngineTypeInfo* EngineExport::staticGetType()
{
   static EngineClassTypeInfo<EngineExport> type(
       "EngineExport", engineReflectionScope(), StaticEngineObject::staticGetType(), EngineTypeAbstract,
       "Abstract base class of entities exported through the engine API.", nullptr, 72);
   return &type;
}

const EngineTypeInfo* EngineExportScope::staticGetType()
{
   // With flags 0 the class is neither abstract nor instantiable by its record.
   static EngineClassTypeInfo<EngineExportScope> type(
       "EngineExportScope", engineReflectionScope(), EngineExport::staticGetType(), 0,
       "A scope contained a collection of exported engine API entities.", nullptr, 80);
   return &type;
}

const EngineTypeInfo* EngineFunctionInfo::staticGetType()
{
   static EngineClassTypeInfo<EngineFunctionInfo> type("EngineFunctionInfo", engineReflectionScope(),
                                                       EngineExport::staticGetType(), 0,
                                                       "Information about an engine function.", nullptr, 128);
   return &type;
}

const EngineTypeInfo* EngineTypeInfo::staticGetType()
{
   // Flags 0 means visible, not constant and not transient.
   static const EnginePropertyTable::Property properties[] = {
       {"TypeKind", "Kind of type.", 1, 0},
       {"SuperType", "Type that this type subtypes from.", 1, 0},
   };
   static const EnginePropertyTable table = {2, properties};
   static EngineClassTypeInfo<EngineTypeInfo> type("EngineTypeInfo", engineReflectionScope(),
                                                   EngineExportScope::staticGetType(), 0,
                                                   "Information about an engine type.", &table, 160);
   return &type;
}

// Calls each accessor once at start-up; the order of the rows is free because a class fetches its
// supertype itself.
static const EngineTypeInfo* const sRegisterReflectionClasses[] = {
    EngineObject::staticGetType(),      StaticEngineObject::staticGetType(), EngineExport::staticGetType(),
    EngineExportScope::staticGetType(), EngineFunctionInfo::staticGetType(), EngineTypeInfo::staticGetType(),
};

#undef KORVEX_PRIMITIVE_TYPE

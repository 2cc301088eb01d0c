#pragma once

// Run-time descriptions of the types the engine API uses: primitives, enumerations, bit fields,
// function signatures, structs and classes. Each is an EngineTypeInfo record, an export of kind
// type and at the same time a scope (a class's methods are exported in the scope of its type).

#include "console/engineExports.h"
#include "core/util/permanentRecord.h"

enum EngineTypeKind
{
   EngineTypeKindPrimitive = 0,
   EngineTypeKindEnum = 1,
   EngineTypeKindBitfield = 2,
   EngineTypeKindFunction = 3,
   EngineTypeKindStruct = 4,
   EngineTypeKindClass = 5,
};

enum EngineTypeFlags
{
   EngineTypeAbstract = 1,
   EngineTypeInstantiable = 2,
   EngineTypeDisposable = 4,
   EngineTypeSingleton = 8,
   EngineTypeVariadic = 16,
};

/// Values of an enumeration or the single bits of a bit field.
struct EngineEnumTable
{
   struct Value
   {
      S32 value;
      const char* name;
      const char* docString;
   };
   U32 count;
   const Value* values;

   /// The entry named 'name' (ignoring case), or null.
   const Value* findByName(const char* name) const;
   const Value* findByValue(S32 value) const;
};

/// Fields of a struct type; the array ends with an entry whose name is null.
struct EngineFieldTable
{
   struct Field
   {
      const char* name;
      const char* docString;
      U32 numElements;
      const EngineTypeInfo* type;
      U32 offset;
   };
   U32 count;
   const Field* fields;
};

enum EnginePropertyFlags
{
   EnginePropertyTransient = 1,
   EnginePropertyConstant = 2,
   EnginePropertyHideInInspectors = 4,
   EnginePropertyGroupBegin = 8,
   EnginePropertyGroupEnd = 16,
};

/// Properties of a class type.
struct EnginePropertyTable
{
   struct Property
   {
      const char* name;
      const char* docString;
      U32 numElements;
      U32 flags;
   };
   U32 count;
   const Property* properties;
};

/// Return and argument types of a function type.
struct EngineArgumentTypeTable
{
   const EngineTypeInfo* returnType;
   U32 numArguments;
   const EngineTypeInfo* const* argumentTypes;
};

/// Default values of a function's last arguments: a count, then one slot per argument in order,
/// packed without gaps, each of its type's value size (a struct its instance size). Slots of
/// arguments without a default are zero.
struct EngineFunctionDefaultArguments
{
   U32 numDefaultArgs;
   const U8* slots;
   U32 slotsSize;
};

class EngineTypeInfo : public EngineExportScope
{
public:
   EngineTypeInfo(const char* name, EngineExportScope* scope, EngineTypeKind kind, U32 instanceSize,
                  const char* docString);

   EngineTypeKind typeKind() const { return mTypeKind; }
   U32 instanceSize() const { return mInstanceSize; }
   U32 typeFlags() const { return mTypeFlags; }
   bool isAbstract() const { return (mTypeFlags & EngineTypeAbstract) != 0; }
   bool isInstantiable() const { return (mTypeFlags & EngineTypeInstantiable) != 0; }
   const EngineEnumTable* enumTable() const { return mEnumTable; }
   const EngineFieldTable* fieldTable() const { return mFieldTable; }
   const EnginePropertyTable* propertyTable() const { return mPropertyTable; }
   const EngineArgumentTypeTable* argumentTypeTable() const { return mArgumentTypeTable; }
   const EngineTypeInfo* superType() const { return mSuperType; }
   /// True when this type is 'type' or derives from it.
   bool isSubtypeOf(const EngineTypeInfo* type) const;

   /// Bytes a value of the type takes in argument and default records: the instance size for
   /// primitives, enumerations and bit fields, a pointer for functions, structs and classes.
   S32 valueSize() const;

   /// Puts a default value into 'memory' of the instance size; false when the type has none.
   virtual bool constructInstance(void* memory) const;
   virtual void destructInstance(void* memory) const {}

   /// Newest first.
   static EngineTypeInfo* firstType();
   EngineTypeInfo* nextType() const { return mNextType; }
   static U32 typeCount();
   /// The type of that name, or null.
   static const EngineTypeInfo* findTypeNamed(const char* name);

   static const EngineTypeInfo* staticGetType();
   const EngineTypeInfo* getType() const override { return staticGetType(); }

   // Set by the constructors of the typed variants during static initialisation.
   U32 mTypeFlags = 0;
   const EngineEnumTable* mEnumTable = nullptr;
   const EngineFieldTable* mFieldTable = nullptr;
   const EnginePropertyTable* mPropertyTable = nullptr;
   const EngineArgumentTypeTable* mArgumentTypeTable = nullptr;
   const EngineTypeInfo* mSuperType = nullptr;

protected:
   EngineTypeKind mTypeKind;
   U32 mInstanceSize;
   void* mReserved[2] = {nullptr, nullptr};
   EngineTypeInfo* mNextType;
};

/// A type whose default value is all zero bytes (numbers, pointers, plain structs).
class EngineZeroedTypeInfo : public EngineTypeInfo
{
public:
   EngineZeroedTypeInfo(const char* name, EngineExportScope* scope, EngineTypeKind kind, U32 instanceSize,
                        const char* docString, U32 flags, const EngineFieldTable* fields = nullptr,
                        const EngineEnumTable* enums = nullptr)
       : EngineTypeInfo(name, scope, kind, instanceSize, docString)
   {
      mTypeFlags = flags;
      mFieldTable = fields;
      mEnumTable = enums;
   }
   bool constructInstance(void* memory) const override;
};

// The simple and struct types of the engine API.
const EngineTypeInfo* engineTypeBool();
const EngineTypeInfo* engineTypeByte();
const EngineTypeInfo* engineTypeUbyte();
const EngineTypeInfo* engineTypeInt();
const EngineTypeInfo* engineTypeUint();
const EngineTypeInfo* engineTypeFloat();
const EngineTypeInfo* engineTypeDouble();
const EngineTypeInfo* engineTypePtr();
const EngineTypeInfo* engineTypeString();
const EngineTypeInfo* engineTypeColorF();
const EngineTypeInfo* engineTypeColorI();
const EngineTypeInfo* engineTypeBoolVector();
const EngineTypeInfo* engineTypeIntVector();
const EngineTypeInfo* engineTypeFloatVector();
const EngineTypeInfo* engineTypeUUID();
/// The kind enumeration of type records ("EngineTypeKind", in the scope "Reflection").
const EngineTypeInfo* engineTypeEngineTypeKind();

/// The scope "Reflection" that holds the classes of the export records.
EngineExportScope* engineReflectionScope();

/// The type of a class; built on first use so exports of any file can refer to it during static
/// initialisation.
template<class T> class EngineClassTypeInfo : public EngineTypeInfo
{
public:
   EngineClassTypeInfo(const char* name, EngineExportScope* scope, const EngineTypeInfo* superType, U32 flags,
                       const char* docString, const EnginePropertyTable* properties = nullptr,
                       U32 instanceSize = sizeof(T))
       : EngineTypeInfo(name, scope, EngineTypeKindClass, instanceSize, docString)
   {
      mSuperType = superType;
      mTypeFlags = flags;
      mPropertyTable = properties;
   }
};

/// In a class body: the class's type record and its getType override.
#define DECLARE_ENGINE_CLASS(className)                                                                      \
public:                                                                                                      \
   static const EngineTypeInfo* staticGetType();                                                             \
   const EngineTypeInfo* getType() const override                                                            \
   {                                                                                                         \
      return staticGetType();                                                                                \
   }

/// Which documentation the create and staticGetType exports of a class carry: the one-line texts, or
/// the longer ones that also say what the call returns. A class takes the longer texts with
/// ENGINE_EXPORT_FULL_DOCS(className) at global scope in its header, after the class, so that every
/// source file making its exports sees the same choice.
template<class T> struct EngineExportDocs
{
   static constexpr bool full = false;
};

#define ENGINE_EXPORT_FULL_DOCS(className)                                                                   \
   template<> struct EngineExportDocs<className>                                                             \
   {                                                                                                         \
      static constexpr bool full = true;                                                                     \
   }

/// The documentation of the exports fn<class>_create and fn<class>_staticGetType.
#define ENGINE_CREATE_EXPORT_DOC(className)                                                                  \
   (EngineExportDocs<className>::full ? "Create a new " #className " instance.\n@return A new " #className   \
                                        " instance with a reference count of 1."                             \
                                      : "Create a new " #className " instance.")
#define ENGINE_STATIC_GET_TYPE_EXPORT_DOC(className)                                                         \
   (EngineExportDocs<className>::full ? "Get the type info object for the " #className                       \
                                        " class.\n\n@return The type info object for " #className            \
                                      : "Get the type info object for the " #className " class.")

/// In the class's source file: defines the type record of a class declared with DECLARE_ENGINE_CLASS
/// and makes sure it is registered during static initialisation (IMPLEMENT_ENGINE_CLASS of engineAPI.h
/// adds the class's staticGetType export).
#define IMPLEMENT_ENGINE_CLASS_TYPE(className, superClass, scope, flags, docString)                          \
   const EngineTypeInfo* className::staticGetType()                                                          \
   {                                                                                                         \
      static PermanentRecord<EngineClassTypeInfo<className>> type(                                           \
          #className, scope, superClass::staticGetType(), flags, docString);                                 \
      return type.get();                                                                                     \
   }                                                                                                         \
   static const EngineTypeInfo* const sEngineClassType##className = className::staticGetType()

#pragma once

// Console types: conversions between script texts and native values in memory. Every bound variable,
// object field and typed script declaration goes through one, named by a small id. Types are static
// objects; ids follow the order in which they are constructed.
//
//    // header
//    DefineConsoleType(TypeS32, S32)
//    // source
//    ConsoleType(int, TypeS32, S32, engineTypeInt())
//    ConsoleGetType(TypeS32) { ... return text; }
//    ConsoleSetType(TypeS32) { ... parse argv[0..argc) into *(S32*)dptr; }

#include "core/strings/internTable.h"
#include "platform/types.h"

class EngineTypeInfo;
struct EngineEnumTable;

class ConsoleBaseType
{
public:
   /// 'typeName' lives as long as the library (a literal): it is interned without a copy.
   ConsoleBaseType(S32 size, S32* idPtr, const char* typeName);
   virtual ~ConsoleBaseType() = default;
   ConsoleBaseType(const ConsoleBaseType&) = delete;
   ConsoleBaseType& operator=(const ConsoleBaseType&) = delete;

   /// Sets the value from the argument texts.
   virtual void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable* table,
                          U32 flags) = 0;
   /// The value as text, normally in the console's return buffer.
   virtual const char* formatFrom(void* dptr, const EngineEnumTable* table, U32 flags) = 0;
   /// The kind of the value for documentation ("int", "filename", ...).
   virtual const char* typeClassName() = 0;
   /// Storage for one value (strings and vectors empty), freed with deleteValue.
   virtual void* newValue() = 0;
   virtual void deleteValue(void* value) = 0;
   virtual bool isDatablockType() { return false; }
   /// A chance to rewrite a text before it is parsed.
   virtual const char* prepareText(const char* text, char* buffer, U32 bufferSize) { return text; }

   S32 typeId() const { return mTypeId; }
   S32 valueSize() const { return mValueSize; }
   StringTableEntry typeName() const { return mTypeName; }
   const char* inspectorFieldEditor() const { return mInspectorFieldEditor; }
   void setInspectorFieldEditor(const char* className) { mInspectorFieldEditor = className; }
   const EngineTypeInfo* engineType() const { return mEngineType; }
   void setEngineType(const EngineTypeInfo* type) { mEngineType = type; }
   /// Names an engine type registered elsewhere; initialize links it.
   void setEngineTypeName(const char* name) { mEngineTypeName = name; }
   /// The enumeration table of the engine type, or null.
   const EngineEnumTable* enumTable() const;
   ConsoleBaseType* next() const { return mNext; }

   /// Builds the id table and links engine types given by name; run by the console start-up.
   static void initialize();
   /// The type with that id; null for -1 and unknown ids.
   static ConsoleBaseType* lookupById(S32 id);
   /// The first type whose name equals the text exactly (letter case counts), or null.
   static ConsoleBaseType* lookupByName(const char* name);
   /// The newest type; the list runs through next().
   static ConsoleBaseType* first();
   static S32 typeCount();

private:
   S32 mTypeId;
   S32 mValueSize;
   StringTableEntry mTypeName;
   const char* mInspectorFieldEditor = nullptr;
   ConsoleBaseType* mNext;
   /// The next older type whose name falls in the same bucket of the name index.
   ConsoleBaseType* mNextInBucket = nullptr;
   const EngineTypeInfo* mEngineType = nullptr;
   const char* mEngineTypeName = nullptr;
};

/// A console type over a native value type T: storage is a new T.
template<class T> class ConsoleTypeOf : public ConsoleBaseType
{
public:
   using ConsoleBaseType::ConsoleBaseType;
   void* newValue() override { return new T(); }
   void deleteValue(void* value) override { delete static_cast<T*>(value); }
};

/// In a header: the id of a console type.
#define DefineConsoleType(typeName, nativeType) extern S32 typeName;

#define KORVEX_CONSOLE_TYPE_CLASS(className, typeName, nativeType, engineTypeExpr, ...)                      \
   S32 typeName = -1;                                                                                        \
   class ConsoleType##typeName : public ConsoleTypeOf<nativeType>                                            \
   {                                                                                                         \
   public:                                                                                                   \
      ConsoleType##typeName() : ConsoleTypeOf<nativeType>(sizeof(nativeType), &typeName, #typeName)          \
      {                                                                                                      \
         setEngineType(engineTypeExpr);                                                                      \
      }                                                                                                      \
      void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable* table,                  \
                     U32 flags) override;                                                                    \
      const char* formatFrom(void* dptr, const EngineEnumTable* table, U32 flags) override;                  \
      const char* typeClassName() override { return #className; }                                            \
      __VA_ARGS__                                                                                            \
   };                                                                                                        \
   static ConsoleType##typeName sConsoleType##typeName##Instance

/// In a source file: a console type. 'className' is the kind of value for documentation;
/// 'engineTypeExpr' the engine type record (or nullptr).
#define ConsoleType(className, typeName, nativeType, engineTypeExpr)                                         \
   KORVEX_CONSOLE_TYPE_CLASS(className, typeName, nativeType, engineTypeExpr)

/// As ConsoleType, for a type whose prepareText is overridden (ConsolePrepareType).
#define ConsolePrepType(className, typeName, nativeType, engineTypeExpr)                                     \
   KORVEX_CONSOLE_TYPE_CLASS(className, typeName, nativeType, engineTypeExpr,                                \
                             const char* prepareText(const char* text, char* buffer, U32 bufferSize)         \
                                 override;)

#define ConsoleGetType(typeName)                                                                             \
   const char* ConsoleType##typeName::formatFrom(void* dptr, const EngineEnumTable* table, U32 flags)
#define ConsoleSetType(typeName)                                                                             \
   void ConsoleType##typeName::parseInto(void* dptr, S32 argc, const char** argv,                            \
                                         const EngineEnumTable* table, U32 flags)
#define ConsolePrepareType(typeName)                                                                         \
   const char* ConsoleType##typeName::prepareText(const char* text, char* buffer, U32 bufferSize)

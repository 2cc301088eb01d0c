/*
 * Exercises the engine API as a host program sees it, through exported C functions that take
 * argument records and UTF-16 text, and as the console sees it, through the same function called
 * with text arguments. The tests also compare the reflection records for functions, types and
 * scopes with expected values, and check how engine objects get, keep and return their memory.
 * Three pieces of process-wide state run through the tests: the engine-initialised flag, the
 * current object pool and the prepare/destroy counters. Tests that change the flag or the pool put
 * them back, and tests that read a counter zero it first, so the order in which tests run does not
 * matter to them.
 */
#include "console/engineAPI.h"

#include "console/engineObject.h"
#include "console/engineTypeInfo.h"
#include "console/simObject.h"
#include "consoleTestSupport.h"
#include "core/strings/unicode.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The exports under test, as a host program declares them.
extern "C" const EngineTypeInfo* fnEngineObject_getType(EngineArgRecord<EngineObject*>);
extern "C" const EngineTypeInfo* fnEngineObject_staticGetType();
extern "C" void fnEngineObject_addRef(EngineArgRecord<EngineObject*>);
extern "C" void fnEngineObject_release(EngineArgRecord<EngineObject*>);
extern "C" EngineTypeKind fnEngineTypeInfo_getTypeKind(EngineArgRecord<EngineTypeInfo*>);
extern "C" const EngineTypeInfo* fnEngineTypeInfo_getSuperType(EngineArgRecord<EngineTypeInfo*>);
// Without braces, extern "C" only declares this variable; it does not define it. It is a pointer
// to a function, so its own address differs from the address of whatever function is stored in it.
extern "C" void (*cbScriptObject_onAdd)(SimObject* object, SimObjectId id);

namespace
{
/// Counts what happens to the objects it hands out.
class CountingPool : public IEngineObjectPool
{
public:
   void* allocateObject(U32 size) override
   {
      allocations++;
      return std::malloc(size);
   }
   void freeObject(void* memory) override
   {
      frees++;
      // Kept only to be compared with an address noted earlier. It must not be dereferenced, since
      // the memory goes back to the C heap on the next line.
      lastFreed = memory;
      std::free(memory);
   }
   S32 allocations = 0;
   S32 frees = 0;
   void* lastFreed = nullptr;
};

// Shared by the counting classes below. A test sets them to zero right before the steps it
// measures, because objects from other tests also raise them.
S32 gPrepared = 0;
S32 gDestroyed = 0;

class CountedObject : public EngineObject
{
public:
   // Counted apart from the destructor, so a test can tell that the last release announces the
   // destruction as well as carrying it out.
   void prepareDestroy() override { gPrepared++; }
   ~CountedObject() override { gDestroyed++; }
};

class CountedStaticObject : public StaticEngineObject
{
public:
   ~CountedStaticObject() override { gDestroyed++; }
};

/// Turns the engine-initialised flag on for one test and off again.
class EngineInitialized
{
public:
   EngineInitialized() { EngineAPI::setInitialized(true); }
   // Sets the flag to false rather than to its former value, so guards must not be nested: the end
   // of the inner one would switch the engine off for the outer one. Being a destructor, it also
   // runs when an ASSERT leaves the test early.
   ~EngineInitialized() { EngineAPI::setInitialized(false); }
};

// Gives a host-style UTF-16 argument. The string owns its characters, so a caller must keep it in
// a variable for as long as the pointer from c_str() is in use.
std::u16string wide(const char* text)
{
   UTF16* copy = utf8ToUtf16Copy(text);
   std::u16string result(copy);
   // The converter's copy belongs to the caller and is released with free, which is possible only
   // after the string has taken its own copy.
   std::free(copy);
   return result;
}

// The reverse of wide(), used to compare text returned by an export with plain literals. The
// pointer must not be null, as the callers' expectations depend on real text.
std::string narrow(const UTF16* text)
{
   char* copy = utf16ToUtf8Copy(text);
   std::string result(copy);
   std::free(copy);
   return result;
}
} // namespace

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineEngineFunction(engineApiTestJoin, const char*, ( const char* first, S32 count, bool loud ), ( 2, false ),
                     "Joins the text with itself.")
{
   // A count of zero or less leaves the text empty, and loud still adds its mark. For example,
   // "ab", 3, true gives "ababab!".
   std::string joined;
   for (S32 i = 0; i < count; i++)
      joined += first;
   if (loud)
      joined += "!";
   // The local string ends with this function, so its text is handed over through the console's
   // return buffer instead of by a pointer into the string.
   return Con::cstringToReturnBuffer(joined.c_str());
}

// clang-format on

TEST(EngineAPI, ExportsRefuseUntilTheEngineIsInitialized)
{
   ConsoleTest::startConsole();
   ConsoleTest::LevelCapture capture;
   // The global scope serves as a ready-made engine object, so the test needs no allocation to
   // call the object exports.
   StaticEngineObject* object = engineApiGlobalScope();
   EXPECT_EQ(nullptr, fnEngineObject_getType({object}));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "EngineAPI: Engine not initialized when calling EngineObject::getType"));
   // This export answers while the flag is still off, unlike the object's getType above.
   EXPECT_EQ(EngineObject::staticGetType(), fnEngineObject_staticGetType());

   std::u16string text = wide("ab");
   const UTF16* refused = fnengineApiTestJoin({text.c_str(), 3, true});
   // A refused call that returns text gives an empty string, not null, so a host can read the
   // result without a check. narrow() below relies on that too.
   ASSERT_NE(nullptr, refused);
   EXPECT_EQ("", narrow(refused));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling engineApiTestJoin"));

   // Declared only here because the refusals above need the flag off. From this point the same
   // calls with the same arguments must succeed.
   EngineInitialized initialized;
   // The object was passed as a StaticEngineObject, yet the answer is its actual class,
   // EngineExportScope.
   EXPECT_EQ(EngineExportScope::staticGetType(), fnEngineObject_getType({object}));
   EXPECT_EQ("ababab!", narrow(fnengineApiTestJoin({text.c_str(), 3, true})));
   EXPECT_EQ(EngineTypeKindClass,
             fnEngineTypeInfo_getTypeKind({const_cast<EngineTypeInfo*>(EngineObject::staticGetType())}));
}

TEST(EngineAPI, ConsoleFaceOfAnEngineFunction)
{
   ConsoleTest::startConsole();
   // Console arguments arrive as text, and missing ones take the declared defaults: "x" alone
   // means count 2 and loud false, hence "xx". No guard is created here, so the console route
   // works without the initialised flag.
   EXPECT_STREQ("xx", ConsoleTest::call({"engineApiTestJoin", "x"}));
   EXPECT_STREQ("yyy!", ConsoleTest::call({"engineApiTestJoin", "y", "3", "1"}));
   NamespaceEntry* entry = Namespace::global()->entryNamed(ConsoleTest::intern("engineApiTestJoin"));
   ASSERT_NE(nullptr, entry);
   // The bounds count the function's name as an argument: the name plus the one required parameter
   // makes 2, and the name plus all three parameters makes 4.
   EXPECT_EQ(2, entry->mMinArgs);
   EXPECT_EQ(4, entry->mMaxArgs);
   ASSERT_NE(nullptr, entry->mHeader);
   EXPECT_STREQ("const char*", entry->mHeader->returnString);
   EXPECT_STREQ("( const char* first, S32 count, bool loud )", entry->mHeader->argString);
   EXPECT_STREQ("( 2, false )", entry->mHeader->defaultArgString);

   NamespaceEntry* log = Namespace::global()->entryNamed(ConsoleTest::intern("log"));
   ASSERT_NE(nullptr, log);
   EXPECT_STREQ("void", log->mHeader->returnString);
   EXPECT_STREQ("( const char* message )", log->mHeader->argString);
   // A function without defaults has an empty default string here, not a null one.
   EXPECT_STREQ("", log->mHeader->defaultArgString);
}

TEST(EngineAPI, FunctionRecords)
{
   const EngineFunctionInfo* join = nullptr;
   const EngineFunctionInfo* addRef = nullptr;
   // The records form a linked list, searched by binding name, which is the exported C symbol and
   // not the console name. Both records are picked up in a single walk.
   for (EngineFunctionInfo* walk = EngineFunctionInfo::firstFunction(); walk; walk = walk->nextFunction())
   {
      if (std::string(walk->bindingName()) == "fnengineApiTestJoin")
         join = walk;
      if (std::string(walk->bindingName()) == "fnEngineObject_addRef")
         addRef = walk;
   }
   ASSERT_NE(nullptr, join);
   ASSERT_NE(nullptr, addRef);
   EXPECT_STREQ("const char* engineApiTestJoin( const char* first, S32 count, bool loud )",
                join->prototypeString());
   // A method's prototype leaves out the object it is called on, although the export takes that
   // object in its argument record.
   EXPECT_STREQ("virtual void addRef()", addRef->prototypeString());
   EXPECT_STREQ("EngineObject::addRef", addRef->qualifiedName().chars());
   EXPECT_EQ((void*)&fnengineApiTestJoin, join->address());

   const EngineArgumentTypeTable* args = join->functionType()->argumentTypeTable();
   ASSERT_NE(nullptr, args);
   EXPECT_EQ(engineTypeString(), args->returnType);
   ASSERT_EQ(3u, args->numArguments);
   // Index 1 is count; the return type is held apart from the arguments, so it does not shift the
   // indices.
   EXPECT_EQ(engineTypeInt(), args->argumentTypes[1]);
   EXPECT_EQ(EngineTypeKindFunction, join->functionType()->typeKind());
   // Function types are nameless, pointer-sized and abstract, in the global scope.
   EXPECT_STREQ("", join->functionType()->exportName());
   EXPECT_EQ(8u, join->functionType()->instanceSize());
   EXPECT_EQ(U32(EngineTypeAbstract), join->functionType()->typeFlags());
   EXPECT_EQ(engineApiGlobalScope(), join->functionType()->exportScope());

   // Defaults: slots for all three arguments, the last two filled.
   const EngineFunctionDefaultArguments* defaults = join->defaultArguments();
   EXPECT_EQ(2u, defaults->numDefaultArgs);
   // The slots are packed without padding: with 8-byte pointers the size is 8 + 4 + 1 = 13. A
   // struct with the same members would normally be padded to 16.
   EXPECT_EQ(sizeof(const char*) + sizeof(S32) + sizeof(bool), defaults->slotsSize);
   S32 count = 0;
   // The slot of count begins right after that of first, which keeps its space though it has no
   // default. Copying the bytes avoids relying on the alignment of packed storage.
   std::memcpy(&count, defaults->slots + sizeof(const char*), sizeof(count));
   EXPECT_EQ(2, count);
}

TEST(EngineAPI, CallbackSlotsAreDescribedByTheirSlotsAddress)
{
   const EngineFunctionInfo* slot = nullptr;
   for (EngineFunctionInfo* walk = EngineFunctionInfo::firstFunction(); walk; walk = walk->nextFunction())
      if (std::string(walk->bindingName()) == "cbScriptObject_onAdd")
         slot = walk;
   ASSERT_NE(nullptr, slot);
   EXPECT_TRUE(slot->isCallout());
   EXPECT_EQ(1u, slot->functionFlags() & 1u);
   EXPECT_STREQ("ScriptObject::onAdd", slot->qualifiedName().chars());
   // The record holds the address of the pointer variable, not the function it currently points
   // to, so the record stays valid when a different function is stored in the slot.
   EXPECT_EQ(reinterpret_cast<void*>(&cbScriptObject_onAdd), slot->address());
}

TEST(EngineAPI, TypeExportsAnswerOnceInitialized)
{
   ConsoleTest::startConsole();
   ConsoleTest::LevelCapture capture;
   EngineTypeInfo* scopeType = const_cast<EngineTypeInfo*>(EngineExportScope::staticGetType());
   // Null is also a proper answer for a type without a parent, so the log entry checked next is
   // what shows that this call was refused.
   EXPECT_EQ(nullptr, fnEngineTypeInfo_getSuperType({scopeType}));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "EngineAPI: Engine not initialized when calling EngineTypeInfo::getSuperType"));
   EngineInitialized initialized;
   EXPECT_EQ(EngineExport::staticGetType(), fnEngineTypeInfo_getSuperType({scopeType}));
   EXPECT_EQ(nullptr, fnEngineObject_getType({nullptr})) << "no object, no type";
   // EngineObject is the root of the class hierarchy, so here null means that there is no super
   // type.
   EXPECT_EQ(nullptr,
             fnEngineTypeInfo_getSuperType({const_cast<EngineTypeInfo*>(EngineObject::staticGetType())}));
}

TEST(EngineAPI, QualifiedNamesAndScopes)
{
   EXPECT_STREQ("EngineObject", EngineObject::staticGetType()->qualifiedName().chars());
   EXPECT_STREQ("Reflection::EngineExport", EngineExport::staticGetType()->qualifiedName().chars());
   EXPECT_STREQ("Reflection::EngineTypeKind", engineTypeEngineTypeKind()->qualifiedName().chars());
   // The global scope's empty name adds nothing to the names inside it, not even a separator,
   // which is why the first check expects "EngineObject" and not "::EngineObject".
   EXPECT_STREQ("", engineApiGlobalScope()->qualifiedName().chars());

   // A root of the test's own, shaped like the global scope: the global list must not keep exports
   // that live on this stack.
   EngineExportScope root("", nullptr, nullptr);
   EngineExportScope scope("TestScope", &root, "A scope of the test.");
   EXPECT_EQ(&scope, root.firstExport());
   EngineExport first("first", EngineExportKindScope, &scope, nullptr);
   EngineExport second("second", EngineExportKindScope, &scope, nullptr);
   // A new export goes to the front of its scope's list, so the walk runs from the newest to the
   // oldest: second, then first.
   EXPECT_EQ(&second, scope.firstExport());
   EXPECT_EQ(&first, second.nextInScope());
   EXPECT_STREQ("TestScope::second", second.qualifiedName().chars());
}

TEST(EngineAPI, TypeRecords)
{
   struct Case
   {
      const EngineTypeInfo* type;
      const char* name;
      U32 size;
      // The size of a value as it is passed, as opposed to the size of an instance. Primitives
      // have the same number for both, while structs and classes are passed by pointer: ColorI
      // takes 4 bytes but has a value size of 8. The pointer sizes in the table assume a 64-bit
      // build.
      S32 valueSize;
   };
   const Case cases[] = {
       {engineTypeBool(), "bool", 1, 1},
       {engineTypeInt(), "int", 4, 4},
       {engineTypeDouble(), "double", 8, 8},
       {engineTypeString(), "string", 8, 8},
       {engineTypeColorF(), "ColorF", 16, 8},
       {engineTypeColorI(), "ColorI", 4, 8},
       {engineTypeIntVector(), "IntVector", 16, 8},
       {engineTypeUUID(), "UUID", 16, 8},
       {EngineObject::staticGetType(), "EngineObject", 32, 8},
       {EngineTypeInfo::staticGetType(), "EngineTypeInfo", 160, 8},
   };
   for (const Case& c : cases)
   {
      EXPECT_STREQ(c.name, c.type->exportName());
      EXPECT_EQ(c.size, c.type->instanceSize()) << c.name;
      EXPECT_EQ(c.valueSize, c.type->valueSize()) << c.name;
      // Looking up the bare name must yield the very same record, so types can be compared by
      // pointer.
      EXPECT_EQ(c.type, EngineTypeInfo::findTypeNamed(c.name));
   }
   EXPECT_EQ(32u, sizeof(EngineObject));
   EXPECT_TRUE(EngineFunctionInfo::staticGetType()->isSubtypeOf(EngineObject::staticGetType()));
   EXPECT_STREQ("green", engineTypeColorF()->fieldTable()->fields[1].name);
   EXPECT_EQ(engineTypeUbyte(), engineTypeColorI()->fieldTable()->fields[3].type);
   EXPECT_STREQ("Struct", engineTypeEngineTypeKind()->enumTable()->findByValue(EngineTypeKindStruct)->name);
   EXPECT_STREQ("SuperType", EngineTypeInfo::staticGetType()->propertyTable()->properties[1].name);

   // Raw, suitably aligned bytes, in which the type record builds the vector by itself. No
   // constructor or destructor runs for this array on its own, so constructInstance and
   // destructInstance must be paired by hand.
   alignas(Vector<S32>) U8 storage[sizeof(Vector<S32>)];
   EXPECT_TRUE(engineTypeIntVector()->constructInstance(storage));
   Vector<S32>* vector = reinterpret_cast<Vector<S32>*>(storage);
   EXPECT_EQ(0u, vector->size());
   // Gives the vector an element, so that destructInstance below is tried on one that is not
   // empty.
   vector->push_back(3);
   engineTypeIntVector()->destructInstance(storage);
   const char* text = nullptr;
   EXPECT_TRUE(engineTypeString()->constructInstance(&text));
   // A constructed string value points to empty text and does not stay null.
   EXPECT_STREQ("", text);
}

// One table row for each type. Flags of 0, as for EngineFunctionInfo, mean the type is neither
// abstract nor instantiable through the API. A change to the members of a listed class that alters
// its size must be matched here.
TEST(EngineAPI, EveryRegisteredTypeHasItsKindSizeFlagsScopeParentAndText)
{
   const EngineTypeInfo* none = nullptr;
   const EngineTypeInfo* object = EngineObject::staticGetType();
   const EngineTypeInfo* exportType = EngineExport::staticGetType();
   struct Case
   {
      const char* qualified;
      EngineTypeKind kind;
      U32 size;
      U32 flags;
      const EngineTypeInfo* super;
      const char* doc;
   };
   const U32 inst = EngineTypeInstantiable;
   const U32 abstract = EngineTypeAbstract;
   const EngineTypeKind prim = EngineTypeKindPrimitive;
   const EngineTypeKind strct = EngineTypeKindStruct;
   const EngineTypeKind cls = EngineTypeKindClass;
   const Case cases[] = {
       {"bool", prim, 1, inst, none, "Boolean true/false."},
       {"byte", prim, 1, inst, none, "8bit signed integer."},
       {"ubyte", prim, 1, inst, none, "8bit unsigned integer."},
       {"int", prim, 4, inst, none, "32bit signed integer."},
       {"uint", prim, 4, inst, none, "32bit unsigned integer."},
       {"float", prim, 4, inst, none, "32bit single-precision floating-point."},
       {"double", prim, 8, inst, none, "64bit double-precision floating-point."},
       {"ptr", prim, 8, inst, none, "Opaque pointer."},
       {"string", prim, 8, inst, none, "Null-terminated UTF-16 Unicode string."},
       {"ColorF", strct, 16, inst, none,
        "RGBA color quadruple in 32bit floating-point precision per channel."},
       {"ColorI", strct, 4, inst, none, "RGBA color quadruple in 8bit integer precision per channel."},
       {"BoolVector", strct, 16, inst, none, ""},
       {"IntVector", strct, 16, inst, none, ""},
       {"FloatVector", strct, 16, inst, none, ""},
       {"UUID", strct, 16, inst, none, ""},
       {"EngineObject", cls, 32, abstract, none,
        "Abstract base class for all objects exposed through the engine API."},
       {"StaticEngineObject", cls, 32, abstract, object,
        "Abstract base class for objects that are statically allocated in the engine."},
       {"Reflection::EngineExport", cls, 72, abstract, StaticEngineObject::staticGetType(),
        "Abstract base class of entities exported through the engine API."},
       {"Reflection::EngineExportScope", cls, 80, 0, exportType,
        "A scope contained a collection of exported engine API entities."},
       {"Reflection::EngineFunctionInfo", cls, 128, 0, exportType, "Information about an engine function."},
       {"Reflection::EngineTypeInfo", cls, 160, 0, EngineExportScope::staticGetType(),
        "Information about an engine type."},
   };
   for (const Case& c : cases)
   {
      // The lookup takes names without their scope, so all up to the last colon is cut off:
      // "Reflection::EngineExport" becomes "EngineExport", while "bool" is used whole.
      const char* bare = std::strrchr(c.qualified, ':') ? std::strrchr(c.qualified, ':') + 1 : c.qualified;
      const EngineTypeInfo* type = EngineTypeInfo::findTypeNamed(bare);
      // Must be an ASSERT, since the checks after it dereference the type.
      ASSERT_NE(nullptr, type) << c.qualified;
      EXPECT_STREQ(c.qualified, type->qualifiedName().chars());
      EXPECT_EQ(c.kind, type->typeKind()) << c.qualified;
      EXPECT_EQ(c.size, type->instanceSize()) << c.qualified;
      EXPECT_EQ(c.flags, type->typeFlags()) << c.qualified;
      EXPECT_EQ(c.super, type->superType()) << c.qualified;
      // A type may have no text at all. EXPECT_STREQ treats null and "" as different, so null is
      // turned into "" before the comparison.
      EXPECT_STREQ(c.doc, type->docString() ? type->docString() : "") << c.qualified;
   }
   const EngineExportScope* reflection = EngineExport::staticGetType()->exportScope();
   EXPECT_STREQ("Metadata for the exported engine API.", reflection->docString());
   EXPECT_EQ(engineApiGlobalScope(), reflection->exportScope());
}

TEST(EngineAPI, ReleasingTheLastReferenceReturnsPoolMemory)
{
   CountingPool pool;
   EngineObject::setCurrentPool(&pool);
   CountedObject* object = new CountedObject();
   // The pool is current only during the allocation. The object remembers where its memory came
   // from, so its later release still reaches this pool.
   EngineObject::setCurrentPool(nullptr);
   EXPECT_EQ(&pool, object->pool());
   EXPECT_EQ(1, pool.allocations);

   EngineInitialized initialized;
   // Zeroed after the object is made and before the first reference is counted, so that just the
   // effects of the releases are seen.
   gPrepared = gDestroyed = 0;
   // A new object starts with no references. Two adds bring the count to 2, the first release
   // takes it to 1 and the object lives on, and the second takes it to 0, which destroys it.
   fnEngineObject_addRef({object});
   fnEngineObject_addRef({object});
   fnEngineObject_release({object});
   EXPECT_EQ(0, gDestroyed);
   // Noted beforehand, because the object is gone after the next call and the pool is to be
   // checked for receiving exactly this address.
   void* memory = object;
   fnEngineObject_release({object});
   EXPECT_EQ(1, gPrepared);
   EXPECT_EQ(1, gDestroyed);
   EXPECT_EQ(1, pool.frees);
   EXPECT_EQ(memory, pool.lastFreed);

   // A deleted object gives its memory back too; objects not made by new have no pool.
   EngineObject::setCurrentPool(&pool);
   delete new CountedObject();
   EngineObject::setCurrentPool(nullptr);
   EXPECT_EQ(2, pool.frees);
   // Storage on the stack did not come from a pool, so there must be none recorded that its memory
   // could be handed to.
   CountedObject onStack;
   EXPECT_EQ(nullptr, onStack.pool());
}

namespace
{
/// An object made with another one as its argument: the language allocates the outer object before
/// it evaluates the argument, whose own new comes in between.
class OuterObject : public CountedObject
{
public:
   explicit OuterObject(CountedObject* inner) : mInner(inner) {}
   // The outer object owns the inner one, so deleting the outermost object of a chain frees the
   // whole chain.
   ~OuterObject() override { delete mInner; }

private:
   CountedObject* mInner;
};
} // namespace

TEST(EngineAPI, ObjectsMadeInsideANewExpressionKeepTheirPools)
{
   CountingPool pool;
   EngineObject::setCurrentPool(&pool);
   OuterObject* outer = new OuterObject(new CountedObject());
   // Three allocations are under way at once here: both outer objects have memory but are not yet
   // constructed when the innermost is made. Each must still find its own pool, so one remembered
   // "last allocation" would not be enough.
   OuterObject* nested = new OuterObject(new OuterObject(new CountedObject()));
   EngineObject::setCurrentPool(nullptr);
   EXPECT_EQ(&pool, outer->pool());
   EXPECT_EQ(&pool, nested->pool());
   // Two objects in the first expression and three in the nested one.
   EXPECT_EQ(5, pool.allocations);
   delete outer;
   delete nested;
   EXPECT_EQ(5, pool.frees);
}

namespace
{
/// An engine object of about 'Bytes' bytes whose contents tell whether another object shares them.
template<size_t Bytes> class StampedObject : public EngineObject
{
public:
   explicit StampedObject(U32 stamp) : mStamp(stamp)
   {
      // Only the low 8 bits of the stamp reach the bytes, and intact() narrows the stamp in the
      // same way before it compares.
      std::fill(std::begin(mBytes), std::end(mBytes), U8(stamp));
   }
   bool intact() const
   {
      return std::all_of(std::begin(mBytes), std::end(mBytes), [&](U8 byte) { return byte == U8(mStamp); });
   }
   U32 mStamp;
   U8 mBytes[Bytes];
};

/// Its construction fails after the engine object's part is made.
class FailingObject : public EngineObject
{
public:
   explicit FailingObject(bool fail)
   {
      if (fail)
         throw std::runtime_error("refused");
   }
   U8 mBytes[150];
};

/// Makes and deletes objects of several sizes for 'rounds' rounds, keeping a changing set alive;
/// returns false when a live object's contents were changed by another's.
bool churnObjects(U32 seed, U32 rounds)
{
   std::vector<EngineObject*> live;
   bool intact = true;
   // Finds the concrete size by trying the casts in turn. The last cast is not tested for null, so
   // a further size added to the switch below needs its own branch here.
   auto check = [&](EngineObject* object)
   {
      if (auto* small = dynamic_cast<StampedObject<1>*>(object))
         return small->intact();
      if (auto* middle = dynamic_cast<StampedObject<150>*>(object))
         return middle->intact();
      if (auto* large = dynamic_cast<StampedObject<497>*>(object))
         return large->intact();
      return dynamic_cast<StampedObject<2000>*>(object)->intact();
   };
   U32 state = seed;
   for (U32 round = 0; round < rounds; round++)
   {
      // A simple generator whose unsigned arithmetic wraps, so a seed always gives the same
      // sequence. Seed 7 first gives 1025555898: the top two bits are 0, which picks the smallest
      // object, its stamp is 4006077 and its bytes are 189. Bit 4 is set, so that round also
      // deletes it.
      state = state * 1664525u + 1013904223u;
      const U32 stamp = state >> 8;
      // The top two bits of the 32-bit state range over 0 to 3, so default stands for exactly the
      // value 3.
      switch (state >> 30)
      {
      case 0:
         live.push_back(new StampedObject<1>(stamp));
         break;
      case 1:
         live.push_back(new StampedObject<150>(stamp));
         break;
      case 2:
         live.push_back(new StampedObject<497>(stamp));
         break;
      default:
         live.push_back(new StampedObject<2000>(stamp));
         break;
      }
      // About as many go as come, from anywhere in the set.
      if ((state >> 4 & 1) && !live.empty())
      {
         const size_t at = (state >> 12) % live.size();
         // Checked before the delete, while the contents can still be read. Once a mismatch is
         // found, later checks are skipped, but the objects are still deleted.
         intact = intact && check(live[at]);
         delete live[at];
         // Fills the gap with the last element, which removes an entry without shifting the
         // others. Order in the set carries no meaning.
         live[at] = live.back();
         live.pop_back();
      }
   }
   // Objects that outlived the rounds are checked as well, and deleted so that nothing is left
   // over from the run.
   for (EngineObject* object : live)
   {
      intact = intact && check(object);
      delete object;
   }
   return intact;
}
} // namespace

// Objects of every size come and go, on one thread and on several at once: no two live objects
// share memory, and memory freed (also by a construction that fails) is handed out again safely.
TEST(EngineAPI, ObjectsOfEverySizeKeepTheirOwnMemory)
{
   EXPECT_TRUE(churnObjects(7, 50000));

   for (U32 i = 0; i < 1000; i++)
   {
      EXPECT_THROW(new FailingObject(true), std::runtime_error);
      FailingObject* made = new FailingObject(false);
      // No pool has been made current in this test, yet the object has one, so there is a default
      // pool behind plain allocations.
      EXPECT_NE(made->pool(), nullptr);
      delete made;
   }
   // Runs again after the failed constructions, to show that memory they gave back is not handed
   // to two objects at once.
   EXPECT_TRUE(churnObjects(11, 1000));

   std::atomic<U32> broken{0};
   std::vector<std::thread> threads;
   for (U32 t = 0; t < 4; t++)
      threads.emplace_back([&broken, t] { broken += churnObjects(100 + t, 20000) ? 0 : 1; });
   for (std::thread& thread : threads)
      thread.join();
   // Read after all joins, so the result of each thread is included.
   EXPECT_EQ(broken.load(), 0u);
}

TEST(EngineAPI, StaticObjectsSurviveRelease)
{
   EngineInitialized initialized;
   static CountedStaticObject object;
   gDestroyed = 0;
   // A static object starts with one reference, unlike one made by new, so a single release brings
   // it to zero. Reaching zero must not run the destructor, as the storage is not the engine's to
   // free.
   EXPECT_EQ(1u, object.refCount());
   fnEngineObject_release({&object});
   EXPECT_EQ(0u, object.refCount());
   EXPECT_EQ(0, gDestroyed);
}

TEST(EngineAPI, DebugDescription)
{
   // The description names the class of the object itself. The record of int is an EngineTypeInfo,
   // so "int" does not appear.
   EXPECT_STREQ("class: Reflection::EngineTypeInfo", engineTypeInt()->describeForDebug().chars());
}

TEST(EngineAPI, IntegerArgumentsReadAsTheCLibraryReadsThem)
{
   // Short runs of digits take a quicker path; every text must read as strtol and strtoul read it.
   const char* const texts[] = {
       "0",          "7",  "-7",  "123456789",   "-123456789", "1234567890", "4294967295",
       "4294967296", "-1", "+5",  " 12",         "12abc",      "0009",       "-0",
       "",           "-",  "abc", "99999999999", "3.9",        "0x10",       "-2147483648"};
   for (const char* text : texts)
   {
      SCOPED_TRACE(text);
      // The wide result is narrowed by the cast, not clamped. Where long has 64 bits, "4294967296"
      // becomes 0 as an S32, and "99999999999" becomes 1215752191.
      EXPECT_EQ(engineValueFromText<S32>(text), S32(std::strtol(text, nullptr, 10)));
      EXPECT_EQ(engineValueFromText<U32>(text), U32(std::strtoul(text, nullptr, 10)));
      EXPECT_EQ(engineValueFromText<S64>(text), S64(std::strtol(text, nullptr, 10)));
      // Narrowing to 8 bits keeps the low byte: "-1" gives 255 and "1234567890" gives 210.
      EXPECT_EQ(engineValueFromText<U8>(text), U8(std::strtoul(text, nullptr, 10)));
   }
}

namespace
{
/// A pool with no memory left.
class EmptyPool : public IEngineObjectPool
{
public:
   // A null result is how a pool reports that it has no memory, which leads into the engine's
   // out-of-memory path.
   void* allocateObject(U32) override { return nullptr; }
   void freeObject(void*) override {}
};
} // namespace

TEST(EngineAPIDeathTest, AnExhaustedPoolEndsTheProcessWithItsMessage)
{
   // The statement runs in a child process, so neither the exit nor the change of the current pool
   // touches the other tests. The text is matched as a pattern against the child's error output.
   EXPECT_EXIT(
       {
          static EmptyPool pool;
          EngineObject::setCurrentPool(&pool);
          new CountedObject();
       },
       testing::ExitedWithCode(255), "Korvex Memory Error: Out of memory. Shutting down.");
}

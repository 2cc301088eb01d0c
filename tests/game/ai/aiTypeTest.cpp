// The AI type's host and console faces: the create and type exports with the texts a host reads,
// and the two console types that name an AI type and take nothing else.

#include "game/ai/aiType.h"

#include "console/scriptObjectTestSupport.h"
#include "console/scriptObjects.h"
#include "console/simObjectTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AITypeTest : public ConsoleTest::ScriptObjectFixture<AIType>
{
protected:
   AITypeTest() : ScriptObjectFixture("CarefulAI") {}
   /// Sets a value of the console type from the argument texts and answers the value's text.
   template<class T> std::string setAndRead(const char* typeName, T& value, std::vector<const char*> argv)
   {
      ConsoleBaseType* type = ConsoleBaseType::lookupByName(typeName);
      EXPECT_NE(type, nullptr) << typeName;
      if (!type)
         return "<missing>";
      Con::parseTypedValue(type->typeId(), &value, 0, S32(argv.size()), argv.data(), nullptr, 0);
      return Con::formatTypedValue(type->typeId(), &value, 0, nullptr, 0);
   }
};
} // namespace

TEST_F(AITypeTest, ExportsCreateARegisteredTypeAndAnswerItsTypeInfo)
{
   const struct
   {
      const char* name;
      const char* prototype;
      const char* doc;
   } exports[] = {
       {"fnAIType_create", "AIType* create()",
        "Create a new AIType instance.\n@return A new AIType instance with a reference count of 1."},
       {"fnAIType_staticGetType", "const EngineTypeInfo* staticGetType()",
        "Get the type info object for the AIType class.\n\n@return The type info object for AIType"},
   };
   for (const auto& e : exports)
   {
      const EngineFunctionInfo* info = ConsoleTest::findExport(e.name);
      ASSERT_NE(info, nullptr) << e.name;
      EXPECT_STREQ(info->prototypeString(), e.prototype) << e.name;
      EXPECT_STREQ(info->docString(), e.doc) << e.name;
   }

   typedef AIType* (*Create)();
   typedef const EngineTypeInfo* (*GetType)();
   Create create = Create(ConsoleTest::findExport("fnAIType_create")->address());
   GetType getType = GetType(ConsoleTest::findExport("fnAIType_staticGetType")->address());
   EXPECT_EQ(getType(), AIType::staticGetType());
   AIType* made = create();
   ASSERT_NE(made, nullptr);
   EXPECT_TRUE(made->isProperlyAdded());
   EXPECT_EQ(made->refCount(), 1u);
   made->deleteObject();
}

TEST_F(AITypeTest, ConsoleTypesTakeAITypesOnly)
{
   ScriptObject* other = SimTest::make<ScriptObject>("NotAnAIType");
   AIType* unnamed = SimTest::make<AIType>();

   AIType* pointer = nullptr;
   EXPECT_EQ(setAndRead("TypeAIType", pointer, {"CarefulAI"}), mObject->getIdString());
   EXPECT_EQ(pointer, mObject);
   pointer = nullptr;
   EXPECT_EQ(setAndRead("TypeAIType", pointer, {mObject->getIdString()}), mObject->getIdString());
   EXPECT_EQ(pointer, mObject);
   EXPECT_EQ(setAndRead("TypeAIType", pointer, {"NotAnAIType"}), "");
   EXPECT_EQ(pointer, nullptr);
   pointer = mObject;
   mCapture.clear();
   setAndRead("TypeAIType", pointer, {"CarefulAI", "CarefulAI"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Cannot set multiple args to a single ConsoleObject*."));
   EXPECT_EQ(pointer, mObject);

   // The reference shows the type's name, its id when it has none, and nothing for other objects.
   SimObjectRef ref;
   EXPECT_EQ(setAndRead("TypeAITypeRef", ref, {"CarefulAI"}), "CarefulAI");
   EXPECT_EQ(setAndRead("TypeAITypeRef", ref, {mObject->getIdString()}), "CarefulAI");
   EXPECT_EQ(setAndRead("TypeAITypeRef", ref, {unnamed->getIdString()}), unnamed->getIdString());
   EXPECT_EQ(setAndRead("TypeAITypeRef", ref, {"NotAnAIType"}), "");
   other->deleteObject();
   unnamed->deleteObject();
}

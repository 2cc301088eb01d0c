// Sprite: its place under SceneObject, its create export and its console types.

#include "scene/sprite.h"
#include "console/consoleObject.h"
#include "console/dynamicTypes.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

// Checks the sprite's class and parent, the object handed out by its exported create function, and
// what its two console types accept and show. A script makes one sprite and one plain object,
// which the console types then look up by name.
extern "C" Sprite* fnSprite_create();
extern S32 TypeSpriteRef;

namespace
{
class SpriteTest : public SimTest::SimFixture
{
};
} // namespace

TEST_F(SpriteTest, IsASceneObjectWithItsOwnConsoleTypes)
{
   SimTest::callFunction({"eval", "new Sprite(SpriteA); new SimObject(NotASprite);"});
   Sprite* sprite = Sim::lookupObjectOf<Sprite>("SpriteA");
   ASSERT_NE(sprite, nullptr);
   EXPECT_EQ(SimTest::callMethod(sprite, {"isMemberOfClass", "SceneObject"}), "1");
   EXPECT_STREQ(Sprite::getStaticClassRep()->getParentClass()->getClassName(), "SceneObject");

   Sprite* created = fnSprite_create();
   ASSERT_NE(created, nullptr);
   EXPECT_EQ(created->refCount(), 1u);
   EXPECT_TRUE(created->isProperlyAdded());
   // The new sprite arrives with one reference held by the caller, which is given up before
   // deleting.
   created->decRefCount();
   created->deleteObject();

   // TypeSprite keeps only sprites; more than one value changes nothing.
   ConsoleBaseType* type = ConsoleBaseType::lookupByName("TypeSprite");
   ASSERT_NE(type, nullptr);
   // Starting from a valid sprite shows that a wrong object clears the value.
   Sprite* value = sprite;
   const char* other[] = {"NotASprite"};
   type->parseInto(&value, 1, other, nullptr, 0);
   EXPECT_EQ(value, nullptr);
   const char* mine[] = {"SpriteA"};
   type->parseInto(&value, 1, mine, nullptr, 0);
   EXPECT_EQ(value, sprite);
   const char* two[] = {"SpriteA", "SpriteA"};
   // Cleared first, since the value already holds SpriteA and an accepted parse would go
   // unnoticed.
   value = nullptr;
   type->parseInto(&value, 2, two, nullptr, 0);
   EXPECT_EQ(value, nullptr);

   // The reference type shows the name once it resolves.
   ConsoleBaseType* refType = ConsoleBaseType::lookupById(TypeSpriteRef);
   ASSERT_NE(refType, nullptr);
   void* ref = refType->newValue();
   refType->parseInto(ref, 1, mine, nullptr, 0);
   EXPECT_STREQ(refType->formatFrom(ref, nullptr, 0), "SpriteA");
   // The type made this value, and behind a void pointer it takes the type to delete it.
   refType->deleteValue(ref);
}

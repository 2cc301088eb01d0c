/*
 * Checks NamedTexTarget from three sides: the case-blind lookup of targets by name, the shader
 * macros a target derives from its conditioner, and the textures it hands out. The name tests use
 * local targets and a static lookup, so a name must go with its target or registering it again
 * would fail. The texture test needs a device and the console, and follows reference counts to
 * show when a target still holds a slot's texture.
 */
#include "materials/matTextureTarget.h"

#include "console/simTestSupport.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/textureTestDevice.h"
#include "shaderGeneration/conditionerFeature.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
/// A conditioner whose method names are given.
class NamedConditioner : public ConditionerFeature
{
public:
   NamedConditioner(const char* condition, const char* uncondition)
       : ConditionerFeature(GFXFormatR8G8B8A8), mCondition(condition), mUncondition(uncondition)
   {
   }
   // A kind other than ConditionMethod gives the uncondition name.
   String methodName(U32 kind) override { return kind == ConditionMethod ? mCondition : mUncondition; }
   String displayName() override { return "named"; }

private:
   String mCondition;
   String mUncondition;
};

/// Devices start with the console up.
class NamedTexTargetDeviceTest : public SimTest::SimFixture
{
};

// The delegate is a plain function with no object behind it, so the test passes it the texture
// here. The pointer is raw and holds no reference: a handle must keep the texture alive while this
// is set.
GFXTextureObject* gDelegateTexture = nullptr;
GFXTextureObject* delegateTexture(U32)
{
   return gDelegateTexture;
}
} // namespace

TEST(NamedTexTargetTest, NamesIgnoreCaseAndARenameFreesTheOldName)
{
   NamedTexTarget first;
   NamedTexTarget second;
   EXPECT_TRUE(first.registerName("GlowBuffer"));
   EXPECT_FALSE(second.registerName("glowbuffer"));
   EXPECT_FALSE(second.isRegistered());
   EXPECT_EQ(NamedTexTarget::findByName("GLOWBUFFER"), &first);

   EXPECT_TRUE(first.registerName("GlowBuffer"));
   EXPECT_TRUE(first.registerName("other"));
   EXPECT_EQ(NamedTexTarget::findByName("glowbuffer"), nullptr);
   EXPECT_TRUE(second.registerName("glowBuffer"));
   EXPECT_EQ(NamedTexTarget::findByName("GlowBuffer"), &second);

   // An empty name is reported as a failure but still acts: the target gives up the name "other"
   // it held.
   EXPECT_FALSE(first.registerName(""));
   EXPECT_FALSE(first.isRegistered());
   EXPECT_TRUE(first.getName().hasNoChars());
   EXPECT_EQ(NamedTexTarget::findByName("other"), nullptr);
}

TEST(NamedTexTargetTest, ADestroyedTargetIsNotFound)
{
   {
      NamedTexTarget target;
      ASSERT_TRUE(target.registerName("shortLived"));
   }
   EXPECT_EQ(NamedTexTarget::findByName("shortLived"), nullptr);
   NamedTexTarget again;
   EXPECT_TRUE(again.registerName("shortLived"));
}

TEST(NamedTexTargetTest, ConditionMacrosNameTheConditionersMethods)
{
   struct Case
   {
      const char* condition;
      const char* uncondition;
      std::vector<std::pair<std::string, std::string>> macros;
   };
   // An empty method name yields no macro at all, rather than a macro with an empty value.
   const Case cases[] = {
       {"encodeIt", "decodeIt", {{"prepassCondition", "encodeIt"}, {"prepassUncondition", "decodeIt"}}},
       {"encodeIt", "", {{"prepassCondition", "encodeIt"}}},
       {"", "decodeIt", {{"prepassUncondition", "decodeIt"}}},
   };
   NamedTexTarget target;
   ASSERT_TRUE(target.registerName("PrePass"));
   Vector<GFXShaderMacro> none;
   target.getShaderMacros(&none);
   EXPECT_TRUE(none.empty());
   for (const Case& entry : cases)
   {
      NamedConditioner conditioner(entry.condition, entry.uncondition);
      target.setConditioner(&conditioner);
      Vector<GFXShaderMacro> macros;
      target.getShaderMacros(&macros);
      std::vector<std::pair<std::string, std::string>> texts;
      for (const GFXShaderMacro& macro : macros)
         texts.emplace_back(macro.name.chars(), macro.value.chars());
      EXPECT_EQ(texts, entry.macros) << entry.condition << "/" << entry.uncondition;
      // The conditioner dies at the end of this loop pass while the target lives on, so it is
      // detached first.
      target.setConditioner(nullptr);
   }
}

TEST_F(NamedTexTargetDeviceTest, TexturesFromSlotsOrTheDelegate)
{
   GFXTest::TextureTestDevice device;
   GFXTexHandle slotTexture(new GFXTest::TestTexture(&device, &GFXDefaultStaticDiffuseProfile));
   GFXTexHandle otherTexture(new GFXTest::TestTexture(&device, &GFXDefaultStaticDiffuseProfile));
   {
      NamedTexTarget target;
      EXPECT_TRUE(target.getViewport() == RectI(0, 0, 1, 1));
      target.putTexture(0, slotTexture);
      target.putTexture(3, otherTexture);
      target.putTexture(4, otherTexture);
      EXPECT_EQ(target.getTexture(0), slotTexture.get());
      EXPECT_EQ(target.getTexture(3), otherTexture.get());
      // One reference is the local handle's, the other slot 0's.
      EXPECT_EQ(slotTexture->refCount(), 2u);

      gDelegateTexture = otherTexture;
      target.setTextureDelegate(NamedTexTarget::TexDelegate(&delegateTexture));
      // The delegate wins over slot 0, which keeps its texture and answers again once an empty
      // delegate is set.
      EXPECT_EQ(target.getTexture(0), otherTexture.get());
      target.setTextureDelegate(NamedTexTarget::TexDelegate());
      EXPECT_EQ(target.getTexture(0), slotTexture.get());

      target.releaseTextures();
      EXPECT_EQ(target.getTexture(0), nullptr);
      EXPECT_EQ(slotTexture->refCount(), 1u);
      // Leaves a texture in a slot so that the target's destructor has a reference to give back;
      // the count of 1 after the block shows that it does.
      target.putTexture(1, slotTexture);
   }
   EXPECT_EQ(slotTexture->refCount(), 1u);
   gDelegateTexture = nullptr;
   slotTexture = nullptr;
   otherTexture = nullptr;
}

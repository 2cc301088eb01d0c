// Material modifiers write per-object constants into an instance's own override uniform: the unit
// model's tint, fade and emission gains by material kind, the colour and line modifiers, and none
// of them into a uniform shared as generic.

#include "game/display/materialModifiers.h"
#include "console/simTestSupport.h"
#include "core/strings/internTable.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialOverrideUniform.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Applies each modifier directly to a material and its instance, then reads the constants back
// from the override uniform attached to that instance. The modifier finds the uniform through the
// instance's user object, so a test changes the outcome by replacing, marking or clearing that
// object. Constants stay in the uniform until it is replaced, which matters wherever a test checks
// that something was not written.
class MaterialModifiersTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      material = SimTest::make<Material>();
      instance = std::make_unique<MatInstance>(*material);
      overrides = SimTest::make<MaterialOverrideUniform>();
      instance->setUserObject(overrides);
   }
   // The instance was built on the material, so it is destroyed before the base fixture takes the
   // sim objects down.
   void TearDown() override
   {
      instance.reset();
      SimFixture::TearDown();
   }

   // Names are compared as interned pointers, so the lookup has to intern with the same flag. It
   // returns the first match, or null when the constant was never written, which is how the tests
   // check for absence. The pointer leads into the uniform's own list, so read it before the next
   // write.
   const Point4F* float4(const char* name) const
   {
      for (const auto& entry : overrides->float4s())
         if (entry.name == gInternTable->intern(name, true))
            return &entry.value;
      return nullptr;
   }
   const F32* float1(const char* name) const
   {
      for (const auto& entry : overrides->floats())
         if (entry.name == gInternTable->intern(name, true))
            return &entry.value;
      return nullptr;
   }

   Material* material = nullptr;
   std::unique_ptr<MatInstance> instance;
   MaterialOverrideUniform* overrides = nullptr;
};

TintAndFadePlayerModifier halfVisible()
{
   TintAndFadePlayerModifier modifier;
   modifier.tint1 = ColorF(1.0f, 0.5f, 0.25f, 1.0f);
   modifier.tint2 = ColorF(0.5f, 0.5f, 0.5f, 0.5f);
   modifier.teamColour = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   modifier.visibility = 0.5f;
   return modifier;
}
} // namespace

// Visibility is 0.5. An opaque material can't fade, so its colours are multiplied instead: tint1
// green 0.5 becomes 0.25 and its alpha 1 becomes 0.5. A translucent one keeps its colours at
// factor 1 and gets the 0.5 as $visibility. A material that isn't tintable gets no colours, so its
// factor is unused.
TEST_F(MaterialModifiersTest, TintAndFadeScalesOpaqueColoursAndFadesTranslucentOnes)
{
   const struct
   {
      const char* what;
      bool translucent;
      bool tintable;
      F32 factor;
      bool visibilityWritten;
   } cases[] = {
       {"opaque, team tintable", false, true, 0.5f, false},
       {"translucent, team tintable", true, true, 1.0f, true},
       {"opaque, not tintable", false, false, 0.0f, false},
   };
   for (const auto& c : cases)
   {
      // Each case needs an empty uniform. The $visibility written by the translucent case would
      // otherwise still be there when the third case expects none.
      overrides->deleteObject();
      overrides = SimTest::make<MaterialOverrideUniform>();
      instance->setUserObject(overrides);
      material->mTranslucent = c.translucent;
      material->mTeamTintable[2] = c.tintable;
      TintAndFadePlayerModifier modifier = halfVisible();
      modifier.apply(material, instance.get(), 0);
      if (c.tintable)
      {
         ASSERT_NE(float4("$almTex1_Tint"), nullptr) << c.what;
         EXPECT_FLOAT_EQ(float4("$almTex1_Tint")->y, 0.5f * c.factor) << c.what;
         EXPECT_FLOAT_EQ(float4("$almTex1_Tint")->w, 1.0f * c.factor) << c.what;
         EXPECT_FLOAT_EQ(float4("$almTex2_Tint")->x, 0.5f * c.factor) << c.what;
         EXPECT_FLOAT_EQ(float4("$teamColor")->y, 1.0f * c.factor) << c.what;
      }
      else
         EXPECT_TRUE(overrides->float4s().empty()) << c.what;
      EXPECT_EQ(float1("$visibility") != nullptr, c.visibilityWritten) << c.what;
      if (c.visibilityWritten)
      {
         EXPECT_FLOAT_EQ(*float1("$visibility"), 0.5f) << c.what;
      }
   }
}

TEST_F(MaterialModifiersTest, OnlyEmissionGainsThatAreNotNegativeAreWritten)
{
   TintAndFadePlayerModifier modifier;
   // The one gain that isn't negative is at position 1, and it must keep that index when written.
   // The skipped entries produce no elements, so the list holds one and not four.
   const F32 gains[4] = {-1.0f, 2.0f, -1.0f, -1.0f};
   std::copy(gains, gains + 4, modifier.emissionGains);
   modifier.apply(material, instance.get(), 0);
   ASSERT_EQ(overrides->floatElements().size(), 1u);
   EXPECT_EQ(overrides->floatElements()[0].index, 1u);
   EXPECT_FLOAT_EQ(overrides->floatElements()[0].value, 2.0f);
}

// All modifiers write into the same uniform, so the later ones must replace constants of the
// earlier ones. The diffuse colour goes from blue to green and the team colour from red to black.
// Since the lookup returns the first match, a duplicate entry added at the end would leave the old
// value visible and fail.
TEST_F(MaterialModifiersTest, ColourAndLineModifiersWriteTheirConstants)
{
   ModifyLineMaterialTeamColor(ColorF(1, 0, 0, 1), 0.2f).apply(material, instance.get(), 0);
   ASSERT_NE(float4("$teamColor"), nullptr);
   EXPECT_FLOAT_EQ(float4("$teamColor")->x, 1.0f);
   EXPECT_FLOAT_EQ(*float1("$lineWidth"), 0.2f);
   ModifyMaterialDiffuseColor(ColorF(0, 0, 1, 1)).apply(material, instance.get(), 0);
   EXPECT_FLOAT_EQ(float4("$diffuseMaterialColor")->z, 1.0f);
   LineMaterialModifier(ColorF(0, 1, 0, 1), 3.0f).apply(material, instance.get(), 0);
   EXPECT_TRUE(overrides->scrollOverride().enabled);
   EXPECT_FLOAT_EQ(overrides->scrollOverride().factors.x, 3.0f);
   EXPECT_FLOAT_EQ(float4("$diffuseMaterialColor")->y, 1.0f);
   ModifyMaterialTeamColor(ColorF(0, 0, 0, 1)).apply(material, instance.get(), 0);
   EXPECT_FLOAT_EQ(float4("$teamColor")->x, 0.0f);
}

TEST_F(MaterialModifiersTest, AGenericUniformOrNoneIsLeftAlone)
{
   overrides->setGeneric(true);
   ModifyMaterialTeamColor(ColorF(1, 0, 0, 1)).apply(material, instance.get(), 0);
   TintAndFadePlayerModifier modifier = halfVisible();
   // Translucent, so that the fade would write $visibility if the uniform weren't generic. Without
   // this the empty float list would prove nothing.
   material->mTranslucent = true;
   modifier.apply(material, instance.get(), 0);
   EXPECT_TRUE(overrides->float4s().empty());
   EXPECT_TRUE(overrides->floats().empty());
   // With no uniform attached the modifiers must simply return. The time reset is checked on the
   // material's own stage animation, which needs no uniform.
   instance->clearUserObject();
   ModifyMaterialTeamColor(ColorF(1, 0, 0, 1)).apply(material, instance.get(), 0);
   ResetMaterialTime().apply(material, instance.get(), 0);
   EXPECT_EQ(material->stageAnimation(0).rotPos, 0.0f);
}

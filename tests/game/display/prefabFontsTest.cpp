// Prefab fonts: glyphs declared by type name, texts measured and drawn with pooled instances from
// the kind-31 pools, a negative height or advance taken from the font's size, and font numbers
// outside the table refused.

#include "game/display/prefabFonts.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/strings/internTable.h"
#include "game/display/displayTestSupport.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialOverrideUniform.h"
#include "support/testSupport.h"

#include <memory>

namespace
{
class PrefabFontsTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      for (const char* name : {"UnitIconAssault", "UnitIconSniper"})
         addChild<SceneObject>(makePrefab(name));
      manager->planElements()->initTypes();
   }
   void TearDown() override
   {
      clearPrefabFonts();
      DisplayFixture::TearDown();
   }
   RectF draw(const char* text, S32 font, Vector<PFXInstance*>* out = nullptr)
   {
      return drawFontText(*manager->planElements(), text, Point3F(5, 7, 0), font, nullptr, 4.0f, 10.0f, out);
   }
};
} // namespace

TEST_F(PrefabFontsTest, BlanksAndGlyphsAdvanceAndOtherUnitsAreSkipped)
{
   eval("declarePrefabFont(3, \"65;PET_UnitIconAssault;66;PET_UnitIconSniper;67;PET_UnitIconDev\", 24);");
   ASSERT_NE(findPrefabFont(3), nullptr);
   EXPECT_FLOAT_EQ(findPrefabFont(3)->size, 24.0f);
   Vector<PFXInstance*> drawn;
   const RectF box = draw("A B", 3, &drawn);
   EXPECT_FLOAT_EQ(box.extent.x, 30.0f);
   EXPECT_FLOAT_EQ(box.point.x, 5.0f);
   EXPECT_FLOAT_EQ(box.point.y, 5.0f);
   EXPECT_FLOAT_EQ(box.extent.y, 4.0f);
   ASSERT_EQ(drawn.size(), 2u);
   // Each glyph sits in the middle of its advance, scaled to the height.
   const MatrixF& first = drawn[0]->objects[0]->transformRef();
   EXPECT_FLOAT_EQ(first.getPosition().x, 10.0f);
   EXPECT_FLOAT_EQ(drawn[1]->objects[0]->transformRef().getPosition().x, 30.0f);
   EXPECT_FLOAT_EQ(drawn[0]->objects[0]->getScale().x, 1.0f);

   // A glyph whose prefab is missing draws nothing and does not advance; measuring counts it.
   EXPECT_FLOAT_EQ(draw("C", 3).extent.x, 0.0f);
   EXPECT_FLOAT_EQ(measureFontText("A BC", Point3F(5, 7, 0), 3, 4.0f, 10.0f).extent.x, 40.0f);

   // Declared again, the font has only its new glyphs: A is no glyph any more.
   eval("declarePrefabFont(3, \"66;PET_UnitIconSniper;68;PET_NoSuchType\", 24);");
   EXPECT_FLOAT_EQ(draw("A B", 3).extent.x, 20.0f);
   EXPECT_FLOAT_EQ(measureFontText("A B", Point3F(5, 7, 0), 3, 4.0f, 10.0f).extent.x, 20.0f);
   EXPECT_EQ(findPrefabFont(3)->glyphs.count(68), 0u);
}

TEST_F(PrefabFontsTest, OnlyDeclaredNumbersHoldFontsAndTheTableStopsAt255)
{
   eval("declarePrefabFont(3, \"65;PET_UnitIconAssault\", 20);");
   for (S32 number : {0, 1, 2})
   {
      EXPECT_EQ(findPrefabFont(number), nullptr) << number;
      const RectF box = draw("A", number);
      EXPECT_FLOAT_EQ(box.extent.x, 0.0f) << number;
      EXPECT_FLOAT_EQ(box.extent.y, 0.0f) << number;
   }
   for (const char* number : {"256", "-1", "100000000"})
   {
      VL2Test::ConsoleCapture capture;
      eval((std::string("declarePrefabFont(") + number + ", \"65;PET_UnitIconAssault\", 20);").c_str());
      EXPECT_TRUE(capture.contains("declarePrefabFont - font number")) << number;
   }
   EXPECT_EQ(findPrefabFont(256), nullptr);
   eval("declarePrefabFont(255, \"65;PET_UnitIconAssault\", 20);");
   EXPECT_NE(findPrefabFont(255), nullptr);
   // A dynamic type is found among the manager's records before initTypes names it.
   DynamicPrefabRecord record;
   record.names[0] = gInternTable->intern("PET_Late");
   for (U32 i = 1; i < 4; i++)
      record.names[i] = gInternTable->intern("UnitIconSniper");
   const S32 type = manager->registerDynamicPrefab(record);
   eval("declarePrefabFont(4, \"90;PET_Late\", 20);");
   ASSERT_NE(findPrefabFont(4), nullptr);
   EXPECT_EQ(findPrefabFont(4)->glyphs[90], type);
}

TEST_F(PrefabFontsTest, ANegativeHeightOrAdvanceIsTheFontsSizeAtThePlanningZoom)
{
   eval("declarePrefabFont(2, \"65;PET_UnitIconAssault\", 24);");
   // The planning view's conversion, here a fixed zoom of half a world unit a pixel.
   struct Zoom
   {
      F32 (*const before)(F32) = gPrefabFontPixelsToWorld;
      Zoom()
      {
         gPrefabFontPixelsToWorld = [](F32 pixels) { return pixels * 0.5f; };
      }
      ~Zoom() { gPrefabFontPixelsToWorld = before; }
   } zoom;
   const F32 size = 12.0f;
   const struct
   {
      F32 height;
      F32 advance;
      F32 wantHeight;
      F32 wantAdvance;
   } rows[] = {
       {-1.0f, 10.0f, size, 10.0f},
       {4.0f, -1.0f, 4.0f, size},
       {0.0f, 10.0f, 0.0f, 10.0f},
   };
   for (const auto& row : rows)
   {
      Vector<PFXInstance*> drawn;
      const RectF box = drawFontText(*manager->planElements(), "A A", Point3F(5, 7, 0), 2, nullptr,
                                     row.height, row.advance, &drawn);
      EXPECT_FLOAT_EQ(box.extent.y, row.wantHeight) << row.height;
      EXPECT_FLOAT_EQ(box.extent.x, 3.0f * row.wantAdvance) << row.height;
      const RectF measured = measureFontText("A A", Point3F(5, 7, 0), 2, row.height, row.advance);
      EXPECT_FLOAT_EQ(measured.extent.x, box.extent.x) << row.height;
      EXPECT_FLOAT_EQ(measured.extent.y, box.extent.y) << row.height;
      ASSERT_EQ(drawn.size(), 2u);
      EXPECT_FLOAT_EQ(drawn[0]->objects[0]->transformRef().getColumn(0).len(), row.wantHeight)
          << "glyphs scaled to the height";
      manager->planElements()->recycleAll();
   }
}

TEST_F(PrefabFontsTest, AGivenColourTintsEveryMaterialOfEachGlyph)
{
   eval("declarePrefabFont(1, \"65;PET_UnitIconAssault\", 20);");
   Vector<PFXInstance*> drawn;
   draw("A", 1, &drawn);
   ASSERT_EQ(drawn.size(), 1u);
   // A material of the glyph's own, as a shape with one would give it.
   Material* material = SimTest::make<Material>();
   auto matInstance = std::make_unique<MatInstance>(*material);
   MaterialOverrideUniform* overrides = SimTest::make<MaterialOverrideUniform>();
   matInstance->setUserObject(overrides);
   PFXMaterialSlot slot;
   slot.material = material;
   slot.instance = matInstance.get();
   drawn[0]->materialSlots.push_back(slot);
   auto teamColour = [&]() -> const Point4F*
   {
      for (const auto& entry : overrides->float4s())
         if (entry.name == gInternTable->intern("$teamColor", true))
            return &entry.value;
      return nullptr;
   };

   // Drawn again, the recycled instance comes back; without a colour nothing is tinted.
   manager->planElements()->recycleAll();
   Vector<PFXInstance*> plain;
   drawFontText(*manager->planElements(), "A", Point3F(5, 7, 0), 1, nullptr, 4.0f, 10.0f, &plain);
   ASSERT_EQ(plain.size(), 1u);
   ASSERT_EQ(plain[0], drawn[0]);
   EXPECT_EQ(teamColour(), nullptr);

   manager->planElements()->recycleAll();
   const ColorF red(1.0f, 0.0f, 0.0f, 1.0f);
   Vector<PFXInstance*> tinted;
   drawFontText(*manager->planElements(), "A", Point3F(5, 7, 0), 1, &red, 4.0f, 10.0f, &tinted);
   ASSERT_EQ(tinted.size(), 1u);
   ASSERT_EQ(tinted[0], drawn[0]);
   ASSERT_NE(teamColour(), nullptr);
   EXPECT_FLOAT_EQ(teamColour()->x, 1.0f);
   EXPECT_FLOAT_EQ(teamColour()->y, 0.0f);
   drawn[0]->materialSlots.clear();
}

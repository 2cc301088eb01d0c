/*
 * Checks which render instances yield their material to the glow bin, by running a table of type
 * names and custom flags through the static lookup, so no bin or device is needed.
 */
#include "renderBins/renderGlowMgr.h"

#include "renderBins/renderInst.h"

#include <gtest/gtest.h>

TEST(RenderGlowMgrTest, MeshMaterialOfTakesMeshTypesAndMeshesRoutedToCustomBins)
{
   // Only the pointer is handed back; nothing reads through it.
   alignas(8) char storage[8] = {};
   MatInstance* material = reinterpret_cast<MatInstance*>(storage);
   struct Case
   {
      const char* type;
      // The two "MyCustomBin" rows differ only in this flag, so it alone turns an unknown type
      // into a mesh.
      bool custom;
      bool isMesh;
   };
   const Case cases[] = {
       {"Mesh", false, true},        {"Interior", false, true},          {"Decal", false, true},
       {"Translucent", false, true}, {"ObjectTranslucent", false, true}, {"Particle", false, false},
       {"Object", false, false},     {"MyCustomBin", false, false},      {"MyCustomBin", true, true},
   };
   for (const Case& c : cases)
   {
      MeshRenderInst inst;
      inst.clear();
      inst.type = RenderInstType(c.type).key();
      inst.custom = c.custom;
      inst.materialInstance = material;
      EXPECT_EQ(RenderGlowMgr::meshMaterialOf(&inst), c.isMesh ? material : nullptr)
          << c.type << (c.custom ? " (custom)" : "");
   }
   // A null instance is allowed and gives no material.
   EXPECT_EQ(RenderGlowMgr::meshMaterialOf(nullptr), nullptr);
}

/*
 * Checks how the device turns a GFXVertFormat into a Direct3D vertex declaration, judged by the
 * calls D3D9Standin records. Element lists from a table are appended to formats, the device makes
 * declarations from them, and the logged text is compared entry for entry. A second test covers a
 * format the device turns down.
 */
#include "gfx/D3D9/d3d9DeviceFixture.h"
#include "gfx/gfxVertexFormat.h"
#include "support/testSupport.h"

using namespace VL2Test;

namespace
{
class D3D9VertexDeclTest : public D3D9DeviceFixture
{
};
} // namespace

// A padding element gets no entry but still takes up its bytes: Float3 ends at 12, and 4 bytes of
// padding move the normal to 16.
TEST_F(D3D9VertexDeclTest, ElementsGetStreamOffsetsAndUsages)
{
   // Stream/offset/type/usage/usage index per element, as the stand-in logs them.
   const struct
   {
      const char* name;
      std::vector<GFXVertElement> elements;
      // COLOR, TANGENT and BINORMAL are logged with usage index 0 whatever index they were given,
      // while TANGENTW 6 comes out as texture coordinate usage 5 with index 6.
      const char* logged;
   } cases[] = {
       {"padding advances the offset",
        {{0, GFXSemantic::POSITION, 0, GFXDeclTypeFloat3},
         {0, GFXSemantic::PADDING, 0, GFXDeclTypeFloat},
         {0, GFXSemantic::NORMAL, 0, GFXDeclTypeFloat3}},
        "CreateVertexDeclaration 0/0/2/0/0 0/16/2/3/0"},
       {"each stream starts at 0",
        {{0, GFXSemantic::POSITION, 0, GFXDeclTypeFloat3},
         {1, GFXSemantic::TEXCOORD, 4, GFXDeclTypeFloat4},
         {1, GFXSemantic::TEXCOORD, 5, GFXDeclTypeFloat4}},
        "CreateVertexDeclaration 0/0/2/0/0 1/0/3/5/4 1/16/3/5/5"},
       {"usages and indices",
        {{0, GFXSemantic::COLOR, 3, GFXDeclTypeColor},
         {0, GFXSemantic::TANGENT, 1, GFXDeclTypeFloat3},
         {0, GFXSemantic::BINORMAL, 1, GFXDeclTypeFloat3},
         {0, GFXSemantic::BLENDINDICES, 2, GFXDeclTypeUByte4},
         {0, GFXSemantic::BLENDWEIGHT, 1, GFXDeclTypeFloat4},
         {0, GFXSemantic::TANGENTW, 6, GFXDeclTypeFloat}},
        "CreateVertexDeclaration 0/0/4/10/0 0/4/2/6/0 0/16/2/7/0 0/28/5/2/2 0/32/3/1/1 0/48/0/5/6"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      GFXVertFormat format;
      // The table lists the stream first but appendElement takes it last, so the fields are passed
      // by name.
      for (const GFXVertElement& element : c.elements)
         format.appendElement(element.semantic, element.type, element.semanticIndex, element.stream);
      D3D9Standin::clearCallLog();
      GFXVertexDecl* decl = mDevice->newVertexDecl(&format);
      ASSERT_NE(decl, nullptr);
      EXPECT_EQ(D3D9Standin::callsStartingWith("CreateVertexDeclaration"),
                std::vector<std::string>{c.logged});
      // The same description gives the cached declaration.
      GFXVertFormat again;
      again.copyFrom(format);
      EXPECT_EQ(mDevice->newVertexDecl(&again), decl);
      EXPECT_EQ(D3D9Standin::callsStartingWith("CreateVertexDeclaration").size(), 1u);

      mDevice->applyVertexDecl(decl);
      mDevice->applyVertexDecl(nullptr);
      EXPECT_EQ(D3D9Standin::callsStartingWith("SetVertexDeclaration"),
                (std::vector<std::string>{"SetVertexDeclaration declaration", "SetVertexDeclaration null"}));
   }
}

// The element on stream 4 spoils the whole format: null comes back, the console names the element,
// and no declaration is created for the valid position element either.
TEST_F(D3D9VertexDeclTest, AStreamAboveThreeIsRefused)
{
   GFXVertFormat format;
   format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0, 4);
   ConsoleCapture console;
   EXPECT_EQ(mDevice->newVertexDecl(&format), nullptr);
   EXPECT_TRUE(console.contains("GFXD3D9Device::newVertexDecl - element 'TEXCOORD' uses stream 4"));
   EXPECT_TRUE(D3D9Standin::callsStartingWith("CreateVertexDeclaration").empty());
}

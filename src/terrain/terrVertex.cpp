#include "terrain/terrVertex.h"

#include "gfx/gfxVertexFormat.h"

static_assert(sizeof(TerrVertex) == 32, "the cells' buffers are laid out for 32-byte vertices");

const GFXVertFormat* terrVertexFormat()
{
   // A function-local static is built once even when two threads ask first.
   static const GFXVertFormat format = []
   {
      GFXVertFormat built;
      built.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
      built.appendElement("TangentZ", GFXDeclTypeFloat, 0);
      built.appendElement("Empty", GFXDeclTypeFloat, 1);
      return built;
   }();
   return &format;
}

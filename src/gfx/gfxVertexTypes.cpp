/*
 * Packs vertex colours in the device's byte order and supplies the layouts of the built-in vertex
 * types. Each type's format function builds its layout on the first call from a list of semantic,
 * type and index, then returns the same pointer every time. Callers share these formats and must
 * not free them.
 */
#include "gfx/gfxVertexTypes.h"

#include "core/util/swizzle.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"

#include <cstring>
#include <initializer_list>

// The swizzle is looked up on each call, so a colour packed earlier keeps the byte order that
// applied then. Without a swizzle the bytes stay red, green, blue, alpha in memory.
void GFXVertexColor::set(const ColorI& color)
{
   const U8 bytes[4] = {color.red, color.green, color.blue, color.alpha};
   if (const Swizzle<U8, 4>* swizzle = GFXDevice::deviceSwizzle32())
      swizzle->toBuffer(&packed, bytes, sizeof(bytes));
   else
      std::memcpy(&packed, bytes, sizeof(bytes));
}

namespace
{
// Holds the name by reference, so a spec must not outlive its string. The lists below use the
// global semantic names, and appendElement stores the name in the element.
struct ElementSpec
{
   const String& semantic;
   GFXDeclType type;
   U32 semanticIndex;
};

GFXVertFormat buildFormat(std::initializer_list<ElementSpec> elements)
{
   GFXVertFormat format;
   // List order becomes element order, and everything goes on stream 0.
   for (const ElementSpec& element : elements)
      format.appendElement(element.semantic, element.type, element.semanticIndex, 0);
   // Described here, inside the one-time construction: a query of a clean format only reads it, so
   // threads may share the format from its first use on.
   format.rebuildDescription();
   return format;
}

/// A format built once and kept until exit.
#define BUILT_IN_FORMAT(vertexType, ...)                                                                     \
   const GFXVertFormat* vertexType::format()                                                                 \
   {                                                                                                         \
      static const GFXVertFormat sFormat = buildFormat({__VA_ARGS__});                                       \
      return &sFormat;                                                                                       \
   }                                                                                                         \
   static_assert(true)

using namespace GFXSemantic;
} // namespace

// Position takes 12 bytes and colour 4, so this layout is 16 bytes. The semicolon after each use
// completes the static_assert that ends the macro.
BUILT_IN_FORMAT(GFXVertexPC, {POSITION, GFXDeclTypeFloat3, 0}, {COLOR, GFXDeclTypeColor, 0});
BUILT_IN_FORMAT(GFXVertexPCN, {POSITION, GFXDeclTypeFloat3, 0}, {NORMAL, GFXDeclTypeFloat3, 0},
                {COLOR, GFXDeclTypeColor, 0});
BUILT_IN_FORMAT(GFXVertexPCNT, {POSITION, GFXDeclTypeFloat3, 0}, {NORMAL, GFXDeclTypeFloat3, 0},
                {COLOR, GFXDeclTypeColor, 0}, {TEXCOORD, GFXDeclTypeFloat2, 0});
BUILT_IN_FORMAT(GFXVertexPCT, {POSITION, GFXDeclTypeFloat3, 0}, {COLOR, GFXDeclTypeColor, 0},
                {TEXCOORD, GFXDeclTypeFloat2, 0});
BUILT_IN_FORMAT(GFXVertexPNT, {POSITION, GFXDeclTypeFloat3, 0}, {NORMAL, GFXDeclTypeFloat3, 0},
                {TEXCOORD, GFXDeclTypeFloat2, 0});
// Tangent and binormal are both stored, followed by one texture coordinate set: 4 * 12 + 8 = 56
// bytes.
BUILT_IN_FORMAT(GFXVertexPNTBT, {POSITION, GFXDeclTypeFloat3, 0}, {NORMAL, GFXDeclTypeFloat3, 0},
                {TANGENT, GFXDeclTypeFloat3, 0}, {BINORMAL, GFXDeclTypeFloat3, 0},
                {TEXCOORD, GFXDeclTypeFloat2, 0});
// There is no binormal here, which leaves 3 * 12 + 8 = 44 bytes.
BUILT_IN_FORMAT(GFXVertexPNTT, {POSITION, GFXDeclTypeFloat3, 0}, {NORMAL, GFXDeclTypeFloat3, 0},
                {TANGENT, GFXDeclTypeFloat3, 0}, {TEXCOORD, GFXDeclTypeFloat2, 0});
// Two texture coordinate sets, told apart by semantic index 0 and 1, so texCoordCount gives 2 and
// the size is 4 * 12 + 2 * 8 = 64 bytes.
BUILT_IN_FORMAT(GFXVertexPNTTB, {POSITION, GFXDeclTypeFloat3, 0}, {NORMAL, GFXDeclTypeFloat3, 0},
                {TANGENT, GFXDeclTypeFloat3, 0}, {BINORMAL, GFXDeclTypeFloat3, 0},
                {TEXCOORD, GFXDeclTypeFloat2, 0}, {TEXCOORD, GFXDeclTypeFloat2, 1});
BUILT_IN_FORMAT(GFXVertexPT, {POSITION, GFXDeclTypeFloat3, 0}, {TEXCOORD, GFXDeclTypeFloat2, 0});

// Returns the very object GFXVertexPC uses, so comparing the two pointers finds them equal.
const GFXVertFormat* vertexFormatPositionColor()
{
   return GFXVertexPC::format();
}

#undef BUILT_IN_FORMAT

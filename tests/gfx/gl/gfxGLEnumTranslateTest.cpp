// The translations whose OpenGL value is not the one the GFX name suggests: address modes other
// than clamping repeat, the quality filters filter linearly, volatile buffers stream as dynamic
// ones, counter-clockwise culling culls front faces, and formats OpenGL cannot hold stay 0.

#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/glFunctions.h"

#include <gtest/gtest.h>

// Fills the translation tables through init(), then compares chosen entries with the OpenGL value
// each must hold. A row keeps a pointer to its table and an index into it, so the value is read in
// the loop at the end, after init() has run. One loop can therefore cover address modes, filters,
// buffer usage, culling, stencil operations and texture formats.
TEST(GLEnumTranslate, TheTablesHoldTheChosenEnumerants)
{
   GFXGLEnumTranslate::init();
   struct Row
   {
      const char* what;
      const GLenum* table;
      U32 index;
      GLenum expected;
   };
   // Some neighbours differ in one detail only. GL_INCR stops at the largest stencil value while
   // GL_INCR_WRAP goes on to 0, so an 8-bit 255 stays 255 or becomes 0. "no culling" still holds a
   // real face, because glCullFace does not accept GL_NONE.
   const Row rows[] = {
       {"mirror", GFXGLTextureAddress, GFXAddressMirror, GL_REPEAT},
       {"border", GFXGLTextureAddress, GFXAddressBorder, GL_REPEAT},
       {"mirror once", GFXGLTextureAddress, GFXAddressMirrorOnce, GL_REPEAT},
       {"clamp", GFXGLTextureAddress, GFXAddressClamp, GL_CLAMP_TO_EDGE},
       {"anisotropic", GFXGLTextureFilter, GFXTextureFilterAnisotropic, GL_LINEAR},
       {"pyramidal quad", GFXGLTextureFilter, GFXTextureFilterPyramidalQuad, GL_LINEAR},
       {"gaussian quad", GFXGLTextureFilter, GFXTextureFilterGaussianQuad, GL_LINEAR},
       {"no filter", GFXGLTextureFilter, GFXTextureFilterNone, GL_NEAREST},
       {"volatile usage", GFXGLBufferUsage, GFXBufferKindVolatile, GL_DYNAMIC_DRAW},
       {"static usage", GFXGLBufferUsage, GFXBufferKindStatic, GL_STATIC_DRAW},
       {"no culling", GFXGLCullMode, GFXCullNone, GL_BACK},
       {"counter-clockwise culling", GFXGLCullMode, GFXCullCCW, GL_FRONT},
       {"saturating increment", GFXGLStencilOp, GFXStencilOpIncrSat, GL_INCR},
       {"wrapping increment", GFXGLStencilOp, GFXStencilOpIncr, GL_INCR_WRAP},
       {"A8L8", GFXGLTextureInternalFormat, GFXFormatA8L8, 0},
       {"A4L4", GFXGLTextureInternalFormat, GFXFormatA4L4, 0},
       {"L8_SRGB", GFXGLTextureInternalFormat, GFXFormatL8_SRGB, 0},
       {"DXT2", GFXGLTextureInternalFormat, GFXFormatDXT2, 0},
       {"DXT4_SRGB", GFXGLTextureInternalFormat, GFXFormatDXT4_SRGB, 0},
       {"R10G10B10A2", GFXGLTextureInternalFormat, GFXFormatR10G10B10A2, 0},
       {"DXT1", GFXGLTextureInternalFormat, GFXFormatDXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
       {"DXT1 transfer", GFXGLTextureFormat, GFXFormatDXT1, GL_RGB},
       {"A8", GFXGLTextureInternalFormat, GFXFormatA8, GL_R8},
   };
   // EXPECT_EQ does not leave the loop, so one wrong entry does not hide the rows after it.
   for (const Row& row : rows)
      EXPECT_EQ(row.table[row.index], row.expected) << row.what;
}

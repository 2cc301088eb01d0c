/*
 * Fills the lookup tables that turn renderer-neutral enum values into OpenGL enumerants. The
 * arrays have static storage and hold zeros until GFXGLEnumTranslate::init has run, so init must
 * come before the first lookup; a zero read too early can pass for a real enumerant. The three
 * texture-format tables are written together, one row per format, through setFormat. Minification
 * is the one setting that a single index cannot answer, because OpenGL packs the filter within a
 * level and the choice between levels into one value; GFXGLMinificationFilter combines them.
 */
#include "gfx/gl/gfxGLEnumTranslate.h"

#include "gfx/gl/glFunctions.h"

GLenum GFXGLPrimType[GFXPrimitiveTypeCount];
GLenum GFXGLBlend[GFXBlendCount];
GLenum GFXGLBlendOp[GFXBlendOpCount];
GLenum GFXGLTextureFilter[GFXTextureFilterCount];
GLenum GFXGLTextureAddress[GFXAddressCount];
GLenum GFXGLCmpFunc[GFXCmpCount];
GLenum GFXGLStencilOp[GFXStencilOpCount];
GLenum GFXGLBufferUsage[3];
GLenum GFXGLCullMode[GFXCullCount];
GLenum GFXGLFillMode[4];
GLenum GFXGLCubeFaces[6];
// These three tables are read as one row: the storage OpenGL keeps, then the channel layout and
// the component type of the pixels handed over.
GLenum GFXGLTextureInternalFormat[GFXFormat_COUNT];
GLenum GFXGLTextureFormat[GFXFormat_COUNT];
GLenum GFXGLTextureType[GFXFormat_COUNT];

namespace
{
void setFormat(GFXFormat format, GLenum internalFormat, GLenum pixelFormat, GLenum type)
{
   GFXGLTextureInternalFormat[format] = internalFormat;
   GFXGLTextureFormat[format] = pixelFormat;
   GFXGLTextureType[format] = type;
}
} // namespace

// Only assigns to the arrays and makes no OpenGL call, so it needs no current context.
void GFXGLEnumTranslate::init()
{
   GFXGLPrimType[GFXPointList] = GL_POINTS;
   GFXGLPrimType[GFXLineList] = GL_LINES;
   GFXGLPrimType[GFXLineStrip] = GL_LINE_STRIP;
   GFXGLPrimType[GFXTriangleList] = GL_TRIANGLES;
   GFXGLPrimType[GFXTriangleStrip] = GL_TRIANGLE_STRIP;
   GFXGLPrimType[GFXTriangleFan] = GL_TRIANGLE_FAN;

   // The list is positional and must follow the order of the GFX blend enumeration. An entry
   // missing at the end would silently become 0, which is GL_ZERO.
   const GLenum blends[GFXBlendCount] = {GL_ZERO,
                                         GL_ONE,
                                         GL_SRC_COLOR,
                                         GL_ONE_MINUS_SRC_COLOR,
                                         GL_SRC_ALPHA,
                                         GL_ONE_MINUS_SRC_ALPHA,
                                         GL_DST_ALPHA,
                                         GL_ONE_MINUS_DST_ALPHA,
                                         GL_DST_COLOR,
                                         GL_ONE_MINUS_DST_COLOR,
                                         GL_SRC_ALPHA_SATURATE};
   for (U32 i = 0; i < GFXBlendCount; i++)
      GFXGLBlend[i] = blends[i];

   GFXGLBlendOp[GFXBlendOpAdd] = GL_FUNC_ADD;
   GFXGLBlendOp[GFXBlendOpSubtract] = GL_FUNC_SUBTRACT;
   GFXGLBlendOp[GFXBlendOpRevSubtract] = GL_FUNC_REVERSE_SUBTRACT;
   GFXGLBlendOp[GFXBlendOpMin] = GL_MIN;
   GFXGLBlendOp[GFXBlendOpMax] = GL_MAX;

   // These are filters without mipmaps, the only kind OpenGL accepts for magnification. Anisotropy
   // is a separate texture parameter there, so its entry is plain linear.
   GFXGLTextureFilter[GFXTextureFilterNone] = GL_NEAREST;
   GFXGLTextureFilter[GFXTextureFilterPoint] = GL_NEAREST;
   GFXGLTextureFilter[GFXTextureFilterLinear] = GL_LINEAR;
   GFXGLTextureFilter[GFXTextureFilterAnisotropic] = GL_LINEAR;
   GFXGLTextureFilter[GFXTextureFilterPyramidalQuad] = GL_LINEAR;
   GFXGLTextureFilter[GFXTextureFilterGaussianQuad] = GL_LINEAR;

   // Only clamping has its own mode; mirroring and borders repeat.
   for (U32 i = 0; i < GFXAddressCount; i++)
      GFXGLTextureAddress[i] = GL_REPEAT;
   // Has to follow the loop, which would otherwise overwrite it with GL_REPEAT.
   GFXGLTextureAddress[GFXAddressClamp] = GL_CLAMP_TO_EDGE;

   const GLenum compares[GFXCmpCount] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
   for (U32 i = 0; i < GFXCmpCount; i++)
      GFXGLCmpFunc[i] = compares[i];

   // Positional as well. GL_INCR and GL_DECR stop at the ends of the range, the WRAP forms roll
   // over: an 8-bit 255 incremented stays 255 with the first and becomes 0 with the second.
   const GLenum stencils[GFXStencilOpCount] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                               GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
   for (U32 i = 0; i < GFXStencilOpCount; i++)
      GFXGLStencilOp[i] = stencils[i];

   GFXGLBufferUsage[GFXBufferKindStatic] = GL_STATIC_DRAW;
   GFXGLBufferUsage[GFXBufferKindDynamic] = GL_DYNAMIC_DRAW;
   GFXGLBufferUsage[GFXBufferKindVolatile] = GL_DYNAMIC_DRAW;

   // OpenGL has no cull face meaning none; culling is switched off through GL_CULL_FACE, so this
   // entry alone does not stop it. The other two fit OpenGL's default winding, where
   // counter-clockwise faces are front faces.
   GFXGLCullMode[GFXCullNone] = GL_BACK;
   GFXGLCullMode[GFXCullCW] = GL_BACK;
   GFXGLCullMode[GFXCullCCW] = GL_FRONT;

   GFXGLFillMode[0] = GL_FILL;
   GFXGLFillMode[GFXFillPoint] = GL_POINT;
   GFXGLFillMode[GFXFillWireframe] = GL_LINE;
   GFXGLFillMode[GFXFillSolid] = GL_FILL;

   // The same order as OpenGL's consecutive face enumerants, so index 3 is negative Y.
   const GLenum faces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
   for (U32 i = 0; i < 6; i++)
      GFXGLCubeFaces[i] = faces[i];

   // Clears each row first, so that a format without a line below reads as unsupported.
   for (U32 i = 0; i < GFXFormat_COUNT; i++)
      setFormat(GFXFormat(i), 0, 0, 0);
   // Alpha-only and luminance textures are single red channels; shaders read red.
   setFormat(GFXFormatA8, GL_R8, GL_RED, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatL8, GL_R8, GL_RED, GL_UNSIGNED_BYTE);
   // The component type is recorded although the internal format stays 0, so test the internal
   // format, not the other two tables, to learn whether a format is supported.
   setFormat(GFXFormatL8_SRGB, 0, 0, GL_UNSIGNED_BYTE);
   // 5-6-5 pixels (a 16-bit DDS, a bitmap's setColor) are handed over as such; a 5-5-5-1 reading
   // would scramble green and blue and clear alpha. The storage stays GL_RGB5_A1.
   setFormat(GFXFormatR5G6B5, GL_RGB5_A1, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
   setFormat(GFXFormatR5G5B5A1, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
   // The pixels arrive with a fourth channel, which GL_RGB5 storage drops.
   setFormat(GFXFormatR5G5B5X1, GL_RGB5, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
   setFormat(GFXFormatL16, GL_R16, GL_RED, GL_UNSIGNED_SHORT);
   setFormat(GFXFormatR16F, GL_R16F, GL_RED, GL_HALF_FLOAT);
   // An unsized internal format: the driver chooses the depth precision.
   setFormat(GFXFormatD16, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
   setFormat(GFXFormatR8G8B8, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatR8G8B8_SRGB, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatR8G8B8A8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatR8G8B8X8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatR32F, GL_R32F, GL_RED, GL_FLOAT);
   setFormat(GFXFormatR16G16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT);
   setFormat(GFXFormatR16G16F, GL_RG16F, GL_RG, GL_HALF_FLOAT);
   setFormat(GFXFormatR10G10B10A2, 0, GL_RGBA, GL_UNSIGNED_INT_10_10_10_2);
   setFormat(GFXFormatD32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
   setFormat(GFXFormatD24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
   setFormat(GFXFormatD24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
   setFormat(GFXFormatR8G8B8A8_SRGB, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatR8G8B8X8_SRGB, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatR16G16B16A16, 0, GL_RGBA, GL_UNSIGNED_SHORT);
   setFormat(GFXFormatR16G16B16A16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
   setFormat(GFXFormatR32G32B32A32F, GL_RGBA32F, GL_RGBA, GL_FLOAT);
   // OpenGL's compressed upload calls identify the blocks by the internal format and take no
   // component type.
   setFormat(GFXFormatDXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGB, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatDXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatDXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatDXT1_SRGB, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, GL_RGB, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatDXT3_SRGB, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
   setFormat(GFXFormatDXT5_SRGB, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
}

GLenum GFXGLMinificationFilter(GFXTextureFilterType minFilter, GFXTextureFilterType mipFilter, bool mipmapped)
{
   // A mipmap filter on a texture with a single level would leave it incomplete in OpenGL, so the
   // plain table entry is used.
   if (!mipmapped)
      return GFXGLTextureFilter[minFilter];
   const bool linear = minFilter == GFXTextureFilterLinear;
   // In OpenGL's names the first word is the filter within a level and the last the choice between
   // levels: linear with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST.
   if (mipFilter == GFXTextureFilterPoint)
      return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
   if (mipFilter == GFXTextureFilterLinear)
      return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
   // Other mip filters, such as GFXTextureFilterNone, sample the base level only.
   return linear ? GL_LINEAR : GL_NEAREST;
}

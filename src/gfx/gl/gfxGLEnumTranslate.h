#pragma once

// Translation of the renderer-neutral enumerations into OpenGL enumerants: plain arrays indexed by
// the GFX value. In the three texture-format tables an internal format of 0 marks a format OpenGL
// cannot hold; everywhere else 0 is a real enumerant (GL_POINTS, GL_ZERO).

#include "gfx/gfxEnums.h"

typedef unsigned int GLenum;

namespace GFXGLEnumTranslate
{
/// Fills every table; running it again gives the same tables.
void init();
} // namespace GFXGLEnumTranslate

extern GLenum GFXGLPrimType[GFXPrimitiveTypeCount];
extern GLenum GFXGLBlend[GFXBlendCount];
extern GLenum GFXGLBlendOp[GFXBlendOpCount];
extern GLenum GFXGLTextureFilter[GFXTextureFilterCount];
extern GLenum GFXGLTextureAddress[GFXAddressCount];
/// The minification filter of a filter pair: the filter table's entry for a texture of one level;
/// with levels, linear or nearest by the minification filter and the level choice by the mip filter.
GLenum GFXGLMinificationFilter(GFXTextureFilterType minFilter, GFXTextureFilterType mipFilter,
                               bool mipmapped);
extern GLenum GFXGLCmpFunc[GFXCmpCount];
extern GLenum GFXGLStencilOp[GFXStencilOpCount];
/// Indexed by GFXBufferKind.
extern GLenum GFXGLBufferUsage[3];
extern GLenum GFXGLCullMode[GFXCullCount];
/// Indexed by GFXFillMode (1 to 3); entry 0 is unused.
extern GLenum GFXGLFillMode[4];
extern GLenum GFXGLCubeFaces[6];
extern GLenum GFXGLTextureInternalFormat[GFXFormat_COUNT];
extern GLenum GFXGLTextureFormat[GFXFormat_COUNT];
extern GLenum GFXGLTextureType[GFXFormat_COUNT];

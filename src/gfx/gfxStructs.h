#pragma once

// Plain value types of the graphics device layer: render-state and sampler descriptions, video
// modes, shader macros and primitive records.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxEnums.h"
#include "math/mPoint2.h"
#include "platform/types.h"

/// How one texture stage is sampled.
struct GFXSamplerDesc
{
   GFXTextureAddressMode addressModeU;
   GFXTextureAddressMode addressModeV;
   GFXTextureAddressMode addressModeW;
   GFXTextureFilterType magFilter;
   GFXTextureFilterType minFilter;
   GFXTextureFilterType mipFilter;
   /// Sample the texture as sRGB.
   bool srgbSample;
   U8 maxAnisotropy;
   F32 mipLODBias;

   /// Wrap addressing and linear filtering.
   GFXSamplerDesc();

   static GFXSamplerDesc clampLinear();
   static GFXSamplerDesc clampPoint();
};

/// A whole render state. State blocks are cached by the CRC of these bytes as they lie, so every
/// description is zero-filled before its fields are written and copied byte for byte, padding
/// included. Each "Defined" flag marks its group as differing from the defaults, so that it wins
/// when descriptions are merged.
struct GFXRenderStateDesc
{
   enum
   {
      SamplerCount = 16,
   };

   GFXBlend blendSrc;
   GFXBlend blendDest;
   GFXBlendOp blendOp;
   bool blendDefined;
   bool blendEnable;

   bool separateAlphaBlendDefined;
   bool separateAlphaBlendEnable;
   GFXBlend separateAlphaBlendSrc;
   GFXBlend separateAlphaBlendDest;
   GFXBlendOp separateAlphaBlendOp;

   GFXCmpFunc alphaTestFunc;
   bool alphaDefined;
   bool alphaTestEnable;

   // The channel flags lie in the order red, blue, green, alpha.
   bool colorWriteDefined;
   bool colorWriteRed;
   bool colorWriteBlue;
   bool colorWriteGreen;
   bool colorWriteAlpha;

   bool cullDefined;
   GFXCullMode cullMode;

   GFXCmpFunc zFunc;
   bool zDefined;
   bool zEnable;
   bool zWriteEnable;

   bool stencilDefined;
   bool stencilEnable;

   bool vertexColorEnable;
   bool srgbWrite;
   bool samplersDefined;

   GFXStencilOp stencilFailOp;
   GFXStencilOp stencilZFailOp;
   GFXStencilOp stencilPassOp;
   GFXCmpFunc stencilFunc;

   GFXFillMode fillMode;
   // Two padding bytes follow here; they are always zero.

   S32 alphaTestRef;
   F32 zBias;
   F32 zSlopeBias;
   S32 stencilRef;
   U32 stencilMask;
   U32 stencilWriteMask;

   GFXSamplerDesc samplers[SamplerCount];

   GFXRenderStateDesc();
   GFXRenderStateDesc(const GFXRenderStateDesc& other);
   GFXRenderStateDesc& operator=(const GFXRenderStateDesc& other);

   void setBlending(bool enable, GFXBlend source, GFXBlend destination, GFXBlendOp operation);
   void setAlphaTest(bool enable, GFXCmpFunc function, S32 reference);
   void setColorWrites(bool red, bool green, bool blue, bool alpha);
   void setCulling(GFXCullMode mode);
   /// Leaves zFunc alone.
   void setDepthTest(bool enable, bool write);

   /// Copies the groups the source marks as defined into the destination (and marks them there);
   /// vertexColorEnable, srgbWrite and fillMode are always copied.
   static void mergeDefined(GFXRenderStateDesc& destination, const GFXRenderStateDesc& source);

   /// The CRC-32 of the record's bytes, register started at 0xFFFFFFFF, no final inversion.
   U32 hashKey() const;
   /// The states as text, for diagnostics; samplers are left out.
   String fullDescription() const;
};

static_assert(sizeof(GFXSamplerDesc) == 12, "sampler descriptions are hashed as raw bytes");
static_assert(sizeof(GFXRenderStateDesc) == 252, "render-state descriptions are hashed as raw bytes");

/// A video mode: resolution, colour depth, refresh rate, full-screen flag and antialiasing level.
struct GFXVideoMode
{
   Point2I resolution = Point2I(800, 600);
   U32 bitDepth = 32;
   U32 refreshRate = 60;
   bool fullScreen = false;
   bool wideScreen = false;
   U32 antialiasLevel = 0;

   bool operator==(const GFXVideoMode& other) const;
   bool operator!=(const GFXVideoMode& other) const { return !(*this == other); }

   /// Overwrites fields from "width height fullScreen bitDepth refreshRate antialiasLevel" (width
   /// and height may also be joined by 'x'); missing or non-positive numbers keep their fields.
   void parseText(const char* text);
   /// "width height true|false bitDepth refreshRate antialiasLevel".
   String asText() const;
};

/// A preprocessor macro handed to shader compiles; the value may be empty.
struct GFXShaderMacro
{
   String name;
   String value;

   GFXShaderMacro() = default;
   GFXShaderMacro(const String& macroName, const String& macroValue) : name(macroName), value(macroValue) {}

   /// Appends "name=value;" for each macro ("name;" when the value is empty).
   static void listToText(const Vector<GFXShaderMacro>& macros, String& output);
};

/// One draw of a primitive buffer.
struct GFXPrimitive
{
   GFXPrimitiveType type = GFXTriangleList;
   U32 startVertex = 0;
   U32 minIndex = 0;
   U32 startIndex = 0;
   U32 numPrimitives = 0;
   U32 numVertices = 0;
};

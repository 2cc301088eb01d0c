#pragma once

// The built-in vertex types. Each has one process-wide format, made on first use.

#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class GFXVertFormat;

/// A vertex colour: four bytes in the device's colour order.
struct GFXVertexColor
{
   U32 packed = 0;

   GFXVertexColor() = default;
   GFXVertexColor(const ColorI& color) { set(color); }
   /// Stores the colour through the device's colour swizzle.
   void set(const ColorI& color);
};

struct GFXVertexPC
{
   Point3F point;
   GFXVertexColor color;
   static const GFXVertFormat* format();
};

/// The process-wide format of position (three floats) and colour (four bytes), 16 bytes a vertex:
/// GFXVertexPC's, for lines and points with per-vertex colours. Built once on first use, also when
/// several threads ask for it first at the same time.
const GFXVertFormat* vertexFormatPositionColor();

struct GFXVertexPCN
{
   Point3F point;
   Point3F normal;
   GFXVertexColor color;
   static const GFXVertFormat* format();
};

struct GFXVertexPCNT
{
   Point3F point;
   Point3F normal;
   GFXVertexColor color;
   Point2F texCoord;
   static const GFXVertFormat* format();
};

struct GFXVertexPCT
{
   Point3F point;
   GFXVertexColor color;
   Point2F texCoord;
   static const GFXVertFormat* format();
};

struct GFXVertexPNT
{
   Point3F point;
   Point3F normal;
   Point2F texCoord;
   static const GFXVertFormat* format();
};

struct GFXVertexPNTBT
{
   Point3F point;
   Point3F normal;
   Point3F tangent;
   Point3F binormal;
   Point2F texCoord;
   static const GFXVertFormat* format();
};

struct GFXVertexPNTT
{
   Point3F point;
   Point3F normal;
   Point3F tangent;
   Point2F texCoord;
   static const GFXVertFormat* format();
};

struct GFXVertexPNTTB
{
   Point3F point;
   Point3F normal;
   Point3F tangent;
   Point3F binormal;
   Point2F texCoord;
   Point2F texCoord2;
   static const GFXVertFormat* format();
};

struct GFXVertexPT
{
   Point3F point;
   Point2F texCoord;
   static const GFXVertFormat* format();
};

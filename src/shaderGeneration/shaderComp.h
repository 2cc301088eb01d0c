#pragma once

// The frame around the features' code: connectors that hand out the elements by which the vertex
// stream, the vertex shader and the pixel shader talk to each other, and the main functions'
// parameter lists. Each language implements them (HLSL/, GLSL/).

#include "core/util/vector.h"
#include "platform/types.h"

class Stream;
class Var;

/// The kind of connector element asked for.
enum RegisterKind
{
   RK_Position = 0,
   RK_Normal = 1,
   RK_Binormal = 2,
   RK_Tangent = 3,
   RK_TangentW = 4,
   RK_Color = 5,
   RK_TexCoord = 6,
   RK_PixelPosition = 7,
   RK_BlendIndices = 8,
   RK_BlendWeight = 9,
};

class ShaderComponent
{
public:
   virtual ~ShaderComponent() = default;
   virtual void print(Stream& stream, bool isVertexShader) {}
   virtual void printMainInputs(Stream& stream, bool isVertexShader) {}
};

class ShaderConnector : public ShaderComponent
{
public:
   ShaderConnector();
   ~ShaderConnector() override = default;

   /// A new element of the kind, or null for a kind the language lacks. registerCount -1 means
   /// one register per element.
   virtual Var* elementFor(RegisterKind kind, U32 elementCount = 1, S32 registerCount = -1) = 0;
   virtual void putName(const char* text);
   /// Forgets the elements (they belong to the element list) and zeroes the counters.
   virtual void clearElements() = 0;
   virtual void orderTexCoords() = 0;

   const Vector<Var*>& elements() const { return mElements; }
   U32 texCoordCount() const { return mTexCoordIndex; }
   const char* structName() const { return mName; }

protected:
   Vector<Var*> mElements;
   U32 mTexCoordIndex = 0;
   U32 mBlendIndicesIndex = 0;
   U32 mBlendWeightIndex = 0;
   char mName[32];
};

class ParamsDef : public ShaderComponent
{
public:
   virtual void numberConstants() {}
};

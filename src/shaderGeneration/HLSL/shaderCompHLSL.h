#pragma once

// HLSL frame: the VertData and ConnectData structures with their semantics, the main functions'
// parameter lists with constant registers, the printer and the component factory.

#include "shaderGeneration/shaderComp.h"
#include "shaderGeneration/shaderGenPrinter.h"

struct GFXVertElement;

class ShaderConnectorHLSL : public ShaderConnector
{
public:
   Var* elementFor(RegisterKind kind, U32 elementCount = 1, S32 registerCount = -1) override;
   /// An element at a given semantic index.
   Var* elementAt(U32 index, RegisterKind kind, U32 elementCount = 1, S32 registerCount = -1);
   void clearElements() override;
   /// Below shader model 2.0 the coordinates that feed samplers take the lowest registers.
   void orderTexCoords() override;
   void print(Stream& stream, bool isVertexShader) override;
};

class ParamsDefHLSL : public ParamsDef
{
public:
   void numberConstants() override;
};

class VertexParamsDefHLSL : public ParamsDefHLSL
{
public:
   void print(Stream& stream, bool isVertexShader) override;
};

class PixelParamsDefHLSL : public ParamsDefHLSL
{
public:
   void print(Stream& stream, bool isVertexShader) override;
};

class ShaderGenPrinterHLSL : public ShaderGenPrinter
{
public:
   void writeHeader(Stream& stream) override;
   void writeMainBanner(Stream& stream) override;
   void writeVertexEnd(Stream& stream) override;
   void writePixelOutputs(Stream& stream, const ShaderFeatureSet& features) override;
   void writePixelEnd(Stream& stream) override;
};

class ShaderGenComponentFactoryHLSL : public ShaderGenComponentFactory
{
public:
   ShaderComponent* makeVertexInput(const GFXVertFormat& format) override;
   ShaderComponent* makeVertexToPixel() override;
   ShaderComponent* makeVertexParams() override;
   ShaderComponent* makePixelParams() override;
};

/// The text that ends a connector's or printer's framing lines: "//" and 77 of the character.
String shaderGenRuleLine(char character);
/// The input type name of a vertex element type.
const char* shaderGenInputTypeName(U32 declType, bool glsl);

/// How a vertex element enters the vertex shader: the connector element's kind and name, and
/// whether HLSL places it at the element's semantic index.
struct VertexInputRole
{
   RegisterKind kind;
   String name;
   bool atSemanticIndex;
};
/// False for an element that carries no data.
bool shaderGenInputRole(const GFXVertElement& element, bool glsl, VertexInputRole& role);

/*
 * Declares the GLSL counterparts of the HLSL frame classes, which a caller obtains through the
 * component factory and drives through the shared base interfaces. An empty override marks a step
 * that GLSL does elsewhere or does not need.
 */
#pragma once

// GLSL frame: vertex attributes, varyings named after their semantics with OUT_ macros, uniforms
// as globals (copied into locals in the pixel shader), the printer and the component factory.

#include "shaderGeneration/shaderComp.h"
#include "shaderGeneration/shaderGenPrinter.h"

class AppVertConnectorGLSL : public ShaderConnector
{
public:
   Var* elementFor(RegisterKind kind, U32 elementCount = 1, S32 registerCount = -1) override;
   void clearElements() override;
   // Numbers handed out by elementFor stay as they are; the HLSL connector, by contrast, may
   // renumber its texture coordinates.
   void orderTexCoords() override {}
   void print(Stream& stream, bool isVertexShader) override;
   void printMainInputs(Stream& stream, bool isVertexShader) override;
};

class VertPixelConnectorGLSL : public ShaderConnector
{
public:
   Var* elementFor(RegisterKind kind, U32 elementCount = 1, S32 registerCount = -1) override;
   void clearElements() override;
   void orderTexCoords() override {}
   void print(Stream& stream, bool isVertexShader) override;
   void printMainInputs(Stream& stream, bool isVertexShader) override;
};

// Leaves numberConstants alone, unlike the HLSL version: uniforms are printed by name with no
// register.
class VertexParamsDefGLSL : public ParamsDef
{
public:
   void print(Stream& stream, bool isVertexShader) override;
};

class PixelParamsDefGLSL : public ParamsDef
{
public:
   void print(Stream& stream, bool isVertexShader) override;
};

class ShaderGenPrinterGLSL : public ShaderGenPrinter
{
public:
   void writeHeader(Stream& stream) override;
   void writeMainBanner(Stream& stream) override;
   void writeVertexEnd(Stream& stream) override;
   // Nothing to write here, because VertPixelConnectorGLSL::print declares the fragment outputs in
   // its pixel branch.
   void writePixelOutputs(Stream& stream, const ShaderFeatureSet& features) override {}
   void writePixelEnd(Stream& stream) override;
};

class ShaderGenComponentFactoryGLSL : public ShaderGenComponentFactory
{
public:
   ShaderComponent* makeVertexInput(const GFXVertFormat& format) override;
   ShaderComponent* makeVertexToPixel() override;
   ShaderComponent* makeVertexParams() override;
   ShaderComponent* makePixelParams() override;
};

#pragma once

// The language's printer (the fixed texts around a shader) and its component factory.

#include "core/util/str.h"

class Stream;
class ShaderFeatureSet;
class ShaderComponent;
class GFXVertFormat;

class ShaderGenPrinter
{
public:
   virtual ~ShaderGenPrinter() = default;
   virtual void writeHeader(Stream& stream) = 0;
   virtual void writeMainBanner(Stream& stream) = 0;
   virtual void writeVertexEnd(Stream& stream) = 0;
   virtual void writePixelOutputs(Stream& stream, const ShaderFeatureSet& features) = 0;
   virtual void writePixelEnd(Stream& stream) = 0;
   /// The text and "\r\n".
   virtual void writeLine(Stream& stream, const String& line);
};

class ShaderGenComponentFactory
{
public:
   virtual ~ShaderGenComponentFactory() = default;
   virtual ShaderComponent* makeVertexInput(const GFXVertFormat& format) = 0;
   virtual ShaderComponent* makeVertexToPixel() = 0;
   virtual ShaderComponent* makeVertexParams() = 0;
   virtual ShaderComponent* makePixelParams() = 0;
};

/// Writes a zero-terminated text.
void writeShaderText(Stream& stream, const char* text);
/// printf into the stream.
void writeShaderFormatted(Stream& stream, const char* format, ...) KORVEX_PRINTF(2, 3);

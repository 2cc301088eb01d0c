/*
 * Writes shader text to a stream as plain bytes without the terminating zero; empty text writes
 * nothing, except that writeLine still adds its "\r\n", so an empty line becomes a blank one.
 */
#include "shaderGeneration/shaderGenPrinter.h"

#include "core/stream/stream.h"

#include <cstdarg>
#include <cstring>

void writeShaderText(Stream& stream, const char* text)
{
   const U32 length = U32(strlen(text));
   if (length)
      stream.writeBytes(length, text);
}

void writeShaderFormatted(Stream& stream, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   const String text = String::formattedV(format, args);
   va_end(args);
   if (text.byteLength())
      stream.writeBytes(text.byteLength(), text.chars());
}

void ShaderGenPrinter::writeLine(Stream& stream, const String& line)
{
   if (line.byteLength())
      stream.writeBytes(line.byteLength(), line.chars());
   stream.writeBytes(2, "\r\n");
}

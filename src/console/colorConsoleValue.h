/*
 * Each specialization converts through the console's typed-value parser and formatter, under the
 * type id that matches its color class.
 */
#pragma once

// Script arguments and results of type ColorF and ColorI: the texts of their console types.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "math/mColor.h"

template<> struct EngineConsoleValue<ColorF>
{
   static ColorF fromText(const char* text)
   {
      // Opaque black is set first, so a component the parse leaves unwritten still has a defined
      // value.
      ColorF color(0.0f, 0.0f, 0.0f, 1.0f);
      Con::parseTypedValue(TypeColorF, &color, 0, 1, &text, nullptr, 0);
      return color;
   }
   static const char* toText(const ColorF& value)
   {
      // The formatter's pointer is handed on as it is: nothing here copies or frees the text.
      return Con::formatTypedValue(TypeColorF, const_cast<ColorF*>(&value), 0, nullptr, 0);
   }
};

template<> struct EngineConsoleValue<ColorI>
{
   static ColorI fromText(const char* text)
   {
      // Full alpha is 255 here, against 1.0 in ColorF.
      ColorI color(0, 0, 0, 255);
      Con::parseTypedValue(TypeColorI, &color, 0, 1, &text, nullptr, 0);
      return color;
   }
   static const char* toText(const ColorI& value)
   {
      return Con::formatTypedValue(TypeColorI, const_cast<ColorI*>(&value), 0, nullptr, 0);
   }
};

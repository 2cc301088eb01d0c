#pragma once

// Script arguments and results of type ColorF: the text of the ColorF console type.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "math/mColor.h"

template<> struct EngineConsoleValue<ColorF>
{
   static ColorF fromText(const char* text)
   {
      ColorF color(0.0f, 0.0f, 0.0f, 1.0f);
      Con::parseTypedValue(TypeColorF, &color, 0, 1, &text, nullptr, 0);
      return color;
   }
   static const char* toText(const ColorF& value)
   {
      return Con::formatTypedValue(TypeColorF, const_cast<ColorF*>(&value), 0, nullptr, 0);
   }
};

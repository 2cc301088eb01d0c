#pragma once

// Small helpers the effect classes share: the name a message gives an object, walking the space- or
// tab-separated words of a field (particle names, frame lists) and writing the 16-bit indices of a run of
// quads.

#include "console/simObject.h"
#include "core/util/str.h"
#include "platform/types.h"

namespace EffectText
{
/// The object's name for messages, empty when it has none.
inline const char* nameOf(const SimObject* object)
{
   return object->getName() ? object->getName() : "";
}

/// Calls 'visit' with each space- or tab-separated word of 'text' (null is empty); answers how
/// many there were.
template<class Visit> U32 forEachWord(const char* text, Visit visit)
{
   U32 count = 0;
   const char* at = text ? text : "";
   while (*at)
   {
      while (*at == ' ' || *at == '\t')
         at++;
      const char* start = at;
      while (*at && *at != ' ' && *at != '\t')
         at++;
      if (at > start)
      {
         visit(String(start, U32(at - start)));
         count++;
      }
   }
   return count;
}

/// Six indices a quad for 'quads' quads of four vertices each, in the corner order 'pattern'.
inline void writeQuadIndices(U16* out, U32 quads, const U16 (&pattern)[6])
{
   for (U32 quad = 0; quad < quads; quad++)
      for (U32 i = 0; i < 6; i++)
         out[6 * quad + i] = U16(4 * quad + pattern[i]);
}
} // namespace EffectText

#pragma once

// The pieces of a skin text, "old=new;new2;...": each piece renames the material targets that
// start with its old name to start with its new one. A piece without '=' renames from the name the
// piece before it applied (the shape's applied skin name for the first).

#include "core/util/str.h"

/// Calls swap(to, from) for each piece of 'skin' in order; 'applied' ends as the last new name.
template<class Swap> void forEachSkinPiece(const String& skin, String& applied, Swap&& swap)
{
   U32 start = 0;
   while (start <= skin.byteLength())
   {
      S32 stop = skin.findChar(';', start);
      if (stop < 0)
         stop = S32(skin.byteLength());
      const String piece = skin.subString(start, U32(stop) - start);
      String from = applied;
      String to = piece;
      const S32 equals = piece.findChar('=');
      if (equals >= 0)
      {
         from = piece.subString(0, U32(equals));
         to = piece.subString(U32(equals) + 1);
      }
      swap(to, from);
      applied = to;
      start = U32(stop) + 1;
   }
}

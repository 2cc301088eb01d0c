#pragma once

// Prefab fonts: numbers and short labels drawn with prefab instances instead of a bitmap font. A
// font maps UTF-16 code units to plan-element prefab types; drawing acquires one instance per
// character from the type's kind-31 pool, places it along a line and tints it. Fonts are numbered
// 0 to 255 in one process-wide table and outlive levels. Main thread only.

#include "core/util/vector.h"
#include "math/mColor.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

#include <unordered_map>

class PFXInstance;
class PlanElementRegistry;

struct PrefabFont
{
   static constexpr S32 MaxFonts = 256;

   /// Code unit to prefab type index.
   std::unordered_map<U32, S32> glyphs;
   /// Glyph size in pixels.
   F32 size = 20.0f;
};

/// The font of that number, emptied of its glyphs (made when missing); null with an error line for
/// a number outside 0 to 255.
PrefabFont* getPrefabFont(S32 number);
/// The font of that number, or null when none was declared.
PrefabFont* findPrefabFont(S32 number);
/// Forgets every font (for tests and shutdown).
void clearPrefabFonts();

/// Draws the text (UTF-8) from the position; a blank advances, a unit that is no glyph is skipped,
/// a glyph that cannot be acquired does not advance. A negative height or advance takes the font's
/// size in world units. Returns (left, top, width, height); all zero for an unknown font.
RectF drawFontText(PlanElementRegistry& registry, const char* text, const Point3F& position, S32 fontNumber,
                   const ColorF* colour, F32 height, F32 advance, Vector<PFXInstance*>* out);
/// What drawFontText would cover, acquiring nothing: blanks and glyphs each advance.
RectF measureFontText(const char* text, const Point3F& position, S32 fontNumber, F32 height, F32 advance);

/// Pixels at the planning zoom to world units; set by the planning camera, pixels unchanged before.
extern F32 (*gPrefabFontPixelsToWorld)(F32 pixels);

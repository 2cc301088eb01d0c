#pragma once

// The small value types the GUI shares: the sizing rules of controls, the text alignment and font
// character set of profiles, the four-sided spacing of containers and frame sets, and the check the
// editors apply to object names. Their console types are registered in guiTypes.cpp.

#include "console/dynamicTypes.h"
#include "console/engineAPI.h"
#include "core/util/str.h"
#include "platform/types.h"

class SimObject;

/// What a control does with its x and width when its parent's width changes.
enum GuiHorizontalSizing : S32
{
   horizResizeRight = 0,
   horizResizeWidth = 1,
   horizResizeLeft = 2,
   horizResizeCenter = 3,
   horizResizeRelative = 4,
   horizResizeWindowRelative = 5,
};

/// What a control does with its y and height when its parent's height changes.
enum GuiVerticalSizing : S32
{
   vertResizeBottom = 0,
   vertResizeHeight = 1,
   vertResizeTop = 2,
   vertResizeCenter = 3,
   vertResizeRelative = 4,
   vertResizeWindowRelative = 5,
};

/// Text alignment of a profile; the vertical kinds serve drawAlignedText too.
enum GuiAlignmentType : S32
{
   LeftJustify = 0,
   RightJustify = 1,
   CenterJustify = 2,
   TopJustify = 3,
   BottomJustify = 4,
};

/// Character sets a profile's font may ask for.
enum GuiFontCharset : S32
{
   GuiFontCharsetANSI = 0,
   GuiFontCharsetBALTIC = 18,
};

/// Four sides of spacing, kept in the order left, top, bottom, right; its text is "t b l r".
struct RectSpacingI
{
   S32 left = 0;
   S32 top = 0;
   S32 bottom = 0;
   S32 right = 0;

   RectSpacingI() = default;
   RectSpacingI(S32 l, S32 t, S32 b, S32 r) : left(l), top(t), bottom(b), right(r) {}
   bool operator==(const RectSpacingI& other) const
   {
      return left == other.left && top == other.top && bottom == other.bottom && right == other.right;
   }
};

DefineConsoleType(TypeGuiHorizontalSizing, S32) DefineConsoleType(TypeGuiVerticalSizing, S32)
    DefineConsoleType(TypeGuiAlignmentType, S32) DefineConsoleType(TypeGuiFontCharset, S32)
        DefineConsoleType(TypeRectSpacingI, RectSpacingI)

            const EngineTypeInfo* engineTypeGuiHorizontalSizing();
const EngineTypeInfo* engineTypeGuiVerticalSizing();
const EngineTypeInfo* engineTypeGuiAlignmentType();
const EngineTypeInfo* engineTypeGuiFontCharset();
const EngineTypeInfo* engineTypeRectSpacingI();

namespace GuiTypes
{
/// The spacing read from script: one text "t b l r" (sides not found keep their values) or four
/// numbers; any other count prints the form to use and changes nothing.
void parseRectSpacing(RectSpacingI& value, S32 argc, const char** argv);
/// "t b l r".
String formatRectSpacing(const RectSpacingI& value);
} // namespace GuiTypes

/// Whether 'name' may be given to 'object': empty names may; others must be identifiers, must not be
/// held by another object and must not name a script class. A refusal says why in an information box.
bool validateObjectName(const char* name, const SimObject* object);

template<> struct EngineConsoleValue<RectSpacingI>
{
   static RectSpacingI fromText(const char* text);
   static const char* toText(const RectSpacingI& value);
};
KORVEX_ENGINE_SIMPLE_TRAITS(RectSpacingI, engineTypeRectSpacingI);

#pragma once

// Native fonts: what the graphics layer's font cache builds its glyph sheets from. A PlatformFont
// is a system font found by face name and opened at a cell height in pixels; it reports its height
// and baseline and rasterises one character at a time into the shared GlyphRecord. Fonts live
// between the font device context's creation (the shell's start-up) and its destruction
// (shutdown), and are used from the main thread only.

#include "core/util/str.h"
#include "platform/types.h"

/// One rasterised character. There is one shared record, overwritten by every glyphFor of any font;
/// the caller copies it at once and takes ownership of 'bitmap'.
struct GlyphRecord
{
   /// -1 for a rasterised glyph; 0 for a character without an outline that still advances.
   S16 bitmapIndex;
   /// Place in the font cache's sheet, set by the cache.
   U32 xOffset;
   U32 yOffset;
   /// The black box in pixels.
   U32 width;
   U32 height;
   /// Upper-left corner of the black box from the character origin (y upwards).
   S32 xOrigin;
   S32 yOrigin;
   /// Horizontal advance to the next character.
   S32 xIncrement;
   /// width × height coverage bytes (0 transparent, 255 full, 65 levels), row by row from the top
   /// without padding; allocated with new[]; null without a bitmap.
   U8* bitmap;
};

class PlatformFont
{
public:
   virtual ~PlatformFont() = default;
   /// The UTF-8 forms act on the first character of the text.
   virtual bool hasGlyph(const char* text) const;
   /// True for every character but 0.
   virtual bool hasGlyph(U16 character) const = 0;
   /// The cell height and the ascent, in pixels.
   virtual U32 fontHeight() const = 0;
   virtual U32 fontBaseline() const = 0;
   virtual GlyphRecord& glyphFor(const char* text);
   virtual GlyphRecord& glyphFor(U16 character) = 0;
   /// Opens the face (trailing "Bold" and "Italic" words choose the style) at a cell height of
   /// 'size' pixels. The character set takes no part. False for a null name or a size of 0.
   virtual bool createFont(const char* name, U32 size, S32 charset) = 0;
};

/// The face name with its trailing style words taken off: "Arial Bold Italic" and "Arial italic
/// bold" both give "Arial", bold and italic. White space around the name is trimmed.
struct FontFaceStyle
{
   String face;
   bool bold = false;
   bool italic = false;
};
FontFaceStyle parseFontFaceStyle(const char* name);

/// A font opened with createFont, or null when it cannot be.
PlatformFont* newNativeFont(const char* name, U32 size, S32 charset);

/// The name of a character-set number ("ansi" for 0 ... "baltic" for 18, "custom" for -1), used
/// in the font cache's names and files. Any other number is a fatal assert; "" when it returns.
const char* getCharSetName(S32 charset);

namespace Platform
{
/// What every font renders with, made at the shell's start-up and destroyed at its shutdown.
bool createFontDeviceContext();
void destroyFontDeviceContext();
} // namespace Platform

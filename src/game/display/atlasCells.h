#pragma once

// The ".tai" atlases the display objects draw cells of: loading one by path and the texture
// rectangle of a cell.

#include "platform/types.h"

#include <memory>

class String;
class TextureAtlas;

/// The atlas of an index file whose extension is exactly "tai"; none for other names or a file that
/// cannot be opened.
std::unique_ptr<TextureAtlas> loadTaiAtlas(const String& path);

/// The texture rectangle (u, v, du, dv) of the entry, or the whole texture (0, 0, 1, 1) without an
/// atlas, for an entry out of range or an atlas of no size.
void atlasCellRect(const TextureAtlas* atlas, S32 entry, F32& u, F32& v, F32& du, F32& dv);

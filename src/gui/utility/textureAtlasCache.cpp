#include "gui/utility/textureAtlasCache.h"

void TextureAtlasCache::release() {}

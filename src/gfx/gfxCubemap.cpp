/*
 * Cubemaps come either from the texture manager by path or from pixels computed here. The computed
 * kind has no path unless setPath gives it one, and the destructor uses the path to decide whether
 * the manager must be told.
 */
#include "gfx/gfxCubemap.h"

#include "core/util/path.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mPoint3.h"

#include <algorithm>

GFXCubemap::~GFXCubemap()
{
   if (mPath.hasNoChars())
      return;
   // A cubemap can outlive the device or its manager; then there is no cache left to leave.
   if (GFXDevice* device = GFXDevice::get())
      if (GFXTextureManager* manager = device->getTextureManager())
         manager->removeCubemap(this);
}

namespace
{
// The origin is the face's centre, one unit from the cube's centre. Columns grow along right and
// rows along up: on +X, row 0 has t = -1 and so y = +1.
struct FaceFrame
{
   Point3F origin;
   Point3F right;
   Point3F up;
};

const FaceFrame kFaceFrames[GFXCubemap::FaceCount] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  // +X
    {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // -X
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // +Y
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // -Y
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},   // +Z
    {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}}, // -Z
};

U8 directionByte(F32 component)
{
   // Truncates: -1 gives 0, 0 gives 127 and 1 gives 255.
   return U8(std::clamp((component * 0.5f + 0.5f) * 255.0f, 0.0f, 255.0f));
}

/// Position of texel 'index' across a face of 'size' texels, from -1 to 1.
F32 faceCoordinate(U32 index, U32 size)
{
   // The outer texels lie exactly on the edges: size 3 gives -1, 0, 1. A single texel sits at the
   // centre, which also avoids dividing by zero.
   return size > 1 ? F32(index) * 2.0f / F32(size - 1) - 1.0f : 0.0f;
}
} // namespace

void GFXCubemap::buildNormalizationCube(U32 size)
{
   GFXTexHandle faces[FaceCount];
   for (U32 face = 0; face < FaceCount; face++)
   {
      const FaceFrame& frame = kFaceFrames[face];
      GBitmap* bitmap = new GBitmap(size, size, false, GFXFormatR8G8B8);
      for (U32 row = 0; row < size && bitmap->getBits(); row++)
      {
         const F32 t = faceCoordinate(row, size);
         for (U32 column = 0; column < size; column++)
         {
            const F32 s = faceCoordinate(column, size);
            Point3F direction = frame.origin + frame.right * s + frame.up * t;
            // The origin is perpendicular to right and up, so the length is at least 1 and never
            // zero here.
            direction.normalize();
            U8* texel = bitmap->getAddress(S32(column), S32(row));
            texel[0] = directionByte(direction.x);
            texel[1] = directionByte(direction.y);
            texel[2] = directionByte(direction.z);
         }
      }
      faces[face] = GFXTexHandle::fromBitmap(bitmap, &GFXDefaultStaticDiffuseProfile, true, "Cubemap");
   }
   initStaticFromFaces(faces);
}

bool GFXCubemapRef::load(const String& path)
{
   *this = nullptr;
   if (GFXDevice* device = GFXDevice::get())
      if (GFXTextureManager* manager = device->getTextureManager())
         *this = manager->createCubemap(Korvex::Path(path));
   return !isNull();
}

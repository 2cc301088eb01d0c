#pragma once

// GFXCubemap: the renderer-neutral base of cube textures; each back-end supplies the cube texture
// itself. Cubemaps loaded from a DDS file are cached by path in the texture manager until they are
// destroyed.

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "gfx/gfxFormat.h"
#include "gfx/gfxResource.h"
#include "platform/types.h"

class DDSFile;
class GFXTexHandle;

class GFXCubemap : public StrongRefBase, public GFXResource
{
public:
   enum
   {
      /// +X, -X, +Y, -Y, +Z, -Z.
      FaceCount = 6,
   };

   GFXCubemap() = default;
   /// Leaves the texture manager's cubemap cache when it was loaded by path.
   ~GFXCubemap() override;

   /// Binds the cube texture to a sampler stage.
   virtual void setToTexUnit(U32 stage) = 0;
   /// Builds the cube texture from the six faces of a cube-map DDS file (empty faces skipped).
   virtual void initStaticFromDDS(DDSFile* dds) = 0;
   /// Builds the cube texture from six face textures, in face order; size and format come from the
   /// first face.
   virtual void initStaticFromFaces(GFXTexHandle* faces) = 0;
   /// An empty renderable cube texture, kept across device resets.
   virtual void initDynamic(U32 faceSize, GFXFormat faceFormat = GFXFormatR8G8B8A8) = 0;
   /// Edge length of a face in texels; 0 before the texture is built.
   virtual U32 getSize() const = 0;
   virtual GFXFormat getFormat() const = 0;
   /// Whether the faces hold sRGB colours: taken from the face textures a cube map is built from;
   /// false for other cube maps.
   virtual bool isSRGB() const { return false; }

   /// Cubemaps describe themselves with an empty text.
   String describe() const override { return String(); }

   /// Fills the cubemap with the normalisation cube of N x N texels per face: each texel holds the
   /// unit direction through it, mapped from [-1, 1] to [0, 255].
   void buildNormalizationCube(U32 size);

   const String& getPath() const { return mPath; }
   void setPath(const String& path) { mPath = path; }

private:
   /// The DDS file it was loaded from; empty otherwise.
   String mPath;
};

class GFXCubemapRef : public StrongRefPtr<GFXCubemap>
{
public:
   using StrongRefPtr<GFXCubemap>::StrongRefPtr;
   using StrongRefPtr<GFXCubemap>::operator=;

   /// Drops the held cubemap and holds the texture manager's cubemap of that file; true when one
   /// was found.
   bool load(const String& path);
};

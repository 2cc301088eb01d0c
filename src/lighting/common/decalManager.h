#pragma once

// The decal services the lighting code uses: a decal description (DecalData), one placed decal
// (DecalInstance) and the manager that owns the placed decals, clips them against the world and
// draws them. The manager itself belongs to the effects layer, which installs it as
// DecalManager::instance; while none is installed the instance is null and nothing can be placed.

#include "core/util/signal.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class AbstractPolyList;
class GFXVertFormat;
class Material;
class MatInstance;

/// What a decal looks like and how it fades with its size on screen.
struct DecalData
{
   Material* material = nullptr;
   MatInstance* matInstance = nullptr;
   /// Pixel size at which fading starts; negative for no fading.
   F32 fadeStartPixelSize = -1.0f;
   /// Pixel size at which the decal is gone.
   F32 fadeEndPixelSize = 200.0f;
   /// Clipped geometry keeps the decal's normal instead of generating its own.
   bool skipVertexNormals = false;
};

/// One decal placed in the world.
struct DecalInstance
{
   DecalData* data = nullptr;
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
   Point3F tangent = Point3F(1.0f, 0.0f, 0.0f);
   F32 rotation = 0.0f;
   F32 size = 1.0f;
   /// Fade factor 0-1.
   F32 visibility = 1.0f;
   U32 flags = 0;
   /// Drawn instead of the material's own texture when set.
   GFXTexHandle customTexture;

   /// size / (distance - size / 2) * scale * height / 300; the largest float when the data does
   /// not fade (negative fade start) or the camera is within half the size.
   F32 pixelSize(U32 viewportHeight, const Point3F& cameraPosition, F32 worldToScreenScaleY) const;
};

/// The vertex layout of clipped decal geometry.
struct DecalVertex
{
   Point3F point;
   Point3F normal;
   Point3F tangent;
   Point2F texCoord;
   static const GFXVertFormat* format();
};

class DecalManager
{
public:
   virtual ~DecalManager() = default;

   /// A new decal or null.
   virtual DecalInstance* addDecalInstance(const Point3F& position, const Point3F& normal,
                                           const Point3F& tangent, DecalData* data, F32 size, F32 rotation,
                                           U32 flags) = 0;
   /// Removes and frees the decal.
   virtual void removeDecalInstance(DecalInstance* decal) = 0;
   /// Clips world geometry into the decal (into 'list' when given), with an optional pair of
   /// (depth, half-extent); true when geometry came out.
   virtual bool clipDecal(DecalInstance* decal, AbstractPolyList* list, const Point2F* depthAndExtent) = 0;
   virtual void notifyDecalModified(DecalInstance* decal) = 0;

   /// Places a decal through the installed manager, its tangent chosen across the normal; null
   /// without a manager or when the data has no material. 'lifetimeMS' is kept for the manager
   /// that expires decals; every call is counted.
   static DecalInstance* addDecalAt(const Point3F& position, const Point3F& normal, F32 rotation,
                                    DecalData* data, F32 size, U32 lifetimeMS, U32 flags);
   /// Calls of addDecalAt since start-up.
   static U32 addDecalAtCalls;
   /// The near-plane bias of decal and decal-road drawing; the level's information sets it.
   static F32 smDecalBias;

   /// Raised at the start of clearing every decal, before the instances are freed.
   SignalBaseT<void()>& clearSignal() { return mClearSignal; }

   /// The installed manager, or null.
   static DecalManager* instance;

private:
   SignalBaseT<void()> mClearSignal;
};

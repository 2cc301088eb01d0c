#pragma once

// ReflectionManager: decides each frame which dynamic reflections are rendered again. Reflectors
// register here; every 3D view's update scores them all, sorts them best first and renders them
// until the view's share of "$pref::Reflect::frameLimitMS" is used up (the first always renders,
// and so does any scoring 1000 or more). It also keeps the refraction texture (a scaled copy of the
// active target, made at most once a frame) and the random-direction texture of refraction.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxFormat.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"

class MatInstance;
class MatrixF;
class NamedTexTarget;
class PlatformTimer;
class PostEffect;
class ReflectorBase;
class ViewFrustum;

class ReflectionManager
{
public:
   ReflectionManager();
   ~ReflectionManager();
   ReflectionManager(const ReflectionManager&) = delete;
   ReflectionManager& operator=(const ReflectionManager&) = delete;

   /// The process's manager, made on first use.
   static ReflectionManager& get();

   U32 getReflectorCount() const { return mReflectors.size(); }
   /// The reflector's index; a registered one keeps its place.
   S32 registerReflector(ReflectorBase* reflector);
   void unregisterReflector(ReflectorBase* reflector);
   const Vector<ReflectorBase*>& reflectors() const { return mReflectors; }

   /// One view's update: 'share' is its part of the frame's reflection time.
   void update(F32 share, const Point2I& viewport, const MatrixF& camera, const ViewFrustum& culler,
               bool minimap = false);

   /// Highest score first; a score that is not a number counts as the highest. Stable.
   static void sortByScore(Vector<ReflectorBase*>& reflectors);

   /// A new square texture in the reflect format, also texture 0 of "reflectTexture".
   GFXTexHandle allocRenderTarget(U32 size);
   /// Makes a reflector's texture the one "reflectTexture" holds (the last one rendered).
   void publishReflectTexture(GFXTextureObject* texture);
   /// The instance to draw with in a reflection render: the instance's reflection variant (its
   /// hook made on first need), or null when the material stays out of reflections.
   MatInstance* getReflectionMaterial(MatInstance* instance);
   /// Attaches the reflection hook to an instance whose material takes part in reflections.
   static void ensureReflectionHook(MatInstance* instance);
   /// The active target scaled by "$pref::Reflect::refractTexScale", copied once a frame.
   GFXTextureObject* getRefractTex();
   /// 64 × 64 random directions, published as "RefractOffsetTexture".
   GFXTextureObject* getRefractOffsetTexture();
   /// The target "RefractOffsetTexture", its directions made first when it has none: what planar
   /// reflections bind as "refractTex".
   static NamedTexTarget* refractTexTarget();
   /// The refraction texture's side for a target side: the scale held to (0, 1], at least 1.
   static U32 refractSize(S32 targetSide, F32 scale);

   GFXFormat getReflectFormat() const { return mReflectFormat; }
   void setReflectFormat(GFXFormat format) { mReflectFormat = format; }
   /// Replaces the timer that measures the budget (the manager takes it).
   void setTimer(PlatformTimer* timer);
   U32 lastUpdateMs() const { return mLastUpdateMs; }

   static F32 smRefractTexScale;
   static S32 smFrameLimitMs;

private:
   bool handleDeviceEvent(GFXDeviceEventType event);
   PostEffect* reflectionEffect();

   PlatformTimer* mTimer;
   Vector<ReflectorBase*> mReflectors;
   GFXTexHandle mRefractTex;
   GFXFormat mReflectFormat = GFXFormatR8G8B8A8;
   bool mRefractTexStale = true;
   U32 mLastUpdateMs = 0;
   NamedTexTarget* mReflectTarget;
   NamedTexTarget* mRefractOffsetTarget;
   GFXTexHandle mRefractOffsetTex;
   WeakRefPtr<PostEffect> mReflectionEffect;
};

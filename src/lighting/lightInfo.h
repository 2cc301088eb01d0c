#pragma once

// LightInfo: one light as the renderer sees it, with the per-manager data that light managers hang
// on it as extensions (LightInfoEx), indexed by a small process-wide extension type id.
// LightMapParams is the light-map extension every light carries under advanced lighting.

#include "core/util/vector.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "platform/types.h"

class BitStream;
class SimObject;

/// The id of an extension type: names receive 0, 1, 2 ... in the order they are first seen.
class LightInfoExType
{
public:
   explicit LightInfoExType(const char* name);
   operator U32() const { return mTypeIndex; }

private:
   U32 mTypeIndex;
};

/// Base of the data a light manager keeps on a light.
class LightInfoEx
{
public:
   virtual ~LightInfoEx() = default;
   virtual const LightInfoExType& getType() const = 0;
   virtual void set(const LightInfoEx*) {}
   virtual void packUpdate(BitStream*) const {}
   virtual void unpackUpdate(BitStream*) {}
   /// The light's type changed: settings that depend on it follow.
   virtual void lightTypeChanged() {}
};

class LightInfo
{
public:
   enum Type
   {
      Point = 0,
      Spot = 1,
      Vector = 2,
   };

   LightInfo() = default;
   ~LightInfo();
   LightInfo(const LightInfo&) = delete;
   LightInfo& operator=(const LightInfo&) = delete;

   /// Stores the extension at its type id (the light owns it), deleting one already there.
   void addExtension(LightInfoEx* extension);
   /// The extension of that type, or null.
   LightInfoEx* getExtension(U32 typeId) const;
   template<class T> T* getExtension() const { return static_cast<T*>(getExtension(T::Type)); }
   void deleteAllLightInfoEx();
   /// Sets the type and tells the extensions, which were made before it (as a sun's).
   void setType(S32 type);

   /// Makes the normalised direction the transform's second column, completing an orthonormal basis.
   void setDirection(const VectorF& direction);
   VectorF getDirection() const { return mTransform.getColumn(1); }
   Point3F getPosition() const { return mTransform.getPosition(); }
   void setPosition(const Point3F& position) { mTransform.setPosition(position); }

   /// The spot light's perspective (field of view the outer cone, near range / 100, far range) after
   /// the inverse transform; the inverse transform alone for the other kinds.
   void getWorldToLightProj(MatrixF* out) const;

   void packExtensions(BitStream* stream) const;
   void unpackExtensions(BitStream* stream);

   S32 mType = Vector;
   ColorF mColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   F32 mBrightness = 1.0f;
   ColorF mAmbient = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   MatrixF mTransform;
   Point3F mRange = Point3F(1.0f, 1.0f, 1.0f);
   F32 mInnerConeAngle = 90.0f;
   F32 mOuterConeAngle = 90.0f;
   bool mCastShadows = false;
   F32 mPriority = 1.0f;
   F32 mScore = 0.0f;
   bool mDebugRender = false;
   /// The object whose light this is (a light object sets itself whenever it applies its values);
   /// null for a light no object gives off.
   SimObject* mOwner = nullptr;

private:
   ::Vector<LightInfoEx*> mExtended;
};

/// The lights of a frame.
class LightInfoList : public Vector<LightInfo*>
{
public:
   /// Removes every occurrence, moving the last entry into each freed place.
   void removeLight(LightInfo* light);
};

/// The light-map settings of a light.
class LightMapParams : public LightInfoEx
{
public:
   static const LightInfoExType Type;
   const LightInfoExType& getType() const override { return Type; }
   void packUpdate(BitStream* stream) const override;
   /// Reads what packUpdate writes; the shadow darken colour's alpha is always -1 after it.
   void unpackUpdate(BitStream* stream) override;

   bool representedInLightmap = false;
   ColorF shadowDarkenColor = ColorF(0.0f, 0.0f, 0.0f, -1.0f);
   bool includeLightmappedGeometryInShadow = false;
};

/// The extension type of the shadow settings of a light.
extern const LightInfoExType ShadowMapParamsType;

GFX_DeclareTextureProfile(ShadowMapProfile);
GFX_DeclareTextureProfile(ShadowMapZProfile);
GFX_DeclareTextureProfile(ShadowMapTexProfile);
GFX_DeclareTextureProfile(BLProjectedShadowProfile);
GFX_DeclareTextureProfile(BLProjectedShadowZProfile);

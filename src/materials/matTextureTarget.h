#pragma once

// Named texture targets: render targets that materials, post effects and shaders reach by name
// ("prepass", "lightinfo"), so that they can sample what another part of the renderer draws without
// holding its producer. A target may carry the conditioner that encodes into and decodes from its
// format; materials name a target by '#' and its name.

#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mRect.h"

class ConditionerFeature;
class GFXTextureObject;

class NamedTexTarget : public WeakRefBase
{
public:
   enum
   {
      MaxTextures = 4,
   };

   /// Supplies the texture of a slot in place of the stored ones.
   typedef Delegate<GFXTextureObject*(U32)> TexDelegate;

   NamedTexTarget() = default;
   virtual ~NamedTexTarget();
   NamedTexTarget(const NamedTexTarget&) = delete;
   NamedTexTarget& operator=(const NamedTexTarget&) = delete;

   /// Enters the target under the name; false for an empty name or one taken (ignoring case). A
   /// target registered under another name leaves that name first.
   bool registerName(const String& name);
   void unregister();
   bool isRegistered() const { return mIsRegistered; }
   const String& getName() const { return mName; }

   /// The registered target of that name (ignoring case), or null.
   static NamedTexTarget* findByName(const String& name);

   /// Stores the texture in slot 0-3, holding a reference.
   void putTexture(U32 slot, GFXTextureObject* texture);
   /// The delegate's texture when a delegate is set, else the slot's.
   GFXTextureObject* getTexture(U32 slot = 0) const;
   void releaseTextures();
   TexDelegate& getTextureDelegate() { return mTexDelegate; }
   void setTextureDelegate(const TexDelegate& delegate) { mTexDelegate = delegate; }

   /// "<name>Condition" and "<name>Uncondition" (name lower-cased) naming the conditioner's methods.
   void getShaderMacros(Vector<GFXShaderMacro>* macros);

   void setConditioner(ConditionerFeature* conditioner) { mConditioner = conditioner; }
   ConditionerFeature* conditioner() const { return mConditioner; }
   void setViewport(const RectI& viewport) { mViewport = viewport; }
   const RectI& getViewport() const { return mViewport; }
   void setSamplerState(const GFXSamplerDesc& desc) { mSamplerDesc = desc; }
   const GFXSamplerDesc& getSamplerState() const { return mSamplerDesc; }

private:
   bool mIsRegistered = false;
   String mName;
   GFXTexHandle mTex[MaxTextures];
   TexDelegate mTexDelegate;
   RectI mViewport = RectI(0, 0, 1, 1);
   GFXSamplerDesc mSamplerDesc;
   ConditionerFeature* mConditioner = nullptr;
};

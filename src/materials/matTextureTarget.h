#pragma once

// Named texture targets: render targets that materials and shaders reach by name ("prepass",
// "lightinfo"). A target may carry the conditioner that encodes into and decodes from its format.

#include "core/util/str.h"
#include "core/util/vector.h"

class ConditionerFeature;
class GFXTextureObject;

class NamedTexTarget
{
public:
   NamedTexTarget() = default;
   ~NamedTexTarget();
   NamedTexTarget(const NamedTexTarget&) = delete;
   NamedTexTarget& operator=(const NamedTexTarget&) = delete;

   /// Enters the target into the registry under the name; false when the name is taken.
   bool registerWithName(const String& name);
   void unregister();
   bool isRegistered() const { return mRegistered; }
   const String& name() const { return mName; }

   /// The registered target of that name (ignoring case), or null.
   static NamedTexTarget* find(const String& name);

   void setConditioner(ConditionerFeature* conditioner) { mConditioner = conditioner; }
   ConditionerFeature* conditioner() const { return mConditioner; }
   void setTexture(GFXTextureObject* texture) { mTexture = texture; }
   GFXTextureObject* texture() const { return mTexture; }

private:
   String mName;
   bool mRegistered = false;
   ConditionerFeature* mConditioner = nullptr;
   GFXTextureObject* mTexture = nullptr;
};

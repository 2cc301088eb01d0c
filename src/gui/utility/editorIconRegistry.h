#pragma once

// EditorIconRegistry: the icons the editors show beside objects, by class. Lookups fall back from
// the object's class to its nearest base class with an icon, then to the registry's default icon.
// This form holds no class icons yet, only the default; the world editor fills it.

#include "gfx/gfxTextureHandle.h"

class SimObject;

class EditorIconRegistry
{
public:
   static EditorIconRegistry& get();

   /// The icon of the object's class or of its nearest base class; the default icon when there is
   /// none and for a null object.
   GFXTextureObject* findIcon(const SimObject* object) const;
   /// Whether an icon is registered for exactly the object's class.
   bool hasClassIcon(const SimObject* object) const;

   void setDefaultIcon(GFXTextureObject* texture) { mDefaultIcon = texture; }
   GFXTextureObject* defaultIcon() const { return mDefaultIcon.get(); }
   /// Drops every texture the registry holds (before the device goes).
   void clear() { mDefaultIcon = nullptr; }

private:
   GFXTexHandle mDefaultIcon;
};

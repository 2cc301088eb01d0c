// The editors' icon registry: the default icon for every object until class icons are registered.

#include "gui/utility/editorIconRegistry.h"

EditorIconRegistry& EditorIconRegistry::get()
{
   static EditorIconRegistry registry;
   return registry;
}

GFXTextureObject* EditorIconRegistry::findIcon(const SimObject*) const
{
   return mDefaultIcon.get();
}

bool EditorIconRegistry::hasClassIcon(const SimObject*) const
{
   return false;
}

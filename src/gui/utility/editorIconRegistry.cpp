/*
 * Keeps one texture per console class name and answers lookups by class, name or object through
 * two tables: mIcons, filled by add, and mClassIcons, which remembers the outcome of each walk up
 * the base classes. The remembered entries are raw pointers to textures that mIcons holds, so code
 * that alters mIcons must empty mClassIcons in the same call. The graphics device's destroy event
 * empties both tables and the default icon, and lookups then return null until icons are loaded or
 * a default is set.
 */
#include "gui/utility/editorIconRegistry.h"

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simObject.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"

#include <cstdio>
#include <strings.h>

namespace
{
/// The texture description the texture manager is given: the operation and its line.
String describe(const char* operation, S32 line)
{
   char text[128];
   // snprintf cuts a longer text to 127 characters and the terminator, so a long operation name
   // cannot overrun the buffer.
   std::snprintf(text, sizeof(text), "%s() - mIcons[] (line %d)", operation, line);
   return String(text);
}

/// Empties the registry when the device goes: the textures belong to it.
struct DeviceListener
{
   bool onDeviceEvent(GFXDeviceEventType event)
   {
      if (event == GFXDeviceEventDestroy)
         EditorIconRegistry::get().clear();
      return true;
   }
};
DeviceListener gDeviceListener;

GFXTexHandle loadIcon(const String& path, const char* operation, S32 line)
{
   return GFXTexHandle(path, &GFXDefaultPersistentProfile, describe(operation, line));
}
} // namespace

EditorIconRegistry& EditorIconRegistry::get()
{
   // Built on the first call, which is also when the constructor registers the device listener.
   static EditorIconRegistry registry;
   return registry;
}

EditorIconRegistry::EditorIconRegistry() : mIcons(512), mClassIcons(64)
{
   // The registry lives as long as the process, so the delegate stays.
   GFXDevice::eventSignal().insertByOrder(&gDeviceListener, &DeviceListener::onDeviceEvent, 0.5f);
}

EditorIconRegistry::~EditorIconRegistry() = default;

void EditorIconRegistry::add(const String& className, const String& imagePath, bool overwrite)
{
   GFXTexHandle icon = loadIcon(imagePath, "EditorIconRegistry::add", 53);
   if (icon.isNull())
      return;
   // The whole cache goes, not one entry: a new icon can change the answer for classes derived
   // from this one, and replacing a texture may free the one that cached pointers refer to.
   mClassIcons.clearAll();
   auto* node = mIcons.find(className);
   if (!node)
      mIcons.insertUnique(className, icon);
   else if (overwrite)
      node->value = icon;
}

void EditorIconRegistry::loadFromPath(const String& path, bool overwrite)
{
   // The name is appended as it is: "icons/" and SimObject give "icons/SimObject", while "icons"
   // would give "iconsSimObject".
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass)
      add(rep->getClassName(), path + rep->getClassName(), overwrite);
   mDefaultIcon = loadIcon(path + "default", "EditorIconRegistry::loadFromPath", 46);
}

void EditorIconRegistry::clear()
{
   mIcons.clearAll();
   mClassIcons.clearAll();
   mDefaultIcon = nullptr;
}

GFXTextureObject* EditorIconRegistry::iconOf(const char* className) const
{
   const auto* node = mIcons.find(String(className));
   // A key whose texture is empty counts as having no icon, so classIcon goes on to the base
   // class.
   return node && !node->value.isNull() ? node->value.get() : nullptr;
}

GFXTextureObject* EditorIconRegistry::classIcon(const AbstractClassRep* classRep) const
{
   // A hit may hold null, meaning that an earlier walk found nothing. Testing the node and not its
   // value keeps that walk from being repeated.
   if (const auto* node = mClassIcons.find(classRep))
      return node->value;
   GFXTextureObject* found = nullptr;
   // If only SimObject has an icon, a class two levels below it takes three steps: its own name,
   // its parent's, then SimObject's.
   for (const AbstractClassRep* rep = classRep; rep && !found; rep = rep->getParentClass())
      found = iconOf(rep->getClassName());
   mClassIcons.insertUnique(classRep, found);
   return found;
}

GFXTextureObject* EditorIconRegistry::findIcon(const AbstractClassRep* classRep) const
{
   if (GFXTextureObject* icon = classRep ? classIcon(classRep) : nullptr)
      return icon;
   return mDefaultIcon.get();
}

GFXTextureObject* EditorIconRegistry::findIcon(const char* className) const
{
   // The table is asked first, so a stored name is found without a walk through the class list.
   // The walk is needed to get the class whose bases can be searched.
   if (GFXTextureObject* icon = iconOf(className))
      return icon;
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass)
      if (strcasecmp(rep->getClassName(), className) == 0)
         return findIcon(rep);
   Con::errorPrintf("EditorIconRegistry::findIcon, passed className %s was not an AbstractClassRep!",
                    className);
   return mDefaultIcon.get();
}

GFXTextureObject* EditorIconRegistry::findIcon(const SimObject* object) const
{
   return object ? findIcon(object->getOwnClassRep()) : mDefaultIcon.get();
}

bool EditorIconRegistry::hasOwnClassIcon(const SimObject* object) const
{
   // The object must not be null here, unlike in findIcon.
   const AbstractClassRep* rep = object->getOwnClassRep();
   return rep && mIcons.find(String(rep->getClassName())) != nullptr;
}

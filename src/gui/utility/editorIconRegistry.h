#pragma once

// EditorIconRegistry: the one process-wide table of the icons the editors show beside objects, by
// class name (compared ignoring case). Lookups fall back from the object's class to its nearest
// base class with an icon, then to the default icon. Scripts fill it, usually once, from a folder
// of images named after the classes.

#include "core/util/chunkedHashTable.h"
#include "core/util/str.h"
#include "gfx/gfxTextureHandle.h"

class AbstractClassRep;
class SimObject;

class EditorIconRegistry
{
public:
   static EditorIconRegistry& get();

   EditorIconRegistry();
   ~EditorIconRegistry();
   EditorIconRegistry(const EditorIconRegistry&) = delete;
   EditorIconRegistry& operator=(const EditorIconRegistry&) = delete;

   /// Loads the image as the class's icon; an image that does not load changes nothing. An existing
   /// icon is replaced only with 'overwrite'.
   void add(const String& className, const String& imagePath, bool overwrite);
   /// Tries every console class's name as a file under 'path' (no separator or extension added),
   /// then loads path + "default" as the default icon (empty when that fails).
   void loadFromPath(const String& path, bool overwrite);
   /// Releases every icon and the default icon.
   void clear();

   /// The icon of the class or of its nearest base class with one; else the default icon.
   GFXTextureObject* findIcon(const AbstractClassRep* classRep) const;
   /// As above for the class of that name; a name no class has is an error line and the default.
   GFXTextureObject* findIcon(const char* className) const;
   /// The icon of the object's class; the default icon for a null object.
   GFXTextureObject* findIcon(const SimObject* object) const;
   /// The object's own class name is a key of the table, whatever its texture.
   bool hasOwnClassIcon(const SimObject* object) const;

   void setDefaultIcon(GFXTextureObject* texture) { mDefaultIcon = texture; }
   GFXTextureObject* defaultIcon() const { return mDefaultIcon.get(); }
   U32 iconCount() const { return mIcons.size(); }

private:
   struct NoCaseHash
   {
      U32 operator()(const String& key) const { return key.noCaseHash(); }
   };
   struct NoCaseEqual
   {
      bool operator()(const String& a, const String& b) const
      {
         return a.equalsWithMode(b, String::IgnoreCase);
      }
   };
   /// The non-empty icon stored under exactly that key, or null.
   GFXTextureObject* iconOf(const char* className) const;

   /// The icon of the class or of its nearest base class with one, null when none has one: looked
   /// up once per class and kept until the icons change.
   GFXTextureObject* classIcon(const AbstractClassRep* classRep) const;

   ChunkedHashTable<String, GFXTexHandle, NoCaseHash, NoCaseEqual> mIcons;
   GFXTexHandle mDefaultIcon;
   /// classIcon's results by class; emptied by every change of mIcons.
   mutable ChunkedHashTable<const AbstractClassRep*, GFXTextureObject*> mClassIcons;
};

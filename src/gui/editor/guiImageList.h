#pragma once

// GuiImageList: a list of textures loaded from image files, each with an id handed out in order of
// insertion (1, 2, 3, ...; never twice until the list is cleared). Scripts insert images by path and
// ask for paths by id or ids by path. It draws nothing; destroying the list releases its entries.

#include "console/simObject.h"
#include "gfx/gfxTextureHandle.h"

class GuiImageList : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GuiImageList);

   struct Entry
   {
      StringTableEntry path = nullptr;
      GFXTexHandle texture;
      S32 id = 0;
   };

   GuiImageList() = default;
   ~GuiImageList() override;

   /// The new entry's id, or -1 for an empty path or an image that does not load.
   S32 insert(const char* path);
   bool remove(S32 id);
   /// The path of the entry with the id; "" when none has it.
   const char* getImage(S32 id) const;
   /// The id of the first entry whose path matches without regard to case; -1 when none.
   S32 getIndex(const char* path) const;
   void clear();
   U32 count() const { return mEntries.size(); }
   GFXTexHandle textureOf(S32 id) const;

private:
   S32 find(S32 id) const;

   Vector<Entry*> mEntries;
   S32 mLastId = 0;
};

/*
 * Keeps heap-allocated entries that the list owns and deletes, each pairing an interned path with
 * a loaded texture and an id. Ids come from a counter that advances only when an insertion
 * succeeds. Lookups by id go through a linear search, so an entry's position may change while its
 * id stays the same. The script methods at the end forward to the class methods of the same name.
 */
#include "gui/editor/guiImageList.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiImageList, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "A list of images loaded from files, each with an id.");
DefineSimCreateExport(GuiImageList);
SIM_REF_TYPE(GuiImageList);

ConsoleDocClass(GuiImageList, "@brief A list of images, a leftover of an earlier editor.\n\n"
                              "@internal");

GuiImageList::~GuiImageList()
{
   clear();
}

// Returns a position in mEntries, not an id. The two drift apart after a removal: with ids 1, 2,
// 3, removing 2 leaves id 3 at position 1.
S32 GuiImageList::find(S32 id) const
{
   for (U32 i = 0; i < mEntries.size(); i++)
      if (mEntries[i]->id == id)
         return S32(i);
   return -1;
}

S32 GuiImageList::insert(const char* path)
{
   Entry* entry = new Entry();
   entry->path = gInternTable->intern(path ? path : "");
   if (!entry->path[0])
   {
      delete entry;
      return -1;
   }
   entry->texture = GFXTexHandle(entry->path, &GFXDefaultGUIProfile,
                                 String::formatted("%s() - t->Handle (line %d)", "GuiImageList::Insert", 38));
   if (!entry->texture)
   {
      delete entry;
      return -1;
   }
   // The id is taken only after the texture has loaded, so a failed insertion uses up no number.
   entry->id = ++mLastId;
   mEntries.push_back(entry);
   return entry->id;
}

bool GuiImageList::remove(S32 id)
{
   const S32 index = find(id);
   if (index < 0)
      return false;
   // The entry is deleted before the erase because the vector holds plain pointers, and erasing
   // one does not free what it points to.
   delete mEntries[index];
   mEntries.erase(U32(index));
   return true;
}

const char* GuiImageList::getImage(S32 id) const
{
   const S32 index = find(id);
   return index < 0 ? "" : mEntries[index]->path;
}

S32 GuiImageList::getIndex(const char* path) const
{
   // The same file may be inserted twice under two ids; entries stay in insertion order, so the
   // lower id is the one found.
   for (const Entry* entry : mEntries)
      if (compareTextNoCase(entry->path, path ? path : "") == 0)
         return entry->id;
   return -1;
}

void GuiImageList::clear()
{
   while (!mEntries.empty())
   {
      delete mEntries[0];
      mEntries.erase(0);
   }
   // With the counter back at 0 the next insertion gets id 1, so ids kept from before the clear
   // may then name different images.
   mLastId = 0;
}

GFXTexHandle GuiImageList::textureOf(S32 id) const
{
   const S32 index = find(id);
   return index < 0 ? GFXTexHandle() : mEntries[index]->texture;
}

// clang-format off
DefineSimMethod(GuiImageList, insert, S32, (const char* imagePath), , 3, 3,
   "@brief Loads an image file and adds it to the list.\n\n"
   "@param imagePath The image file.\n"
   "@return The new entry's id (1, 2, 3 ... in order), or -1 when the image does not load.")
{
   return object->insert(imagePath);
}

DefineSimMethod(GuiImageList, remove, bool, (int index), , 3, 3,
   "@brief Removes the entry with an id.\n\n"
   "@param index The entry's id.\n"
   "@return false when no entry has that id.")
{
   return object->remove(index);
}

DefineSimMethod(GuiImageList, getImage, const char*, (int index), , 3, 3,
   "@brief The image path of the entry with an id.\n\n"
   "@param index The entry's id.\n"
   "@return The path, or \"\" when no entry has that id.")
{
   return object->getImage(index);
}

DefineSimMethod(GuiImageList, getIndex, S32, (const char* imagePath), , 3, 3,
   "@brief The id of the first entry whose path matches, ignoring case.\n\n"
   "@param imagePath The image path.\n"
   "@return The id, or -1 when none matches.")
{
   return object->getIndex(imagePath);
}

DefineSimMethod(GuiImageList, clear, bool, (), , 0, 0,
   "@brief Removes every entry; ids start again from 1.\n\n"
   "@return true.")
{
   object->clear();
   return true;
}

DefineSimMethod(GuiImageList, count, S32, (), , 0, 0,
   "@brief The number of entries in the list.")
{
   return S32(object->count());
}
// clang-format on

#include "gui/worldEditor/editManager.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "scene/sceneManager.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(EditManager, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Switches the level editors on and off and keeps camera bookmarks.");
DefineSimCreateExport(EditManager);
SIM_REF_TYPE(EditManager);

ConsoleDocClass(EditManager, "@brief Switches the level editors on and off and keeps camera bookmarks.\n\n"
                             "@internal");

namespace
{
/// Depth first into nested groups; the objects are taken as weak references first, so that a hook
/// deleting objects leaves the walk on nothing freed.
void walkGroups(SimGroup* group, void (SimObject::*hook)())
{
   Vector<SimObjectPtr<SimObject>> members;
   for (U32 i = 0; i < group->size(); i++)
      members.push_back(group->at(i));
   for (SimObjectPtr<SimObject>& member : members)
   {
      if (!member.get())
         continue;
      (member.get()->*hook)();
      if (SimGroup* nested = dynamic_cast<SimGroup*>(member.get()))
         walkGroups(nested, hook);
   }
}

bool validIndex(S32 index)
{
   return index >= 0 && index < EditManager::BookmarkCount;
}

/// A base-10 bookmark number; text that is no number reads as 0 and numbers too large for an S32
/// read as -1 (ignored) rather than wrapping into the range.
S32 bookmarkArgument(const char* text)
{
   const long value = std::strtol(text, nullptr, 10);
   return value < 0 || value >= EditManager::BookmarkCount ? -1 : S32(value);
}
} // namespace

bool EditManager::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (getName() && *getName() && getOwnClassRep())
   {
      // Linked even when no method of that name exists yet, so later definitions apply.
      unlinkNamespaces();
      setFlag(forceLinkName, true);
      linkNamespaces();
   }
   return true;
}

bool EditManager::onWake()
{
   return Parent::onWake();
}

void EditManager::onSleep()
{
   Parent::onSleep();
}

void EditManager::editorEnabled()
{
   walkGroups(Sim::rootGroup(), &SimObject::enterEditMode);
   SceneManager::setEditorEnabled(true);
}

void EditManager::editorDisabled()
{
   walkGroups(Sim::rootGroup(), &SimObject::leaveEditMode);
   SceneManager::setEditorEnabled(false);
}

bool EditManager::isEditorEnabled()
{
   return SceneManager::isEditorEnabled();
}

SceneObject* EditManager::bookmarkObject()
{
   GameConnection* connection = Sim::lookupObjectOf<GameConnection>("LocalClientConnection");
   return connection ? dynamic_cast<ShapeBase*>(connection->getControlObject()) : nullptr;
}

void EditManager::setBookmark(S32 index)
{
   if (!validIndex(index))
      return;
   if (SceneObject* object = bookmarkObject())
      mBookmarks[index] = object->transformRef();
}

void EditManager::gotoBookmark(S32 index)
{
   if (!validIndex(index))
      return;
   if (SceneObject* object = bookmarkObject())
      object->setTransform(mBookmarks[index]);
}

ConsoleMethod(EditManager, editorEnabled, void, 2, 2, "")
{
   object->editorEnabled();
}

ConsoleMethod(EditManager, editorDisabled, void, 2, 2, "")
{
   object->editorDisabled();
}

ConsoleMethod(EditManager, isEditorEnabled, bool, 2, 2, "")
{
   return EditManager::isEditorEnabled();
}

ConsoleMethod(EditManager, setBookmark, void, 3, 3, "")
{
   object->setBookmark(bookmarkArgument(argv[2]));
}

ConsoleMethod(EditManager, gotoBookmark, void, 3, 3, "")
{
   object->gotoBookmark(bookmarkArgument(argv[2]));
}

#include "console/scriptObjects.h"

#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/simEngineExports.h"

#include <atomic>

IMPLEMENT_CONOBJECT(ScriptObject);
// Scripts make these by the hundred thousand: one member more moves every one of them into the
// object pool's next slot size (16 bytes more each).
static_assert(sizeof(ScriptObject) <= 160, "a ScriptObject fits a 160-byte slot of the object pool");
IMPLEMENT_CONOBJECT(ScriptGroup);
ConsoleDocClass(ScriptObject,
                "A script-level OOP object which allows binding of a class, superClass and arguments "
                "along with declaration of methods.");
ConsoleDocClass(ScriptGroup, "Essentially a SimGroup, but with onAdd and onRemove script callbacks.");
DefineSimCreateExport(ScriptObject);
DefineSimCreateExport(ScriptGroup);

// clang-format off
typedef void (*ScriptCallbackHost)(SimObject* object, SimObjectId id);
#define SCRIPT_ID_DOCS                                                                                        \
   "\n\n@param ID The object's id, given when it was created (%this in its script methods)."
DefineSimCallbackSlot(ScriptObject, onAdd, ScriptCallbackHost, ( SimObjectId ID ),
                      "Called when this ScriptObject is added to the system." SCRIPT_ID_DOCS);
DefineSimCallbackSlot(ScriptObject, onRemove, ScriptCallbackHost, ( SimObjectId ID ),
                      "Called when this ScriptObject is removed from the system." SCRIPT_ID_DOCS);
DefineSimCallbackSlot(ScriptGroup, onAdd, ScriptCallbackHost, ( SimObjectId ID ),
                      "Called when this ScriptGroup is added to the system." SCRIPT_ID_DOCS);
DefineSimCallbackSlot(ScriptGroup, onRemove, ScriptCallbackHost, ( SimObjectId ID ),
                      "Called when this ScriptObject is removed from the system." SCRIPT_ID_DOCS);
// clang-format on

namespace
{
/// The host's function when one is set, else the script method while the object is registered.
void raiseCallback(ScriptCallbackHost host, SimObject* object, const char* name, Con::CallbackSite& site)
{
   if (host)
      host(object, object->getId());
   else if (object->isProperlyAdded())
      Con::raiseMethod1(site, object, name, object->getIdString());
}

Con::CallbackSite gScriptObjectAdded;
Con::CallbackSite gScriptObjectRemoved;
Con::CallbackSite gScriptGroupAdded;
Con::CallbackSite gScriptGroupRemoved;
} // namespace

// --- ScriptObject ------------------------------------------------------------------------------------------

ScriptObject::ScriptObject()
{
   setFlag(forceLinkName, true);
}

bool ScriptObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   raiseCallback(cbScriptObject_onAdd, this, "onAdd", gScriptObjectAdded);
   return true;
}

namespace
{
/// What the last namespace asked about a callback method answered, kept until the namespaces
/// change: objects made and deleted by the thousand ask the same namespace each time.
struct KnownMethodLack
{
   Namespace* nameSpace = nullptr;
   U32 changes = 0;
   bool lacks = false;
};

std::atomic<U32> gCallbackMethodSearches{0};

/// Whether 'nameSpace' has no method 'name', looked up again only for another namespace or once
/// the namespaces have changed.
bool lacksCallbackMethod(Namespace* nameSpace, StringTableEntry name, KnownMethodLack& known)
{
   if (known.nameSpace != nameSpace || known.changes != Namespace::changeCount())
   {
      // Taken first: building the namespace's tables may raise the count.
      const U32 changes = Namespace::changeCount();
      gCallbackMethodSearches.fetch_add(1, std::memory_order_relaxed);
      known.lacks = !nameSpace->entryNamed(name);
      known.nameSpace = nameSpace;
      known.changes = changes;
   }
   return known.lacks;
}
} // namespace

bool ScriptObject::addsQuietly()
{
   if (cbScriptObject_onAdd)
      return false;
   Namespace* nameSpace = getStaticClassRep()->getNameSpace();
   if (!nameSpace)
      return true;
   static thread_local KnownMethodLack known;
   static const StringTableEntry onAddName = gInternTable->intern("onAdd");
   return lacksCallbackMethod(nameSpace, onAddName, known);
}

bool ScriptObject::removesQuietly(SimObject* object)
{
   if (object->getOwnClassRep() != getStaticClassRep() || object->isFlagSet(logChanges) ||
       cbScriptObject_onRemove)
      return false;
   static thread_local KnownMethodLack known;
   static const StringTableEntry onRemoveName = gInternTable->intern("onRemove");
   Namespace* nameSpace = object->getNamespace();
   return (!nameSpace || lacksCallbackMethod(nameSpace, onRemoveName, known)) &&
          object->leavesItsSetsQuietly();
}

U32 ScriptObject::callbackMethodSearches()
{
   return gCallbackMethodSearches.load(std::memory_order_relaxed);
}

void ScriptObject::onRemove()
{
   raiseCallback(cbScriptObject_onRemove, this, "onRemove", gScriptObjectRemoved);
   Parent::onRemove();
}

void ScriptObject::reserveDicList()
{
   SimFieldDictionary* dictionary = getFieldDictionary();
   if (dictionary)
      listedFieldNames().reserve(U32(dictionary->entryCount()));
}

void ScriptObject::initDicList()
{
   reserveDicList();
   if (SimFieldDictionary* dictionary = getFieldDictionary())
   {
      // The names, not the entries: a field may go, or its entry move, while the list is kept.
      Vector<SimFieldDictionary::Entry*> entries;
      dictionary->listUnshadowed(this, entries);
      for (const SimFieldDictionary::Entry* entry : entries)
         listedFieldNames().push_back(entry->slotName);
   }
}

void ScriptObject::clearDicList()
{
   reserveDicList();
   listedFieldNames().clear();
}

const char* ScriptObject::dicEntry(S32 index) const
{
   const Vector<StringTableEntry>* list = listedFieldNamesIfAny();
   if (!list || index < 0 || U32(index) >= list->size())
      return "";
   return (*list)[U32(index)];
}

DefineSimConsoleMethod(ScriptObject, initDicList, void, (), , 0, 0, "")
{
   object->initDicList();
}

DefineSimConsoleMethod(ScriptObject, clearDicList, void, (), , 0, 0, "")
{
   object->clearDicList();
}

DefineSimConsoleMethod(ScriptObject, getDicEntry, const char*, (int id), , 3, 3, "")
{
   return object->dicEntry(id);
}

DefineSimConsoleMethod(ScriptObject, getDicSize, S32, (), , 0, 0, "")
{
   return object->dicSize();
}

// --- ScriptGroup -------------------------------------------------------------------------------------------

bool ScriptGroup::onAdd()
{
   if (!SimObject::onAdd())
      return false;
   raiseCallback(cbScriptGroup_onAdd, this, "onAdd", gScriptGroupAdded);
   return true;
}

void ScriptGroup::onRemove()
{
   raiseCallback(cbScriptGroup_onRemove, this, "onRemove", gScriptGroupRemoved);
   Parent::onRemove();
}

#undef SCRIPT_ID_DOCS

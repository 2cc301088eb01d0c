/*
 * Undoes and redoes the creating, deleting and retargeting of decals against the live DecalManager
 * table. The actions keep value snapshots or ids rather than decal pointers, because a removed
 * decal comes back as a new object under its old id. The create and delete actions share two
 * opposite steps, removeDecal and recreateDecal, in swapped roles; retargeting only changes the
 * datablock of decals still in the table. The editor is told through script callbacks, and a decal
 * that can no longer be found is skipped.
 */
#include "gui/worldEditor/decalUndoActions.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalManager.h"

#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(DICreateUndoAction, 0, AbstractClassRep::NetClassTypeNone, 0, "Decal Editor",
                         "Undoes the creation of one decal.");
IMPLEMENT_CONOBJECT_FULL(DIDeleteUndoAction, 0, AbstractClassRep::NetClassTypeNone, 0, "Decal Editor",
                         "Undoes the deletion of one decal.");
IMPLEMENT_CONOBJECT_FULL(DBDeleteUndoAction, 0, AbstractClassRep::NetClassTypeNone, 0, "Decal Editor",
                         "Undoes the deletion of every decal of a datablock.");
IMPLEMENT_CONOBJECT_FULL(DBRetargetUndoAction, 0, AbstractClassRep::NetClassTypeNone, 0, "Decal Editor",
                         "Undoes moving decals from one datablock to another.");
DefineSimCreateExport(DICreateUndoAction);
DefineSimCreateExport(DIDeleteUndoAction);
DefineSimCreateExport(DBDeleteUndoAction);
DefineSimCreateExport(DBRetargetUndoAction);
SIM_REF_TYPE(DICreateUndoAction);
SIM_REF_TYPE(DIDeleteUndoAction);
SIM_REF_TYPE(DBDeleteUndoAction);
SIM_REF_TYPE(DBRetargetUndoAction);

namespace
{
DecalData* datablockById(SimObjectId id)
{
   return dynamic_cast<DecalData*>(Sim::objectById(id));
}

/// The live decal of that id in the manager's table, or null.
DecalInstance* liveDecal(S32 id)
{
   DecalManager* manager = DecalManager::instance;
   if (!manager || id < 0)
      return nullptr;
   for (DecalInstance* decal : manager->instanceList())
      if (decal && decal->id == id)
         return decal;
   return nullptr;
}

// The text lives in the caller's buffer, which must outlast its use. The longest value,
// -2147483648, takes 12 of the 16 bytes with its terminator.
const char* idText(S32 id, char (&buffer)[16])
{
   std::snprintf(buffer, sizeof(buffer), "%i", id);
   return buffer;
}
} // namespace

DecalSnapshot DecalSnapshot::of(const DecalInstance& decal)
{
   DecalSnapshot snapshot;
   snapshot.datablockId = decal.dataBlock ? decal.dataBlock->getId() : 0;
   snapshot.position = decal.position;
   snapshot.normal = decal.normal;
   snapshot.tangent = decal.tangent;
   snapshot.size = decal.size;
   snapshot.textureRectIdx = decal.textureRectIdx;
   snapshot.flags = decal.flags;
   snapshot.id = decal.id;
   return snapshot;
}

// --- shared steps ---------------------------------------------------------------------------------

DecalUndoAction::DecalUndoAction(const char* actionName) : UndoAction(actionName) {}

void DecalUndoAction::callEditor(const char* method, const char* a1, const char* a2)
{
   // With no editor, or one lacking the method, the call is skipped and the decal change goes
   // ahead alone. Arguments fill from the left, so a2 must not be given without a1.
   SimObject* target = mEditor.get();
   if (!target || !target->hasMethod(method))
      return;
   if (a2)
      Con::executeMethod2(target, method, a1, a2);
   else if (a1)
      Con::executeMethod1(target, method, a1);
   else
      Con::executeMethod0(target, method);
}

void DecalUndoAction::removeDecal(const DecalSnapshot& snapshot)
{
   DecalInstance* decal = liveDecal(snapshot.id);
   if (!decal)
      return;
   char id[16];
   const String lookupName = decal->dataBlock ? decal->dataBlock->lookupName : String();
   // Called while the decal still exists, so the handler can look it up by id.
   callEditor("onDeleteInstance", idText(snapshot.id, id), lookupName.chars());
   // The callback may have removed it itself.
   decal = liveDecal(snapshot.id);
   if (!decal)
      return;
   // The editor is told to let go of the decal before the manager removes it, not after it is
   // gone.
   if (DecalEditorUndoClient* client = dynamic_cast<DecalEditorUndoClient*>(mEditor.get()))
      client->forgetDecal(snapshot.id);
   DecalManager::instance->removeDecalInstance(decal);
}

DecalInstance* DecalUndoAction::recreateDecal(const DecalSnapshot& snapshot)
{
   DecalManager* manager = DecalManager::instance;
   DecalData* data = datablockById(snapshot.datablockId);
   if (!manager || !data)
      return nullptr;
   Vector<DecalInstance*>& table = manager->instanceList();
   // The decal must return to its own slot, since other undo actions know it by that id. A table
   // of 5 slots takes ids 0 to 4, and only where the slot is empty.
   if (snapshot.id < 0 || snapshot.id >= S32(table.size()) || table[snapshot.id])
   {
      Con::warnPrintf("%s::recreate - decal %i cannot come back: its id is outside the decal table or in use",
                      getClassName(), snapshot.id);
      return nullptr;
   }
   // A datablock of size 0 gives no ratio: the decal keeps its own size.
   const F32 scale = data->size != 0.0f ? snapshot.size / data->size : 1.0f;
   // The size goes in as a ratio to the datablock's: 3 stored against 2 gives a scale of 1.5.
   DecalInstance* decal = manager->addDecalInstance(snapshot.position, snapshot.normal, snapshot.tangent,
                                                    data, scale, -1, snapshot.flags);
   if (!decal)
      return nullptr;
   // Id and slot are restored together and before the callback, so that liveDecal finds the new
   // decal under the old id by then.
   decal->id = snapshot.id;
   decal->textureRectIdx = snapshot.textureRectIdx;
   table[snapshot.id] = decal;
   char id[16];
   callEditor("onCreateInstance", idText(snapshot.id, id), data->lookupName.chars());
   return decal;
}

// --- one decal --------------------------------------------------------------------------------------

DICreateUndoAction::DICreateUndoAction(const char* actionName) : DecalUndoAction(actionName) {}

void DICreateUndoAction::addDecal(const DecalInstance& decal)
{
   snapshot = DecalSnapshot::of(decal);
}

void DICreateUndoAction::undo()
{
   removeDecal(snapshot);
}

void DICreateUndoAction::redo()
{
   if (!recreateDecal(snapshot))
      return;
   if (DecalEditorUndoClient* client = dynamic_cast<DecalEditorUndoClient*>(editor()))
      client->selectDecal(snapshot.id);
}

DIDeleteUndoAction::DIDeleteUndoAction(const char* actionName) : DecalUndoAction(actionName) {}

void DIDeleteUndoAction::deleteDecal(const DecalInstance& decal)
{
   // Must be taken while the decal still exists; undo has nothing else to rebuild it from.
   snapshot = DecalSnapshot::of(decal);
}

void DIDeleteUndoAction::undo()
{
   if (!recreateDecal(snapshot))
      return;
   if (DecalEditorUndoClient* client = dynamic_cast<DecalEditorUndoClient*>(editor()))
      client->selectDecal(snapshot.id);
}

void DIDeleteUndoAction::redo()
{
   removeDecal(snapshot);
}

// --- every decal of a datablock -------------------------------------------------------------------

DBDeleteUndoAction::DBDeleteUndoAction(const char* actionName) : DecalUndoAction(actionName) {}

void DBDeleteUndoAction::deleteDecal(const DecalInstance& decal)
{
   deletedDecals.push_back(DecalSnapshot::of(decal));
}

void DBDeleteUndoAction::undo()
{
   // The datablock is announced before its decals, so the editor has heard of it when their
   // onCreateInstance calls arrive; redo runs the other way, decals first.
   if (DecalData* data = datablockById(datablockId))
      callEditor("undoDeleteDecalDatablock", data->lookupName.chars());
   // Last in, first back. A decal that cannot return is skipped and the others still follow.
   for (U32 i = deletedDecals.size(); i-- > 0;)
      recreateDecal(deletedDecals[i]);
}

void DBDeleteUndoAction::redo()
{
   for (const DecalSnapshot& snapshot : deletedDecals)
      removeDecal(snapshot);
   if (DecalData* data = datablockById(datablockId))
      callEditor("redoDeleteDecalDatablock", data->lookupName.chars());
}

// --- retargeting ----------------------------------------------------------------------------------

DBRetargetUndoAction::DBRetargetUndoAction(const char* actionName) : DecalUndoAction(actionName) {}

void DBRetargetUndoAction::retargetDecal(const DecalInstance& decal)
{
   // An id stays good even if the decal is deleted and brought back in between, as recreateDecal
   // restores it.
   retargetedDecals.push_back(decal.id);
}

void DBRetargetUndoAction::pointAt(SimObjectId datablockId)
{
   DecalData* data = datablockById(datablockId);
   if (!data)
      return;
   // Only the datablock pointer changes; size and texture rectangle stay as they were. Decals no
   // longer in the table are passed over.
   for (S32 id : retargetedDecals)
      if (DecalInstance* decal = liveDecal(id))
         decal->dataBlock = data;
   callEditor("rebuildInstanceTree");
}

void DBRetargetUndoAction::undo()
{
   pointAt(fromDatablockId);
}

void DBRetargetUndoAction::redo()
{
   pointAt(toDatablockId);
}

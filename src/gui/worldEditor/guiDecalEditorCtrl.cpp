/*
 * Lets the user place, pick, move, turn, scale and delete decals in a 3D view, and tells scripts
 * about each step through callbacks. Decals are held by id, an index into the decal manager's
 * instance list, and looked up again at use, because a script callback may remove a decal or this
 * control. Mouse moves set the hover id, a press turns it into the selection or places a new
 * decal, and drags copy the gizmo's state into the selected decal. Creating, deleting and
 * retargeting are recorded in the editor's undo manager, while gizmo drags are reported to scripts
 * as text before and after.
 */
#include "gui/worldEditor/guiDecalEditorCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/worldEditor/worldEditorUndo.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalManager.h"
#include "platform/input/inputEvent.h"
#include "scene/sceneContainer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiDecalEditorCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "The decal editor's 3D view.\n\nEditor use only.\n\n@internal");
DefineSimCreateExport(GuiDecalEditorCtrl);
SIM_REF_TYPE(GuiDecalEditorCtrl);

ConsoleType(GuiDecalEditorCtrl, TypeGuiDecalEditorCtrl, GuiDecalEditorCtrl*,
            GuiDecalEditorCtrl::staticGetType());
// A named view reads back as its name, an unnamed one as its id, and a null pointer as the empty
// string.
ConsoleGetType(TypeGuiDecalEditorCtrl)
{
   GuiDecalEditorCtrl* view = *static_cast<GuiDecalEditorCtrl**>(dptr);
   if (!view)
      return "";
   return view->getName() ? view->getName() : Con::cstringToReturnBuffer(view->getIdString());
}
ConsoleSetType(TypeGuiDecalEditorCtrl)
{
   // A single argument that finds no object, or one of another class, stores null through the
   // dynamic_cast. Several arguments only print an error and leave the old value in place.
   if (argc == 1)
      *static_cast<GuiDecalEditorCtrl**>(dptr) =
          dynamic_cast<GuiDecalEditorCtrl*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

bool GuiDecalEditorCtrl::smRenderPixelSize = false;

namespace
{
const ColorI kWhite(255, 255, 255, 255);

// The returned pointer belongs to the datablock's own string, so copy it before running anything
// that could delete the datablock.
const char* lookupNameOf(const DecalInstance& decal)
{
   return decal.dataBlock ? decal.dataBlock->lookupName.chars() : "";
}

/// Every decal of the manager's decal store.
Vector<DecalInstance*> storedDecals()
{
   // The pointers are copied out of the spheres, so a caller can walk the result without holding
   // an iterator into the store. The copy does not keep decals alive: one removed during the walk
   // leaves a dangling entry. An absent manager or store gives an empty list.
   Vector<DecalInstance*> decals;
   DecalManager* manager = DecalManager::instance;
   if (!manager || !manager->data())
      return decals;
   for (DecalSphere* sphere : manager->data()->spheres())
      for (DecalInstance* decal : sphere->items)
         decals.push_back(decal);
   return decals;
}
} // namespace

GuiDecalEditorCtrl::GuiDecalEditorCtrl() = default;

void GuiDecalEditorCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiDecalEditorCtrl);
   registerFieldWithAccessors("currentDecalData", TypeDecalData,
                              Offset(mCurrentDecalData, GuiDecalEditorCtrl),
                              &WatchedSlot::setField<DecalData>, &defaultFieldGetFn, "");
   Parent::initPersistFields();
}

void GuiDecalEditorCtrl::onWatchedObjectDeleted(SimObject* object)
{
   // The slot is released here so that a later click in add mode does not place a decal with a
   // datablock that is gone.
   WatchedSlot::forget(mCurrentDecalData, object);
   Parent::onWatchedObjectDeleted(object);
}

void GuiDecalEditorCtrl::consoleInit()
{
   Con::bindTypedVariable("$DecalEditor::renderPixelSize", TypeBool, &smRenderPixelSize,
                          "Draws the selected decal's pixel size.");
}

// --- decals by id ---------------------------------------------------------------------------------

DecalInstance* GuiDecalEditorCtrl::decalById(S32 id)
{
   DecalManager* manager = DecalManager::instance;
   // Both ends of the range are checked, so -1, the value for no selection, gives null like an id
   // past the end. Callers must test the result each time.
   if (!manager || id < 0 || id >= S32(manager->instanceList().size()))
      return nullptr;
   return manager->instanceList()[id];
}

void GuiDecalEditorCtrl::assignNextId(DecalInstance* decal)
{
   Vector<DecalInstance*>& table = DecalManager::instance->instanceList();
   // The id is the slot the decal is about to fill: with 5 entries in the table it becomes 5 and
   // the decal lands at index 5. The size must be read before push_back, and entries must not
   // shift later, or decalById would return the wrong decal.
   decal->id = S32(table.size());
   table.push_back(decal);
}

String GuiDecalEditorCtrl::stateText(const DecalInstance& decal)
{
   // The order is position, tangent, size, the same seven numbers editDecalDetails parses, so the
   // text can be fed back to it. The normal is not part of it. %f keeps six decimals, so a size of
   // 1.5 is written as 1.500000.
   return String::formatted("%f %f %f %f %f %f %f", decal.position.x, decal.position.y, decal.position.z,
                            decal.tangent.x, decal.tangent.y, decal.tangent.z, decal.size);
}

void GuiDecalEditorCtrl::callIfDefined(const char* method, S32 id)
{
   DecalInstance* decal = decalById(id);
   if (!decal || !hasMethod(method))
      return;
   char text[16];
   std::snprintf(text, sizeof(text), "%d", id);
   // The name is copied before the call because the script may delete the decal or its datablock
   // while it runs.
   const String name = lookupNameOf(*decal);
   Con::executeMethod2(this, method, text, name.chars());
}

void GuiDecalEditorCtrl::forgetDecal(S32 id)
{
   // Selection and hover are tested separately, as either may hold the id; other ids stay
   // untouched.
   if (mSelectedDecal == id)
      mSelectedDecal = -1;
   if (mHoverDecal == id)
      mHoverDecal = -1;
}

void GuiDecalEditorCtrl::selectDecal(S32 id)
{
   // An id without a decal leaves the current selection alone. No script callback is made here,
   // unlike selection by mouse, which calls onSelectInstance.
   DecalInstance* decal = decalById(id);
   if (!decal)
      return;
   mSelectedDecal = id;
   syncGizmoToDecal(decal);
}

void GuiDecalEditorCtrl::leaveEditMode()
{
   // Only the two ids are dropped; the mode and the gizmo keep their state.
   mSelectedDecal = -1;
   mHoverDecal = -1;
}

// --- modes and the gizmo --------------------------------------------------------------------------

void GuiDecalEditorCtrl::setMode(const char* mode, bool notify)
{
   struct ModeEntry
   {
      const char* name;
      S32 gizmoMode;
   };
   static const ModeEntry kModes[] = {{"SelectDecalMode", NoneMode},
                                      {"AddDecalMode", NoneMode},
                                      {"MoveDecalMode", MoveMode},
                                      {"RotateDecalMode", RotateMode},
                                      {"ScaleDecalMode", ScaleMode}};
   // Selecting and adding both turn the gizmo's mode to NoneMode. A name missing from the table
   // leaves the gizmo mode as it was, yet is still stored in mMode below.
   for (const ModeEntry& entry : kModes)
      if (std::strcmp(entry.name, mode) == 0)
         if (GizmoProfile* profile = getGizmoProfile())
            profile->mode = entry.gizmoMode;
   mMode = mode;
   // Notification comes last, so a script handling paletteSync already sees the new mode and gizmo
   // setting.
   if (notify)
      Con::executeMethod1(this, "paletteSync", mMode.chars());
}

void GuiDecalEditorCtrl::syncGizmoToDecal(DecalInstance* decal)
{
   // A null decal is accepted because callers pass the result of selectedDecal() straight in. The
   // decal has one size, so it is given to the gizmo on all three axes.
   Gizmo* gizmo = getGizmo();
   if (!gizmo || !decal)
      return;
   MatrixF frame;
   decal->worldMatrix(&frame);
   gizmo->set(frame, decal->position, Point3F(decal->size, decal->size, decal->size));
}

// --- picking and the mouse ------------------------------------------------------------------------

GuiDecalEditorCtrl::Pick GuiDecalEditorCtrl::pickDecal(const Gui3DMouseEvent& event)
{
   Pick pick;
   // The two casts share one segment, ending 3000 times event.vec from the event position. They
   // are independent, so a pick can hold a surface, a decal, both or neither.
   const Point3F end = event.pos + event.vec * 3000.0f;
   RayHitInfo hit;
   if (SceneContainer::global().traceRayRendered(event.pos, end, StaticShapeObjectType, &hit))
   {
      pick.surfaceHit = true;
      pick.point = hit.point;
      pick.normal = hit.normal;
   }
   // A decal whose id is -1 looks the same to the callers as no decal, since they test for a
   // negative id.
   if (DecalManager* manager = DecalManager::instance)
      if (DecalInstance* decal = manager->rayCastDecal(event.pos, end, true))
         pick.decal = decal->id;
   return pick;
}

void GuiDecalEditorCtrl::on3DMouseDown(const Gui3DMouseEvent& event)
{
   // Each press allows one new Shift copy in the drag that may follow.
   mCopiedThisDrag = false;
   if (!isFirstResponder())
      setFirstResponder();
   const Pick pick = pickDecal(event);
   const S32 clicks = event.mouseClickCount;
   Gizmo* gizmo = getGizmo();
   SimObjectPtr<GuiDecalEditorCtrl> self(this);

   if (mMode != "AddDecalMode")
   {
      // The gizmo is asked first, so a press on one of its handles is not taken as a click on a
      // decal behind it. The script gets the state before the drag here and the state after it
      // from on3DMouseUp.
      if (DecalInstance* selected = selectedDecal();
          selected && gizmo && gizmo->getSelection() != Gizmo::None)
      {
         gizmo->on3DMouseDown(event);
         char id[16];
         std::snprintf(id, sizeof(id), "%d", mSelectedDecal);
         const String state = stateText(*selected);
         Con::executeMethod2(this, "prepGizmoTransform", id, state.chars());
         return;
      }
      // The decal under the ray must also be the hovered one, so a mouse move has to have marked
      // it before a press selects it. Hover is cleared because the decal is now drawn as the
      // selection.
      if (hoverDecal() && mHoverDecal == pick.decal)
      {
         mHoverDecal = -1;
         mSelectedDecal = pick.decal;
         syncGizmoToDecal(selectedDecal());
         callIfDefined("onSelectInstance", mSelectedDecal);
         return;
      }
      // A double click on a bare surface only switches to add mode; placing a decal takes a
      // further press.
      if (pick.surfaceHit && pick.decal < 0 && clicks > 1)
         setMode("AddDecalMode", true);
      return;
   }

   if (hoverDecal() && mHoverDecal == pick.decal)
   {
      // In add mode a single click on a hovered decal does nothing, so no second decal is stacked
      // on it. A double click selects it and returns to select mode.
      if (clicks <= 1)
         return;
      mHoverDecal = -1;
      mSelectedDecal = pick.decal;
      syncGizmoToDecal(selectedDecal());
      callIfDefined("onSelectInstance", mSelectedDecal);
      // onSelectInstance may have deleted this control, so the weak pointer is tested before any
      // member is used again.
      if (self)
         setMode("SelectDecalMode", true);
      return;
   }
   if (!pick.surfaceHit || !mCurrentDecalData || !DecalManager::instance)
      return;
   DecalInstance* decal = DecalManager::instance->addDecalInstanceRotated(
       pick.point, pick.normal, 0.0f, mCurrentDecalData, 1.0f, -1, DECAL_PERMANENT | DECAL_SAVED);
   if (!decal)
      return;
   // The id is assigned before the undo action receives the decal and before scripts are told,
   // since both work with the id.
   assignNextId(decal);
   mSelectedDecal = decal->id;
   syncGizmoToDecal(decal);
   UndoManager* manager = editorUndoManager();
   if (!manager)
   {
      Con::errorPrintf("GuiDecalEditorCtrl::on3DMouseDown() - EUndoManager not found!");
      return;
   }
   auto* action = new DICreateUndoAction("Create Decal");
   action->setEditor(this);
   action->addDecal(*decal);
   submitUndoAction(manager, action);
   callIfDefined("onCreateInstance", decal->id);
}

void GuiDecalEditorCtrl::on3DMouseDragged(const Gui3DMouseEvent& event)
{
   DecalInstance* selected = selectedDecal();
   DecalManager* manager = DecalManager::instance;
   if (!selected || !manager)
      return;
   Gizmo* gizmo = getGizmo();
   if ((event.modifier & SI_SHIFT) && !mCopiedThisDrag)
   {
      // Set before the copy is attempted, so a failed attempt is not repeated on every following
      // drag event.
      mCopiedThisDrag = true;
      DecalInstance* copy =
          manager->addDecalInstanceRotated(selected->position, selected->normal, 0.0f, selected->dataBlock,
                                           1.0f, -1, DECAL_PERMANENT | DECAL_SAVED);
      if (copy)
      {
         // The new decal starts with a rotation of 0 and a size of 1, so the source's tangent,
         // size and texture rectangle are carried over by hand. The copy then becomes the
         // selection, and the drag moves it while the source stays put.
         copy->tangent = selected->tangent;
         copy->size = selected->size;
         copy->textureRectIdx = selected->textureRectIdx;
         assignNextId(copy);
         mSelectedDecal = copy->id;
         syncGizmoToDecal(copy);
         if (UndoManager* undo = editorUndoManager())
         {
            auto* action = new DICreateUndoAction("Create Decal");
            action->setEditor(this);
            action->addDecal(*copy);
            submitUndoAction(undo, action);
            SimObjectPtr<GuiDecalEditorCtrl> self(this);
            callIfDefined("onCreateInstance", copy->id);
            if (!self)
               return;
         }
         // The callback may have changed the selection or removed the copy, so the old pointer is
         // not reused.
         selected = selectedDecal();
         if (!selected)
            return;
      }
   }
   if (!gizmo || gizmo->getSelection() == Gizmo::None)
      return;
   gizmo->on3DMouseDragged(event);
   const MatrixF& frame = gizmo->objectTransform;
   // The gizmo's current mode decides which fields are written, not mMode. Moving writes just the
   // position, and turning takes the normal from the frame's third column and the tangent from its
   // first.
   switch (gizmo->currentMode)
   {
   case MoveMode:
      selected->position = frame.getPosition();
      break;
   case RotateMode:
      selected->normal = frame.getColumn(2);
      selected->tangent = frame.getColumn(0);
      break;
   case ScaleMode:
      // One size has to stand for two axes, so their average is used: scales of 2 and 3 give 2.5.
      // The z scale is ignored.
      selected->size = (gizmo->scale.x + gizmo->scale.y) * 0.5f;
      break;
   default:
      break;
   }
   // The fields were written directly, so the manager must be told that the decal changed.
   manager->decalChanged(selected);
   Con::executeMethod0(this, "syncNodeDetails");
}

void GuiDecalEditorCtrl::on3DMouseMove(const Gui3DMouseEvent& event)
{
   Gizmo* gizmo = getGizmo();
   if (selectedDecal() && gizmo)
      gizmo->on3DMouseMove(event);
   const Pick pick = pickDecal(event);
   // Without a surface under the ray the hover stays as it was, even if the ray met a decal.
   if (!pick.surfaceHit)
      return;
   if (pick.decal < 0)
      mHoverDecal = -1;
   else if (pick.decal != mSelectedDecal)
      mHoverDecal = pick.decal;
}

void GuiDecalEditorCtrl::on3DMouseUp(const Gui3DMouseEvent& event)
{
   DecalInstance* selected = selectedDecal();
   Gizmo* gizmo = getGizmo();
   if (!selected || !gizmo)
      return;
   SimObjectPtr<GuiDecalEditorCtrl> self(this);
   // The script is told before the gizmo handles the release. As the callback may delete this
   // control, the weak pointer is checked and the gizmo is fetched afresh.
   if (gizmo->isDirty())
   {
      char id[16];
      std::snprintf(id, sizeof(id), "%d", mSelectedDecal);
      const String state = stateText(*selected);
      Con::executeMethod2(this, "completeGizmoTransform", id, state.chars());
      if (!self)
         return;
   }
   if (Gizmo* live = getGizmo())
      live->on3DMouseUp(event);
}

// --- edits ----------------------------------------------------------------------------------------

bool GuiDecalEditorCtrl::editDecalDetails(S32 id, const char* text)
{
   DecalInstance* decal = decalById(id);
   if (!decal)
      return false;
   F32 v[7];
   const S32 read =
       std::sscanf(text, "%f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
   // All seven numbers are checked before the decal is touched, so bad text never leaves it half
   // changed. "1 2 3" reads only three and is refused; the finite test is needed because sscanf
   // accepts "nan" and "inf". The loop is skipped after a short read, so unset entries of v are
   // not examined.
   bool finite = read == 7;
   for (S32 i = 0; finite && i < 7; i++)
      finite = std::isfinite(v[i]);
   if (!finite)
   {
      Con::normalPrintf("Failed to parse decal information \"px py pz tx ty tz s\" from '%s'", text);
      return false;
   }
   decal->position.set(v[0], v[1], v[2]);
   decal->tangent.set(v[3], v[4], v[5]);
   decal->size = v[6];
   // The gizmo keeps its own copy of the frame, so it has to be moved along when the edited decal
   // is the selected one.
   if (id == mSelectedDecal)
      syncGizmoToDecal(decal);
   DecalManager::instance->decalChanged(decal);
   return true;
}

void GuiDecalEditorCtrl::deleteSelectedDecal()
{
   DecalInstance* decal = selectedDecal();
   if (!decal)
      return;
   UndoManager* manager = editorUndoManager();
   // Without an undo manager nothing is deleted, so a decal is not lost with no way back.
   if (!manager)
   {
      Con::errorPrintf("GuiDecalEditorCtrl::deleteSelectedDecal() - EUndoManager not found!");
      return;
   }
   // The id is kept because the callback may change the selection. The decal is handed to the undo
   // action while it still exists, and removal comes after the callback so that scripts can still
   // look it up.
   const S32 id = mSelectedDecal;
   auto* action = new DIDeleteUndoAction("Delete Decal");
   action->setEditor(this);
   action->deleteDecal(*decal);
   submitUndoAction(manager, action);
   SimObjectPtr<GuiDecalEditorCtrl> self(this);
   callIfDefined("onDeleteInstance", id);
   // The callback may have removed the decal, or this editor, itself.
   if (DecalInstance* live = decalById(id))
      DecalManager::instance->removeDecalInstance(live);
   if (self)
      forgetDecal(id);
}

void GuiDecalEditorCtrl::deleteDecalDatablock(const char* name)
{
   // Removes the decals that use the datablock and records both in one undo action; the datablock
   // object itself is not deleted here. Decals are matched by lookup name.
   DecalData* data = Sim::lookupObjectOf<DecalData>(name);
   if (!data)
      return;
   UndoManager* manager = editorUndoManager();
   if (!manager)
   {
      Con::errorPrintf("GuiDecalEditorCtrl::deleteDecalDatablock() - EUndoManager not found!");
      return;
   }
   auto* action = new DBDeleteUndoAction("Delete Decal Datablock");
   action->setEditor(this);
   action->datablockId = data->getId();
   const String wanted = name;
   SimObjectPtr<GuiDecalEditorCtrl> self(this);
   // Ids first: the callbacks may remove decals.
   Vector<S32> ids;
   for (DecalInstance* decal : storedDecals())
      if (decal->id != -1 && decal->dataBlock && decal->dataBlock->lookupName == wanted)
         ids.push_back(decal->id);
   for (S32 id : ids)
   {
      DecalInstance* decal = decalById(id);
      if (!decal)
         continue;
      // The decal is recorded before its callback runs, so the action has its state even if the
      // script removes it. Recording goes on after this control is deleted; only the callback and
      // forgetDecal need it.
      action->deleteDecal(*decal);
      if (self)
      {
         callIfDefined("onDeleteInstance", id);
         if (self)
            forgetDecal(id);
      }
   }
   // Removed after the walk: removal changes the store's spheres. Decals a callback removed are gone.
   for (const DecalSnapshot& snapshot : action->deletedDecals)
      if (DecalInstance* live = decalById(snapshot.id))
         DecalManager::instance->removeDecalInstance(live);
   // Decals with id -1 cannot be found through decalById, so the store is walked a second time for
   // them. The list is a copy, so removing while looping is possible.
   for (DecalInstance* decal : storedDecals())
      if (decal->id == -1 && decal->dataBlock && decal->dataBlock->lookupName == wanted)
         DecalManager::instance->removeDecalInstance(decal);
   // Submitted only now because the removal loop above still reads the action's list.
   submitUndoAction(manager, action);
   if (self)
      WatchedSlot::hold<DecalData>(this, mCurrentDecalData, nullptr);
}

void GuiDecalEditorCtrl::retargetDecalDatablock(const char* from, const char* to)
{
   DecalData* fromData = Sim::lookupObjectOf<DecalData>(from);
   DecalData* toData = Sim::lookupObjectOf<DecalData>(to);
   if (!fromData || !toData)
      return;
   UndoManager* manager = editorUndoManager();
   if (!manager)
   {
      Con::errorPrintf("GuiDecalEditorCtrl::retargetDecalDatablock() - EUndoManager not found!");
      return;
   }
   auto* action = new DBRetargetUndoAction("Retarget Decal Datablock");
   action->setEditor(this);
   action->fromDatablockId = fromData->getId();
   action->toDatablockId = toData->getId();
   const String wanted = from;
   // Each decal is recorded before its datablock is replaced, so the action sees the old state.
   // Decals with id -1 are passed over.
   for (DecalInstance* decal : storedDecals())
   {
      if (decal->id == -1 || !decal->dataBlock || decal->dataBlock->lookupName != wanted)
         continue;
      action->retargetDecal(*decal);
      decal->dataBlock = toData;
   }
   submitUndoAction(manager, action);
}

// --- drawing --------------------------------------------------------------------------------------

void GuiDecalEditorCtrl::drawDecal(DecalInstance* decal, Vector<Point3F>& outline)
{
   GFXDevice* device = GFXDevice::get();
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(true, false);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // Emptied first, so a decal that cannot be clipped does not keep an outline from an earlier
   // frame. Lines join neighbouring points, 5 points giving 4 lines, so the outline closes only if
   // the last point repeats the first. Writing i + 1 < size() avoids the unsigned wrap that size()
   // - 1 would cause on an empty list.
   outline.clear();
   if (DecalManager::instance->clipDecal(decal, &outline))
      for (U32 i = 0; i + 1 < outline.size(); i++)
         draw->drawLine3F(outline[i], outline[i + 1], kWhite);
   MatrixF frame;
   decal->worldMatrix(&frame);
   draw->drawBoxCornerBrackets(desc, Point3F(decal->size, decal->size, decal->size), decal->position, frame,
                               kWhite);
}

void GuiDecalEditorCtrl::renderScene(const RectI&)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !DecalManager::instance)
      return;
   // Matrix changes made while drawing the gizmo and the decals are undone at the end, so they do
   // not reach whatever is drawn next.
   GFXMatrixStateGuard saved;
   if (DecalInstance* selected = selectedDecal())
   {
      if (Gizmo* gizmo = getGizmo())
         gizmo->renderGizmo(lastViewQuery().cameraMatrix, lastViewQuery().fov);
      drawDecal(selected, mSelectedOutline);
   }
   if (DecalInstance* hover = hoverDecal())
      drawDecal(hover, mHoverOutline);
   saved.restore();
}

void GuiDecalEditorCtrl::renderGui(const Point2I&, const RectI&)
{
   DecalInstance* decal = selectedDecal();
   GizmoProfile* profile = getGizmoProfile();
   GFXDevice* device = GFXDevice::get();
   if (!smRenderPixelSize || !decal || !profile || !device)
      return;
   const F32 pixels = decal->pixelSize(U32(lastViewportExtent().y),
                                       lastViewQuery().cameraMatrix.getPosition(), worldToScreenScale().y);
   Point3F screen;
   // A position that cannot be projected has no place on the screen, so no label is drawn.
   if (!project(decal->position, &screen))
      return;
   const S32 sx = S32(screen.x), sy = S32(screen.y);
   const String text = String::formatted("%0.3f", pixels);
   GFont* font = profile->font();
   GFont* drawFont = getProfile() ? getProfile()->font() : font;
   if (!font || !drawFont)
      return;
   // The label is centred under the decal's position. For text 40 wide, half is 20: the box starts
   // at sx - 22 and is 44 wide, which leaves 2 pixels on either side, and 1 above and below the
   // text.
   const S32 half = S32(font->textWidth(text.chars())) / 2;
   const S32 height = S32(font->getHeight());
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   draw->drawFilledRect(RectI(Point2I(sx - half - 2, sy + 11), Point2I(2 * half + 4, height + 2)),
                        profile->inactiveColor);
   draw->setModulationColor(profile->activeColor);
   draw->drawTextString(drawFont, Point2I(sx - half, sy + 12), text.chars());
   // The colour is reset so that later drawing is not tinted with the label's colour.
   draw->resetModulationColor();
}

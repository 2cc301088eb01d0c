// WorldEditor: lifecycle, the selection operations and their callbacks, the class ignore list, the
// object labels, picking and the mouse, dropping and snapping.

#include "gui/worldEditor/worldEditor.h"

#include "collision/clippedPolyList.h"
#include "collision/concretePolyList.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "console/simObjectEnds.h"
#include "console/simObjectMemento.h"
#include "console/simSet.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/world/groundPlane.h"
#include "gameObjects/world/prefab.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/containers/guiCursorShape.h"
#include "gui/core/guiCanvas.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "math/mFrustum.h"
#include "math/mathUtils.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace
{
using MathConstants::kPi;

/// The frustum of the rubber-band search, shared by every editor.
ViewFrustum& rubberBandFrustum()
{
   // These values only construct the frustum: collectRubberBand sets every one of them through
   // setAll before it reads the planes or the bounds.
   static ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF());
   return frustum;
}

/// A poly list that only learns whether its filler gives any vertex, and stops there: for objects
/// whose box lies wholly inside the region asked about, where every vertex would pass.
class AnyVertexPolyList final : public AbstractPolyList
{
public:
   void clear() { mAny = false; }
   bool hasNoPolys() const override { return !mAny; }
   bool isComplete() const override { return mAny; }
   // The vertex is counted but not kept, so each one gets index 0. From the first call on
   // isComplete answers true, which lets a filler that asks for it leave the rest out.
   U32 appendVertex(const Point3F&) override
   {
      mAny = true;
      return 0;
   }
   U32 appendPlane(const PlaneF&) override { return 0; }
   void startPoly(MatInstance*, U32) override {}
   void setPolyPlaneIndex(U32) override {}
   void setPolyPlane(const PlaneF&) override {}
   void setPolyPlaneFromVertices(U32, U32, U32) override {}
   void appendPolyIndex(U32) override {}
   U32 finishPoly() override { return 0; }
   const PlaneF& planeAt(U32) const override { return mPlane; }

private:
   bool mAny = false;
   PlaneF mPlane;
};

/// SceneObject::isSelectionEnabled, read in place by the walks over every object.
inline bool selectionEnabled(const SceneObject* object)
{
   return (object->getObjectFlags() & SceneObject::SelectionEnabledFlag) != 0;
}

/// The control object of the local client connection, or null.
SceneObject* localControlObject()
{
   GameConnection* connection = GameConnection::getLocalClientConnection();
   return connection ? connection->getControlObject() : nullptr;
}

/// Suspends the collision of the local control object for its lifetime.
class ControlObjectSuspend
{
public:
   // With active false nothing is looked up and both ends do nothing. The object is remembered
   // here, so the destructor resumes the one that was suspended even if the connection controls
   // another by then; the reference is null if the object was deleted in between.
   explicit ControlObjectSuspend(bool active = true) : mObject(active ? localControlObject() : nullptr)
   {
      if (SceneObject* object = mObject)
         object->suspendCollision();
   }
   ~ControlObjectSuspend()
   {
      if (SceneObject* object = mObject)
         object->resumeCollision();
   }

private:
   SimObjectPtr<SceneObject> mObject;
};

/// The object itself, or the prefab that owns it.
SimObject* prefabOrObject(SceneObject* object)
{
   // A ray that hits a prefab's child picks the prefab as a whole. The rubber band differs: it
   // leaves such children out.
   if (Prefab* prefab = Prefab::getPrefabByChild(object))
      return prefab;
   return object;
}

/// The alignment table's Euler angles.
EulerAnglesF alignmentEuler(S32 alignment)
{
   // Angles are in radians. AlignPosY is no turn at all, so alignToNormal then uses the
   // orientation it built from the normal as it is, and the other entries are turns relative to
   // that. The default gives no turn either.
   switch (alignment)
   {
   case WorldEditor::AlignPosX:
      return EulerAnglesF(0.0f, 0.0f, -kPi / 2.0f);
   case WorldEditor::AlignPosY:
      return EulerAnglesF(0.0f, 0.0f, 0.0f);
   case WorldEditor::AlignPosZ:
      return EulerAnglesF(kPi / 2.0f, 0.0f, kPi);
   case WorldEditor::AlignNegX:
      return EulerAnglesF(0.0f, 0.0f, kPi / 2.0f);
   case WorldEditor::AlignNegY:
      return EulerAnglesF(0.0f, 0.0f, kPi);
   case WorldEditor::AlignNegZ:
      return EulerAnglesF(-kPi / 2.0f, 0.0f, kPi);
   default:
      return EulerAnglesF(0.0f, 0.0f, 0.0f);
   }
}

/// The closest point of triangle (a, b, c) to p.
Point3F closestOnTriangle(const Point3F& p, const Point3F& a, const Point3F& b, const Point3F& c)
{
   // The dot products tell which part of the triangle p lies nearest to: the corners and edges are
   // ruled out one after another, and only what is left projects into the face. The order matters,
   // because each edge test relies on the corner tests before it. With a = (0,0,0), b = (1,0,0), c
   // = (0,1,0) and p = (2,0,0), d3 is 1 and d4 is 0, so b is returned.
   const Point3F ab = b - a;
   const Point3F ac = c - a;
   const Point3F ap = p - a;
   const F32 d1 = mDot(ab, ap);
   const F32 d2 = mDot(ac, ap);
   if (d1 <= 0.0f && d2 <= 0.0f)
      return a;
   const Point3F bp = p - b;
   const F32 d3 = mDot(ab, bp);
   const F32 d4 = mDot(ac, bp);
   if (d3 >= 0.0f && d4 <= d3)
      return b;
   const F32 vc = d1 * d4 - d3 * d2;
   // The fraction along ab comes from the two dot products at its ends. In the same triangle p =
   // (0.5,-1,0) gives d1 = 0.5, d3 = -0.5 and vc = -1, so the fraction is 0.5 and the result
   // (0.5,0,0).
   if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
      return a + ab * (d1 / (d1 - d3));
   const Point3F cp = p - c;
   const F32 d5 = mDot(ab, cp);
   const F32 d6 = mDot(ac, cp);
   if (d6 >= 0.0f && d5 <= d6)
      return c;
   const F32 vb = d5 * d2 - d1 * d6;
   if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
      return a + ac * (d2 / (d2 - d6));
   const F32 va = d3 * d6 - d5 * d4;
   if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
      return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
   // Inside the face the three products are the barycentric weights before scaling. For p =
   // (0.25,0.25,1) in the same triangle va is 0.5 and vb and vc are 0.25 each, which gives
   // (0.25,0.25,0).
   const F32 denom = 1.0f / (va + vb + vc);
   return a + ab * (vb * denom) + ac * (vc * denom);
}
} // namespace

SignalBaseT<void(WorldEditor*)>& WorldEditor::renderSceneSignal()
{
   static SignalBaseT<void(WorldEditor*)> signal;
   return signal;
}

WorldEditor::WorldEditor()
{
   // Only the paths are stored here. The textures are loaded in onAdd, so a handle path changed
   // between construction and registration is the one that gets loaded.
   objTextFormat = gInternTable->intern("$id$: $name|internal$");
   selectHandle = gInternTable->intern("tools/worldEditor/images/SelectHandle");
   defaultHandle = gInternTable->intern("tools/worldEditor/images/DefaultHandle");
   lockedHandle = gInternTable->intern("tools/worldEditor/images/LockedHandle");
   softSnapBounds = Box3F(Point3F(0, 0, 0), Point3F(0, 0, 0));
   softSnapQueryBox = softSnapBounds;

   WorldEditorSelection* drag = new WorldEditorSelection();
   if (drag->registerWithSimNamed("EWorldEditorDragSelection"))
   {
      Sim::rootGroup()->addObject(drag);
      // This selection merely collects what the rubber band covers. Its members are not selected
      // yet, so it must not mark them as such; they become selected when on3DMouseUp moves them to
      // the active selection.
      drag->setSelectsMembers(false);
      dragSelection = drag;
   }
   else
      delete drag;
}

// The drag selection stays in the root group; the rest goes with the members.
WorldEditor::~WorldEditor() = default;

bool WorldEditor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mDefaultClassEntry.name = nullptr;
   mDefaultClassEntry.ignoreCollision = false;
   char description[128];
   std::snprintf(description, sizeof(description), "%s() - mDefaultClassEntry.mDefaultHandle (line %d)",
                 "WorldEditor::onAdd", 1810);
   // A null path is passed on as an empty one. All three handles are tried before the results are
   // looked at, and a single failure makes onAdd return false.
   const bool defaultLoaded = mDefaultClassEntry.mDefaultHandle.assignFromFile(
       defaultHandle ? defaultHandle : "", &GFXDefaultStaticDiffuseProfile, description);
   std::snprintf(description, sizeof(description), "%s() - mDefaultClassEntry.mSelectHandle (line %d)",
                 "WorldEditor::onAdd", 1811);
   const bool selectLoaded = mDefaultClassEntry.mSelectHandle.assignFromFile(
       selectHandle ? selectHandle : "", &GFXDefaultStaticDiffuseProfile, description);
   std::snprintf(description, sizeof(description), "%s() - mDefaultClassEntry.mLockedHandle (line %d)",
                 "WorldEditor::onAdd", 1812);
   const bool lockedLoaded = mDefaultClassEntry.mLockedHandle.assignFromFile(
       lockedHandle ? lockedHandle : "", &GFXDefaultStaticDiffuseProfile, description);
   if (!defaultLoaded || !selectLoaded || !lockedLoaded)
   {
      // The editor is not registered: its gizmo goes with it.
      if (Gizmo* gizmo = getGizmo())
         gizmo->deleteObject();
      mGizmo = nullptr;
      return false;
   }
   if (Gizmo* gizmo = getGizmo())
      gizmo->assignName("WorldEditorGizmo");
   return true;
}

void WorldEditor::enterEditMode()
{
   // The objects are collected before any of them is touched, so whatever markHidden sets off
   // cannot disturb the walk over the tree. The references are weak, since one call could also
   // delete an object further down the list.
   Vector<SimObjectPtr<SceneObject>> objects;
   for (SimSetTreeIterator it(Sim::rootGroup()); it.current(); it.next())
      if (SceneObject* object = dynamic_cast<SceneObject*>(it.current()))
         if (!object->isClientObject())
            objects.push_back(object);
   for (SimObjectPtr<SceneObject>& ref : objects)
      if (SceneObject* object = ref)
         object->markHidden(object->isMarkedHidden());
}

void WorldEditor::updateGuiInfo()
{
   Con::executeMethod1(redirectTarget(), "onGuiUpdate", "");
}

// --- callbacks -----------------------------------------------------------------------------------

SimObject* WorldEditor::redirectTarget()
{
   // An id of 0, or one whose object no longer exists, falls back to the editor itself, so the
   // result is never null.
   if (consoleRedirectId != 0)
      if (SimObject* target = Sim::objectById(SimObjectId(consoleRedirectId)))
         return target;
   return this;
}

const char* WorldEditor::idText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}

bool WorldEditor::editorHasMethod(const char* name)
{
   return hasMethod(name);
}

void WorldEditor::setObjectsUseBoxCenter(bool use)
{
   objectsUseBoxCenter = use;
   // The flag decides which point getSelectionCentroid returns, so the script is told that the
   // centroid may be elsewhere now. Without an active selection there is no centroid to report.
   if (getActiveSelection() && editorHasMethod("onSelectionCentroidChanged"))
      Con::executeMethod0(this, "onSelectionCentroidChanged");
}

// --- selection -----------------------------------------------------------------------------------

WorldEditorSelection* WorldEditor::getActiveSelection() const
{
   return activeSelection.get();
}

WorldEditorSelection* WorldEditor::getDragSelection() const
{
   return dragSelection.get();
}

void WorldEditor::selectObject(SimObject* object)
{
   WorldEditorSelection* selection = getActiveSelection();
   // An object that is already a member is turned away here as well, so onSelect is raised once
   // per actual addition and selecting the same object twice gives one callback.
   if (!object || selectionLocked || !selection || isClassIgnored(object) || selection->holdsObject(object))
      return;
   selection->addObject(object);
   Con::executeMethod1(this, "onSelect", idText(object));
}

void WorldEditor::selectObjectByName(const char* name)
{
   if (SimObject* object = Sim::lookupObject(name))
      selectObject(object);
}

void WorldEditor::unselectObject(SimObject* object)
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!object || selectionLocked || !selection || isClassIgnored(object))
      return;
   if (!selection->holdsObject(object))
      return;
   // The object leaves the selection before the callback, so the script sees the selection without
   // it. clearSelection works the other way round.
   selection->dropObject(object);
   Con::executeMethod1(this, "onUnSelect", idText(object));
}

bool WorldEditor::unselectAllMembersReversed(WorldEditorSelection* selection)
{
   // Raises onUnSelect for each member from the last to the first, without removing any. The
   // members are copied into weak references first, because a script may change the selection or
   // delete objects while it is being told. False means that a callback deleted the editor: the
   // caller must return at once and touch no field.
   SimObjectPtr<WorldEditor> self(this);
   Vector<SimObjectPtr<SimObject>> members;
   members.reserve(selection->size());
   for (U32 i = 0; i < selection->size(); i++)
      members.push_back(selection->at(i));
   for (U32 i = members.size(); i-- > 0;)
   {
      SimObject* member = members[i];
      if (!member)
         continue;
      Con::executeMethod1(this, "onUnSelect", idText(member));
      if (!self)
         return false;
   }
   return true;
}

void WorldEditor::clearSelection()
{
   WorldEditorSelection* selection = getActiveSelection();
   if (selectionLocked || !selection)
      return;
   SimObjectPtr<WorldEditor> self(this);
   // The selection is held weakly as well, as a script may delete it during the callbacks. Its
   // members are still in it while onUnSelect and onClearSelection run, and it is emptied last.
   SimObjectPtr<WorldEditorSelection> held(selection);
   if (!unselectAllMembersReversed(selection))
      return;
   Con::executeMethod0(this, "onClearSelection");
   if (!self)
      return;
   // Emptied without the selection's dropObject: members keep their selected flags.
   if (WorldEditorSelection* current = held)
      current->SimSet::removeAllObjects();
}

void WorldEditor::setActiveSelection(WorldEditorSelection* selection)
{
   WorldEditorSelection* old = getActiveSelection();
   // Members of both selections are passed over by the two loops below. Going from {A, B} to {B,
   // C} raises onUnselect for A and onSelect for C, and B keeps its flag without a callback. Until
   // both loops are done activeSelection is unchanged, so a callback that asks for the active
   // selection gets the old one.
   if (old == selection)
      return;
   SimObjectPtr<WorldEditor> self(this);
   SimObjectPtr<WorldEditorSelection> oldRef(old);
   SimObjectPtr<WorldEditorSelection> newRef(selection);
   if (old)
   {
      Vector<SimObjectPtr<SimObject>> members;
      members.reserve(old->size());
      for (U32 i = 0; i < old->size(); i++)
         members.push_back(old->at(i));
      for (SimObjectPtr<SimObject>& ref : members)
      {
         SimObject* member = ref;
         if (!member)
            continue;
         // Read from the weak reference on each round: a callback may have deleted the incoming
         // selection, and then no remaining member counts as shared.
         WorldEditorSelection* incoming = newRef;
         if (incoming && incoming->holdsObject(member))
            continue;
         Con::executeMethod1(this, "onUnselect", idText(member));
         if (!self)
            return;
         // The flag is cleared only after the callback, and only if the member survived it.
         if (SimObject* still = ref)
            still->markSelected(false);
      }
      if (WorldEditorSelection* previous = oldRef)
         previous->setSelectsMembers(false);
   }
   if (WorldEditorSelection* incoming = newRef)
   {
      Vector<SimObjectPtr<SimObject>> members;
      members.reserve(incoming->size());
      for (U32 i = 0; i < incoming->size(); i++)
         members.push_back(incoming->at(i));
      for (SimObjectPtr<SimObject>& ref : members)
      {
         SimObject* member = ref;
         if (!member)
            continue;
         WorldEditorSelection* previous = oldRef;
         if (previous && previous->holdsObject(member))
            continue;
         // Marked before the callback, so the script already finds the object selected; in the
         // loop above the flag is still set while the script runs.
         member->markSelected(true);
         Con::executeMethod1(this, "onSelect", idText(member));
         if (!self)
            return;
      }
      if (WorldEditorSelection* current = newRef)
         current->setSelectsMembers(true);
   }
   // Read through the weak reference: if a callback deleted the new selection, the editor is left
   // without an active one instead of with a stale pointer.
   activeSelection = newRef.get();
   if (editorHasMethod("onSelectionSetChanged"))
      Con::executeMethod0(this, "onSelectionSetChanged");
}

Point3F WorldEditor::getSelectionCentroid()
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection)
      return Point3F(0.0f, 0.0f, 0.0f);
   // A member with global bounds has no useful box, so such a selection uses the plain centroid
   // even when objectsUseBoxCenter is set.
   if (selection->containsGlobalBounds() || !objectsUseBoxCenter)
      return selection->getCentroid();
   return selection->getBoxCentroid();
}

S32 WorldEditor::getSelectionSize() const
{
   WorldEditorSelection* selection = getActiveSelection();
   return selection ? S32(selection->size()) : 0;
}

S32 WorldEditor::getSelectedObjectId(S32 index) const
{
   WorldEditorSelection* selection = getActiveSelection();
   // The range is tested while the index is still signed, so a negative one gives 0 and is not
   // converted to a huge U32 first.
   if (!selection || index < 0 || index >= S32(selection->size()))
      return 0;
   return S32(selection->at(U32(index))->getId());
}

WorldEditor::ClassEntry* WorldEditor::findClassEntry(StringTableEntry className) const
{
   if (!className)
      return nullptr;
   // Names are compared without regard to case. An entry stays in the list once made, so finding
   // one does not mean that its class is ignored: the caller has to read ignoreCollision.
   for (const std::unique_ptr<ClassEntry>& entry : classEntries)
      if (entry->name && strcasecmp(entry->name, className) == 0)
         return entry.get();
   return nullptr;
}

bool WorldEditor::isClassIgnored(SimObject* object) const
{
   if (!object)
      return true;
   // toggleIgnoreList turns the list round. Normally a class is ignored only if its entry says so;
   // with the toggle on, the flagged classes are the only ones that are not ignored. With just one
   // class flagged and the toggle on, that class answers false and every other class true. A null
   // object is ignored in both modes.
   const ClassEntry* entry = findClassEntry(object->getClassName());
   if (!toggleIgnoreList)
      return entry && entry->ignoreCollision;
   return !entry || !entry->ignoreCollision;
}

bool WorldEditor::startClassRun(SimObject* object, const std::type_info* type, ClassRun& run) const
{
   // Keeps the answer together with the class it holds for, so a walk over many objects needs to
   // search the list again only where the class changes.
   run.type = type;
   run.ignored = isClassIgnored(object);
   return run.ignored;
}

void WorldEditor::ignoreObjClass(const char* className)
{
   if (!className)
      return;
   if (ClassEntry* entry = findClassEntry(className))
   {
      entry->ignoreCollision = true;
      return;
   }
   auto entry = std::make_unique<ClassEntry>();
   entry->name = gInternTable->intern(className);
   entry->ignoreCollision = true;
   classEntries.push_back(std::move(entry));
}

void WorldEditor::clearIgnoreList()
{
   // The entries stay and only their flags go, so ignoreObjClass can set them again. With
   // toggleIgnoreList on, an emptied list means that every class is ignored.
   for (std::unique_ptr<ClassEntry>& entry : classEntries)
      entry->ignoreCollision = false;
}

// --- labels --------------------------------------------------------------------------------------

const char* WorldEditor::expandObjectText(SimObject* object, const char* format)
{
   // The result lies in one static buffer, so the next call overwrites it and a caller that needs
   // two labels must copy the first. Text is cut at 1023 characters, leaving room for the
   // terminator. For an object with id 1234, no name and the internal name "door", "$id$:
   // $name|internal$" gives "1234: [door]".
   static char output[1024];
   constexpr U32 kLimit = 1023;
   U32 length = 0;
   auto append = [&](const char* text)
   {
      if (!text)
         return;
      while (*text && length < kLimit)
         output[length++] = *text++;
   };
   const char* p = format ? format : "";
   while (*p && length < kLimit)
   {
      if (*p != '$')
      {
         output[length++] = *p++;
         continue;
      }
      const char* close = std::strchr(p + 1, '$');
      if (!close)
         break; // an unclosed token drops the rest
      const size_t tokenLength = size_t(close - (p + 1));
      char token[80];
      // 79 characters and the terminator just fill the buffer. A longer token is left out, but the
      // text behind its closing sign is still expanded.
      const bool usable = tokenLength <= 79;
      if (usable)
      {
         std::memcpy(token, p + 1, tokenLength);
         token[tokenLength] = '\0';
      }
      p = close + 1;
      // Without an object the tokens give nothing while the plain text around them stays. An
      // unknown token, or the empty one in "$$", matches none of the names below and also gives
      // nothing.
      if (!usable || !object)
         continue;
      const char* name = object->getName();
      if (strcasecmp(token, "id") == 0)
      {
         char id[16];
         std::snprintf(id, sizeof(id), "%d", S32(object->getId()));
         append(id);
      }
      else if (strcasecmp(token, "name|class") == 0)
         append(name && *name ? name : object->getClassName());
      else if (strcasecmp(token, "name|internal") == 0)
      {
         if (name)
            append(name);
         else if (const char* internal = object->getInternalName())
         {
            append("[");
            append(internal);
            append("]");
         }
      }
      else if (strcasecmp(token, "name") == 0)
         append(name);
      else if (strcasecmp(token, "class") == 0)
         append(object->getClassName());
      else if (strcasecmp(token, "namespace") == 0)
      {
         if (Namespace* ns = object->getNamespace())
            append(ns->mName);
      }
   }
   output[length] = '\0';
   return output;
}

// --- picking and the mouse -----------------------------------------------------------------------

bool WorldEditor::isPickable(SimObject* object) const
{
   SceneObject* scene = dynamic_cast<SceneObject*>(object);
   // Only scene objects can have selection switched off. Another kind of object passes this test
   // and is judged by its class alone.
   if (scene && !scene->isSelectionEnabled())
      return false;
   return object && !isClassIgnored(object);
}

SimObject* WorldEditor::pickObject(const Gui3DMouseEvent& event)
{
   // Icons first: the nearest drawn icon under the mouse.
   const IconEntry* bestIcon = nullptr;
   // Icons are drawn over the scene, so they win over whatever lies behind them. Among overlapping
   // icons the smallest depth wins, and on equal depth the one earlier in the list, since only a
   // smaller depth replaces it. Entries whose object is gone are passed over.
   for (const IconEntry& entry : iconEntries)
   {
      if (!entry.object || !entry.rect.pointInRect(event.mousePoint))
         continue;
      if (!bestIcon || entry.depth < bestIcon->depth)
         bestIcon = &entry;
   }
   if (bestIcon)
      return bestIcon->object.get();

   const Point3F start = event.pos;
   const Point3F end = event.pos + event.vec * 20000.0f;
   SceneContainer& container = SceneContainer::global();
   // Boxes are tried before meshes, and a miss goes on to the next method. With both flags off
   // only icons can be picked.
   if (boundingBoxCollision)
   {
      RayHitInfo info;
      info.clear();
      bool hit;
      {
         // The ray may start inside the object the local client controls, which would then be the
         // first hit. The inner block ends the suspension as soon as the ray is done, before the
         // result is used.
         ControlObjectSuspend suspend;
         hit = container.collideBoxAll(start, end, 0xFFFFFFFF, &info);
      }
      if (hit && info.object)
         return prefabOrObject(info.object);
   }
   if (objectMeshCollision)
   {
      RayHitInfo info;
      info.clear();
      bool hit;
      {
         ControlObjectSuspend suspend;
         hit = container.traceRayRendered(start, end, 0xFFFFFFFF, &info);
      }
      // Terrain and ground planes count as nothing here, so a press on bare ground can start a
      // rubber band instead of selecting the ground.
      if (hit && info.object && !(info.object->getTypeMask() & TerrainObjectType) &&
          !dynamic_cast<GroundPlane*>(info.object))
         return prefabOrObject(info.object);
   }
   return nullptr;
}

bool WorldEditor::selectionHasLockedMember(WorldEditorSelection* selection) const
{
   // One locked member is enough to hold back the drag of the whole selection.
   for (U32 i = 0; i < selection->size(); i++)
      if (selection->at(i)->isMarkedLocked())
         return true;
   return false;
}

void WorldEditor::on3DMouseDown(const Gui3DMouseEvent& event)
{
   mouseDown = true;
   mouseDragged = false;
   copyDoneThisDrag = false;
   gridToggledThisDrag = false;
   mouseDownEvent = event;
   // Paired with the unlockMouse calls in on3DMouseUp, which returns without one only after a
   // callback has deleted the editor.
   lockMouse();
   mouseOnGizmo = false;
   objectPicked = false;
   // The pick belongs to this press: an earlier one's object must not be clicked again by a press
   // that picks nothing (with the selection locked no band starts to clear it).
   possibleHitObject = nullptr;

   WorldEditorSelection* selection = getActiveSelection();
   Gizmo* gizmo = getGizmo();
   if (selection && selection->size() > 0 && gizmo)
   {
      const Box3F& bounds = selection->getBounds();
      const Point3F extent = bounds.maxExtents - bounds.minExtents;
      // The move grid is sized to the selection: the longest side plus 10, rounded up, in steps of
      // a twentieth of that, also rounded up. A longest side of 14.2 gives a size of 25 and, from
      // 1.25, a spacing of 2.
      const F32 size = std::ceil(std::max({extent.x, extent.y, extent.z}) + 10.0f);
      const F32 step = std::ceil(size / 20.0f);
      if (dynamic_cast<SceneObject*>(selection->first()))
      {
         if (size > 0.0f)
         {
            gizmo->moveGridSize = size;
            gizmo->moveGridSpacing = S32(step);
         }
         gizmo->on3DMouseDown(event);
      }
      // A press on one of the gizmo's handles belongs to the gizmo: nothing is picked and no band
      // is started, even if an object lies under the mouse. The first member stands in as the hit
      // object.
      if (gizmo->getSelection() != Gizmo::None)
      {
         mouseOnGizmo = true;
         hitObject = dynamic_cast<SceneObject*>(selection->first());
         return;
      }
   }

   SimObject* picked = pickObject(event);
   if (picked && isPickable(picked))
   {
      // The selection is left alone for now. Whether this press is a click on the object or the
      // start of a band is known only when the mouse is released or has moved far enough.
      possibleHitObject = picked;
      objectPicked = true;
   }
   else if (!selectionLocked)
   {
      SimObjectPtr<WorldEditor> self(this);
      // Shift or Ctrl keeps the present selection, so that the band adds to it. Clearing runs
      // script callbacks, hence the test of self before any further field is written.
      if (!(event.modifier & (ShiftMask | CtrlMask)))
         clearSelection();
      if (!self)
         return;
      dragRectActive = true;
      if (WorldEditorSelection* drag = getDragSelection())
         drag->removeAllObjects();
      dragRect = RectI(event.mousePoint, Point2I(0, 0));
      dragStart = event.mousePoint;
   }
   lastMouseEvent = event;
}

void WorldEditor::on3DMouseMove(const Gui3DMouseEvent& event)
{
   cursorShape = 0;
   hitObject = nullptr;
   mouseOnGizmo = false;
   WorldEditorSelection* selection = getActiveSelection();
   Gizmo* gizmo = getGizmo();
   if (selection && selection->size() > 0 && gizmo)
   {
      // The gizmo is asked first, as in on3DMouseDown, so hovering shows what a press would take
      // hold of. If the first member is not a scene object, hitObject stays null and the pick
      // below still runs.
      gizmo->on3DMouseMove(event);
      if (gizmo->getSelection() != Gizmo::None)
      {
         mouseOnGizmo = true;
         hitObject = dynamic_cast<SceneObject*>(selection->first());
      }
   }
   if (!hitObject)
   {
      SimObject* picked = pickObject(event);
      if (picked && isPickable(picked))
         hitObject = dynamic_cast<SceneObject*>(picked);
   }
   lastMouseEvent = event;
}

void WorldEditor::on3DMouseDragged(const Gui3DMouseEvent& event)
{
   if (!mouseDown)
      return;
   SimObjectPtr<WorldEditor> self(this);
   const bool shiftOrCtrl = (event.modifier & (ShiftMask | CtrlMask)) != 0;

   if (objectPicked && !mouseOnGizmo)
   {
      const Point2I d = event.mousePoint - mouseDownEvent.mousePoint;
      // A press on an object becomes a rubber band once the mouse is more than 2 pixels away on
      // either axis. After a press at (100,100) a move to (102,98) does nothing, and (103,100)
      // starts the band. The band begins at the point of the press, not where the threshold was
      // crossed.
      if (std::abs(d.x) <= 2 && std::abs(d.y) <= 2)
         return;
      if (!shiftOrCtrl)
         clearSelection();
      if (!self)
         return;
      dragRectActive = true;
      if (WorldEditorSelection* drag = getDragSelection())
         drag->removeAllObjects();
      dragRect = RectI(mouseDownEvent.mousePoint, Point2I(0, 0));
      dragStart = mouseDownEvent.mousePoint;
      // Cleared so that this conversion happens once per press; later drag events go straight to
      // resizing the band.
      objectPicked = false;
      hitObject = nullptr;
   }

   WorldEditorSelection* selection = getActiveSelection();
   if (!mouseDragged)
   {
      if (!mouseOnGizmo && hitObject && selection && !selection->holdsObject(hitObject) && !selectionLocked)
         selection->addObject(hitObject);
      // Made on the first drag event only, before any transform changes, so a whole drag is undone
      // in one step. A band moves nothing and gets no record.
      if (!dragRectActive)
         createUndo(selection, "World Editor Action");
      mouseDragged = true;
   }

   if (dragRectActive)
   {
      // The corner is the smaller coordinate on each axis, so the band can be pulled in any
      // direction. From (50,80) to (20,100) it starts at (20,80) and measures 30 by 20.
      const S32 left = std::min(dragStart.x, event.mousePoint.x);
      const S32 top = std::min(dragStart.y, event.mousePoint.y);
      dragRect = RectI(left, top, std::abs(event.mousePoint.x - dragStart.x),
                       std::abs(event.mousePoint.y - dragStart.y));
      return;
   }

   if (!selection)
      return;
   if (!mouseOnGizmo && !(hitObject && selection->holdsObject(hitObject)))
      return;
   if (selectionHasLockedMember(selection))
      return;

   Gizmo* gizmo = getGizmo();
   // Must come before the modes below, because they read the deltas and the scale that the gizmo
   // works out from this event.
   if (mouseOnGizmo && gizmo)
      gizmo->on3DMouseDragged(event);

   GizmoProfile* profile = getGizmoProfile();
   const S32 mode = profile ? profile->mode : NoneMode;
   bool ran = false;
   if (mode == MoveMode && mouseOnGizmo && gizmo)
   {
      // Shift copies once per drag, which copyDoneThisDrag ensures, as the drag event repeats
      // while the key is held. Pasting can change the active selection and run scripts, so the
      // editor is tested and the selection read again before it is moved. The pressed object is
      // forgotten so that the release does not click it.
      if ((event.modifier & ShiftMask) && !copyDoneThisDrag)
      {
         copyDoneThisDrag = true;
         possibleHitObject = nullptr;
         copySelection(selection);
         pasteSelection(false);
         if (!self)
            return;
         selection = getActiveSelection();
         if (!selection)
            return;
      }
      const bool alt = (event.modifier & AltMask) != 0;
      // Alt inverts grid snapping while it is held. Only a change of the key flips the flag: the
      // first event with Alt down switches it, further ones leave it, and the first without Alt
      // switches it back. on3DMouseUp does the same if Alt is still down at the release.
      if (alt != gridToggledThisDrag)
      {
         gridToggledThisDrag = alt;
         gridSnap = !gridSnap;
         if (profile)
            profile->snapToGrid = gridSnap;
      }
      // The snapping flag has gone to the gizmo's profile, so its delta is applied with a grid of
      // 0. The two snaps come after the move because they start from the new position, with the
      // terrain first and soft snapping last.
      selection->offset(gizmo->deltaPosition, 0.0f);
      snapToTerrain(selection, event.modifier, false);
      softSnapSelection(selection, event.modifier, gizmo->objectTransform.getPosition());
      ran = true;
   }
   else if (mode == RotateMode && gizmo)
   {
      const Point3F& r = gizmo->deltaRotation;
      selection->rotateAbout(EulerAnglesF(r.x, r.y, r.z), getSelectionCentroid());
      ran = true;
   }
   else if (mode == ScaleMode && mouseOnGizmo && gizmo)
   {
      Point3F factor;
      for (U32 i = 0; i < 3; i++)
      {
         // The members are scaled step by step, so the factor is the new scale over the one before
         // this event. A scale of 3 with a delta of 1 was 2 before and gives 1.5. An axis that was
         // 0 gets the factor 1, which avoids the division.
         const F32 before = gizmo->scale[i] - gizmo->deltaScale[i];
         factor[i] = before != 0.0f ? gizmo->scale[i] / before : 1.0f;
      }
      if (objectsUseBoxCenter)
         selection->scaleAbout(factor, getSelectionCentroid());
      else
         selection->scaleBy(factor);
      ran = true;
   }
   if (ran)
      if (WorldEditorSelection* current = getActiveSelection())
         current->reapplyMemberTransforms();
   lastMouseEvent = event;
}

void WorldEditor::on3DMouseUp(const Gui3DMouseEvent& event)
{
   SimObjectPtr<WorldEditor> self(this);
   // Remembered before the reset below, because a release that ends a gizmo drag must not count as
   // a click on an object.
   const bool pressOnGizmo = mouseOnGizmo;
   mouseDown = false;
   terrainSnapped = false;
   softSnapActive = false;
   softSnapHit = false;
   mouseOnGizmo = false;
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseUp(event);
   // Gives gridSnap its setting from before the drag when Alt was still held at the end.
   if (gridToggledThisDrag)
   {
      gridToggledThisDrag = false;
      gridSnap = !gridSnap;
      if (GizmoProfile* profile = getGizmoProfile())
         profile->snapToGrid = gridSnap;
   }
   const bool shiftOrCtrl = (event.modifier & (ShiftMask | CtrlMask)) != 0;

   if (dragRectActive)
   {
      dragRectActive = false;
      possibleHitObject = nullptr;
      if (!shiftOrCtrl)
         clearSelection();
      if (!self)
         return;
      WorldEditorSelection* drag = getDragSelection();
      if (!drag || drag->empty())
      {
         unlockMouse();
         return;
      }
      WorldEditorSelection* selection = getActiveSelection();
      if (selection && !selectionLocked)
      {
         // One object is reported with onSelect. Several are reported once, with the id of the
         // drag selection for the script to read the members from, so the drag selection has to
         // stay filled until the callback is over and is emptied only after it.
         if (drag->size() == 1)
         {
            SimObject* object = drag->first();
            selection->addObject(object);
            Con::executeMethod1(this, "onSelect", idText(object));
         }
         else
         {
            for (U32 i = 0; i < drag->size(); i++)
               selection->addObject(drag->at(i));
            Con::executeMethod2(this, "onMultiSelect", idText(drag), shiftOrCtrl ? "1" : "0");
         }
         if (!self)
            return;
      }
      if (WorldEditorSelection* still = getDragSelection())
         still->removeAllObjects();
      selection = getActiveSelection();
      if (selection && !selection->empty())
         Con::executeMethod1(redirectTarget(), "onClick", idText(selection->first()));
      if (!self)
         return;
   }
   else
   {
      SimObject* picked = possibleHitObject;
      if (picked && !pressOnGizmo)
      {
         SimObjectPtr<SimObject> pickedRef(picked);
         WorldEditorSelection* selection = getActiveSelection();
         // Without an active selection nothing changes, but the click is still reported.
         if (!selectionLocked && selection)
         {
            // With Shift or Ctrl a click adds the object or takes it out. A plain click on an
            // object outside the selection replaces the selection with it, while one on a member
            // leaves the selection as it is and is only reported below.
            if (shiftOrCtrl)
            {
               objectPicked = true;
               if (selection->holdsObject(picked))
               {
                  selection->dropObject(picked);
                  selection->saveCentroid();
                  Con::executeMethod1(this, "onUnSelect", idText(picked));
               }
               else
               {
                  selection->addObject(picked);
                  selection->saveCentroid();
                  Con::executeMethod1(this, "onSelect", idText(picked));
               }
            }
            else if (!selection->holdsObject(picked))
            {
               objectPicked = true;
               SimObjectPtr<WorldEditorSelection> held(selection);
               if (!unselectAllMembersReversed(selection))
                  return;
               if (WorldEditorSelection* current = held)
               {
                  // Emptied after the callbacks for the old members and before the new one is
                  // added. Both the selection and the clicked object are read through weak
                  // references, since any of those callbacks may have deleted them.
                  current->SimSet::removeAllObjects();
                  if (SimObject* object = pickedRef)
                  {
                     current->addObject(object);
                     current->saveCentroid();
                     Con::executeMethod1(this, "onSelect", idText(object));
                  }
               }
            }
            if (!self)
               return;
         }
         // The selection callbacks may have deleted the object, and then no click is reported.
         // Clicks go to the redirect target, unlike onSelect and onUnSelect, which go to the
         // editor itself.
         if (SimObject* object = pickedRef)
         {
            const char* id = idText(object);
            Con::executeMethod1(redirectTarget(), event.mouseClickCount >= 2 ? "onDblClick" : "onClick", id);
            if (!self)
               return;
         }
         hitObject = dynamic_cast<SceneObject*>(pickedRef.get());
      }
      WorldEditorSelection* selection = getActiveSelection();
      // The branches above save the centroid after they change the members, so what is found here
      // is movement since then, such as a gizmo drag, and not the click's own change of members.
      if (selection && selection->centroidMovedSinceSave())
      {
         Con::executeMethod0(this, "onSelectionCentroidChanged");
         if (!self)
            return;
      }
      selection = getActiveSelection();
      if (mouseDragged && selection && !selection->empty() && editorHasMethod("onEndDrag"))
      {
         Con::executeMethod1(redirectTarget(), "onEndDrag", idText(selection->first()));
         if (!self)
            return;
      }
   }
   unlockMouse();
}

void WorldEditor::chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent& event)
{
   cursor = nullptr;
   showCursor = false;
   GuiCanvas* root = getRoot();
   // Without a canvas the parent class chooses. With one, no cursor object is handed back: the
   // canvas gets a cursor shape instead, and only when it differs from the one it has.
   if (!root)
   {
      Parent::chooseCursor(cursor, showCursor, event);
      return;
   }
   if (root->pushedCursorShape() != cursorShape)
      GuiCursorShape::show(root, cursorShape);
}

void WorldEditor::rubberBandPointTest(SceneObject* object, const Point2I& point)
{
   WorldEditorSelection* drag = getDragSelection();
   WorldEditorSelection* selection = getActiveSelection();
   // Adds an object by a single point on the screen. Objects that are selected already stay out,
   // so releasing the band does not report them a second time.
   if (!drag || !object || !dragRect.pointInRect(point))
      return;
   if (selection && selection->holdsObject(object))
      return;
   drag->addObject(object);
}

void WorldEditor::collectRubberBand()
{
   WorldEditorSelection* drag = getDragSelection();
   if (!drag)
      return;
   const ViewQuery& query = lastViewQuery();
   const F32 viewWidth = F32(getExtent().x);
   const F32 viewHeight = F32(getExtent().y);
   // A band at most one pixel wide or high, or a view without area, covers nothing. Leaving here
   // also keeps the divisions by the view's size below from meeting a zero.
   if (dragRect.extent.x <= 1 || dragRect.extent.y <= 1 || viewWidth <= 0.0f || viewHeight <= 0.0f)
   {
      drag->removeAllObjects();
      return;
   }
   const F32 aspect = viewWidth / viewHeight;
   // h and w are half the height and width of the view at the near plane. In an orthographic view
   // the fov value is that half height itself. In perspective a fov of 90 degrees and a near plane
   // at 0.1 give h = 0.1, and with an aspect of 2 w = 0.2.
   const F32 h = query.ortho ? query.fov : query.nearPlane * std::tan(query.fov / 2.0f);
   const F32 w = aspect * h;
   // The band is kept in the mouse's coordinates, so its corner is moved into this control's own
   // before it is scaled. Its size needs no such change.
   const Point2I local = toLocalPoint(dragRect.point);
   const F32 x0 = F32(local.x);
   const F32 x1 = F32(local.x + dragRect.extent.x);
   const F32 y0 = F32(local.y);
   const F32 y1 = F32(local.y + dragRect.extent.y);
   // Maps 0..viewWidth onto -w..w: at a width of 800 and w = 0.2 the pixel 200 becomes -0.1.
   // Screen y grows downwards, so the vertical pair is subtracted from h and row 0 becomes the top
   // edge.
   const F32 left = x0 * 2.0f * w / viewWidth - w;
   const F32 right = x1 * 2.0f * w / viewWidth - w;
   const F32 top = h - y0 * 2.0f * h / viewHeight;
   const F32 bottom = h - y1 * 2.0f * h / viewHeight;
   ViewFrustum& frustum = rubberBandFrustum();
   frustum.setAll(query.ortho, left, right, top, bottom, query.nearPlane, query.farPlane, query.cameraMatrix);

   EarlyOutPolyList clipped;
   const PlaneF* planes = frustum.getPlanes();
   // The clipping list counts the opposite side of a plane as inside, so each frustum plane is
   // added with its sign turned.
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
      clipped.mClipPlanes.push_back(PlaneF(-planes[i].x, -planes[i].y, -planes[i].z, -planes[i].d));
   const Box3F& box = frustum.getBounds();
   // The sphere encloses the frustum's box: its radius is half the box's diagonal.
   const SphereF sphere((box.minExtents + box.maxExtents) * 0.5f,
                        (box.maxExtents - box.minExtents).len() * 0.5f);

   GameConnection* connection = GameConnection::getLocalClientConnection();
   // In first person the view sits in the control object. Its suspended collision makes the walk
   // below pass over it, so a band cannot select the object one is looking from.
   ControlObjectSuspend suspend(connection && connection->isFirstPerson());
   // Whether the editor ignores an object's class or the object is a ground plane is a matter of
   // its class: asked once a run of objects of one class.
   const std::type_info* runClass = nullptr;
   bool runClassSkipped = false;
   BoxPlanes boxPlanes;
   layBoxPlanes(frustum, &boxPlanes);
   AnyVertexPolyList anyVertex;
   // One visit of the container: each object is tested, filled and looked at again while it is at
   // hand. The list is read by index with its size taken anew each step, so a fill that changed the
   // container could not lead the walk out of it. A fill may end objects, those collected before
   // or its own: the count of object endings tells when one did, and the collected objects are then
   // looked up again by id (ids are never reused) instead of being read. Objects without an id are
   // held (SimObjectHold's count) from before their fill. Vectors grow by a fixed step: reserved,
   // so many objects are not copied over and over.
   const Vector<SceneObject*>& objects = SceneContainer::global().objects();
   // The collected objects, and beside them their ids from before their fills.
   Vector<SceneObject*> members;
   Vector<SimObjectId> ids;
   members.reserve(objects.size());
   ids.reserve(objects.size());
   // Every object held for its fill, collected or not: each hold is given back once, at the end.
   Vector<SceneObject*> held;
   const U32 endsBefore = Sim::objectEndCount();
   BoxSide lastSide = BoxOutside;
   for (U32 i = 0; i < objects.size(); i++)
   {
      // Objects lie apart in memory: the ones a few steps ahead are fetched while this one is
      // tested and filled, what the box test reads and what a fill reads.
      const U32 ahead = i + 4;
      if (ahead < objects.size() && objects[ahead])
      {
         const SceneObject* next = objects[ahead];
         __builtin_prefetch(next);
         // Its id text lies beside its flags and id.
         __builtin_prefetch(next->getIdString());
         __builtin_prefetch(&next->getWorldBox());
         __builtin_prefetch(&next->getScale());
      }
      SceneObject* object = objects[i];
      if (!object || object->getCollisionSuspendCount() != 0)
         continue;
      // Neighbours in the list tend to lie on the same side: the test starts with the side the
      // last box fell on.
      const BoxSide side = boxSideOfPlanes(object->getWorldBox(), boxPlanes, lastSide == BoxInside);
      lastSide = side;
      if (side == BoxOutside)
         continue;
      const std::type_info* objectClass = &typeid(*object);
      if (objectClass != runClass)
      {
         runClass = objectClass;
         runClassSkipped = isClassIgnored(object) || dynamic_cast<GroundPlane*>(object);
      }
      // The cheap tests come before the fill, which walks an object's geometry. A prefab's child
      // is left out entirely here and does not stand for its prefab as it does in pickObject.
      if (runClassSkipped || !selectionEnabled(object) ||
          (object->getTypeMask() & (TerrainObjectType | ProjectileObjectType)) ||
          Prefab::getPrefabByChild(object))
         continue;
      const SimObjectId id = object->getId();
      if (id == 0)
      {
         object->acquireHold();
         held.push_back(object);
      }
      const U32 endsBeforeFill = Sim::objectEndCount();
      // A box wholly inside the band's planes puts every point it bounds inside: its first vertex
      // answers, untransformed and untested, so that list takes no transform.
      AbstractPolyList* list = &clipped;
      if (side == BoxInside)
      {
         anyVertex.clear();
         list = &anyVertex;
      }
      else
      {
         // The list is emptied for each object, so that hasNoPolys speaks of this one alone, and
         // the transform has to be set before the fill hands over its vertices.
         clipped.clearLists();
         clipped.setObjectTransform(object->transformRef(), object->getScale());
      }
      object->fillPolyList(2, list, box, sphere);
      // A fill that ended its own object leaves nothing to read of it.
      if (Sim::objectEndCount() != endsBeforeFill && id != 0 && Sim::objectById(id) != object)
         continue;
      if (side == BoxInside ? anyVertex.hasNoPolys() : clipped.hasNoPolys())
         continue;
      // What the drag selection takes of the collected objects, asked again after the fill. An
      // object keeps its class, so its class was answered above: ignored classes and ground planes
      // never get here.
      if (!selectionEnabled(object) || (object->getTypeMask() & (TerrainObjectType | ProjectileObjectType)))
         continue;
      members.push_back(object);
      ids.push_back(id);
   }
   // The collected objects that a later fill ended leave; while none ended, every one is there.
   const bool anyEnded = Sim::objectEndCount() != endsBefore;
   if (anyEnded || !held.empty())
   {
      // Closes the gaps in place and keeps the order: if the second of three members has ended,
      // the third moves to its place and two remain. Members with an id are looked up only if some
      // object ended. Those without one cannot be looked up, but their hold keeps them readable,
      // so they are asked directly.
      U32 kept = 0;
      for (U32 i = 0; i < members.size(); i++)
      {
         SceneObject* object = members[i];
         if (ids[i] != 0 && anyEnded)
         {
            SimObject* found = Sim::objectById(ids[i]);
            if (found != object || found->isDeleted())
               continue;
         }
         else if (ids[i] == 0 && object->isDeleted())
            continue;
         members[kept++] = object;
      }
      members.setSize(kept);
   }
   for (SceneObject* object : held)
      object->releaseHold();
   // The band is collected every frame while it is dragged: the drag selection takes the new
   // members as emptying it and adding each would, without churning the ones that stay.
   if (WorldEditorSelection* still = getDragSelection())
      still->setMembers(members);
}

// --- dropping and snapping -----------------------------------------------------------------------

F32 WorldEditor::snapSize() const
{
   // The callers hand this to the selection's offset, where 0 stands for moving without a grid. An
   // infinite or undefined grid size is treated as no grid.
   if (!gridSnap || !std::isfinite(mGridSize))
      return 0.0f;
   return mGridSize;
}

void WorldEditor::dropSelection(bool skipUndo)
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection || selection->empty())
      return;
   // The record is made before anything moves, so that it can hold the transforms to return to.
   if (!skipUndo)
      createUndo(selection, "World Editor Action");
   performDrop(selection);
}

void WorldEditor::performDrop(WorldEditorSelection* selection)
{
   if (!selection || selection->empty())
      return;
   isDirty = true;
   // Two reference points are used. centre is the middle of the selection by the chosen measure; p
   // is the middle of its floor when dropAtBounds is set, so that the underside and not the middle
   // lands on the target. With a member of global bounds p falls back to centre.
   const Point3F centre = objectsUseBoxCenter ? selection->getBoxCentroid() : selection->getCentroid();
   const bool useFloor = dropAtBounds && !selection->containsGlobalBounds();
   const Point3F p = useFloor ? selection->getBoundsFloorCentre() : centre;
   const Point3F camera = smCamPos;
   const F32 grid = snapSize();
   switch (dropType)
   {
   case DropAtOrigin:
      if (useFloor)
      {
         const Point3F b = selection->getBoxCentroid();
         const Box3F& bounds = selection->getBounds();
         Point3F delta = -b;
         // Puts the underside of the box at height 0. A box from 4 to 10 has its middle at 7 and
         // half its height is 3, so it moves by -4.
         delta.z = (bounds.maxExtents.z - bounds.minExtents.z) * 0.5f - b.z;
         selection->offset(delta, grid);
      }
      else
         selection->offset(-centre, grid);
      break;
   case DropAtCamera:
      // Moves p onto the camera. The next two cases begin from the same difference, one setting
      // the members' orientation afterwards and one ending lower by dropBelowCameraOffset.
      selection->offset(camera - p, grid);
      break;
   case DropAtCameraWithRot:
      selection->offset(camera - p, grid);
      selection->setMemberOrientation(smCamMatrix);
      break;
   case DropBelowCamera:
      selection->offset(camera - p - Point3F(0.0f, 0.0f, dropBelowCameraOffset), grid);
      break;
   case DropAtScreenCenter:
   {
      const Point3F b = selection->getBoxCentroid();
      const Point2I extent = getExtent();
      // The middle of the view is turned into a point in the world, and only the direction from
      // the camera to it is used.
      const Point3F screen(F32(extent.x / 2), F32(extent.y / 2), 1.0f);
      Point3F world;
      unproject(screen, &world);
      Point3F direction = world - camera;
      direction.normalize();
      const Box3F& bounds = selection->getBounds();
      const F32 radius = (bounds.maxExtents - bounds.minExtents).len() * 0.5f;
      // The distance at which a sphere around the selection's box suits the view, scaled, and held
      // to dropAtScreenCenterMax so that a large selection does not end up far away. This case
      // places the middle of the box, not p.
      const F32 distance =
          std::min(dropAtScreenCenterMax, calculateViewDistance(radius) * dropAtScreenCenterScalar);
      selection->offset(camera + direction * distance - b, grid);
      break;
   }
   case DropAtCentroid:
      break;
   case DropToTerrain:
      // Forced, so it works with stickToGround off too.
      snapToTerrain(selection, 0, true);
      break;
   case DropBelowSelection:
      dropBelowSelection(selection, centre, dropAtBounds);
      break;
   default:
      break;
   }
   selection->reapplyMemberTransforms();
}

void WorldEditor::dropBelowSelection(WorldEditorSelection* selection, const Point3F& point, bool useFloor)
{
   if (!selection || selection->empty())
      return;
   const Point3F p =
       (useFloor && !selection->containsGlobalBounds()) ? selection->getBoundsFloorCentre() : point;
   RayHitInfo info;
   info.clear();
   // The ray starts at the selection itself, so its members must not be hit. The suspension ends
   // right after the ray, before the members are moved.
   selection->suspendMemberCollision();
   const bool hit =
       SceneContainer::global().traceRay(p, p - Point3F(0.0f, 0.0f, 4000.0f), StaticShapeObjectType, &info);
   selection->resumeMemberCollision();
   // Without a static shape within 4000 units below, the selection stays where it is.
   if (hit)
      selection->offset(info.point - p, snapSize());
}

void WorldEditor::alignToNormal(WorldEditorSelection* selection, const Point3F& normal, S32 alignment)
{
   if (alignment == AlignNone || alignment < 0 || alignment > AlignNegZ)
      return;
   MatrixF orientation;
   MathUtils::orientationFromDirection(&orientation, normal);
   const MatrixF euler(alignmentEuler(alignment));
   // Sets the orientation of the members; their earlier rotation is not part of the product. The
   // order of the factors matters: the alignment's turn stands on the right and so acts within the
   // frame built from the normal.
   selection->setMemberOrientation(orientation * euler);
}

void WorldEditor::snapToTerrain(WorldEditorSelection* selection, U32, bool force)
{
   terrainSnapped = false;
   if (!(stickToGround || force) || !selection || selection->empty() || selection->containsGlobalBounds())
      return;
   const Point3F p = dropAtBounds          ? selection->getBoundsFloorCentre()
                     : objectsUseBoxCenter ? selection->getBoxCentroid()
                                           : selection->getCentroid();
   // The ray runs upwards from 2000 below the reference point to 2000 above it, so a selection
   // sunk under the terrain is found as well as one hovering over it.
   const Point3F start = p - Point3F(0.0f, 0.0f, 2000.0f);
   const Point3F end = p + Point3F(0.0f, 0.0f, 2000.0f);
   RayHitInfo info;
   info.clear();
   selection->suspendMemberCollision();
   SceneContainer& container = SceneContainer::global();
   const bool hit = boundingBoxCollision ? container.collideBoxAll(start, end, TerrainObjectType, &info)
                                         : container.traceRay(start, end, TerrainObjectType, &info);
   selection->resumeMemberCollision();
   if (!hit)
      return;
   terrainSnapped = true;
   // Moves by the difference between hit and reference point, so that the floor or centre chosen
   // above lands on the terrain. Turning the members comes last, with the normal of the same hit.
   selection->offset(info.point - p, snapSize());
   if (terrainSnapAlignment != AlignNone)
      alignToNormal(selection, info.normal, terrainSnapAlignment);
}

void WorldEditor::softSnapSelection(WorldEditorSelection* selection, U32 modifiers, const Point3F& target)
{
   softSnapActive = false;
   softSnapHit = false;
   const bool ctrl = (modifiers & CtrlMask) != 0;
   // Ctrl inverts soft snapping: it runs with softSnap on and Ctrl up, or with softSnap off and
   // Ctrl down. When the two are equal there is nothing to do, and both state flags stay false.
   if (softSnap == ctrl || !selection || selection->empty() || selection->containsGlobalBounds())
      return;
   softSnapActive = true;
   const Point3F c = objectsUseBoxCenter ? selection->getBoxCentroid() : selection->getCentroid();

   Vector<SceneObject*> found;
   {
      ControlObjectSuspend suspend;
      selection->suspendMemberCollision();
      if (softSnapSizeByBounds)
         softSnapBounds = selection->getBounds();
      else
      {
         const F32 half = softSnapSize / 2.0f;
         softSnapBounds = Box3F(Point3F(-half, -half, -half), Point3F(half, half, half));
      }
      const Point3F boundsCentre = (softSnapBounds.minExtents + softSnapBounds.maxExtents) * 0.5f;
      // Whichever way the box was made, it is first centred on the selection. A size of 4 gives a
      // cube from -2 to 2 around the origin, which then moves to c. The query box is the same box
      // moved on to the target.
      softSnapBounds.minExtents += c - boundsCentre;
      softSnapBounds.maxExtents += c - boundsCentre;
      softSnapQueryBox = softSnapBounds;
      softSnapQueryBox.minExtents += target - c;
      softSnapQueryBox.maxExtents += target - c;
      SceneContainer::global().findObjectList(softSnapQueryBox, 0xFFFFFFFF, &found);
      // Members whose collision is suspended are not found; drop them all the same.
      selection->resumeMemberCollision();
   }
   const F32 diagonal = (softSnapQueryBox.maxExtents - softSnapQueryBox.minExtents).len();
   const SphereF sphere(target, std::max(diagonal * 0.5f, 0.0f));

   ConcretePolyList polys;
   for (SceneObject* object : found)
   {
      if (!object || selection->holdsObject(object))
         continue;
      // The list is not emptied between objects: it gathers the polygons of all of them, so the
      // transform must be set again for each one before it fills the list.
      polys.setObjectTransform(object->transformRef(), object->getScale());
      object->fillPolyList(2, &polys, softSnapQueryBox, sphere);
   }

   F32 best = diagonal;
   bool haveBest = false;
   Point3F bestPoint(0.0f, 0.0f, 0.0f);
   PlaneF bestPlane;
   if (softSnapDebugRender)
   {
      softSnapDebugPoint = Point3F(0.0f, 0.0f, 0.0f);
      softSnapDebugTriangles.clear();
   }
   const F32 tolerance = softSnapBackfaceTolerance * softSnapSize;
   for (const ConcretePolyList::Poly& poly : polys.mPolyList)
   {
      if (poly.vertexCount < 3)
         continue;
      Triangle tri;
      for (U32 k = 0; k < 3; k++)
         tri.p[k] = polys.mVertexList[polys.mIndexList[poly.vertexStart + k]];
      const PlaneF& plane = poly.plane;
      const Point3F q = closestOnTriangle(target, tri.p[0], tri.p[1], tri.p[2]);
      const F32 s = (target - q).lenSquared();
      const F32 side = plane.distToPlane(target);
      if (side <= -0.005f && s > tolerance)
         continue;
      if (s < best)
      {
         best = s;
         haveBest = true;
         bestPoint = q;
         bestPlane = plane;
         if (softSnapRenderTriangle)
            softSnapTriangle = tri;
         if (softSnapDebugRender)
         {
            softSnapDebugTriangle = tri;
            softSnapDebugPoint = q;
         }
      }
      if (softSnapDebugRender)
         softSnapDebugTriangles.push_back(tri);
   }
   // softSnapActive stays true while softSnapHit is false, which tells a snap that looked and
   // found no surface from one that did not run.
   if (!haveBest)
   {
      softSnapHit = false;
      return;
   }
   const Point3F n(bestPlane.x, bestPlane.y, bestPlane.z);
   // Turning comes before the measuring below, because it changes which part of the members faces
   // the surface.
   if (softSnapAlignment != AlignNone)
      alignToNormal(selection, n, softSnapAlignment);

   const F32 reach = 2.0f * (softSnapBounds.maxExtents - softSnapBounds.minExtents).len();
   const Point3F g = selection->getCentroid();
   // The ray runs along the surface's normal with the selection's centroid exactly halfway, at t =
   // 0.5. It is twice the diagonal of the box long, one diagonal to each side.
   const Point3F start = g - n * (reach / 2.0f);
   const Point3F end = start + n * reach;
   F32 t = FLT_MAX;
   for (U32 i = 0; i < selection->size(); i++)
   {
      SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i));
      if (!object)
         continue;
      RayHitInfo info;
      info.clear();
      if (object->intersectRayRendered(object->worldToObjectSpace(start), object->worldToObjectSpace(end),
                                       &info))
         t = std::min(t, info.t);
   }
   Point3F snapPoint = bestPoint;
   // Shifts the target along the normal by the distance from the touching point to the centroid.
   // With a reach of 10 and t = 0.3 that is 0.2 of 10, so the centroid ends 2 units in front of
   // the surface point. If no member was hit, t is still FLT_MAX and the centroid goes onto the
   // surface point itself.
   if (t <= 1.0f)
      snapPoint = bestPoint + (end - start) * (0.5f - t);
   selection->offset(snapPoint - g, snapSize());
   softSnapHit = true;
}

#pragma once

// GuiInspector: the editors' property sheet. A vertical stack of GuiInspectorGroup rollouts showing
// the console fields of one or more inspected objects, with one divider between captions and values
// that the user drags. It keeps the inspected objects under deletion watches, rebuilds its groups
// whenever that list changes, and is the object on which its rows raise the editing callbacks.

#include "console/simObject.h"
#include "gui/containers/guiStackControl.h"

class GuiInspectorField;
class GuiInspectorGroup;

class GuiInspector : public GuiStackControl
{
   typedef GuiStackControl Parent;

public:
   DECLARE_CONOBJECT(GuiInspector);

   GuiInspector();
   ~GuiInspector() override;

   static void initPersistFields();

   void onRemove() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void restoreCursor(GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;

   virtual void inspectObject(SimObject* object);
   virtual void addInspectObject(SimObject* object, bool autoSync = true);
   virtual void removeInspectObject(SimObject* object);
   virtual void clearInspectObjects();

   void rebuild();
   void clearGroups();
   GuiInspectorGroup* findExistentGroup(const char* name);
   bool isGroupFiltered(const char* name) const;
   void getDivider(S32& position, S32& margin);
   void updateDivider();
   void setHighlightField(GuiInspectorField* row);
   void renameInspectedObject(const char* name);
   void setObjectField(const char* fieldName, const char* value);
   void updateFieldValue(StringTableEntry fieldName, const char* arrayIndex);
   /// The first awake inspector under the "GuiGroup" set that inspects the object.
   static GuiInspector* findByObject(SimObject* object);

   U32 getNumInspectObjects() const { return mTargets.size(); }
   /// The inspected object at an index; null once it is deleted.
   SimObject* getInspectObject(U32 index) const
   {
      return index < mTargets.size() ? mTargets[index].ref.get() : nullptr;
   }
   bool isInspecting(SimObject* object) const;
   const Vector<GuiInspectorGroup*>& getGroups() const { return mGroups; }
   F32 getDividerPos() const { return mDividerPos; }
   GuiInspectorField* getHighlightField() const { return mHighlightField.get(); }
   bool isOverDivider() const { return mOverDivider; }
   bool isMovingDivider() const { return mMovingDivider; }

protected:
   /// Creates and registers a group; appended and added only when 'keepEmpty' or it has rows.
   GuiInspectorGroup* addGroup(const char* name, bool keepEmpty);
   /// Deletes a group and takes it out of the list.
   void dropGroup(GuiInspectorGroup* group);
   void addCustomRows(SimObject* object, GuiInspectorGroup* ungrouped);

   Vector<GuiInspectorGroup*> mGroups;
   /// An inspected object: the weak reference reads null once it is deleted; the plain pointer
   /// only identifies it (its deletion notice comes after the reference has cleared).
   struct Target
   {
      SimObject* object = nullptr;
      SimObjectPtr<SimObject> ref;
   };
   /// The index of the object in the list, or -1.
   S32 findTarget(SimObject* object) const;

   Vector<Target> mTargets;
   F32 mDividerPos = 0.35f;
   S32 mDividerMargin = 5;
   bool mOverDivider = false;
   bool mMovingDivider = false;
   SimObjectPtr<GuiInspectorField> mHighlightField;
   String mGroupFilters;
   bool mShowCustomFields = true;
};

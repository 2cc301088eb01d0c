#pragma once

// GuiInspectorField: one row of the property inspector. A caption on the left, an edit control on
// the right, a divider line between them. It reads the bound field from every inspected object,
// shows it, and writes a new value back to all of them, evaluating number expressions per object
// and raising the inspector's editing callbacks. The typed field editors derive from it.

#include "core/strings/internTable.h"
#include "gui/core/guiControl.h"

struct ConsoleField;
class GuiInspector;
class GuiInspectorGroup;

class GuiInspectorField : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorField);

   GuiInspectorField();

   bool onAdd() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void setFirstResponderControl(GuiControl* control) override;

   virtual void registerEditControl(GuiControl* control);
   virtual void notifyFieldSelected();
   virtual void init(GuiInspector* inspector, GuiInspectorGroup* group);
   virtual void setInspectorField(const ConsoleField* field, StringTableEntry caption,
                                  const char* arrayIndex);
   virtual GuiControl* constructEditControl();
   virtual void setInspectorProfile();
   virtual void setCaption(StringTableEntry caption) { mCaption = caption; }
   virtual GuiControl* getEditControl() { return mEdit; }
   virtual void setDisplayValue(const char* value);
   virtual const char* readEditorValue() { return nullptr; }
   virtual void updateValue();
   virtual StringTableEntry getInspectedFieldName();
   virtual const char* getInspectedFieldType();
   virtual const char* getRawFieldName();
   virtual bool verifyData(const char* data) { return true; }
   virtual void setData(const char* data, bool callbacks = true);
   virtual void reset();
   virtual const char* getData(U32 objectIndex = 0);
   virtual void updateData() {}
   virtual bool updateRects();
   virtual void setHLEnabled(bool enabled);

   /// Whether every inspected object holds the same value of the field.
   bool hasSameValues();

   StringTableEntry getCaption() const { return mCaption; }
   const ConsoleField* getField() const { return mField; }
   StringTableEntry getArrayIndex() const { return mFieldArrayIndex; }
   GuiInspector* getInspector() const { return mInspector; }
   GuiInspectorGroup* getParentGroup() const { return mParentGroup; }
   const RectI& getCaptionRect() const { return mCaptionRect; }
   const RectI& getEditRect() const { return mEditCtrlRect; }
   bool isHighlighted() const { return mHighlighted; }

   /// A button beside the edit control and the place the row's layout gives it.
   struct ButtonPlace
   {
      GuiControl* button;
      RectI rect;
   };

protected:
   /// The typed editors' layout: caption (0, 0, W - P - M, H), edit control (W - P + M, 1, P - M - k,
   /// H) and each existing button at its place; true when any control changed size.
   bool layoutBeside(S32 k, const ButtonPlace* places, U32 count);
   /// A text edit of the given profile, registered under the row's name, whose confirm and leave
   /// commands apply its text through the row's "apply".
   GuiControl* makeTextEdit(const char* profile);
   /// Sets a button up as a child of the row: provisional place at the row's right end, "command",
   /// "profile", registered without a name. False (the button deleted) when it does not register.
   bool addButton(GuiControl* button, const char* command, const char* profile);
   /// Raises a script method of the inspector when its namespace defines it.
   void callInspector(const char* method, S32 argc, const char** argv);
   /// Applies a profile by name; false when there is none of that name.
   bool applyProfileNamed(const char* name);

   StringTableEntry mCaption;
   GuiInspectorGroup* mParentGroup = nullptr;
   GuiInspector* mInspector = nullptr;
   const ConsoleField* mField = nullptr;
   StringTableEntry mFieldArrayIndex = nullptr;
   String mFieldDocs;
   GuiControl* mEdit = nullptr;
   RectI mCaptionRect;
   RectI mEditCtrlRect;
   bool mHighlighted = false;
};

/// A read-only text row: shows what it is given and applies nothing.
class GuiInspectorCustomField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorCustomField);

   GuiControl* constructEditControl() override;
   void setDisplayValue(const char* value) override;
   void setData(const char* data, bool callbacks = true) override;
   const char* getData(U32 objectIndex = 0) override { return mCustomValue.chars(); }
   void updateValue() override { setDisplayValue(mCustomValue.chars()); }
   StringTableEntry getInspectedFieldName() override { return gInternTable->intern(""); }
   void notifyFieldSelected() override;

   void setDoc(const char* doc);
   void setToolTip(const char* text);

protected:
   String mCustomValue;
   StringTableEntry mDoc = nullptr;
};

namespace InspectorFields
{
/// A field name as the inspector compares it: interned.
inline StringTableEntry field(const char* name)
{
   return gInternTable->intern(name);
}
} // namespace InspectorFields

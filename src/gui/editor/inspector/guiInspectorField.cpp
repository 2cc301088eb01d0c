/*
 * Shows and edits one field of the inspected objects as a row with a caption and an edit control.
 * Registering the row builds the control, whose script command hands the typed text back to the
 * row through apply. From there setData works out a new value for each object, tells the
 * inspector's script callbacks, stores the value and redraws the text from the objects. The
 * inspector and field must be bound before registration, because onAdd already reads both. Since
 * callbacks run script that can delete rows and objects, the editing path holds them by weak
 * references and copies strings before calling out. A read-only variant keeps its own text instead
 * of reading a field.
 */
#include "gui/editor/inspector/guiInspectorField.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/scriptLexer.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT_FULL(
    GuiInspectorField, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
    "One row of the inspector: a single field of the inspected objects. Editor use only.");
DefineSimCreateExport(GuiInspectorField);
SIM_REF_TYPE(GuiInspectorField);

IMPLEMENT_CONOBJECT_FULL(
    GuiInspectorCustomField, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
    "A read-only text row of custom properties of the inspected objects. Editor use only.");
DefineSimCreateExport(GuiInspectorCustomField);
SIM_REF_TYPE(GuiInspectorCustomField);

namespace
{
/// Types whose typed text is one script expression of the old value (%f).
bool isNumberType(S32 type)
{
   return type == TypeS8 || type == TypeS32 || type == TypeF32;
}

/// Types whose typed text is evaluated unit by unit, with %f the unit and %v the whole old value.
bool isVectorType(S32 type)
{
   // The types are matched by registered name rather than by id, and an id with no registered type
   // counts as no vector.
   static const char* const names[] = {
       "TypeS32Vector",      "TypeF32Vector",      "TypeColorI",  "TypeColorF", "TypePoint2I",
       "TypePoint2F",        "TypePoint3F",        "TypePoint4F", "TypeRectI",  "TypeRectF",
       "TypeMatrixPosition", "TypeMatrixRotation", "TypeBox3F",   "TypeRectUV"};
   ConsoleBaseType* base = ConsoleBaseType::lookupById(type);
   if (!base)
      return false;
   for (const char* name : names)
      if (std::strcmp(base->typeName(), name) == 0)
         return true;
   return false;
}

/// The text escaped for the inside of a script string literal, at any length.
std::string escaped(const char* text)
{
   // Reserves four bytes for each input character plus the terminator, so "abc" gets 13 bytes.
   std::vector<char> buffer(std::strlen(text) * 4 + 1);
   escapeScriptString(buffer.data(), text);
   return std::string(buffer.data());
}

// Splits at runs of whitespace: "1  2 3" gives three units, and an empty or blank text gives none.
std::vector<std::string> splitUnits(const char* text)
{
   std::vector<std::string> units;
   std::string current;
   bool inUnit = false;
   for (const char* c = text; *c; c++)
   {
      if (std::strchr(" \t\n\r", *c))
      {
         if (inUnit)
            units.push_back(current);
         current.clear();
         inUnit = false;
      }
      else
      {
         current += *c;
         inUnit = true;
      }
   }
   // The last unit has no separator after it to push it, so it is added here.
   if (inUnit)
      units.push_back(current);
   return units;
}

/// Cuts 'rect' to 'clip'; false when nothing is left.
bool intersectRect(RectI& rect, const RectI& clip)
{
   const S32 left = std::max(rect.point.x, clip.point.x);
   const S32 top = std::max(rect.point.y, clip.point.y);
   const S32 right = std::min(rect.point.x + rect.extent.x, clip.point.x + clip.extent.x);
   const S32 bottom = std::min(rect.point.y + rect.extent.y, clip.point.y + clip.extent.y);
   // The rectangle is overwritten even when the result is false, and its extent may then be zero
   // or negative: spans 0 to 10 and 20 to 30 give left 20 and width -10.
   rect = RectI(left, top, right - left, bottom - top);
   return right > left && bottom > top;
}

/// Evaluates a script text built without a length limit (a cut text could run other script).
std::string evaluate(const std::string& script)
{
   return Con::evaluateScript(script.c_str());
}

/// A typed whole number of the signed 32-bit range, as "%d". The script gives a negated literal as a
/// float, whose text has too few digits for that range: -2147483648 would come back as
/// -2.14748365e+09, which an integer field reads as -2.
bool plainInteger(const std::string& text, std::string* number)
{
   size_t begin = text.find_first_not_of(" \t");
   size_t end = text.find_last_not_of(" \t");
   if (begin == std::string::npos)
      return false;
   // The blank test above guarantees at least one character here, so reading literal[0] below is
   // valid.
   const std::string literal = text.substr(begin, end - begin + 1);
   const size_t digits = literal[0] == '-' ? 1 : 0;
   // Takes one to ten digits after an optional minus; a lone "-", "+5", "1.5" and "0x10" fall
   // through to the script. The ten-digit cap also means strtoll cannot overflow, while 2147483648
   // passes here and is turned down by the range test below.
   if (literal.size() == digits || literal.size() > digits + 10 ||
       literal.find_first_not_of("0123456789", digits) != std::string::npos)
      return false;
   const long long value = std::strtoll(literal.c_str(), nullptr, 10);
   if (value < std::numeric_limits<S32>::min() || value > std::numeric_limits<S32>::max())
      return false;
   *number = std::to_string(value);
   return true;
}

/// The typed text of a number, a script expression of the old value (%f, and %v for a unit of a
/// vector); a plain whole number stands for itself.
std::string evaluateNumber(const std::string& typed, const std::string& oldValue, const std::string* vector)
{
   // With an old value of 10, typing "%f * 2" runs %f = "10"; return ( %f * 2 ); and yields 20.
   // Typing "5" returns before any script is built.
   std::string number;
   if (plainInteger(typed, &number))
      return number;
   // The old values come from the object: they enter the script only escaped.
   std::string script = "%f = \"" + escaped(oldValue.c_str()) + "\"; ";
   if (vector)
      script += "%v = \"" + escaped(vector->c_str()) + "\"; ";
   return evaluate(script + "return ( " + escaped(typed.c_str()) + " );");
}
} // namespace

GuiInspectorField::GuiInspectorField()
{
   // The caption starts as an empty string rather than null because registerEditControl prints it
   // with %s.
   mCaption = gInternTable->intern("");
   setFlag(notSavable, true);
}

// --- binding --------------------------------------------------------------------------------------------

void GuiInspectorField::init(GuiInspector* inspector, GuiInspectorGroup* group)
{
   mInspector = inspector;
   mParentGroup = group;
}

// The field and array index are stored before the caption, since an empty caption falls back to
// getInspectedFieldName, which reads both: field "skin" with index "2" is captioned "skin[2]". A
// null arrayIndex leaves the stored index as it was.
void GuiInspectorField::setInspectorField(const ConsoleField* field, StringTableEntry caption,
                                          const char* arrayIndex)
{
   mField = field;
   if (arrayIndex)
      mFieldArrayIndex = gInternTable->intern(arrayIndex);
   if (caption && caption[0])
      mCaption = caption;
   else
      mCaption = getInspectedFieldName();
   mFieldDocs = "";
   if (field && field->docs)
   {
      // Only the first line of the docs is kept, so "Speed.\nPer tick." becomes "Speed.".
      const char* end = std::strchr(field->docs, '\n');
      mFieldDocs = end ? String(field->docs, U32(end - field->docs)) : String(field->docs);
   }
}

// Builds the control's name from its class, the first object's id (0 when there is none) and the
// caption, such as IE_GuiTextEditCtrl_1204_speed_Field. Elements of an array field differ only
// through the caption. A name over 511 characters is cut.
void GuiInspectorField::registerEditControl(GuiControl* control)
{
   SimObject* first = mInspector ? mInspector->getInspectObject(0) : nullptr;
   char name[512];
   std::snprintf(name, sizeof(name), "IE_%s_%d_%s_Field", control->getClassName(),
                 first ? S32(first->getId()) : 0, mCaption);
   control->registerWithSimNamed(name);
}

// The command names both controls by id, for example "1201.apply(1202.getText());", so the edit is
// registered before the text is built. The row needs its id by then too, which is why onAdd calls
// this only after Parent::onAdd.
GuiControl* GuiInspectorField::constructEditControl()
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl();
   edit->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiInspectorTextEditProfile");
   registerEditControl(edit);
   char command[64];
   std::snprintf(command, sizeof(command), "%d.apply(%d.getText());", S32(getId()), S32(edit->getId()));
   edit->storeFieldValue(gInternTable->intern("validate"), nullptr, command);
   return edit;
}

// Unlike constructEditControl, this takes the profile from the caller and puts the apply script in
// altCommand as well as validate, so either one sends the text to setData.
GuiControl* GuiInspectorField::makeTextEdit(const char* profile)
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl();
   edit->storeFieldValue(gInternTable->intern("profile"), nullptr, profile);
   registerEditControl(edit);
   char command[64];
   std::snprintf(command, sizeof(command), "%d.apply(%d.getText());", S32(getId()), S32(edit->getId()));
   edit->storeFieldValue(gInternTable->intern("altCommand"), nullptr, command);
   edit->storeFieldValue(gInternTable->intern("validate"), nullptr, command);
   return edit;
}

// Takes over the button: when registration fails the button is deleted and false returned, so the
// caller must drop its pointer. A null command leaves the button's own command alone.
bool GuiInspectorField::addButton(GuiControl* button, const char* command, const char* profile)
{
   // For a row at 0,0 of 200 by 18 this is a 20 by 14 button at x 174, y 2, ending 6 pixels short
   // of the right edge.
   const RectI place(getPosition().x + getExtent().x - 26, getPosition().y + 2, 20, getExtent().y - 4);
   if (command)
      button->storeFieldValue(gInternTable->intern("command"), nullptr, command);
   button->storeFieldValue(gInternTable->intern("profile"), nullptr, profile);
   if (!button->registerWithSim())
   {
      delete button;
      return false;
   }
   addObject(button);
   button->resize(place.point, place.extent);
   return true;
}

// Lays out the row with k pixels kept free at the right of the edit for buttons. With a width of
// 300, divider position 120, margin 5 and k 20, the caption is 175 wide and the edit runs from 185
// to 280. Null buttons are skipped.
bool GuiInspectorField::layoutBeside(S32 k, const ButtonPlace* places, U32 count)
{
   S32 position = 0;
   S32 margin = 0;
   if (mInspector)
      mInspector->getDivider(position, margin);
   const S32 w = getExtent().x;
   const S32 h = getExtent().y;
   mCaptionRect = RectI(0, 0, w - position - margin, h);
   mEditCtrlRect = RectI(w - position + margin, 1, position - margin - k, h);
   bool changed = false;
   if (mEdit)
      changed = mEdit->resize(mEditCtrlRect.point, mEditCtrlRect.extent);
   for (U32 i = 0; i < count; i++)
      if (places[i].button)
         changed |= places[i].button->resize(places[i].rect.point, places[i].rect.extent);
   return changed;
}

// When no profile has that name, the current one stays and the caller may try another.
bool GuiInspectorField::applyProfileNamed(const char* name)
{
   GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>(name);
   if (!profile)
      return false;
   setProfile(profile);
   return true;
}

// With several objects the profile shows whether their values agree. If that profile does not
// exist, the row falls through to the single-object one.
void GuiInspectorField::setInspectorProfile()
{
   if (mInspector && mInspector->getNumInspectObjects() > 1)
   {
      if (applyProfileNamed(hasSameValues() ? "GuiInspectorMultiFieldProfile"
                                            : "GuiInspectorMultiFieldDifferentProfile"))
         return;
   }
   applyProfileNamed("GuiInspectorFieldProfile");
}

bool GuiInspectorField::hasSameValues()
{
   // Whole values are compared: a cut copy would call long texts that differ late the same.
   const U32 count = mInspector ? mInspector->getNumInspectObjects() : 0;
   if (count < 2)
      return true;
   // Copied because the next getData call may reuse the memory behind the returned pointer.
   const std::string first = getData(0);
   for (U32 i = 1; i < count; i++)
      if (first != getData(i))
         return false;
   return true;
}

// Only a text edit is filled here; a row with another kind of control must override this or its
// value is not shown. A null mEdit fails the cast and is skipped.
void GuiInspectorField::setDisplayValue(const char* value)
{
   if (GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit))
      edit->setText(value);
}

// Objects that disagree show an empty text, not the first one's value. The profile is chosen again
// each time, because an edit can make differing values equal.
void GuiInspectorField::updateValue()
{
   if (mInspector && mInspector->getNumInspectObjects() > 1)
   {
      setInspectorProfile();
      if (!hasSameValues())
      {
         setDisplayValue("");
         return;
      }
   }
   setDisplayValue(getData(0));
}

StringTableEntry GuiInspectorField::getInspectedFieldName()
{
   if (!mField)
      return gInternTable->intern("");
   if (!mFieldArrayIndex)
      return mField->name;
   std::string text = std::string(mField->name) + "[" + mFieldArrayIndex + "]";
   // Interning keeps the name valid after the local string is gone.
   return gInternTable->intern(text.c_str());
}

const char* GuiInspectorField::getInspectedFieldType()
{
   ConsoleBaseType* type = mField ? ConsoleBaseType::lookupById(mField->type) : nullptr;
   return type ? type->typeName() : gInternTable->intern("");
}

const char* GuiInspectorField::getRawFieldName()
{
   return mField ? mField->name : gInternTable->intern("");
}

// Gives "" rather than null for a missing field, object or value, so callers can build a
// std::string from the result directly. They copy it before running anything that might reuse its
// memory.
const char* GuiInspectorField::getData(U32 objectIndex)
{
   SimObject* object = mInspector ? mInspector->getInspectObject(objectIndex) : nullptr;
   if (!mField || !object)
      return "";
   const char* value = object->lookupFieldValue(mField->name, mFieldArrayIndex);
   return value ? value : "";
}

// The first two slots are the method name and a null slot, with the arguments after them. The
// array has eight slots, so argc must not exceed 6; onInspectorFieldModified uses five, filling
// slots 2 to 6.
void GuiInspectorField::callInspector(const char* method, S32 argc, const char** argv)
{
   if (!mInspector)
      return;
   const char* args[8] = {method, nullptr};
   for (S32 i = 0; i < argc && i < 6; i++)
      args[i + 2] = argv[i];
   Con::execute(mInspector, argc + 2, args);
}

// Applies one typed text to each inspected object, evaluating it against that object's own old
// value, so "%f + 1" on 3 and 7 stores 4 and 8. With callbacks off the inspector hears nothing,
// but inspectPreApply and inspectPostApply still run.
void GuiInspectorField::setData(const char* data, bool callbacks)
{
   if (!mField || !mInspector)
      return;
   // A callback may rebuild the inspector and delete this row: each step checks that it lives.
   SimObjectPtr<GuiInspectorField> self = this;
   if (verifyData(data))
   {
      // The caller's text is copied first, since the scripts run below may reuse its memory.
      const std::string text = data;
      const U32 count = mInspector->getNumInspectObjects();
      if (callbacks && count > 1)
         callInspector("onBeginCompoundEdit", 0, nullptr);
      if (!self)
         return;
      // The objects are looked up at each step: a callback may delete one.
      for (U32 i = 0; i < count && i < mInspector->getNumInspectObjects(); i++)
      {
         SimObjectPtr<SimObject> object = mInspector->getInspectObject(i);
         if (!object)
            continue;
         const std::string oldValue = getData(i);
         std::string newValue = text;
         if (isNumberType(mField->type))
            newValue = evaluateNumber(text, oldValue, nullptr);
         else if (isVectorType(mField->type))
         {
            // Typing "%f+1 5 %f" over "1 2 3" gives "2 5 3". The typed text sets the number of
            // units, and a unit beyond the old ones sees an empty %f. Units are split at
            // whitespace, so an expression inside one cannot contain spaces.
            const std::vector<std::string> units = splitUnits(text.c_str());
            const std::vector<std::string> oldUnits = splitUnits(oldValue.c_str());
            newValue.clear();
            for (size_t j = 0; j < units.size(); j++)
            {
               const std::string oldUnit = j < oldUnits.size() ? oldUnits[j] : "";
               const std::string result = evaluateNumber(units[j], oldUnit, &oldValue);
               if (j)
                  newValue += " ";
               newValue += result;
            }
         }
         // Evaluating the typed text ran script, which may have deleted the object.
         if (!object)
            continue;
         object->inspectPreApply();
         if (callbacks)
         {
            const std::string id = object->getIdString();
            const char* args[] = {id.c_str(), mField->name, mFieldArrayIndex ? mFieldArrayIndex : "(null)",
                                  oldValue.c_str(), newValue.c_str()};
            // Called before the store, so the object still holds its old value while the callback
            // runs, and both values are passed along. An absent array index is sent as the text
            // "(null)".
            callInspector("onInspectorFieldModified", 5, args);
            if (!self)
               return;
            if (!object)
               continue;
         }
         object->storeFieldValue(mField->name, mFieldArrayIndex, newValue.c_str());
         object->inspectPostApply();
         if (!self)
            return;
      }
      // Tests the count taken before the loop, so the opening call gets its closing one even if
      // the selection has shrunk meanwhile, as long as the row lives.
      if (callbacks && count > 1)
         callInspector("onEndCompoundEdit", 0, nullptr);
      if (!self)
         return;
   }
   // Also reached when verifyData turns the text down, which replaces the typed text with what the
   // objects hold.
   updateValue();
}

// Finds the default by creating a new object of the first object's class and reading the field
// from it. That object is never registered and is deleted here. The default then goes through
// setData with callbacks, like a typed value, and so reaches the other inspected objects too.
void GuiInspectorField::reset()
{
   SimObject* first = mInspector ? mInspector->getInspectObject(0) : nullptr;
   if (!mField || !first || !first->getOwnClassRep())
      return;
   ConsoleObject* fresh = first->getOwnClassRep()->create();
   SimObject* object = dynamic_cast<SimObject*>(fresh);
   if (!object)
   {
      delete fresh;
      return;
   }
   // The value is copied because the pointer may refer to memory of the object deleted next.
   const std::string value = object->lookupFieldValue(mField->name, mFieldArrayIndex)
                                 ? object->lookupFieldValue(mField->name, mFieldArrayIndex)
                                 : "";
   delete object;
   setData(value.c_str(), true);
}

void GuiInspectorField::notifyFieldSelected()
{
   if (!mField)
      return;
   const std::string docs = mFieldDocs.chars();
   const char* args[] = {mField->name, getInspectedFieldType(), docs.c_str()};
   callInspector("onFieldSelected", 3, args);
}

// The divider position is measured from the right edge. With a width of 300, position 120 and
// margin 5, the caption ends at 175 and the edit runs from 185 to 300, leaving a margin on each
// side of the divider. Returns whether the edit itself was changed.
bool GuiInspectorField::updateRects()
{
   S32 position = 0;
   S32 margin = 0;
   if (mInspector)
      mInspector->getDivider(position, margin);
   const S32 w = getExtent().x;
   const S32 h = getExtent().y;
   mCaptionRect = RectI(0, 0, w - position - margin, h);
   mEditCtrlRect = RectI(w - position + margin, 1, position - margin, h - 1);
   if (!mEdit)
      return false;
   return mEdit->resize(mEditCtrlRect.point, mEditCtrlRect.extent);
}

void GuiInspectorField::setHLEnabled(bool enabled)
{
   mHighlighted = enabled;
   if (!enabled)
      return;
   // Focus is taken only if the edit lacks it, because gaining focus reports back to the inspector
   // through setFirstResponderControl.
   if (mEdit && !mEdit->isFirstResponder())
   {
      mEdit->setFirstResponder();
      if (GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit))
      {
         // Moves the mouse capture from the row to the edit, so a press that began on the caption
         // continues in the text. The edit can lock the mouse only once it has a root.
         unlockMouse();
         if (edit->getRoot())
            edit->lockMouse();
         edit->setCursorPos(0);
      }
   }
   notifyFieldSelected();
}

// --- GUI ------------------------------------------------------------------------------------------------

bool GuiInspectorField::onAdd()
{
   // Chosen before Parent::onAdd so that the base class already finds a profile. With several
   // objects this compares their values, so init and setInspectorField must have run. A row
   // without an inspector fails to register.
   setInspectorProfile();
   if (!Parent::onAdd() || !mInspector)
      return false;
   mEdit = constructEditControl();
   if (!mEdit)
      return false;
   resize(Point2I(0, 0), Point2I(100, 18));
   addObject(mEdit);
   // Called directly because resize skips the layout when Parent::resize reports no change.
   updateRects();
   updateValue();
   return true;
}

bool GuiInspectorField::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   return updateRects();
}

void GuiInspectorField::onMouseDown(const GuiInputEvent& event)
{
   // The caption rectangle is relative to the row, so the mouse point is converted before the
   // test.
   const Point2I local = toLocalPoint(event.mousePoint);
   if (mCaptionRect.pointInRect(local))
   {
      if (mEdit && mInspector)
         mInspector->setHighlightField(this);
      return;
   }
   Parent::onMouseDown(event);
}

void GuiInspectorField::onRightMouseUp(const GuiInputEvent& event)
{
   const Point2I local = toLocalPoint(event.mousePoint);
   if (mCaptionRect.pointInRect(local))
   {
      const char* args[] = {getIdString()};
      callInspector("onFieldRightClick", 1, args);
      return;
   }
   Parent::onRightMouseUp(event);
}

void GuiInspectorField::setFirstResponderControl(GuiControl* control)
{
   Parent::setFirstResponderControl(control);
   // Focus on either the row or its edit highlights the row. The null test keeps a cleared focus
   // from matching an edit that does not exist yet.
   if ((control == this || (control && control == mEdit)) && mInspector)
      mInspector->setHighlightField(this);
}

void GuiInspectorField::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   // Without a drawing utility or profile the row paints nothing of its own, but its children
   // still render.
   if (!draw || !mProfile)
   {
      renderChildren(offset, updateRect);
      return;
   }
   if (mProfile->mOpaque)
      draw->drawFilledRect(RectI(offset, getExtent()), mProfile->mFillColor);
   if (mCaption && mCaption[0])
   {
      const Point2I start = offset + mCaptionRect.point + mProfile->mTextOffset;
      // A caption rectangle of 175 by 18 gives a box of 171 by 19, which stops short of the
      // divider line.
      RectI box(start, Point2I(mCaptionRect.extent.x - 5 + 1, mCaptionRect.extent.y + 1));
      if (intersectRect(box, updateRect))
      {
         // The clip is narrowed to the caption and must be put back before the children render, or
         // they would be cut to the caption's box.
         const RectI oldClip = device->currentClipRect();
         device->applyClipRect(box);
         if (!mActive)
            draw->drawFilledRect(box, mProfile->mFillColorNA);
         else if (mHighlighted)
            draw->drawFilledRect(box, mProfile->mFillColorHL);
         const ColorI& color = !mActive ? mProfile->mFontColors[2]
                                        : (mHighlighted ? mProfile->mFontColors[1] : mProfile->fontColor());
         String caption(mCaption);
         truncateTextToWidth(caption, U32(std::max(0, box.extent.x)));
         draw->setModulationColor(color);
         drawAlignedText(offset + mProfile->mTextOffset, getExtent(), caption.chars(), true);
         draw->resetModulationColor();
         device->applyClipRect(oldClip);
      }
   }
   renderChildren(offset, updateRect);
   if (mProfile->mBorder)
      drawProfileBorder(RectI(offset, getExtent()), mProfile);
   const ColorI& line = !mActive ? mProfile->mBorderColorNA
                                 : (mHighlighted ? mProfile->mBorderColorHL : mProfile->mBorderColor);
   // The divider line stands 5 pixels left of the edit: an edit at 185 puts it at 180. It is drawn
   // after the children and so lies over them.
   const S32 x = offset.x + mEditCtrlRect.point.x - 5;
   const S32 y = offset.y + mEditCtrlRect.point.y;
   draw->drawLine2I(Point2I(x, y), Point2I(x, y + getExtent().y), line);
}

// --- the read-only row ----------------------------------------------------------------------------------

GuiControl* GuiInspectorCustomField::constructEditControl()
{
   // A plain text: the row shows what it is given and takes no typing.
   GuiTextCtrl* text = new GuiTextCtrl();
   text->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiInspectorTextEditProfile");
   text->registerWithSim();
   return text;
}

// The control here is a GuiTextCtrl, which the base version's cast to a text edit would not match,
// leaving the text unset.
void GuiInspectorCustomField::setDisplayValue(const char* value)
{
   if (GuiTextCtrl* text = dynamic_cast<GuiTextCtrl*>(mEdit))
      text->setText(value);
}

// Keeps the text in the row and writes to no object; the callbacks argument is ignored and null
// becomes an empty text.
void GuiInspectorCustomField::setData(const char* data, bool)
{
   mCustomValue = data ? data : "";
   setDisplayValue(mCustomValue.chars());
}

void GuiInspectorCustomField::setDoc(const char* doc)
{
   mDoc = gInternTable->intern(doc ? doc : "", true);
}

// Works only once the row has built its control; an earlier call is dropped, not remembered. A
// null text clears the tooltip.
void GuiInspectorCustomField::setToolTip(const char* text)
{
   if (!mEdit)
      return;
   mEdit->storeFieldValue(gInternTable->intern("tooltipProfile"), nullptr, "GuiToolTipProfile");
   mEdit->storeFieldValue(gInternTable->intern("hovertime"), nullptr, "1000");
   mEdit->storeFieldValue(gInternTable->intern("tooltip"), nullptr, text ? text : "");
}

// Reports the caption in place of a field name, since this row's text is not read from a field,
// and sends "" when no doc was set.
void GuiInspectorCustomField::notifyFieldSelected()
{
   ConsoleBaseType* type = ConsoleBaseType::lookupById(TypeCaseString);
   const char* args[] = {mCaption, type ? type->typeName() : "", mDoc ? mDoc : ""};
   callInspector("onFieldSelected", 3, args);
}

// --- script methods -------------------------------------------------------------------------------------

// clang-format off
ConsoleMethod(GuiInspectorField, apply, void, 3, 4, "")
{
   // Read as every boolean argument is: "true" in any case, or a number other than 0.
   const bool callbacks = argc <= 3 || Con::textToBool(argv[3]);
   // Copied because setData runs script, which may reuse the argument's memory.
   const std::string value = argv[2];
   object->setData(value.c_str(), callbacks);
}

// Skips the inspector's callbacks, including the compound edit pair, while the value is still
// evaluated and stored as in apply.
ConsoleMethod(GuiInspectorField, applyWithoutUndo, void, 3, 3, "")
{
   const std::string value = argv[2];
   object->setData(value.c_str(), false);
}

ConsoleMethod(GuiInspectorField, getData, const char*, 2, 2, "")
{
   // The first object's value is copied to a return buffer, so the script does not depend on how
   // long the field's own text lasts.
   return Con::cstringToReturnBuffer(object->getData(0));
}

ConsoleMethod(GuiInspectorField, getInspectedFieldName, const char*, 2, 2, "")
{
   return object->getInspectedFieldName();
}

ConsoleMethod(GuiInspectorField, getInspectedFieldType, const char*, 2, 2, "")
{
   return object->getInspectedFieldType();
}

ConsoleMethod(GuiInspectorField, getInspector, S32, 2, 2, "")
{
   return object->getInspector() ? S32(object->getInspector()->getId()) : 0;
}

ConsoleMethod(GuiInspectorField, reset, void, 2, 2, "")
{
   object->reset();
}
// clang-format on

/*
 * Builds the inspector row that edits a bitfield as check boxes under a collapsible header. onAdd
 * assembles a rollout, an array with a box per flag, and a header row bound to the same field that
 * shows the mask as text. Ticking a box runs applyBit, which gathers the boxes into a number and
 * stores it through setData. setDisplayValue goes the other way and spreads a number over the
 * boxes and the header. A flag's bit is its box's position in the array, not a value read from the
 * table, so the boxes must keep the table's order.
 */
#include "gui/editor/inspector/guiInspectorTypesBitMask.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleObject.h"
#include "console/dynamicTypes.h"
#include "console/engineTypeInfo.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/containers/guiControlArrayControl.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/inspector/guiInspectorTypes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeBitMask32, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Inspector field type for TypeBitMask32. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeBitMask32);
SIM_REF_TYPE(GuiInspectorTypeBitMask32);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeBitMask32Helper, 0, AbstractClassRep::NetClassTypeNone, 0,
                         "Gui Editor", "Inspector field type support for TypeBitMask32. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeBitMask32Helper);
SIM_REF_TYPE(GuiInspectorTypeBitMask32Helper);

namespace
{
using InspectorFields::field;

/// Registers a control without a name; deletes it and answers false when that fails.
bool registerChild(SimObject* child)
{
   if (child->registerWithSim())
      return true;
   delete child;
   return false;
}
} // namespace

void GuiInspectorTypeBitMask32::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditorToKind(EngineTypeKindBitfield, "GuiInspectorTypeBitMask32");
}

// A null result makes onAdd fail, so a bitfield without a table gets no row at all instead of an
// empty one.
const EngineEnumTable* GuiInspectorTypeBitMask32::findTable() const
{
   if (!mField)
      return nullptr;
   if (mField->table)
      return mField->table;
   ConsoleBaseType* type = ConsoleBaseType::lookupById(mField->type);
   return type ? type->enumTable() : nullptr;
}

// The order of the steps matters: the header needs the rollout's id, and updateValue comes last
// because setDisplayValue fills only the parts that exist by then. A missing inspector, table,
// rollout or box array fails the whole row, while a box or header that cannot be registered is
// just left out.
bool GuiInspectorTypeBitMask32::onAdd()
{
   // The row builds itself instead of the field row's edit control.
   if (!GuiControl::onAdd() || !mInspector)
      return false;
   const EngineEnumTable* table = findTable();
   if (!table)
      return false;
   storeFieldValue(field("profile"), nullptr, "GuiInspectorFieldProfile");
   resize(Point2I(0, 0), Point2I(100, 18));

   GuiRolloutCtrl* rollout = new GuiRolloutCtrl();
   rollout->storeFieldValue(field("margin"), nullptr, "14 0 0 0");
   rollout->storeFieldValue(field("clickCollapse"), nullptr, "0");
   if (!registerChild(rollout))
      return false;
   mRollout = rollout;
   addObject(rollout);

   GuiDynamicCtrlArrayControl* bits = new GuiDynamicCtrlArrayControl();
   bits->storeFieldValue(field("profile"), nullptr, "GuiInspectorBitMaskArrayProfile");
   bits->storeFieldValue(field("autoCellSize"), nullptr, "true");
   bits->storeFieldValue(field("fillRowFirst"), nullptr, "true");
   bits->storeFieldValue(field("dynamicSize"), nullptr, "true");
   bits->storeFieldValue(field("rowSpacing"), nullptr, "4");
   bits->storeFieldValue(field("colSpacing"), nullptr, "1");
   // Frozen while the boxes go in, so that one refresh at the end lays them out together.
   bits->storeFieldValue(field("frozen"), nullptr, "true");
   if (!registerChild(bits))
      return false;
   mBitArray = bits;
   rollout->addObject(bits);

   // Boxes beyond the 32nd would share bits with the first ones: they are left out.
   U32 count = table->count;
   if (count > kMaxBits)
   {
      Con::warnPrintf("GuiInspectorTypeBitMask32 - the flags of field '%s' after the first %u are not shown",
                      getRawFieldName(), kMaxBits);
      count = kMaxBits;
   }
   // One command serves all the boxes: it names this row and no flag, because applyBit reads the
   // whole array again. For a row with id 1234 it is "1234.applyBit();".
   char command[48];
   std::snprintf(command, sizeof(command), "%d.applyBit();", S32(getId()));
   GuiCheckBoxCtrl* last = nullptr;
   for (U32 i = 0; i < count; i++)
   {
      GuiCheckBoxCtrl* box = new GuiCheckBoxCtrl();
      box->storeFieldValue(field("text"), nullptr, table->values[i].name ? table->values[i].name : "");
      if (!registerChild(box))
         continue;
      bits->addObject(box);
      box->fitToText();
      box->storeFieldValue(field("command"), nullptr, command);
      last = box;
   }
   bits->storeFieldValue(field("frozen"), nullptr, "false");
   bits->refresh();

   GuiInspectorTypeBitMask32Helper* header = new GuiInspectorTypeBitMask32Helper();
   // Owner, rollout and field are set before registration, because constructEditControl writes the
   // ids of the owner and the rollout into its command strings. Were they set later, those
   // commands would name object 0.
   header->init(mInspector, mParentGroup);
   header->setOwner(this, rollout);
   header->setInspectorField(mField, mCaption, mFieldArrayIndex);
   if (registerChild(header))
   {
      mHeaderRow = header;
      // Without boxes the header takes the row's height.
      const Point2I extent = last ? last->getExtent() : Point2I(getExtent().x, 18);
      header->resize(Point2I(0, 0), extent);
      rollout->addObject(header);
   }
   // The rollout is measured with the boxes and the header in it and then closed, so the row
   // starts collapsed.
   rollout->sizeToContents();
   rollout->instantCollapse();
   updateValue();
   return true;
}

// The mask is written as a signed number: boxes 0 and 3 give "9", and box 31 alone gives
// "-2147483648". Without a rollout the answer is empty text, not "0".
const char* GuiInspectorTypeBitMask32::readEditorValue()
{
   if (!mRollout)
      return gInternTable->intern("");
   U32 mask = 0;
   if (mBitArray)
      for (U32 i = 0; i < mBitArray->size(); i++)
      {
         // A child that is no button adds nothing but still takes up a position. The modulo keeps
         // the shift below 32, beyond which shifting a 32-bit value is undefined.
         GuiButtonBaseCtrl* box = dynamic_cast<GuiButtonBaseCtrl*>(mBitArray->at(i));
         if (box && box->isStateOn())
            mask |= 1u << (i % kMaxBits);
      }
   char text[16];
   std::snprintf(text, sizeof(text), "%d", S32(mask));
   return gInternTable->intern(text);
}

void GuiInspectorTypeBitMask32::setDisplayValue(const char* value)
{
   const std::string text = value ? value : "";
   // Base 0 takes decimal, hexadecimal with "0x" and octal with a leading 0, so "0x11" ticks boxes
   // 0 and 4. The signed text from readEditorValue also comes back whole: "-2147483648" cut to 32
   // bits is bit 31 again. Text that is not a number reads as 0 and clears the boxes.
   const U32 mask = U32(std::strtoul(text.c_str(), nullptr, 0));
   if (mBitArray)
      for (U32 i = 0; i < mBitArray->size(); i++)
         if (GuiButtonBaseCtrl* box = dynamic_cast<GuiButtonBaseCtrl*>(mBitArray->at(i)))
            box->setStateOn((mask >> (i % kMaxBits)) & 1u);
   // The header is handed the text as it came, not the number parsed from it.
   if (mHeaderRow)
      mHeaderRow->setDisplayValue(text.c_str());
}

void GuiInspectorTypeBitMask32::updateData()
{
   const std::string value = readEditorValue();
   setData(value.c_str(), true);
}

bool GuiInspectorTypeBitMask32::updateRects()
{
   if (!mRollout)
      return false;
   // Here the size goes down from the row to the rollout; onChildResized carries it up when the
   // rollout itself opens or closes.
   bool changed = mRollout->setExtent(getExtent());
   if (mHeaderRow)
      changed |= mHeaderRow->updateRects();
   return changed;
}

bool GuiInspectorTypeBitMask32::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   // The header keeps a height of 18 because the row's own height includes the boxes while the
   // rollout is open.
   return mHeaderRow ? mHeaderRow->resize(Point2I(0, 0), Point2I(newExtent.x, 18)) : false;
}

void GuiInspectorTypeBitMask32::onChildResized(GuiControl* child)
{
   if (mRollout && child == mRollout)
      setExtent(mRollout->getExtent());
}

// clang-format off
ConsoleMethod(GuiInspectorTypeBitMask32, applyBit, void, 2, 2, "")
{
   object->updateData();
}
// clang-format on

// --- the header row -------------------------------------------------------------------------------------

GuiControl* GuiInspectorTypeBitMask32Helper::constructEditControl()
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl();
   edit->storeFieldValue(field("profile"), nullptr, "GuiInspectorTextEditProfile");
   // Registered before the command is built, since the command contains the edit's id.
   registerEditControl(edit);
   // Typed text is applied through the bitmask row.
   char command[64];
   std::snprintf(command, sizeof(command), "%d.apply(%d.getText());",
                 mParentEditor ? S32(mParentEditor->getId()) : 0, S32(edit->getId()));
   edit->storeFieldValue(field("altCommand"), nullptr, command);
   edit->storeFieldValue(field("validate"), nullptr, command);

   GuiBitmapButtonCtrl* toggle = new GuiBitmapButtonCtrl();
   const RectI place(getPosition().x + getExtent().x - 26, getPosition().y + 2, 20, getExtent().y - 4);
   char toggleCommand[48];
   std::snprintf(toggleCommand, sizeof(toggleCommand), "%d.toggleExpanded(false);",
                 mRollout ? S32(mRollout->getId()) : 0);
   toggle->storeFieldValue(field("command"), nullptr, toggleCommand);
   toggle->storeFieldValue(field("buttonType"), nullptr, "ToggleButton");
   toggle->storeFieldValue(field("profile"), nullptr, "GuiInspectorButtonProfile");
   toggle->storeFieldValue(field("bitmap"), nullptr, "core/art/gui/images/arrowBtn");
   toggle->setStateOn(true);
   toggle->setExtent(Point2I(16, 16));
   // Without the arrow button the header still works as a text row for the mask.
   if (!registerChild(toggle))
      return edit;
   mToggleButton = toggle;
   addObject(toggle);
   toggle->resize(place.point, place.extent);
   return edit;
}

bool GuiInspectorTypeBitMask32Helper::updateRects()
{
   // Measured from the right edge: in a header 200 wide the arrow covers x 174 to 190.
   mToggleRect = RectI(getExtent().x - 26, 2, 16, 16);
   const ButtonPlace places[] = {{mToggleButton, mToggleRect}};
   return layoutBeside(32, places, 1);
}

bool GuiInspectorTypeBitMask32Helper::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent) || !mEdit)
      return false;
   return updateRects();
}

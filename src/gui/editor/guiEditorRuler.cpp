/*
 * Draws a strip of ticks that lines up with the content of a scroll control, and turns a press on
 * it into a guide drag in the editor. The two other controls come in as names; onWake resolves the
 * names into weak references, and drawing and mouse handling use just those references. Rendering
 * walks the strip pixel by pixel, converts each position to a content coordinate and asks
 * tickStart where its tick begins.
 */
#include "gui/editor/guiEditorRuler.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/editor/guiEditCtrl.h"

IMPLEMENT_CONOBJECT_FULL(GuiEditorRuler, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor", "");
DefineSimCreateExport(GuiEditorRuler);
SIM_REF_TYPE(GuiEditorRuler);

ConsoleDocClass(GuiEditorRuler, "@brief Visual representation of markers on top and left sides of GUI Editor.\n\n"
                                "Editor use only.\n\n"
                                "@internal");

namespace
{
const ColorI kBackground(255, 255, 255, 255);
const ColorI kTick(0, 0, 0, 255);
} // namespace

void GuiEditorRuler::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiEditorRuler);
   registerField("refCtrl", TypeRealString, Offset(mRefCtrl, GuiEditorRuler));
   registerField("editCtrl", TypeRealString, Offset(mEditCtrl, GuiEditorRuler));
   Parent::initPersistFields();
}

GuiEditCtrl* GuiEditorRuler::editor() const
{
   // The downcast holds because onWake fills mEditor solely from a lookup typed GuiEditCtrl;
   // storing another kind of control there would break it.
   return static_cast<GuiEditCtrl*>(mEditor.get());
}

GuiScrollCtrl* GuiEditorRuler::scrollCtrl() const
{
   return static_cast<GuiScrollCtrl*>(mScrollCtrl.get());
}

bool GuiEditorRuler::onWake()
{
   if (!Parent::onWake())
      return false;
   // An empty name skips the lookup. A name that is not found is logged but does not stop the
   // wake: mResolvedEditor is then false, so onRender still draws the ruler.
   if (!(mEditCtrl.byteLength() == 0))
   {
      mEditor = static_cast<GuiControl*>(Sim::lookupObjectOf<GuiEditCtrl>(mEditCtrl.chars()));
      mResolvedEditor = mEditor.get() != nullptr;
      if (!mEditor)
         Con::errorPrintf("GuiEditorRuler::onWake() - no GuiEditCtrl '%s'", mEditCtrl.chars());
   }
   if (!(mRefCtrl.byteLength() == 0))
   {
      mScrollCtrl = static_cast<GuiControl*>(Sim::lookupObjectOf<GuiScrollCtrl>(mRefCtrl.chars()));
      mResolvedScroll = mScrollCtrl.get() != nullptr;
      if (!mScrollCtrl)
         Con::errorPrintf("GuiEditorRuler::onWake() - no GuiScrollCtrl '%s'", mRefCtrl.chars());
   }
   return true;
}

void GuiEditorRuler::onPreRender()
{
   // The ticks depend on another control's scroll position, which nothing here watches, so a
   // redraw is requested at each pre-render.
   requestRedraw();
}

S32 GuiEditorRuler::tickStart(S32 value)
{
   // Lines end at 10, so a smaller start means a longer tick: 200 gives 1, 40 gives 4, 30 gives 6,
   // and 35 gives -1.
   if (value % 10 != 0)
      return -1;
   if (value % 100 == 0)
      return 1;
   return value % 20 == 0 ? 4 : 6;
}

void GuiEditorRuler::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // A ruler whose editor or scroll control was deleted draws nothing.
   if ((mResolvedEditor && !mEditor) || (mResolvedScroll && !mScrollCtrl))
      return;
   draw->drawFilledRect(updateRect, kBackground);
   GuiScrollCtrl* scroll = scrollCtrl();
   const Point2I origin = scroll ? scroll->childrenOrigin() : Point2I(0, 0);
   const bool horizontal = isHorizontal();
   const S32 length = horizontal ? mExtent.x : mExtent.y;
   for (S32 k = 0; k < length; k++)
   {
      // With origin.x at -35, pixel 5 stands for content coordinate 40 and gets a tick starting at
      // 4.
      const S32 t = tickStart(k - (horizontal ? origin.x : origin.y));
      if (t < 0)
         continue;
      if (horizontal)
         GuiEditCtrl::drawPixelLine(offset.x + k, offset.y + t, offset.x + k, offset.y + 10, kTick);
      else
         GuiEditCtrl::drawPixelLine(offset.x + t, offset.y + k, offset.x + 10, offset.y + k, kTick);
   }
}

void GuiEditorRuler::onMouseDown(const GuiInputEvent&)
{
   GuiEditCtrl* editor = this->editor();
   if (!editor)
      return;
   editor->startGuideDrag(isHorizontal() ? GuiEditCtrl::GuideHorizontal : GuiEditCtrl::GuideVertical);
}

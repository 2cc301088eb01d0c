/*
 * Keeps one line of text in a fixed buffer, draws it and keeps it in step with a bound console
 * variable. Text from fields, scripts, language tables and the variable goes through setText,
 * which cuts it, writes the variable and refits the control. The initial text is the exception:
 * onAdd copies it straight into the buffer. onWake then applies the text ID and the variable, and
 * onPreRender picks up later changes of the variable.
 */
#include "gui/controls/guiTextCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "core/strings/unicode.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"

#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiTextCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Text",
                         "A control that displays a single line of text.");
DefineSimCreateExport(GuiTextCtrl);
SIM_REF_TYPE(GuiTextCtrl);

ConsoleDocClass(GuiTextCtrl, "@brief A control that shows one line of plain text.\n\n@ingroup GuiCore");

GuiTextCtrl::GuiTextCtrl()
{
   mInitialText = gInternTable->intern("", true);
   mInitialTextID = gInternTable->intern("");
   mIsContainer = true;
   if (Transition* transition = Sim::lookupObjectOf<Transition>("testTextTrans"))
      setTransition(transition);
}

bool GuiTextCtrl::setTextField(void* object, void*, const char*, const char* value)
{
   // Without a profile setText does nothing, so the text would be lost on an object still being
   // built. Returning true lets the field system store it in mInitialText, from which onAdd fills
   // the buffer.
   static_cast<GuiTextCtrl*>(object)->setText(value);
   return true;
}

const char* GuiTextCtrl::getTextField(void* object, void*, const char*)
{
   // Reading the field gives the text now shown, not the initial one. The pointer leads into the
   // live buffer, whose content changes with the next setText.
   return static_cast<GuiTextCtrl*>(object)->mDisplayText;
}

void GuiTextCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTextCtrl);
   registerFieldWithAccessors("text", TypeCaseString, Offset(mInitialText, GuiTextCtrl), setTextField,
                              getTextField, "The text to show on the control.");
   registerField("textID", TypeString, Offset(mInitialTextID, GuiTextCtrl),
                 "Maps the text of this control to a variable used in localization, rather than raw text.");
   registerField("maxLength", TypeS32, Offset(mMaxStrLen, GuiTextCtrl),
                 "Defines the maximum length of the text.  The default is 1024.");
   Parent::initPersistFields();
}

void GuiTextCtrl::consoleInit()
{
   registerConsoleVariables();
}

U32 GuiTextCtrl::wholeCharacterLength(const char* text, U32 maxBytes)
{
   // The limit counts bytes, but the cut falls between UTF-8 characters: "né" takes 3 bytes, so a
   // limit of 2 keeps just the "n".
   return wholeUtf8Prefix(text, U32(std::strlen(text)), maxBytes);
}

void GuiTextCtrl::copyDisplayText(const char* text, U32 maxBytes)
{
   const U32 length =
       wholeCharacterLength(text ? text : "", maxBytes < kMaxTextBytes ? maxBytes : kMaxTextBytes);
   // The source must not overlap mDisplayText, which is why setText passes a copy. The buffer
   // needs one byte beyond kMaxTextBytes for the terminator.
   std::memcpy(mDisplayText, text, length);
   mDisplayText[length] = 0;
}

bool GuiTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   copyDisplayText(mInitialText, kMaxTextBytes);
   return true;
}

void GuiTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // A text ID comes first, then the variable's value, and the initial text is used when neither
   // is set.
   if (mInitialTextID && *mInitialTextID)
      setTextID(mInitialTextID);
   else if (!mConsoleVariable || !*mConsoleVariable)
      setText(mInitialText);
   else
      setText(getVariable());
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!mProfile || !mProfile->font())
   {
      Con::errorPrintf("GuiTextCtrl::onWake() - no valid font in profile '%s'",
                       mProfile && mProfile->getName() ? mProfile->getName() : "");
      return false;
   }
   // Goes before the variable is read: a text ID that resolves writes its string to the variable
   // through setText, so the block below finds the localized text and not an older value.
   if (mInitialTextID && *mInitialTextID)
      setTextID(mInitialTextID);
   if (mConsoleVariable && *mConsoleVariable)
   {
      const char* value = getVariable();
      if (!value)
         value = "";
      // The limit of the bound value applies here only; later changes show whole.
      if (mMaxStrLen >= 0 && U32(mMaxStrLen) < std::strlen(value))
      {
         char cut[kMaxTextBytes + 1];
         const U32 length =
             wholeCharacterLength(value, U32(mMaxStrLen) < kMaxTextBytes ? U32(mMaxStrLen) : kMaxTextBytes);
         std::memcpy(cut, value, length);
         cut[length] = 0;
         setValue(cut);
      }
      else
         setValue(value);
   }
   autoResize();
   return true;
}

void GuiTextCtrl::onPreRender()
{
   Parent::onPreRender();
   const char* value = getVariable();
   // The comparison keeps an unchanged variable from causing a write, a redraw request and a
   // resize on each frame. An empty variable leaves the last text in place.
   if (value && *value && strcasecmp(value, mDisplayText) != 0)
      setText(value);
}

void GuiTextCtrl::setText(const char* text)
{
   if (!mProfile)
      return;
   // The text may be the variable's own value or the shown text itself.
   const String copy(text ? text : "");
   copyDisplayText(copy.chars(), kMaxTextBytes);
   if (mConsoleVariable && *mConsoleVariable)
      setVariable(mDisplayText);
   requestRedraw();
   autoResize();
}

void GuiTextCtrl::setTextID(const char* id)
{
   // The ID names a global variable that holds the string's index. When it is missing or -1, the
   // return below leaves both the shown text and the stored ID as they were.
   const S32 index = Con::readIntVariable(id, -1);
   if (index == -1)
      return;
   mInitialTextID = gInternTable->intern(id);
   setTextFromIndex(index);
}

void GuiTextCtrl::setTextFromIndex(S32 index)
{
   if (const char* text = getLocalizedString(index))
      setText(text);
}

// Fits the axes the profile asks for and leaves the other as it is. Empty text gets width 0, and a
// 16 pixel font gives a height of 20.
void GuiTextCtrl::autoResize()
{
   if (!mProfile || (!mProfile->mAutoSizeWidth && !mProfile->mAutoSizeHeight))
      return;
   if (!mProfile->font() && !mProfile->loadFont())
      return;
   GFont* font = mProfile->font();
   if (!font)
      return;
   Point2I extent = mExtent;
   if (mProfile->mAutoSizeWidth)
      extent.x = *mDisplayText ? S32(font->textWidthPrecise(mDisplayText)) : 0;
   if (mProfile->mAutoSizeHeight)
      extent.y = S32(font->getHeight()) + 4;
   setExtent(extent);
}

void GuiTextCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GuiControl* parent = getParent();
   mAlpha = parent ? parent->getAlpha() : 1.0f;
   mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;

   bool hide = false;
   if (Transition* transition = currentTransition())
   {
      const F32 factor = transition->sample(Transition::ChannelAlpha, mTransitionElapsed, 1.0f);
      // Both tests are needed: a finished fade-in ends at a high factor and stays visible, while a
      // fade-out passing below 0.1 is not hidden before its channel has finished.
      hide = transition->hideWhenFinished() && factor < 0.1f &&
             transition->channelFinished(Transition::ChannelAlpha, mTransitionElapsed);
      // The factors multiply: a parent alpha of 0.8 and a transition factor of 0.5 draw an opaque
      // font colour at 0.4.
      mAlpha *= factor;
   }

   GFXDevice* device = GFXDevice::get();
   if (mProfile && device)
   {
      GFXDrawUtil* draw = device->drawUtilOnDemand();
      const ColorI& color = mProfile->fontColor();
      draw->setModulationColorF(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f,
                                       color.alpha / 255.0f * mAlpha));
      drawAlignedText(offset, mExtent, mDisplayText, false);
   }
   renderChildren(offset, updateRect);
   // Hidden after the drawing, so this last frame still shows the text and its children.
   if (hide)
      setVisible(false);
}

// clang-format off
DefineSimMethod(GuiTextCtrl, setText, void, (const char* text), , 3, 3,
   "Shows the text, cut to 1024 bytes, and writes it to the bound variable, if any.\n\n"
   "@param text The text to show.\n")
{
   object->setText(text);
}

DefineSimMethod(GuiTextCtrl, setTextID, void, (const char* textID), , 3, 3,
   "Shows a string of the control's language table; the global variable named by the ID holds the "
   "string's index. A missing variable or -1 changes nothing.\n\n"
   "@param textID The variable's name.\n")
{
   object->setTextID(textID);
}
// clang-format on

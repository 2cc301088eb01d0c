/*
 * Draws a button from a table of textures indexed by modifier and state, and adds a click callback
 * per modifier key. The bitmap field, the script method, the editor and onWake all go through
 * setBitmap, which stores the base name and, while the button is awake, fills the table through
 * loadSets. onRender asks currentStateTexture for one entry and hands over to the parent's drawing
 * when there is none. onSleep empties the table again, except under the reserved name "texhandle".
 * onAction runs the inherited action first and then picks its callback with the same modifier test
 * that drawing uses.
 */
#include "gui/buttons/guiBitmapButtonCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "core/util/path.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "platform/input/input.h"
#include "platform/input/inputEvent.h"

#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiBitmapButtonCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons",
                         "A button control rendered entirely from bitmaps.\n"
                         "The individual button states are represented with separate bitmaps.");
DefineSimCreateExport(GuiBitmapButtonCtrl);
SIM_REF_TYPE(GuiBitmapButtonCtrl);

IMPLEMENT_CONOBJECT_FULL(
    GuiBitmapButtonTextCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons",
    "An extension of GuiBitmapButtonCtrl that also renders a text\nlabel on the button.");
DefineSimCreateExport(GuiBitmapButtonTextCtrl);
SIM_REF_TYPE(GuiBitmapButtonTextCtrl);

ConsoleDocClass(GuiBitmapButtonCtrl,
                "@brief A push button drawn from image files: from the base name in bitmap it loads "
                "<name>_n, _h, _d and _i for the normal, highlighted, depressed and inactive states, and "
                "with useModifiers a further set per modifier (<name>_ctrl, _alt, _shift, each with the "
                "same state suffixes).\n\n"
                "@ingroup GuiButtons");
ConsoleDocClass(GuiBitmapButtonTextCtrl,
                "@brief An extension of GuiBitmapButtonCtrl that also renders a text label on the button.\n\n"
                "@ingroup GuiButtons");

// Looked up by the same suffix search as any other base name, so with useStates set
// core/art/unavailable_n is tried when the plain name does not load.
const char* const GuiBitmapButtonCtrl::kUnavailableImage = "core/art/unavailable";

namespace
{
const EngineEnumTable::Value kBitmapModeValues[] = {
    {GuiBitmapButtonCtrl::BitmapStretched, "Stretched", "Stretch bitmap to fit control extents."},
    {GuiBitmapButtonCtrl::BitmapCentered, "Centered", "Center bitmap in control."},
};
// The 2 must be kept equal to the number of rows above.
const EngineEnumTable kBitmapModeTable = {2, kBitmapModeValues};

const EngineTypeInfo* engineTypeGuiBitmapMode()
{
   // A function-local static, because sBitmapMode calls this while globals are still being
   // constructed. The size is that of S32, the type in which mBitmapMode is stored.
   static EngineZeroedTypeInfo type("GuiBitmapMode", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "\n\n@ingroup GuiButtons", EngineTypeInstantiable, nullptr,
                                    &kBitmapModeTable);
   return &type;
}

// Indexed by Modifier, so the order must follow that enum. The empty first entry makes the default
// set use the base name unchanged.
const char* const kModifierSuffixes[GuiBitmapButtonCtrl::ModifierCount] = {"", "_ctrl", "_alt", "_shift"};
// Indexed by State and added after the modifier suffix: for the base name "ok", the alt set's
// depressed image is looked for as "ok_alt_d".
const char* const kStateSuffixes[GuiBitmapButtonCtrl::StateCount] = {"_n", "_h", "_d", "_i"};
const char* const kStateDescriptions[GuiBitmapButtonCtrl::StateCount] = {
    "GuiBitmapButtonCtrl::setBitmap() - mTextureNormal (line 0)",
    "GuiBitmapButtonCtrl::setBitmap() - mTextureHighlight (line 0)",
    "GuiBitmapButtonCtrl::setBitmap() - mTextureDepressed (line 0)",
    "GuiBitmapButtonCtrl::setBitmap() - mTextureInactive (line 0)",
};

// A failed load shows as an empty handle, which is what loadSets tests to choose a replacement.
// The description depends on the state alone, so the four modifier sets share the same labels.
GFXTexHandle loadImage(const String& path, U32 state)
{
   GFXTexHandle handle;
   handle.assignFromFile(path, &GFXDefaultPersistentProfile, kStateDescriptions[state]);
   return handle;
}

// Compares the whole name without regard to case: "TexHandle" matches, "texhandle2" is an ordinary
// base name. Under the reserved name setBitmap and onSleep leave the texture table as it is.
bool isTexHandleName(const String& name)
{
   return strcasecmp(name.chars(), "texhandle") == 0;
}
} // namespace

S32 TypeGuiBitmapMode = -1;
namespace
{
EnumConsoleType<S32> sBitmapMode(&TypeGuiBitmapMode, "TypeGuiBitmapMode", engineTypeGuiBitmapMode());
}

// clang-format off
typedef void (*GuiBitmapButtonCallbackHost)(GuiBitmapButtonCtrl* control);
DefineSimCallbackSlot(GuiBitmapButtonCtrl, onDefaultClick, GuiBitmapButtonCallbackHost, (),
   "Called when the button is clicked with no modifier key held. Raised after the button's "
   "action, only while useModifiers is set.");
DefineSimCallbackSlot(GuiBitmapButtonCtrl, onCtrlClick, GuiBitmapButtonCallbackHost, (),
   "Called when the button is clicked with Ctrl held. Raised after the button's action, "
   "only while useModifiers is set.");
DefineSimCallbackSlot(GuiBitmapButtonCtrl, onAltClick, GuiBitmapButtonCallbackHost, (),
   "Called when the button is clicked with Alt held. Raised after the button's action, only "
   "while useModifiers is set.");
DefineSimCallbackSlot(GuiBitmapButtonCtrl, onShiftClick, GuiBitmapButtonCallbackHost, (),
   "Called when the button is clicked with Shift held. Raised after the button's action, "
   "only while useModifiers is set.");
// clang-format on

namespace
{
// A host function set in the slot takes the event and script is not called. Without one, the
// script method runs only on a control that is properly added; otherwise the event is dropped.
void raise(GuiBitmapButtonCtrl* control, GuiBitmapButtonCallbackHost host, const char* name)
{
   if (host)
      host(control);
   else if (control->isProperlyAdded())
      Con::executeMethod0(control, name);
}
} // namespace

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl()
{
   mExtent.set(140, 30);
}

GuiBitmapButtonCtrl::~GuiBitmapButtonCtrl()
{
   releaseTextures();
}

bool GuiBitmapButtonCtrl::setBitmapField(void* object, void*, const char*, const char* value)
{
   static_cast<GuiBitmapButtonCtrl*>(object)->setBitmap(value ? value : "");
   return false;
}

bool GuiBitmapButtonCtrl::setAutoFitField(void* object, void*, const char*, const char* value)
{
   GuiBitmapButtonCtrl* button = static_cast<GuiBitmapButtonCtrl*>(object);
   button->mAutoFitExtents = Con::textToBool(value);
   // Switching the option on loads the images again so that the size is taken at once; on a
   // sleeping button that waits for onWake. Switching it off leaves the current size alone.
   if (button->mAutoFitExtents)
      button->setBitmap(button->mBitmapName);
   return false;
}

void GuiBitmapButtonCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiBitmapButtonCtrl);
   beginFieldGroup("Bitmap");
   registerFieldWithAccessors(
       "bitmap", TypeStringFilename, Offset(mBitmapName, GuiBitmapButtonCtrl), setBitmapField,
       defaultFieldGetFn,
       "Base name of the button's image files; the state and modifier suffixes are added to it. "
       "A state whose file is missing uses a neighbouring state's image. When nothing loads, "
       "the stand-in core/art/unavailable is shown, and without that the button draws as a "
       "plain GuiButtonCtrl.");
   registerField("bitmapMode", TypeGuiBitmapMode, Offset(mBitmapMode, GuiBitmapButtonCtrl),
                 "How the image fits the control: Stretched scales it to the control's size, Centered "
                 "draws it at its own size in the middle, clipped to the control.");
   registerFieldWithAccessors(
       "autoFitExtents", TypeBool, Offset(mAutoFitExtents, GuiBitmapButtonCtrl), setAutoFitField,
       defaultFieldGetFn,
       "Whether loading the images sizes the control to the normal image of the default set.");
   // This field and useStates are plain stores: changing them does not load images. The new value
   // takes effect in the table at the next setBitmap, as on waking or after an edit in the
   // inspector.
   registerField("useModifiers", TypeBool, Offset(mUseModifiers, GuiBitmapButtonCtrl),
                 "Whether there is an image set and a click callback per modifier key (onDefaultClick, "
                 "onCtrlClick, onAltClick, onShiftClick).");
   registerField("useStates", TypeBool, Offset(mUseStates, GuiBitmapButtonCtrl),
                 "Whether each state has its own image file. When false only the base image is looked for "
                 "and shown in every state, which saves the look-ups.");
   endFieldGroup("Bitmap");
   Parent::initPersistFields();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiBitmapButtonCtrl::raiseOnDefaultClick()
{
   // The four raise methods are virtual, so a derived class can handle the click before it reaches
   // the host slot or script.
   raise(this, cbGuiBitmapButtonCtrl_onDefaultClick, "onDefaultClick");
}
void GuiBitmapButtonCtrl::raiseOnCtrlClick()
{
   raise(this, cbGuiBitmapButtonCtrl_onCtrlClick, "onCtrlClick");
}
void GuiBitmapButtonCtrl::raiseOnAltClick()
{
   raise(this, cbGuiBitmapButtonCtrl_onAltClick, "onAltClick");
}
void GuiBitmapButtonCtrl::raiseOnShiftClick()
{
   raise(this, cbGuiBitmapButtonCtrl_onShiftClick, "onShiftClick");
}

// --- images ----------------------------------------------------------------------------------------------

void GuiBitmapButtonCtrl::releaseTextures()
{
   // Clears the sets of all modifiers, not just those in use, since useModifiers may have been
   // switched off after they were loaded.
   for (auto& set : mTextures)
      for (GFXTexHandle& texture : set)
         texture = nullptr;
}

// Fills the table one modifier set at a time, writing only the slots that the current flags call
// for. Callers empty the table first; otherwise the slots skipped here would keep images of the
// previous name.
bool GuiBitmapButtonCtrl::loadSets(const String& name)
{
   const U32 sets = mUseModifiers ? U32(ModifierCount) : 1;
   for (U32 i = 0; i < sets; i++)
   {
      const String base = name + kModifierSuffixes[i];
      GFXTexHandle* set = mTextures[i];
      // The plain name is tried before the suffixed one, so when both "ok" and "ok_n" exist the
      // normal state shows "ok". With useStates false this is the only look-up for the set.
      set[StateNormal] = loadImage(base, StateNormal);
      if (mUseStates)
      {
         if (!set[StateNormal])
            set[StateNormal] = loadImage(base + kStateSuffixes[StateNormal], StateNormal);
         // The order of the states matters, because each replacement copies a slot settled
         // earlier. With only "ok" and "ok_h" on disk, highlighted and depressed both show "ok_h".
         set[StateHighlighted] = loadImage(base + kStateSuffixes[StateHighlighted], StateHighlighted);
         if (!set[StateHighlighted])
            set[StateHighlighted] = set[StateNormal];
         set[StateDepressed] = loadImage(base + kStateSuffixes[StateDepressed], StateDepressed);
         if (!set[StateDepressed])
            set[StateDepressed] = set[StateHighlighted];
         // Inactive falls back to normal and not to the slot before it, so a disabled button
         // without its own image does not look pressed.
         set[StateInactive] = loadImage(base + kStateSuffixes[StateInactive], StateInactive);
         if (!set[StateInactive])
            set[StateInactive] = set[StateNormal];
      }
      // Only an entirely empty default set counts as failure, and it ends the search before the
      // modifier sets are tried. A missing modifier set is accepted, since currentStateTexture
      // then uses the default one.
      if (i == ModifierNone && !set[StateNormal] && !set[StateHighlighted] && !set[StateDepressed] &&
          !set[StateInactive])
         return false;
   }
   return true;
}

void GuiBitmapButtonCtrl::setBitmap(const String& name)
{
   // The name is kept even while the button sleeps; onWake passes it in again and the loading
   // happens then. In that call name refers to mBitmapName itself.
   mBitmapName = name;
   if (!mAwake)
      return;
   if (name.hasNoChars())
      releaseTextures();
   else if (!isTexHandleName(name))
   {
      // Emptied before loading because loadSets does not touch the slots of unused states and
      // modifiers.
      releaseTextures();
      if (!loadSets(name))
      {
         Con::warnPrintf("GuiBitmapButtonCtrl::setBitmap - Unable to load texture: %s", name.chars());
         // One fallback only: when the stand-in images are missing too, the textures stay empty and
         // the button draws as a GuiButtonCtrl.
         mBitmapName = kUnavailableImage;
         releaseTextures();
         if (!loadSets(mBitmapName))
            releaseTextures();
      }
   }
   // The size comes from the default set's normal image whatever key is held, so the button does
   // not change size with the modifiers or the state.
   if (mAutoFitExtents && mTextures[ModifierNone][StateNormal])
   {
      GFXTextureObject* normal = mTextures[ModifierNone][StateNormal];
      setExtent(Point2I(S32(normal->getWidth()), S32(normal->getHeight())));
   }
   requestRedraw();
}

// Reads the keys held at the moment of the call, not those of the event that started the click.
// The tests run in order of precedence, so Ctrl and Shift together give ModifierCtrl.
GuiBitmapButtonCtrl::Modifier GuiBitmapButtonCtrl::currentModifier() const
{
   if (!mUseModifiers)
      return ModifierNone;
   const U8 keys = Input::modifierKeys;
   if (keys & SI_CTRL)
      return ModifierCtrl;
   if (keys & SI_ALT)
      return ModifierAlt;
   if (keys & SI_SHIFT)
      return ModifierShift;
   return ModifierNone;
}

GFXTextureObject* GuiBitmapButtonCtrl::currentStateTexture() const
{
   const Modifier modifier = currentModifier();
   State state = StateNormal;
   if (mUseStates)
   {
      // The first match wins. An active button that is both on and hovered shows its depressed
      // image, and mForceHighlight gives the depressed image even to an inactive button.
      if (!mActive && !mForceHighlight)
         state = StateInactive;
      else if (mDepressed || mStateOn || mForceHighlight)
         state = StateDepressed;
      else if (mHighlighted)
         state = StateHighlighted;
   }
   if (GFXTextureObject* texture = mTextures[modifier][state])
      return texture;
   // The set of the held modifier has nothing for this state, so the default set answers with the
   // same state. A null here makes onRender draw the button as its parent does.
   return mTextures[ModifierNone][state];
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiBitmapButtonCtrl::drawStateBitmap(GFXTextureObject* texture, const Point2I& offset, const RectI&)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   draw->resetModulationColor();
   // White leaves the image's own colours unchanged, so only mAlpha has an effect and fades the
   // whole picture.
   draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, mAlpha));
   if (mBitmapMode == BitmapCentered)
   {
      // Half the image is taken from the middle of the control. A 100 by 20 image in a 140 by 30
      // button starts at 70 - 50 = 20 and 15 - 10 = 5; a 200 wide one starts at -30 and overhangs
      // both sides equally.
      const Point2I size(S32(texture->getWidth()), S32(texture->getHeight()));
      draw->drawTextureAt(texture,
                          offset + Point2I(mExtent.x / 2, mExtent.y / 2) - Point2I(size.x / 2, size.y / 2), 0,
                          GFXTextureFilterPoint);
   }
   else
      draw->drawTextureStretched(texture, RectI(offset, mExtent), 0, GFXTextureFilterPoint);
}

void GuiBitmapButtonCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   Transition* transition = currentTransition();
   updateAlpha(transition);
   bool hide = false;
   // Both tests are needed: a finished fade-in ends with a high alpha and must stay visible, and a
   // fade-out still under way must not be cut short.
   if (transition && transition->hideWhenFinished())
      hide = transition->sample(Transition::ChannelAlpha, mTransitionElapsed, 1.0f) < 0.1f &&
             transition->channelFinished(Transition::ChannelAlpha, mTransitionElapsed);

   if (GFXTextureObject* texture = currentStateTexture())
   {
      drawStateBitmap(texture, offset, updateRect);
      // The image path replaces the parent's rendering, so the children have to be drawn here.
      renderChildren(offset, updateRect);
   }
   else
      Parent::onRender(offset, updateRect);
   // Hiding comes last, so the frame in which the transition is found finished is still drawn.
   if (hide)
      setVisible(false);
}

void GuiBitmapButtonTextCtrl::drawStateBitmap(GFXTextureObject* texture, const Point2I& offset,
                                              const RectI& updateRect)
{
   Parent::drawStateBitmap(texture, offset, updateRect);
   if (!mProfile)
      return;
   Point2I at = offset + mProfile->mTextOffset;
   // A pressed button's label moves one pixel right and down.
   if (mDepressed)
      at = at + Point2I(1, 1);
   // The image was drawn with white modulation, so the label's colour has to be set before the
   // text is drawn.
   if (GFXDevice* device = GFXDevice::get())
      device->drawUtilOnDemand()->setModulationColor(mProfile->fontColor());
   drawAlignedText(at, mExtent, getText(), false);
}

// --- lifecycle and action --------------------------------------------------------------------------------

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking makes the button active, whatever it was set to while asleep.
   setActive(true);
   // Has to follow the parent's wake: setBitmap loads nothing unless mAwake is set.
   setBitmap(mBitmapName);
   return true;
}

// Textures held under the name "texhandle" are kept, because setBitmap does not load anything for
// that name and the next wake could not bring them back.
void GuiBitmapButtonCtrl::onSleep()
{
   if (!isTexHandleName(mBitmapName))
      releaseTextures();
   Parent::onSleep();
}

void GuiBitmapButtonCtrl::onAction()
{
   // Keeps the object readable after the action, so that isDeleted() can be asked even when the
   // command deleted the button.
   SimObjectHold hold(this);
   Parent::onAction();
   // The command may have deleted the button; then no modifier callback follows.
   if (isDeleted() || !mUseModifiers)
      return;
   // The modifier is read after the command has run, so it reflects the keys still held at that
   // point.
   switch (currentModifier())
   {
   case ModifierCtrl:
      raiseOnCtrlClick();
      break;
   case ModifierAlt:
      raiseOnAltClick();
      break;
   case ModifierShift:
      raiseOnShiftClick();
      break;
   default:
      raiseOnDefaultClick();
      break;
   }
}

void GuiBitmapButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   String name = mBitmapName;
   if (mUseStates)
   {
      // A state image picked in the editor stands for its base name.
      Korvex::Path path(name);
      // For "art/ok_h.png" the name part is "ok_h": the character before the last is an underscore
      // and the last is a state letter, so the base name becomes "art/ok". The length test keeps
      // the index from going below zero.
      const String& file = path.fileNamePart();
      const U32 length = file.byteLength();
      if (length >= 2 && file.chars()[length - 2] == '_')
      {
         const char last = char(tolower(file.chars()[length - 1]));
         if (last == 'n' || last == 'd' || last == 'h' || last == 'i')
         {
            path.setFileNamePart(file.subString(0, S32(length - 2)));
            // The extension must go as well, because suffixes are added at the end of the name:
            // "art/ok.png" would be searched for as "art/ok.png_n".
            path.setExtensionPart("");
            name = path.fullPathString();
         }
      }
   }
   // Called even when the name is unchanged, so edits to useStates and useModifiers reach the
   // texture table.
   setBitmap(name);
   GFXTextureObject* normal = mTextures[ModifierNone][StateNormal];
   // A control with no size yet takes the normal image's size, even with autoFitExtents off.
   if (mExtent == Point2I(0, 0) && normal)
      setExtent(Point2I(S32(normal->getWidth()), S32(normal->getHeight())));
}

// clang-format off
DefineSimMethod(GuiBitmapButtonCtrl, setBitmap, void, ( const char* path ), , 3, 3,
   "Loads the button's images from a new base name, as assigning bitmap does.\n"
   "@param path The base name of the image files.\n")
{
   object->setBitmap(path);
}
// clang-format on

/*
 * Draws a slide show: a stretched backdrop, then picture elements, then shadowed texts, then the
 * child controls. Each element is tied to a Transition whose curves give its offset, and for
 * pictures also width and alpha, as fractions that are scaled by the control's size. All elements
 * share one clock, mTransitionElapsed, which onRender sets from mWakeTime before any curve is
 * sampled. Picture textures are dropped on sleep and loaded again from the stored paths on wake,
 * while the element lists themselves stay until they are cleared.
 */
#include "gui/controls/guiBGCtrl.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "math/mathTypes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiBGCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Images",
                         "An animated slide-show background.");
DefineSimCreateExport(GuiBGCtrl);
SIM_REF_TYPE(GuiBGCtrl);
ConsoleDocClass(GuiBGCtrl, "@brief A backdrop with pictures and texts animated by transitions.\n\n"
                           "@ingroup GuiImages");

namespace
{
const char* const kElementDescription = "GuiBGCtrl Element";

using RectMath::finiteRect;
} // namespace

GuiBGCtrl::GuiBGCtrl() = default;

GuiBGCtrl::~GuiBGCtrl()
{
   clearElements();
}

// Both the picture and the transition must exist at the time of the call; if either is missing,
// nothing is added and the caller is not told. The transition is looked up here once, by name.
void GuiBGCtrl::addElement(const char* path, const char* transitionName, const char* color)
{
   StringTableEntry name = gInternTable->intern(path ? path : "", true);
   // The texture is loaded at once, even while the control is asleep, and this also serves as the
   // test that the path is usable.
   GFXTexHandle texture(name, &GFXDefaultStaticDiffuseProfile, kElementDescription);
   if (!texture)
      return;
   Transition* transition = Sim::lookupObjectOf<Transition>(transitionName ? transitionName : "");
   if (!transition)
      return;
   ImageElement element;
   element.path = name;
   element.texture = texture;
   element.transition = transition;
   if (color)
   {
      S32 r = 255, g = 255, b = 255;
      std::sscanf(color, "%i %i %i", &r, &g, &b);
      element.color = ColorF(F32(r & 0xff) / 255.0f, F32(g & 0xff) / 255.0f, F32(b & 0xff) / 255.0f, 1.0f);
   }
   mImageElements.push_back(element);
}

void GuiBGCtrl::addTextElement(const char* text, const char* transitionName, const char* face,
                               const char* size)
{
   StringTableEntry interned = gInternTable->intern(text ? text : "", true);
   Transition* transition = Sim::lookupObjectOf<Transition>(transitionName ? transitionName : "");
   if (!transition)
      return;
   TextElement element;
   element.text = interned;
   element.transition = transition;
   // A missing, zero or unreadable size leaves the element without a font. It is still stored, but
   // onRender skips it.
   const S32 points = size ? S32(std::strtol(size, nullptr, 10)) : 0;
   if (points > 0)
      element.font =
          GFont::acquire(face ? face : "", U32(points), Con::readVariable("$GUI::fontCacheDirectory"));
   mTextElements.push_back(element);
}

void GuiBGCtrl::clearElements()
{
   mImageElements.clear();
   mTextElements.clear();
}

// Samples one curve at the shared clock. The absent value stands in when there is no transition or
// it lacks that curve, so callers pass the neutral value: 0 for offsets, 1 for scale and alpha.
F32 GuiBGCtrl::channel(const Transition* transition, U32 index, F32 absent) const
{
   const TimedFloatCurve* curve = transition ? transition->channel(index) : nullptr;
   return curve ? curve->sampleAt(mTransitionElapsed, mLooping) : absent;
}

// Width is a share of the control's width, and height follows from the texture's proportions, not
// from the control's height. In an 800 by 600 control a 400 by 200 picture at scale 0.5 becomes
// 400 by 200.
RectF GuiBGCtrl::imagePlacement(const ImageElement& element) const
{
   const Transition* transition = element.transition;
   const F32 w = F32(mExtent.x), h = F32(mExtent.y);
   const F32 x = F32(mPosition.x), y = F32(mPosition.y);
   const F32 tw = element.texture ? F32(element.texture->getWidth()) : 0.0f;
   const F32 th = element.texture ? F32(element.texture->getHeight()) : 0.0f;
   const F32 dx = channel(transition, Transition::ChannelOffsetX, 0.0f) * w;
   const F32 dy = channel(transition, Transition::ChannelOffsetY, 0.0f) * h;
   const F32 width = channel(transition, Transition::ChannelWidthScale, 1.0f) * w;
   // A released or zero-width texture gives height 0 instead of a division by zero.
   const F32 height = tw > 0.0f ? th / tw * width : 0.0f;
   if (!mKeepProportion)
      return RectF(x + dx, y + dy, width, height);
   // Vertical offsets are measured here in a square as wide as the control and centred on its
   // height. At 800 by 600 the square starts 100 above the control, so an offset of 0.25 lands at
   // y - 100 + 200 = y + 100; the other branch gives y + 150.
   return RectF(x + dx, y - (w - h) * 0.5f + channel(transition, Transition::ChannelOffsetY, 0.0f) * w, width,
                height);
}

bool GuiBGCtrl::onWake()
{
   if (!GuiControl::onWake())
      return false;
   mActive = true;
   // The name is copied and then cleared because the base skips loading a name it already holds,
   // and onSleep has released the texture. The copy also keeps the text alive while setBitmap
   // assigns the member.
   const String backdrop = mBitmapName;
   mBitmapName = "";
   setBitmap(backdrop.chars(), false);
   // An element whose picture fails to load stays in the list without a texture. It is skipped
   // when drawing and tried again on the next wake.
   for (ImageElement& element : mImageElements)
      if (!element.texture.assignFromFile(element.path, &GFXDefaultStaticDiffuseProfile, kElementDescription))
         element.texture = nullptr;
   return true;
}

void GuiBGCtrl::onSleep()
{
   for (ImageElement& element : mImageElements)
      element.texture = nullptr;
   // A picture handed over as a texture has no file to load it from again, so it is kept through
   // sleep.
   if (strcasecmp(mBitmapName.chars(), "texhandle") != 0)
      mTextureObject = nullptr;
   GuiControl::onSleep();
}

void GuiBGCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // The parent's alpha is multiplied into everything this control draws itself, so the show fades
   // along with its parent.
   GuiControl* parent = getParent();
   const F32 p = parent ? parent->getAlpha() : 1.0f;
   mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw)
      return;
   if (mTextureObject)
   {
      draw->resetModulationColor();
      draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, p));
      draw->drawTextureStretched(mTextureObject, RectI(offset, mExtent), 0, GFXTextureFilterPoint, true);
   }
   // List order is drawing order: pictures added later cover earlier ones, and all texts lie above
   // all pictures.
   for (U32 i = 0; i < mImageElements.size(); i++)
   {
      const GFXTexHandle texture = mImageElements[i].texture;
      if (!texture)
         continue;
      const Transition* transition = mImageElements[i].transition;
      draw->setModulationColorF(
          ColorF(1.0f, 1.0f, 1.0f, channel(transition, Transition::ChannelAlpha, 1.0f) * p));
      const RectF destination = imagePlacement(mImageElements[i]);
      // Curve values can make the rectangle infinite or not a number; such an element is left out
      // for this frame only.
      if (!finiteRect(destination))
         continue;
      draw->drawTextureRegionCore(texture, destination,
                                  RectF(0.0f, 0.0f, F32(texture->getWidth()), F32(texture->getHeight())), 0,
                                  GFXTextureFilterLinear, true);
   }
   const F32 w = F32(mExtent.x), h = F32(mExtent.y);
   for (const TextElement& element : mTextElements)
   {
      const Transition* transition = element.transition;
      GFont* font = element.font;
      if (!transition || !font)
         continue;
      const F32 tx = channel(transition, Transition::ChannelOffsetX, 0.0f) * w + F32(mPosition.x);
      const F32 oy = channel(transition, Transition::ChannelOffsetY, 0.0f);
      // Uses the same two vertical mappings as imagePlacement, so texts and pictures with equal
      // offset curves move together. Change both places at once.
      const F32 ty = mKeepProportion ? oy * w + F32(mPosition.y) - (w - h) * 0.5f : oy * h + F32(mPosition.y);
      // This must come before the casts to S32 below, as converting a value that is not finite to
      // an integer is undefined.
      if (!std::isfinite(tx) || !std::isfinite(ty))
         continue;
      // The first pass is a black shadow two pixels right and down, drawn without the profile's
      // font colours. The second pass puts the text itself on top with them.
      draw->setModulationColorF(ColorF(0.0f, 0.0f, 0.0f, p));
      transition->drawText(this, font, Point2I(S32(tx + 2.0f), S32(ty + 2.0f)), element.text, nullptr, 0,
                           0.0f);
      draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, p));
      transition->drawText(this, font, Point2I(S32(tx), S32(ty)), element.text,
                           mProfile ? mProfile->mFontColors : nullptr, 9, 0.0f);
   }
   // Clears the tint and alpha of the last element so that the children are drawn with their own
   // colours.
   draw->resetModulationColor();
   renderChildren(offset, updateRect);
}

// clang-format off
ConsoleMethod(GuiBGCtrl, addElement, void, 4, 5,
   "(string path, string transition, [string \"r g b\"]) Add a picture animated by a transition.")
{
   object->addElement(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(GuiBGCtrl, addTextElement, void, 6, 6,
   "(string text, string transition, string fontFace, int fontSize) Add a text animated by a transition.")
{
   object->addTextElement(argv[2], argv[3], argv[4], argv[5]);
}

// Restarting the clock lets elements added next begin their curves at time 0.
ConsoleMethod(GuiBGCtrl, clearElements, void, 2, 2, "() Remove every element and restart the curves.")
{
   object->clearElements();
   object->setWakeTime(S32(Sim::currentTime()));
}

// The clock runs on, so elements added next join their curves at the time already elapsed.
ConsoleMethod(GuiBGCtrl, clearElementsDontWake, void, 2, 2, "() Remove every element.")
{
   object->clearElements();
}

ConsoleMethod(GuiBGCtrl, setKeepProportion, void, 3, 3, "(int flag) Measure vertical moves in widths.")
{
   // Read as a number: "true" is 0 and turns it off.
   object->setKeepProportion(std::strtol(argv[2], nullptr, 10) != 0);
}

// Read as a number like setKeepProportion, so any nonzero value turns it on. The flag applies to
// every element, as channel passes it to each curve it samples.
ConsoleMethod(GuiBGCtrl, setLooping, void, 3, 3, "(int flag) Let the elements' curves wrap around.")
{
   object->setLooping(std::strtol(argv[2], nullptr, 10) != 0);
}
// clang-format on

/*
 * Keeps a list of entries, each tying a post effect to up to five windows, and refreshes their
 * pictures through two hooks. The frame-start hook empties the images and marks the titles as not
 * enabled; the hook for a processed effect then fills in its textures, so an effect that did not
 * run stands out. The windows of the effects share one content control, which is pushed onto or
 * popped off the canvas to show or hide them together. A single texture gets its window in a
 * separate holder that the hooks do not touch.
 */
#include "gui/utility/postEffectVis.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/module.h"
#include "core/strings/internTable.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/containers/guiWindowCtrl.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/core/guiCanvas.h"
#include "materials/matTextureTarget.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"

#include <cstdio>

namespace
{
const S32 kDialogLayer = 100;
const char* const kNoCanvas = "PostEffectVis::setVisible, Canvas was not found.";
const char* const kGridBitmap = "core/art/gui/images/transp_grid";

void setField(SimObject* object, const char* name, const char* value)
{
   object->storeFieldValue(gInternTable->intern(name), nullptr, value);
}

// Looked up by name at each use and not stored; the result is null when there is no canvas, and
// each caller checks for that.
GuiCanvas* findCanvas()
{
   return Sim::lookupObjectOf<GuiCanvas>("Canvas");
}

/// A full-screen modeless control for windows, registered under 'name'.
GuiControl* makeContent(const char* name)
{
   GuiControl* content = new GuiControl();
   content->setBounds(RectI(0, 0, 1024, 768));
   setField(content, "noCursor", "1");
   setField(content, "profile", "GuiModelessDialogProfile");
   if (!content->registerWithSimNamed(name))
   {
      delete content;
      return nullptr;
   }
   return content;
}

/// A title: the format's text cut to 255 characters.
template<class... Args> void setTitle(GuiWindowCtrl* window, const char* format, Args... args)
{
   char title[256];
   // The arguments pass through C variadics, so each must match its format letter: ids and sizes
   // go in as S32, strings as character pointers.
   std::snprintf(title, sizeof(title), format, args...);
   window->setText(title);
}

const char* nameOf(PostEffect* effect)
{
   return effect->getName() ? effect->getName() : "(none)";
}

/// A resizable, movable window at (offset, offset) holding a transparency grid and, above it, the
/// image control returned; 'closeCommand' may be null.
GuiWindowCtrl* makeWindow(S32 offset, const char* closeCommand, GuiBitmapCtrl** image)
{
   GuiWindowCtrl* window = new GuiWindowCtrl();
   window->setBounds(RectI(offset, offset, 347, 209));
   window->setMinExtent(Point2I(150, 100));
   for (const char* name : {"resizeWidth", "resizeHeight", "canMove", "canClose", "canMinimize", "canMaximize"})
      setField(window, name, "1");
   setField(window, "edgeSnap", "0");
   if (closeCommand)
      setField(window, "closeCommand", closeCommand);
   if (!window->registerWithSim())
   {
      delete window;
      return nullptr;
   }
   // The grid is added first and the image second, so the image lies over it. A control that fails
   // to register is skipped, and *image then keeps the null its callers start with.
   for (bool background : {true, false})
   {
      GuiBitmapCtrl* bitmap = new GuiBitmapCtrl();
      // Inside the 347 x 209 window this leaves 3 pixels left and right, 23 above and 5 below. The
      // sizing modes set next make the control grow with the window.
      bitmap->setBounds(RectI(3, 23, 341, 181));
      setField(bitmap, "horizSizing", "width");
      setField(bitmap, "vertSizing", "height");
      if (background)
         setField(bitmap, "wrap", "1");
      if (!bitmap->registerWithSim())
      {
         delete bitmap;
         continue;
      }
      if (background)
         bitmap->setBitmap(kGridBitmap);
      window->addObject(bitmap);
      if (!background)
         *image = bitmap;
   }
   return window;
}

void effectProcessed(PostEffect* effect)
{
   PostEffectVis::get().onPFXProcessed(effect);
}

void frameStarted()
{
   PostEffectVis::get().onStartOfFrame();
}

class PostEffectVisModule : public Module
{
public:
   PostEffectVisModule()
   {
      // The hooks are installed once the post-effect manager is up and removed before it goes
      // down, so none is left set while the manager shuts down.
      addDependency(ModeInitialize, DependencyAfter, "PostEffectManager");
      addDependency(ModeShutdown, DependencyBefore, "PostEffectManager");
   }
   const char* moduleName() const override { return "PostEffectVis"; }
   void initialize() override
   {
      gPostEffectProcessedHook = &effectProcessed;
      gPostEffectFrameStartHook = &frameStarted;
   }
   void shutdown() override
   {
      gPostEffectProcessedHook = nullptr;
      gPostEffectFrameStartHook = nullptr;
   }
};
PostEffectVisModule gPostEffectVisModule;
} // namespace

PostEffectVis& PostEffectVis::get()
{
   static PostEffectVis instance;
   return instance;
}

// Makes the content control on first need and pushes it at once. The weak pointer turns null if
// the control is deleted elsewhere, and the next call makes a new one. An existing control is
// returned without looking for a canvas.
GuiControl* PostEffectVis::contentControl()
{
   if (mContent)
      return mContent;
   GuiCanvas* canvas = findCanvas();
   if (!canvas)
      return nullptr;
   mContent = makeContent("PfxVisContent");
   if (mContent)
      canvas->pushDialog(mContent, kDialogLayer, false);
   return mContent;
}

// Both hooks do nothing while there is no entry or the content is off the canvas, so hidden
// windows keep their last picture and title.
bool PostEffectVis::isLive() const
{
   return !mWindows.empty() && mContent && mContent->isAwake();
}

void PostEffectVis::deleteWindows(VisWindow& entry)
{
   for (U32 i = 0; i < WindowCount; i++)
   {
      if (GuiWindowCtrl* window = entry.windows[i])
         window->deleteObject();
      entry.windows[i] = nullptr;
      entry.images[i] = nullptr;
   }
}

// Slot 0 is the target and slot n is input n - 1: slot 3 is titled input2, with the name from
// mTexFilename[2].
void PostEffectVis::titleNotProcessed(VisWindow& entry, U32 index)
{
   GuiWindowCtrl* window = entry.windows[index];
   PostEffect* effect = entry.effect;
   if (!window || !effect)
      return;
   if (index == 0)
      setTitle(window, "%s[%i] target [NOT ENABLED]", nameOf(effect), S32(effect->getId()));
   else
      setTitle(window, "%s[%i] input%i - %s [NOT ENABLED]", nameOf(effect), S32(effect->getId()), S32(index - 1),
               effect->mTexFilename[index - 1].chars());
}

void PostEffectVis::open(const char* effectName, bool clearFirst)
{
   // Clearing precedes the lookup, so the windows close even when the name turns out not to be a
   // PostEffect.
   if (clearFirst)
      clear();
   PostEffect* effect = Sim::lookupObjectOf<PostEffect>(effectName);
   if (!effect)
   {
      Con::errorPrintf("PfxVis::add, argument %s was not a PostEffect", effectName);
      return;
   }
   // Without a canvas the windows would have nowhere to go: none are made.
   GuiControl* content = contentControl();
   if (!content)
   {
      Con::errorPrintf("%s", kNoCanvas);
      return;
   }
   // An effect has at most one entry, so opening it again replaces the old one. The last entry
   // moves into the freed place, which means the list keeps no particular order.
   for (U32 i = 0; i < mWindows.size(); i++)
      if (mWindows[i].effect == effect)
      {
         deleteWindows(mWindows[i]);
         mWindows[i] = mWindows.last();
         mWindows.pop_back();
         break;
      }
   mWindows.push_back(VisWindow());
   // Taken after push_back, which may move the storage; the reference stays valid because the loop
   // below adds no entry.
   VisWindow& entry = mWindows.last();
   entry.effect = effect;
   for (U32 i = 0; i < WindowCount; i++)
   {
      if (i >= 1 && effect->mTexFilename[i - 1].byteLength() == 0)
         continue;
      GuiBitmapCtrl* image = nullptr;
      // Windows step down and right by 15 pixels: slot 0 sits at 50, slot 4 at 110, and a skipped
      // input leaves a gap. The close command comes back to onWindowClosed through the script
      // function further down.
      GuiWindowCtrl* window =
          makeWindow(S32(50 + 15 * i), "PfxVis::onWindowClosed( $ThisControl );", &image);
      if (!window)
         continue;
      entry.windows[i] = window;
      entry.images[i] = image;
      titleNotProcessed(entry, i);
      content->addObject(window);
   }
   // Hidden windows are off the canvas and outlive it: the canvas is looked for again.
   GuiCanvas* canvas = findCanvas();
   if (!canvas)
      Con::errorPrintf("%s", kNoCanvas);
   else if (!content->isAwake())
      canvas->pushDialog(content, kDialogLayer, false);
}

void PostEffectVis::clear()
{
   // Deleting the children removes the windows, while the content control itself stays for the
   // next open.
   if (GuiControl* content = mContent)
      content->deleteAllObjects();
   mWindows.clear();
}

void PostEffectVis::setVisible(bool visible)
{
   GuiCanvas* canvas = findCanvas();
   if (!canvas)
   {
      Con::errorPrintf("%s", kNoCanvas);
      return;
   }
   GuiControl* content = contentControl();
   if (!content)
      return;
   if (!visible && content->isAwake())
      canvas->popDialog(content);
   else if (visible && !content->isAwake())
      canvas->pushDialog(content, kDialogLayer, false);
}

void PostEffectVis::onWindowClosed(const char* windowName)
{
   GuiWindowCtrl* window = Sim::lookupObjectOf<GuiWindowCtrl>(windowName);
   if (!window)
   {
      Con::errorPrintf("PfxVis::onWindowClosed, argument %s was not a GuiWindowCtrl", windowName);
      return;
   }
   for (VisWindow& entry : mWindows)
      for (U32 i = 0; i < WindowCount; i++)
         if (entry.windows[i] == window)
         {
            // With both slots empty, the hooks and deleteWindows leave this window alone from here
            // on. The entry stays, even when its last window closes.
            entry.windows[i] = nullptr;
            entry.images[i] = nullptr;
            window->setVisible(false);
            // The window is hidden now and deleted by a script call scheduled 1 ms later, because
            // its own close command may still be running.
            Con::evaluateScriptFormatted("%i.schedule( 1, \"delete\" );", S32(window->getId()));
            return;
         }
}

void PostEffectVis::onPFXProcessed(PostEffect* effect)
{
   if (!isLive())
      return;
   for (VisWindow& entry : mWindows)
   {
      if (entry.effect != effect)
         continue;
      const S32 id = S32(effect->getId());
      if (GuiBitmapCtrl* image = entry.images[0])
      {
         // An effect without a target texture is shown with the manager's back buffer. If that
         // gives no texture either, the image is emptied and the title leaves out name and size.
         GFXTexHandle texture = effect->targetTexture();
         if (!texture)
            if (PostEffectManager* manager = PostEffectManager::get())
               texture = manager->getBackBufferTex();
         image->setBitmapHandle(texture);
         if (texture)
            setTitle(entry.windows[0], "%s[%i] target - %s [ %ix%i ]", nameOf(effect), id,
                     effect->mTargetName.chars(), S32(texture->getWidth()), S32(texture->getHeight()));
         else
            setTitle(entry.windows[0], "%s[%i] target", nameOf(effect), id);
      }
      // Input stage n belongs to slot n + 1, so stages 0 to 3 fill slots 1 to 4.
      for (U32 stage = 0; stage + 1 < WindowCount; stage++)
      {
         GuiBitmapCtrl* image = entry.images[stage + 1];
         if (!image)
            continue;
         GFXTexHandle texture = effect->activeTexture(stage);
         image->setBitmapHandle(texture);
         const char* identifier = effect->mTexFilename[stage].chars();
         if (texture)
            setTitle(entry.windows[stage + 1], "%s[%i] input%i - %s [ %ix%i ]", nameOf(effect), id, S32(stage),
                     identifier, S32(texture->getWidth()), S32(texture->getHeight()));
         else
            setTitle(entry.windows[stage + 1], "%s[%i] input%i - %s", nameOf(effect), id, S32(stage), identifier);
      }
   }
}

void PostEffectVis::onStartOfFrame()
{
   if (!isLive())
      return;
   for (VisWindow& entry : mWindows)
   {
      // Effects rendered on demand are passed over, so their last picture and title stay until
      // they are processed again.
      PostEffect* effect = entry.effect;
      // A deleted effect's windows keep what they last showed.
      if (!effect || effect->mRenderTime == PFXTexGenOnDemand)
         continue;
      for (U32 i = 0; i < WindowCount; i++)
         if (GuiBitmapCtrl* image = entry.images[i])
         {
            // The empty handle takes away the previous picture; onPFXProcessed sets a new one if
            // the effect runs in this frame.
            image->setBitmapHandle(GFXTexHandle());
            titleNotProcessed(entry, i);
         }
   }
}

// The window is not entered in mWindows, so the hooks, clear and setVisible do not reach it. Its
// picture is set once, here.
void PostEffectVis::visualiseTexture(const char* name)
{
   GuiBitmapCtrl* image = nullptr;
   GuiWindowCtrl* window = makeWindow(50, nullptr, &image);
   if (!window)
      return;
   if (image)
   {
      // A named target takes precedence over a file of the same name. If neither is found, the
      // window still opens and shows the grid alone.
      if (NamedTexTarget* target = NamedTexTarget::findByName(name))
      {
         image->setBitmapHandle(target->getTexture(0));
         image->setOverrideAlpha(1.0f);
      }
      else
      {
         GFXTexHandle texture(name, &GFXDefaultStaticDiffuseProfile, "visualiseTexture");
         if (texture)
            image->setBitmapHandle(texture);
      }
   }
   GuiCanvas* canvas = findCanvas();
   // The window has no parent yet, so each early return from here on has to delete it.
   if (!canvas)
   {
      Con::errorPrintf("%s", kNoCanvas);
      window->deleteObject();
      return;
   }
   GuiControl* holder = Sim::lookupObjectOf<GuiControl>("TextureVis");
   if (!holder)
   {
      holder = makeContent("TextureVis");
      if (!holder)
      {
         window->deleteObject();
         return;
      }
      canvas->pushDialog(holder, kDialogLayer, false);
   }
   holder->addObject(window);
   // Covers a holder from an earlier call that has since been taken off the canvas.
   if (!holder->isAwake())
      canvas->pushDialog(holder, kDialogLayer, false);
}

// Null stands for an effect without an entry, an index of 5 or more, or a slot without a window.
GuiWindowCtrl* PostEffectVis::window(PostEffect* effect, U32 index) const
{
   for (const VisWindow& entry : mWindows)
      if (entry.effect == effect && index < WindowCount)
         return entry.windows[index];
   return nullptr;
}

// --- script face -------------------------------------------------------------------------------------

DefineConsoleStaticFunction(PfxVis, open, void, (const char* effect, const char* clear), (""), 2, 3,
   "@brief Open visualization windows for all input and target textures.\n\n"
   "@param effect Name of the PostEffect to open\n"
   "@param clear True to close all visualization windows before opening the effect")
{
   PostEffectVis::get().open(effect, clear[0] && Con::textToBool(clear));
}

DefineConsoleStaticFunction(PfxVis, clear, void, (), , 1, 1, "@brief Close all visualization windows.")
{
   PostEffectVis::get().clear();
}

DefineConsoleStaticFunction(PfxVis, hide, void, (), , 1, 1,
   "@brief Hide all visualization windows (they are not destroyed).")
{
   PostEffectVis::get().setVisible(false);
}

DefineConsoleStaticFunction(PfxVis, show, void, (), , 1, 1, "@brief Show all visualization windows.")
{
   PostEffectVis::get().setVisible(true);
}

DefineConsoleStaticFunction(PfxVis, onWindowClosed, void, (const char* ctrl), , 2, 2,
   "@brief Callback when a visualization window is closed.")
{
   PostEffectVis::get().onWindowClosed(ctrl);
}

DefineConsoleFunction(visualiseTexture, void, (const char* name), , "")
{
   PostEffectVis::get().visualiseTexture(name);
}

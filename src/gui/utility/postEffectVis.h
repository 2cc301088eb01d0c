#pragma once

// PostEffectVis: a debugging aid that shows a post effect's target texture and its first four input
// textures live, each in a small window on the canvas titled with the texture's name and size, and
// any texture file or named texture target in such a window (`visualiseTexture`). The windows sit
// in a modeless full-screen control pushed onto the canvas on dialog layer 100. The effects tell
// the visualiser when they were drawn and the post-effect manager when a frame starts, through
// hooks the visualiser installs at start-up.

#include "console/simObject.h"
#include "core/util/vector.h"

class GuiBitmapCtrl;
class GuiControl;
class GuiWindowCtrl;
class PostEffect;

class PostEffectVis
{
public:
   /// The windows of index 0 (the target) and 1-4 (input stages 0-3).
   static constexpr U32 WindowCount = 5;

   static PostEffectVis& get();

   /// Opens the windows of the effect named 'effectName', after closing every window when 'clear'.
   void open(const char* effectName, bool clear);
   void clear();
   void setVisible(bool visible);
   /// The close command of a window: hides it and deletes it a moment later.
   void onWindowClosed(const char* windowName);
   void onPFXProcessed(PostEffect* effect);
   void onStartOfFrame();
   /// A window showing the named texture target or texture file.
   void visualiseTexture(const char* name);

   /// The windows open for 'effect' (index 0 the target), null where none; for tests.
   GuiWindowCtrl* window(PostEffect* effect, U32 index) const;
   GuiControl* content() const { return mContent; }

private:
   struct VisWindow
   {
      /// Held weakly: an effect deleted while its windows are open leaves its entry inert.
      SimObjectPtr<PostEffect> effect;
      SimObjectPtr<GuiWindowCtrl> windows[WindowCount];
      SimObjectPtr<GuiBitmapCtrl> images[WindowCount];
   };

   GuiControl* contentControl();
   bool isLive() const;
   /// Deletes the entry's windows; the entry stays.
   static void deleteWindows(VisWindow& entry);
   static void titleNotProcessed(VisWindow& entry, U32 index);

   Vector<VisWindow> mWindows;
   SimObjectPtr<GuiControl> mContent;
};

#pragma once

// GFXRenderView: the 3D view the device renders for while a view's scene render runs (the device's
// current view). Post effects run inside a view's render only where their render-type mask shares
// a bit with the view's. Main thread only.

#include "platform/types.h"

class GFXRenderView
{
public:
   virtual ~GFXRenderView() = default;
   virtual S32 targetRenderType() const = 0;

   /// The view rendering now; null outside every view's render.
   static GFXRenderView* current() { return smCurrent; }
   static void setCurrent(GFXRenderView* view) { smCurrent = view; }

private:
   static inline GFXRenderView* smCurrent = nullptr;
};

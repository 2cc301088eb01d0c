#pragma once

// ShadowBase: a dynamic shadow of one object that is updated every frame and rendered into its
// own texture when the frame's shadow budget allows.

#include "platform/types.h"

class SceneRenderState;

class ShadowBase
{
public:
   virtual ~ShadowBase() = default;
   /// Whether the shadow should be drawn into its texture for this render.
   virtual bool wantsRender(const SceneRenderState* state) = 0;
   /// Places the shadow and computes its score.
   virtual void refresh(const SceneRenderState* state) = 0;
   /// Renders the texture when the last refresh placed the shadow.
   virtual void draw(F32 cameraDistance, const SceneRenderState* state) = 0;
   /// Real-time milliseconds of the last texture render.
   virtual U32 lastDrawTime() const = 0;
   /// The render priority; higher first.
   virtual F32 priority() const = 0;
};

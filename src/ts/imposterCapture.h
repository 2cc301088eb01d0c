#pragma once

// ImposterCapture: renders a shape instance from chosen directions into square pictures, each a colour
// picture with a clean alpha channel and a normal picture. The colour is rendered twice, over
// transparent black and over opaque white, and the two are compared, so no alpha from the materials
// is needed. Made by its user: begin once, capture per direction, end.

#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mColor.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mRect.h"
#include "ts/tsRenderState.h"

#include <memory>
#include <optional>

class GBitmap;
class RenderPassManager;
class SceneRenderState;
class TSShapeInstance;

class ImposterCapture
{
public:
   ImposterCapture();
   ~ImposterCapture();
   ImposterCapture(const ImposterCapture&) = delete;
   ImposterCapture& operator=(const ImposterCapture&) = delete;

   /// Sets up the targets, the orthographic view of 2 × radius around the centre and the render pass.
   bool begin(TSShapeInstance* instance, S32 detail, U32 size, F32 radius, const Point3F& center);
   /// The pictures of the shape turned by 'rotation': new bitmaps the caller owns.
   void capture(const MatrixF& rotation, GBitmap** colorOut, GBitmap** normalOut);
   /// Restores the render target, the viewport and the projection, and frees what begin made.
   void end();

   /// The colour picture from the renders over black and over white (8-bit RGB each): alpha from
   /// their difference, colours divided by it, then the transparent pixels take the mean colour of
   /// the opaque ones around them.
   static void composeColor(const GBitmap& black, const GBitmap& white, GBitmap& out);

private:
   void renderToTexture(GFXTexHandle& target, GBitmap* image, const ColorI& clear, bool normals);

   TSShapeInstance* mInstance = nullptr;
   S32 mDetail = 0;
   U32 mSize = 0;
   F32 mRadius = 0.0f;
   Point3F mCenter;
   GFXTexHandle mBlackTarget;
   GFXTexHandle mWhiteTarget;
   GFXTexHandle mNormalTarget;
   GFXTexHandle mDepth;
   std::unique_ptr<GBitmap> mBlackImage;
   std::unique_ptr<GBitmap> mWhiteImage;
   GFXTextureTargetRef mTarget;
   RenderPassManager* mRenderPass = nullptr;
   std::unique_ptr<SceneRenderState> mState;
   TSRenderOptions mOptions;
   MatrixF mProjection;
   RectI mSavedViewport;
   std::optional<ViewFrustum> mSavedFrustum;
   MatrixF mSavedProjection;
   bool mBegun = false;
};

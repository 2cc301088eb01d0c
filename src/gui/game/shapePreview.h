#pragma once

// What the shape previews (the object view and the material preview) share: the orbit camera, the
// load of a shape model by name, and one draw of models with the preview's own light through the
// client scene's default render pass.

#include "gfx/gfxStateBlock.h"
#include "lighting/lightManager.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "ts/tsRenderState.h"

#include <memory>

class LightInfo;
class RenderPassManager;
class SceneManager;
class SceneRenderState;
class TSShapeInstance;
struct ViewQuery;

namespace ShapePreview
{
/// The camera rotation of Euler angles (x pitch, z yaw): Z(yaw) x X(pitch).
MatrixF orbitRotation(const Point3F& rotation);
/// Fills the query of a preview: far 2100, near 0.42, the field of view value 45 and the camera.
void fillQuery(ViewQuery* query, const MatrixF& camera);
/// A model of the shape file with its materials, or null when no shape loads from it.
TSShapeInstance* loadModel(const char* shapeName);
/// The centre of the model's shape bounds and its radius (centre to the bounds' corner).
void modelBounds(const TSShapeInstance* model, Point3F* centre, F32* radius);
/// A light of the preview's own, with every light manager's extensions.
LightInfo* newLight();
/// Points the directional light along the direction, normalised.
void applyDirection(LightInfo* light, const Point3F& direction);

/// One preview draw: the render state of the device's current view over the client scene's
/// default render pass, with the light as the only light while it lasts. Draw models, then run.
/// The light's direction is taken in camera space (x right, y forward, z up): the models are placed
/// by the view's world matrix, so the light keeps its side of the model as the camera orbits. The
/// control's GUI state is in effect while the models are set up and again once the draw is over,
/// whatever states the pass's materials left behind.
class Draw
{
public:
   Draw(LightInfo* light, bool postEffects, GFXStateBlock* guiState);
   ~Draw();
   Draw(const Draw&) = delete;
   Draw& operator=(const Draw&) = delete;

   /// Whether there is a scene with a default render pass to draw into.
   bool ready() const { return mState != nullptr; }
   const TSRenderOptions& options() const { return mOptions; }
   /// Runs the render pass.
   void run();

private:
   GFXStateBlockRef mGuiState;
   SceneManager* mScene = nullptr;
   LightManager* mLights = nullptr;
   RenderPassManager* mPass = nullptr;
   std::unique_ptr<SceneRenderState> mState;
   LightQuery mQuery;
   TSRenderOptions mOptions;
};
} // namespace ShapePreview

#pragma once

// SceneViewState: the camera of one view, as the device holds it when a render starts.

#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mRect.h"

struct SceneViewState
{
   RectI viewport;
   /// The viewport scaled by the target's viewport scale, truncated.
   RectI scaledViewport;
   ViewFrustum frustum;
   MatrixF worldMatrix;
   MatrixF projectionMatrix;
   /// The frustum transform's forward (y) column.
   Point3F viewDirection;

   /// An empty viewport and a frustum with left -1, right 1, top 1, bottom -1, near 0.1, far 1 and
   /// an identity transform.
   SceneViewState();
   SceneViewState(const ViewFrustum& aFrustum, const RectI& aViewport, const MatrixF& world,
                  const MatrixF& projection);

   /// The device's current world matrix (its inverse places the frustum), frustum, viewport and
   /// projection.
   static SceneViewState fromDevice();
};

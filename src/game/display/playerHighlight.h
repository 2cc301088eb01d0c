#pragma once

// PlayerHighlight: the outline glow around a selected or hovered unit. A second instance of the
// unit model's shape, posed like the model each frame, drawn through one generated material that
// pushes the surface out along its normals behind a stencil test. The match manager makes them
// per model and highlight kind, hidden; followModel shows one for the frame. Main thread only.

#include "console/simObject.h"
#include "math/mColor.h"
#include "scene/sceneObject.h"

#include <memory>

class Material;
class OstrimPlayerObject;
class TSMaterialList;
class TSShapeInstance;

class PlayerHighlight : public SceneObject
{
   typedef SceneObject Parent;

public:
   PlayerHighlight();
   ~PlayerHighlight() override;

   /// A registered, hidden highlight over the source instance's shape; null when the source has no
   /// shape or the name is taken.
   static PlayerHighlight* create(TSShapeInstance* source, const char* name, const char* materialName,
                                  const ColorF& colour);
   /// Shows the highlight this frame on the model's pose; nothing while the model's unit is hidden.
   void followModel(OstrimPlayerObject* model);
   /// Whether a pass would draw it: the main pass, plans shown, no script camera and a render scale
   /// of exactly 1.
   static bool drawsInPass(const SceneRenderState* state);

   void onRemove() override;
   void submitRenderInstances(SceneRenderState* state) override;

   TSShapeInstance* shapeInstance() const { return mInstance; }
   Material* material() const;
   /// The extrusion the material carries: max, min, fade start, fade distance.
   const F32* extrusion() const { return mExtrusion; }
   U32 drawCount() const { return mDrawCount; }

private:
   void refreshExtrusion();

   TSShapeInstance* mInstance = nullptr;
   std::shared_ptr<TSMaterialList> mMaterialList;
   SimObjectPtr<Material> mMaterial;
   F32 mExtrusion[4] = {7.0f, 7.0f, 25.0f, 130.0f};
   U32 mDrawCount = 0;
};

#pragma once

// PlayerReticleObject: a reticle drawn around the point where it is placed, four white cross arms
// with a gap at the centre and four grey brackets further out, all flat strokes in the object's
// horizontal plane that the material's line extrusion widens into bands. A local client object
// that scripts create and place; it takes team colours like the game's plan elements.

#include "core/util/str.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "scene/sceneObject.h"

class MatInstance;

class PlayerReticleObject : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(PlayerReticleObject);
   static void initPersistFields();

   static constexpr U32 QuadCount = 8;
   static constexpr U32 VertexCount = 4 * QuadCount;
   static constexpr U32 IndexCount = 6 * QuadCount;

   PlayerReticleObject();
   ~PlayerReticleObject() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void submitRenderInstances(SceneRenderState* state) override;
   void onApplyTeamColors() override;
   void onClearTeamColors() override;
   void collectMaterialInstances(Vector<MatInstance*>& out) override;

   /// Drops the instance and makes one of 'material' with the line extrusion; none for an empty or
   /// unknown name.
   void initMaterial();
   /// The eight strokes' ends in object space (z = 0), arms first, then brackets.
   void strokes(Point2F from[QuadCount], Point2F to[QuadCount]) const;

   MatInstance* materialInstance() const { return mMaterial; }
   const GFXPrimBufferRef& indices() const { return mIndices; }

   F32 lineLength = 1.0f;
   F32 lineDist1 = 1.0f;
   F32 lineDist2 = 1.0f;
   String material;

private:
   bool onDeviceEvent(GFXDeviceEventType type);
   void buildIndices(GFXDevice* device);

   MatInstance* mMaterial = nullptr;
   GFXPrimBufferRef mIndices;
   GFXVertBufferRef mVertices;
};

#pragma once

// OstrimOrderDisplay: one textured unit square in the object's local x-y plane showing a named cell
// of a ".tai" texture atlas with a material. Prefabs of the plan-element registry use it for order
// icons and other flat symbols; their instances pick the cell and a sub-rectangle of it at run time.
// Client-side object; main thread only.

#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "game/display/displayReplication.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mPoint2.h"
#include "scene/sceneObject.h"

#include <memory>

class MatInstance;
class TextureAtlas;

class OstrimOrderDisplay : public ReplicatedDisplayObject<SceneObject>
{
   typedef ReplicatedDisplayObject<SceneObject> Parent;

public:
   DECLARE_CONOBJECT(OstrimOrderDisplay);
   static void initPersistFields();

   OstrimOrderDisplay();
   ~OstrimOrderDisplay() override;

   bool onAdd() override;
   void onRemove() override;
   void submitRenderInstances(SceneRenderState* state) override;
   void onApplyTeamColors() override;
   void onClearTeamColors() override;
   void collectMaterialInstances(Vector<MatInstance*>& out) override;
   /// Makes the instance of textureMat unless the current one already shows that material.
   virtual void updateMaterial();

   void setTextureName(const char* name) { mTextureName = gInternTable->intern(name ? name : ""); }
   void setUV(const Point2F& offset, const Point2F& scale)
   {
      mUVOffset = offset;
      mUVScale = scale;
   }
   /// The texture rectangle of the named cell (u, v, du, dv): the whole texture without an atlas or
   /// for a name the atlas lacks.
   void cellRect(F32& u, F32& v, F32& du, F32& dv) const;
   /// The four corners' texture coordinates in drawing order, after offset and scale.
   void cornerTexCoords(Point2F out[4]) const;

   const TextureAtlas* atlas() const { return mAtlas.get(); }
   MatInstance* materialInstance() const { return mMaterial; }
   StringTableEntry textureName() const { return mTextureName; }

   StringTableEntry textureAtlas = gInternTable->intern("");
   String textureMat;

private:
   StringTableEntry mTextureName;
   std::unique_ptr<TextureAtlas> mAtlas;
   MatInstance* mMaterial = nullptr;
   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   Point2F mUVOffset = Point2F(0.0f, 0.0f);
   Point2F mUVScale = Point2F(1.0f, 1.0f);
};

ENGINE_EXPORT_FULL_DOCS(OstrimOrderDisplay);

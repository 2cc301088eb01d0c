#pragma once

// SceneSpace: the base of objects that define a volume of space (zones, portals, occlusion
// volumes, sound spaces). Spaces are client-side objects that enter the scene as soon as they are
// added, replicate their transform and scale, and draw themselves only in the editor.

#include "scene/sceneObject.h"

class Polyhedron;
struct ObjectRenderInst;

class SceneSpace : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(SceneSpace);

   enum SpaceUpdateMask : U32
   {
      TransformMask = NextFreeMask,
      NextFreeSpaceMask = NextFreeMask << 1,
   };

   SceneSpace();
   ~SceneSpace() override;

   bool onAdd() override;
   void onRemove() override;
   void setTransform(const MatrixF& matrix) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void submitRenderInstances(SceneRenderState* state) override;
   void enterEditMode() override;
   void leaveEditMode() override;

   /// A new instance of the material "Editor<class>Material", or null; hooked by the materials.
   virtual MatInstance* createEditorMaterial();
   /// The editor drawing of the space: its object box filled and outlined, unless an override
   /// material is given or the space has an editor material of its own.
   virtual void renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   virtual ColorI getEditorSolidColor() const { return ColorI(255, 255, 255, 45); }
   virtual ColorI getEditorWireColor() const { return ColorI(0, 0, 0, 255); }

   /// Makes a space's editor material and deletes one; installed by the materials.
   struct EditorMaterialHooks
   {
      MatInstance* (*create)(const char* materialName) = nullptr;
      void (*destroy)(MatInstance* material) = nullptr;
   };
   static void setEditorMaterialHooks(const EditorMaterialHooks& hooks);
   /// Draws an object-space body in the owner's render space (scaled), filled in 'fill' and then
   /// as wireframe in 'wire', blended over the scene without depth writes or culling.
   static void drawEditorBody(const SceneObject* owner, const Polyhedron& body, const ColorI& fill,
                              const ColorI& wire);

protected:
   void releaseEditorMaterial();

   MatInstance* mEditorMaterial = nullptr;
};

#pragma once

// TSShapeInstance: one drawable, animatable use of a shared TSShape. The instance holds what differs
// per use: node transforms, per-object visibility and frames, its material list (the shape's or its
// own copy), its animation threads, the chosen detail level and the cross-fade state.
//
// The node animation pass turns the sorted threads into node transforms, object visibility and
// frames. It keeps process-wide scratch arrays, so instances are animated one at a time, on the main
// thread.

#include "core/resource.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"

#include <memory>

class AbstractPolyList;
class Convex;
class MatInstance;
class MaterialOverrideUniform;
struct RayHitInfo;
class SceneRenderState;
class Stream;
class ShaderFeatureSet;
class TSMaterialList;
class TSShapeInstance;
class TSThread;

/// Supplies the local transform of a node instead of its animation (set per node).
class TSCallback
{
public:
   virtual ~TSCallback() = default;
   virtual void overrideNodeTransform(TSShapeInstance* instance, S32 node, MatrixF& localTransform) = 0;
};

class TSShapeInstance
{
public:
   /// One object of the shape as this instance shows it.
   class ObjectInstance
   {
   public:
      virtual ~ObjectInstance() = default;
      virtual void render(S32 objectDetail, GFXVertexBuffer* vertexBuffer, TSMaterialList* materials,
                          TSRenderOptions& options, F32 fade, const char* name)
      {
      }
      virtual void updateVertexBuffer(S32 objectDetail, U8* vertices) {}
      virtual bool bufferNeedsUpdate(S32 objectDetail) { return false; }

      S32 nodeIndex = -1;
      S32 frame = 0;
      S32 matFrame = 0;
      F32 visible = 1.0f;
      bool forceHidden = false;
   };

   class MeshObjectInstance : public ObjectInstance
   {
   public:
      MeshObjectInstance(TSShapeInstance* owner, S32 objectIndex);

      /// The mesh drawn at an object detail; null past the object's meshes, for an empty slot, for a
      /// hidden object or one not above visibility 0.01.
      TSMesh* getMesh(S32 objectDetail) const;
      /// The object's transform: its node's, or the identity without a node.
      const MatrixF& transform() const;

      // Collision (tsShapeInstanceCollision.cpp): the mesh at the object detail, at this object's
      // frame; false without one.
      bool buildPolyList(S32 objectDetail, AbstractPolyList* list, U32& surfaceKey,
                         TSMaterialList* materials);
      bool castRayOpcode(S32 objectDetail, const Point3F& start, const Point3F& end, RayHitInfo* info,
                         TSMaterialList* materials);
      bool buildPolyListOpcode(S32 objectDetail, AbstractPolyList* list, const Box3F& box);

      void render(S32 objectDetail, GFXVertexBuffer* vertexBuffer, TSMaterialList* materials,
                  TSRenderOptions& options, F32 fade, const char* name) override;
      /// A skinned mesh skins its vertices into the instance's copy of the packed array.
      void updateVertexBuffer(S32 objectDetail, U8* vertices) override;
      /// True for a skinned mesh whose skin was not yet updated at the current sim time.
      bool bufferNeedsUpdate(S32 objectDetail) override;

      TSShapeInstance* owner;
      S32 objectIndex;
      U32 lastSkinUpdateTime = 0;
      bool skinUpdated = false;
      Vector<MatrixF> skinTransforms;
   };

   enum DirtyFlags : U32
   {
      TransformDirty = 1,
      VisDirty = 2,
      FrameDirty = 4,
      MatFrameDirty = 8,
      ThreadDirty = 16,
      AllDirty = 31,
   };

   TSShapeInstance(const Resource<TSShape>& resource, bool loadMaterials);
   TSShapeInstance(TSShape* shape, bool loadMaterials);
   virtual ~TSShapeInstance();
   TSShapeInstance(const TSShapeInstance&) = delete;
   TSShapeInstance& operator=(const TSShapeInstance&) = delete;

   TSShape* getShape() const { return mShape; }
   const Resource<TSShape>& getShapeResource() const { return mShapeResource; }
   TSMaterialList* getMaterialList() const { return mMaterialList.get(); }
   const std::shared_ptr<TSMaterialList>& materialListRef() const { return mMaterialList; }
   bool ownsMaterialList() const { return mOwnMaterialList; }

   // --- mesh objects ------------------------------------------------------------------------------
   void initMeshObjects();
   void resizeNodeTransforms();
   void setMeshForceHidden(S32 objectIndex, bool hidden);
   /// A readable description of the shape: details, node trees with their objects, skins,
   /// sequences and materials; every line ends in CR LF.
   void dumpHierarchy(Stream& stream);
   /// One node's line (or lines, one per object) and its subtree; nothing for a negative node.
   void dumpNode(Stream& stream, S32 level, S32 node, const Vector<S32>& detailSizes);
   U32 meshObjectCount() const { return U32(mMeshObjects.size()); }
   MeshObjectInstance& meshObject(U32 index) { return *mMeshObjects[index]; }

   // --- materials ---------------------------------------------------------------------------------
   /// Installs a list (shared), dropping any own copy; maps and prepares its materials when its last
   /// entry has none yet.
   void replaceMaterialList(const std::shared_ptr<TSMaterialList>& list);
   /// Gives the instance its own copy of the list, prepared for the features (the default ones for
   /// null). Nothing when it has one already.
   void cloneMaterialList(const ShaderFeatureSet* features = nullptr);
   void prepareMaterials(const ShaderFeatureSet* features = nullptr);
   /// Renames materials whose names begin with the old skin text (empty stands for "base").
   void swapSkin(const String& newSkin, const String& oldSkin);
   /// Gives the instance a new copy of its material list, prepared with the default features, whose
   /// material instances take the override object (or drop theirs for null). The list the instance
   /// had, which other instances may share, stays untouched.
   void applyMaterialOverride(MaterialOverrideUniform* overrides);
   /// The material targets: the instance's own list when it holds one, else the shape's ("" for an
   /// index outside the list).
   S32 targetCount() const;
   const char* targetName(S32 index) const;
   /// Whether a material of the list casts shadows; false without a list.
   bool anyMaterialCastsShadows() const;
   /// Appends every material instance of the list, in order.
   void collectMaterialInstances(Vector<MatInstance*>& out) const;

   // --- detail ------------------------------------------------------------------------------------
   void chooseDetail(S32 level, F32 intra);
   S32 pickDetailForDistance(const SceneRenderState* state, F32 distance);
   S32 pickDetailForPoint(const SceneRenderState* state, const Point3F& point, const Point3F& scale);
   S32 getCurrentDetail() const { return mCurrentDetailLevel; }
   F32 getCurrentIntraDetail() const { return mCurrentIntraDetailLevel; }
   void setCurrentDetail(S32 level, F32 intra = 1.0f)
   {
      mCurrentDetailLevel = level;
      mCurrentIntraDetailLevel = intra;
   }
   /// The values of the last choice by distance (shown by previews).
   static F32 smLastDistance;
   static F32 smLastPixelSize;
   static F32 smLastScreenError;

   // --- drawing -----------------------------------------------------------------------------------
   /// Draws the current detail, cross-fading with the next one inside the shape's windows.
   void draw(const TSRenderOptions& options);
   /// Starts loading what draw reads, in steps issued some instances ahead of the one drawn: step
   /// 0 the instance's first fields, step 1 the node transforms, mesh object list and material
   /// list they point at, step 2 the mesh objects and the material list's instances.
   void prefetchDrawState(U32 step) const;
   void renderDetail(const TSRenderOptions& options, S32 detail, F32 intra);
   /// Debug drawing: one line per vertex of the detail's meshes, from the vertex along its normal
   /// scaled by 'length', coloured by the normal's absolute components.
   void drawNormals(S32 detail, F32 length);
   /// The fade the detail being drawn uses (1 between draws).
   F32 currentFade() const { return mFadeActive ? mFadeValue : 1.0f; }
   /// Draws from a vertex buffer of this instance's own (made at the first draw) instead of the
   /// shape's shared one; the path is also taken while the shape's shared buffer is switched off.
   bool useOwnVertexBuffer = false;
   /// The instance's own vertex buffer; null until the own-buffer path first draws.
   GFXVertexBuffer* ownVertexBuffer() const { return mOwnVertexBuffer.get(); }

   // --- collision (tsShapeInstanceCollision.cpp) --------------------------------------------------
   // Rays and boxes are in the shape's space; each object's part is asked in its node's space.
   /// Every mesh of the detail into the list, under each object's node transform; the list's
   /// transform and scale are restored afterwards.
   bool buildPolyList(AbstractPolyList* list, S32 detail);
   /// The collision-tree triangles of the detail's meshes touching the box.
   bool buildPolyListOpcode(S32 detail, AbstractPolyList* list, const Box3F& box);
   /// Against the meshes' convex hulls; without 'info' the first hit ends the search.
   bool castRay(const Point3F& start, const Point3F& end, RayHitInfo* info, S32 detail);
   /// Polysoup convexes for the tree triangles touching a world box (owned by the current static
   /// object); true when any mesh's box query ran.
   bool buildConvexOpcode(const MatrixF& objectToWorld, const Point3F& objectScale, S32 detail,
                          const Box3F& worldBox, Convex* listOwner, Convex* objectConvex);
   /// Against the visible triangles.
   bool castRayRendered(const Point3F& start, const Point3F& end, RayHitInfo* info, S32 detail);
   /// Against the meshes' collision trees (TSShape::prepareCollision builds them); info.t starts
   /// at 100.
   bool castRayOpcode(S32 detail, const Point3F& start, const Point3F& end, RayHitInfo* info);
   void computeBounds(S32 detail, Box3F& box) const;
   void computeNodeBounds(S32 detail, Box3F& box) const;

   // --- animation threads -------------------------------------------------------------------------
   TSThread* newThread();
   void removeThread(TSThread* thread);
   U32 threadCount() const { return U32(mThreadList.size()); }
   TSThread* getThread(U32 index) const { return mThreadList[index]; }
   void startSequence(TSThread* thread, S32 sequence, F32 position);
   void blendToSequence(TSThread* thread, S32 sequence, F32 position, F32 duration, bool keepPlaying);
   void advanceTime(F32 seconds);
   void stepThread(F32 seconds, TSThread* thread);
   void advanceThreadPos(F32 delta, TSThread* thread);
   void moveThreadTo(TSThread* thread, F32 position);
   void setThreadTime(TSThread* thread, F32 seconds);
   F32 threadPos(const TSThread* thread) const;
   F32 threadTime(const TSThread* thread) const;
   F32 threadDuration(const TSThread* thread) const;
   F32 threadScaledDuration(const TSThread* thread) const;
   S32 threadSequence(const TSThread* thread) const;
   F32 threadSpeed(const TSThread* thread) const;
   void setThreadSpeed(TSThread* thread, F32 speed);
   bool threadInTransition(const TSThread* thread) const;
   void setThreadPriority(TSThread* thread, F32 priority);
   void clearTransition(TSThread* thread);
   void updateTransitions();
   /// Adds the nodes a transitioning thread moves (those of its old and its new sequence) to the
   /// transition sets.
   void addTransitionNodes(const TSThread* thread);

   // --- the node animation pass -------------------------------------------------------------------
   /// Brings the subshape of a detail level up to date by its dirty word, then clears the word;
   /// nothing for -1 or a level without a subshape.
   void refreshDetail(S32 detail);
   /// With 'force' every subshape is flagged first; each subshape whose node bit is set is then
   /// refreshed and its word cleared.
   void refreshAllSubShapes(bool force = true);
   void animateSubtrees(bool force = true) { refreshAllSubShapes(force); }
   /// Reruns the node pass of every subshape whose node bit is set (all with 'force'), clearing
   /// only that bit.
   void refreshAllNodeTransforms(bool force = true);
   void flagAllSubShapes(U32 bits);
   void sortThreads();
   void animateNodeTransforms(S32 subShape);
   void animateNodes(S32 subShape) { animateNodeTransforms(subShape); }
   void animateVisibility(S32 subShape);
   void animateFrames(S32 subShape);
   void animateFrame(S32 subShape) { animateFrames(subShape); }
   void animateMaterialFrames(S32 subShape);
   void animateMatFrame(S32 subShape) { animateMaterialFrames(subShape); }
   void captureCurrentPose();
   /// The first thread not in transition whose sequence has ground frames (kept until the threads
   /// change); null when there is none.
   TSThread* findGroundThread();
   /// The ground motion of the ground thread since the last call, whole cycles included; the
   /// thread's cycle count is used up.
   void animateGround();
   /// The ground motion of a thread from one position to another: inverse(G(from)) * G(to), the
   /// identity while the thread is in transition.
   void threadGroundDelta(const TSThread* thread, F32 from, F32 to, MatrixF& out) const;
   const MatrixF& getGroundTransform() const { return mGroundTransform; }
   TSThread* groundThread() const { return mGroundThread; }

   enum NodeControl : U32
   {
      MaskNodeRotation = 1 << 0,
      MaskNodePosX = 1 << 1,
      MaskNodePosY = 1 << 2,
      MaskNodePosZ = 1 << 3,
      MaskNodeBlend = 1 << 4,
      MaskNodeHandsOff = 1 << 5,
      MaskNodeCallback = 1 << 6,
   };
   /// Hands-off becomes exactly hands-off and excluded from blending; a callback given makes the
   /// node a callback node excluded from blending; the mask bits add to those the node has.
   void setNodeAnimationState(S32 node, U32 controls, TSCallback* callback = nullptr);
   /// The state bits a node has now (its membership in the seven node sets).
   U32 nodeAnimationState(S32 node) const;

   /// Sets (or clears) the trigger states of a 32-bit mask.
   void setTriggerStates(U32 mask, bool on);
   /// Trigger state n (1 to 32), cleared afterwards when asked; false outside that range.
   bool testTriggerState(U32 state, bool clearState = true);
   /// The sequences' form: 30 states, the top two bits of a trigger word being its direction.
   void setTriggerState(U32 mask, bool on) { setTriggerStates(mask & 0x3FFFFFFFu, on); }
   bool getTriggerState(U32 state, bool clearState = true) { return testTriggerState(state, clearState); }
   U32 triggerStates() const { return mTriggerStates; }

   const Vector<MatrixF>& nodeTransforms() const { return mNodeTransforms; }
   Vector<MatrixF>& nodeTransforms() { return mNodeTransforms; }
   U32 dirtyFlags(U32 subShape) const { return mDirtyFlags[subShape]; }
   bool scaleCurrentlyAnimated() const { return mScaleCurrentlyAnimated; }
   const Vector<TSThread*>& transitionThreads() const { return mTransitionThreads; }

private:
   // What choosing a detail and drawing it read, first in the object: a frame drawing thousands
   // of instances reads one or two lines of each, not the four these spread over behind the node
   // masks.
   TSShape* mShape = nullptr;
   Vector<std::unique_ptr<MeshObjectInstance>> mMeshObjects;
   Vector<MatrixF> mNodeTransforms;
   std::shared_ptr<TSMaterialList> mMaterialList;
   S32 mCurrentDetailLevel = 0;
   F32 mCurrentIntraDetailLevel = 1.0f;
   F32 mFadeValue = 1.0f;
   bool mFadeActive = false;
   /// Some word of mDirtyFlags may be set. Beside the detail and fade the draw reads, so that a
   /// shape with nothing to refresh is drawn without reading the words.
   bool mMaybeDirty = false;

public:
   // The transition sets and node masks.
   NodeBitSet transitionRotationNodes;
   NodeBitSet transitionTranslationNodes;
   NodeBitSet transitionScaleNodes;
   NodeBitSet maskRotationNodes;
   NodeBitSet maskPosXNodes;
   NodeBitSet maskPosYNodes;
   NodeBitSet maskPosZNodes;
   NodeBitSet disableBlendNodes;
   NodeBitSet handsOffNodes;
   NodeBitSet callbackNodes;

   /// The reference pose captured when a transition starts.
   Vector<PackedQuat> nodeReferenceRotations;
   Vector<Point3F> nodeReferenceTranslations;
   Vector<F32> nodeReferenceUniformScales;
   Vector<Point3F> nodeReferenceScaleFactors;
   Vector<PackedQuat> nodeReferenceArbitraryScaleRots;

private:
   friend class TSThread;
   void initialise(bool loadMaterials);
   void updateScaleAnimated(S32 newSequence);
   /// Sets one frame field of every object of the subshape from the first thread animating it (the
   /// nearer key's value), or from the object's default state.
   void animateObjectFrames(S32 subShape, const NodeBitSet TSShape::Sequence::*matters,
                            const S32 TSShape::ObjectState::*state, S32 MeshObjectInstance::*frame);
   /// The vertex buffer the current draw uses (the shape's shared one, made at the first draw when
   /// the shape was loaded with no device).
   GFXVertexBuffer* drawBuffer();
   /// The instance's own vertex buffer for the objects [first, end) at an object detail: made on
   /// first use, refilled from the packed array and skinned when an object asks for it. Null when
   /// it cannot be made or its lock yields no memory (the detail is then not drawn).
   GFXVertexBuffer* ownDrawBuffer(S32 objectDetail, S32 first, S32 end);

   MatrixF mGroundTransform;
   TSThread* mGroundThread = nullptr;
   bool mScaleCurrentlyAnimated = false;
   Resource<TSShape> mShapeResource;
   GFXVertBufferRef mOwnVertexBuffer;
   bool mOwnMaterialList = false;
   Vector<TSThread*> mThreadList;
   Vector<TSThread*> mTransitionThreads;
   Vector<std::pair<TSCallback*, S32>> mNodeCallbacks;
   U32 mTriggerStates = 0;
   Vector<U32> mDirtyFlags;

   /// Sets mMaybeDirty from the words.
   void noteDirtyWords();
};

#pragma once

// LazyMatrixSet: the transforms of one draw, the products and inverses computed only when read.
// Reading a slot calls its delegate: a plain getter, or, after a source the slot depends on
// changed, an evaluator that reads its inputs (evaluating them in turn), computes the slot and puts
// the plain getter back. The set also keeps a captured copy of the scene's view and projection,
// so that an owner can take them when it submits and make them current again when it draws.
// A singular 3x3 part leaves an inverse slot as it was (it still counts as computed).

#include "math/mMatrix.h"

#include <initializer_list>

class LazyMatrixSet
{
public:
   enum Slot
   {
      M0,  ///< Source: object to world ("$objTrans").
      M1,  ///< Source: the previous frame's world ("$prevObjTrans").
      M2,  ///< Source: world to camera (setViewSource; "$worldToCamera").
      M3,  ///< Source: camera to screen (setProjectionSource).
      M4,  ///< M10 * M0 ("$modelview")
      M5,  ///< M10 * M1 ("$prevModelview")
      M6,  ///< M2 * M0 ("$worldViewOnly")
      M7,  ///< inverse of M0 ("$worldToObj")
      M8,  ///< inverse of M2 ("$cameraToWorld")
      M9,  ///< inverse of M6 ("$viewToObj")
      M10, ///< M3 * M2 ("$viewProj")
      M11, ///< Saved: the captured scene view.
      M12, ///< Saved: the captured scene projection.
      SlotCount
   };

   /// Every slot reads back its stored value; the matrices are identities until set.
   LazyMatrixSet();

   /// M2 from *view. Nothing happens when view is the pointer given last time, even if the matrix
   /// behind it changed.
   void setViewSource(const MatrixF* view);
   /// M3 from *projection, with the same pointer rule.
   void setProjectionSource(const MatrixF* projection);
   /// Sets one of the sources M0, M1, M11 and M12 and re-arms the slots computed from it.
   void setSource(Slot slot, const MatrixF& value);

   void setWorld(const MatrixF& world) { setSource(M0, world); }
   void setPreviousWorld(const MatrixF& world) { setSource(M1, world); }
   /// Captures the scene's view: it becomes the current view (always copied) and is kept for
   /// restoreSceneViewProjection. A later setViewSource with any outside pointer copies again.
   void setSceneView(const MatrixF& view);
   void setSceneProjection(const MatrixF& projection);
   /// Makes the captured view and projection current again, whatever the sources were.
   void restoreSceneViewProjection();

   const MatrixF& get(Slot slot) { return (this->*mDelegates[slot])(); }

   // The entries by name; derived ones are evaluated when pending.
   const MatrixF& world() { return get(M0); }
   const MatrixF& previousWorld() { return get(M1); }
   const MatrixF& view() { return get(M2); }
   const MatrixF& projection() { return get(M3); }
   const MatrixF& worldViewProjection() { return get(M4); }
   const MatrixF& previousWorldViewProjection() { return get(M5); }
   const MatrixF& worldView() { return get(M6); }
   const MatrixF& worldInverse() { return get(M7); }
   const MatrixF& viewInverse() { return get(M8); }
   const MatrixF& worldViewInverse() { return get(M9); }
   const MatrixF& viewProjection() { return get(M10); }
   const MatrixF& sceneView() { return get(M11); }
   const MatrixF& sceneProjection() { return get(M12); }

   /// Whether reading the slot would compute it.
   bool isPending(Slot slot) const { return mDelegates[slot] != storedGetter(slot); }
   /// How many products and inverses were computed since construction.
   U32 evaluationCount() const { return mEvaluations; }

private:
   typedef const MatrixF& (LazyMatrixSet::*Delegate)();

   template<Slot S> const MatrixF& stored() { return mMatrices[S]; }
   template<Slot S, Slot A, Slot B> const MatrixF& product();
   template<Slot S, Slot Source> const MatrixF& inverse();
   static Delegate storedGetter(Slot slot);
   static Delegate evaluator(Slot slot);
   void rearm(std::initializer_list<Slot> slots);
   /// Copies a source the set remembers by pointer, unless it is the remembered one.
   void setRememberedSource(const MatrixF** remembered, Slot slot, const MatrixF* source,
                            std::initializer_list<Slot> dependents);

   MatrixF mMatrices[SlotCount];
   Delegate mDelegates[SlotCount];
   const MatrixF* mViewSource = nullptr;
   const MatrixF* mProjectionSource = nullptr;
   U32 mEvaluations = 0;
};

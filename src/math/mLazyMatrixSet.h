#pragma once

// LazyMatrixSet: the renderer's thirteen related matrices, the products and inverses computed
// only when read. Reading a slot calls its delegate: a plain getter, or, after a source the slot
// depends on changed, an evaluator that reads its inputs (evaluating them in turn), computes the
// slot and puts the plain getter back.

#include "math/mMatrix.h"

#include <initializer_list>

class LazyMatrixSet
{
public:
   enum Slot
   {
      M0,  ///< Source: object to world.
      M1,  ///< Source.
      M2,  ///< Source: world to camera (setViewSource).
      M3,  ///< Source: camera to screen (setProjectionSource).
      M4,  ///< M10 * M0
      M5,  ///< M10 * M1
      M6,  ///< M2 * M0
      M7,  ///< inverse of M0
      M8,  ///< inverse of M2
      M9,  ///< inverse of M6
      M10, ///< M3 * M2
      M11, ///< Source.
      M12, ///< Source.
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

   const MatrixF& get(Slot slot) { return (this->*mDelegates[slot])(); }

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
};

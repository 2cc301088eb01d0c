/*
 * Keeps derived matrices in step with their sources by swapping member function pointers instead
 * of testing flags on each read. A setter stores a source and points its dependents at evaluators;
 * the first read of a dependent computes it and points it back at the plain getter. View and
 * projection sources are remembered by address, so the scene functions reset those addresses to
 * force a copy.
 */
#include "math/mLazyMatrixSet.h"

#include "platform/platformAssert.h"

template<LazyMatrixSet::Slot S, LazyMatrixSet::Slot A, LazyMatrixSet::Slot B>
const MatrixF& LazyMatrixSet::product()
{
   // Either call may run further evaluators. The references stay valid because both name elements
   // of mMatrices, and no product reads the slot it writes.
   const MatrixF& a = get(A);
   const MatrixF& b = get(B);
   gMathRoutines.matrixMultiplyAligned(&a, &b, &mMatrices[S]);
   mEvaluations++;
   mDelegates[S] = &LazyMatrixSet::stored<S>;
   return mMatrices[S];
}

template<LazyMatrixSet::Slot S, LazyMatrixSet::Slot Source> const MatrixF& LazyMatrixSet::inverse()
{
   const MatrixF& source = get(Source);
   // A singular source leaves the slot as it was.
   gMathRoutines.matrixInverseTo(&source, &mMatrices[S]);
   mEvaluations++;
   mDelegates[S] = &LazyMatrixSet::stored<S>;
   return mMatrices[S];
}

LazyMatrixSet::Delegate LazyMatrixSet::storedGetter(Slot slot)
{
   // Indexed by slot, so the entries must follow the order of the Slot enum.
   static const Delegate kGetters[SlotCount] = {
       &LazyMatrixSet::stored<M0>,  &LazyMatrixSet::stored<M1>,  &LazyMatrixSet::stored<M2>,
       &LazyMatrixSet::stored<M3>,  &LazyMatrixSet::stored<M4>,  &LazyMatrixSet::stored<M5>,
       &LazyMatrixSet::stored<M6>,  &LazyMatrixSet::stored<M7>,  &LazyMatrixSet::stored<M8>,
       &LazyMatrixSet::stored<M9>,  &LazyMatrixSet::stored<M10>, &LazyMatrixSet::stored<M11>,
       &LazyMatrixSet::stored<M12>,
   };
   return kGetters[slot];
}

LazyMatrixSet::Delegate LazyMatrixSet::evaluator(Slot slot)
{
   // After a view change, reading M4 evaluates M10 first, two products in all; reading M5 then
   // adds just one, since M10 is stored again.
   switch (slot)
   {
   case M4:
      return &LazyMatrixSet::product<M4, M10, M0>;
   case M5:
      return &LazyMatrixSet::product<M5, M10, M1>;
   case M6:
      return &LazyMatrixSet::product<M6, M2, M0>;
   case M7:
      return &LazyMatrixSet::inverse<M7, M0>;
   case M8:
      return &LazyMatrixSet::inverse<M8, M2>;
   case M9:
      return &LazyMatrixSet::inverse<M9, M6>;
   case M10:
      return &LazyMatrixSet::product<M10, M3, M2>;
   default:
      return storedGetter(slot);
   }
}

LazyMatrixSet::LazyMatrixSet()
{
   for (U32 i = 0; i < SlotCount; i++)
      mDelegates[i] = storedGetter(Slot(i));
}

void LazyMatrixSet::rearm(std::initializer_list<Slot> slots)
{
   // Not transitive: callers must also list indirect dependents, such as M9, which reaches M0
   // through M6. One left out would keep returning its old value.
   for (Slot slot : slots)
      mDelegates[slot] = evaluator(slot);
}

void LazyMatrixSet::setRememberedSource(const MatrixF** remembered, Slot slot, const MatrixF* source,
                                        std::initializer_list<Slot> dependents)
{
   if (source == *remembered)
      return;
   AssertFatal(source, "LazyMatrixSet - null source matrix");
   if (!source)
      return;
   *remembered = source;
   mMatrices[slot] = *source;
   rearm(dependents);
}

void LazyMatrixSet::setViewSource(const MatrixF* view)
{
   setRememberedSource(&mViewSource, M2, view, {M4, M5, M6, M8, M9, M10});
}

void LazyMatrixSet::setProjectionSource(const MatrixF* projection)
{
   // M6, M8 and M9 do not involve the projection and stay valid.
   setRememberedSource(&mProjectionSource, M3, projection, {M4, M5, M10});
}

void LazyMatrixSet::setSource(Slot slot, const MatrixF& value)
{
   switch (slot)
   {
   case M0:
      rearm({M4, M6, M7, M9});
      break;
   case M1:
      rearm({M5});
      break;
   case M11:
   case M12:
      break;
   default:
      AssertFatal(false, "LazyMatrixSet::setSource - not a plain source slot");
      return;
   }
   mMatrices[slot] = value;
}

void LazyMatrixSet::setSceneView(const MatrixF& view)
{
   // Forgetting the old address forces the copy even if the caller reuses the same matrix object
   // with new contents.
   mViewSource = nullptr;
   setViewSource(&view);
   // Remembering the set's own slot means the caller's matrix need not outlive the call, and its
   // address will not match next time.
   mViewSource = &mMatrices[M2];
   mMatrices[M11] = view;
}

void LazyMatrixSet::setSceneProjection(const MatrixF& projection)
{
   mProjectionSource = nullptr;
   setProjectionSource(&projection);
   mProjectionSource = &mMatrices[M3];
   mMatrices[M12] = projection;
}

void LazyMatrixSet::restoreSceneViewProjection()
{
   mViewSource = nullptr;
   mProjectionSource = nullptr;
   setViewSource(&mMatrices[M11]);
   setProjectionSource(&mMatrices[M12]);
   mViewSource = &mMatrices[M2];
   mProjectionSource = &mMatrices[M3];
}

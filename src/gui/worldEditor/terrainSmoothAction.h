#pragma once

// TerrainSmoothAction: smooths a whole terrain block's height map in one undoable step. Scripts
// make it, call "smooth" (which applies the smoothing at once) and record it themselves; undo puts
// the saved heights back and redo smooths again. The block is held by id and looked up each time.

#include "util/undo.h"

class TerrainBlock;

class TerrainSmoothAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(TerrainSmoothAction);

   TerrainSmoothAction();

   /// Stores the block, the factor and the passes (clamped to 1..13), then smooths.
   void smooth(TerrainBlock* block, F32 factor, S32 steps);
   void undo() override;
   void redo() override;

   S32 getSteps() const { return mSteps; }
   F32 getFactor() const { return mFactor; }

private:
   TerrainBlock* lookupBlock() const;

   S32 mTerrainId = 0;
   S32 mSteps = 1;
   F32 mFactor = 0.0f;
   Vector<U16> mUnsmoothedHeights;
};

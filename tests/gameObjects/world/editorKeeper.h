#pragma once

// A render bin of the world-object tests that keeps the editor instances it is handed.

#include "renderBins/renderBinManager.h"

#include <vector>

namespace WorldTest
{
class EditorKeeper : public RenderBinManager
{
public:
   EditorKeeper() : RenderBinManager("Editor") {}
   void submitInstance(RenderInst* inst) override { kept.push_back(inst); }
   std::vector<RenderInst*> kept;
};
} // namespace WorldTest

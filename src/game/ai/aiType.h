#pragma once

// A script-visible AI type: an object whose name names an AI behaviour a script may select with
// setAIType.

#include "console/simObject.h"

class AIType : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(AIType);

   /// Tells the scripts ("aiTypeAdd" with the name) before the object joins the sim.
   bool onAdd() override;
};

ENGINE_EXPORT_FULL_DOCS(AIType);

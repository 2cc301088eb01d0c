// The easing directions and curve types as constant script variables ($Ease::InOut ...
// $Ease::Bounce), for the fields and arguments of TypeEaseF.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mEase.h"

namespace
{
struct EaseConstant
{
   const char* name;
   // Held as S32, not as an enum, so that the storage matches the TypeS32 tag it is bound with.
   S32 value;
   const char* usage;
};

// Has static storage, so the addresses that bindEaseConstants hands out stay valid while the
// program runs. The values come from the enums in mEase.h, which keeps script and C++ in step.
EaseConstant gEaseConstants[] = {
    {"$Ease::InOut", Ease::InOut, "InOut ease for curve movement.\n@ingroup Game"},
    {"$Ease::In", Ease::In, "In ease for curve movement.\n@ingroup Game"},
    {"$Ease::Out", Ease::Out, "Out ease for curve movement.\n@ingroup Game"},
    {"$Ease::Linear", Ease::Linear, "Linear ease for curve movement.\n@ingroup Game"},
    {"$Ease::Quadratic", Ease::Quadratic, "Quadratic ease for curve movement.\n@ingroup Game"},
    {"$Ease::Cubic", Ease::Cubic, "Cubic ease for curve movement.\n@ingroup Game"},
    {"$Ease::Quartic", Ease::Quartic, "Quartic ease for curve movement.\n@ingroup Game"},
    {"$Ease::Quintic", Ease::Quintic, "Quintic ease for curve movement.\n@ingroup Game"},
    {"$Ease::Sinusoidal", Ease::Sinusoidal, "Sinusoidal ease for curve movement.\n@ingroup Game"},
    {"$Ease::Exponential", Ease::Exponential, "Exponential ease for curve movement.\n@ingroup Game"},
    {"$Ease::Circular", Ease::Circular, "Circular ease for curve movement.\n@ingroup Game"},
    {"$Ease::Elastic", Ease::Elastic, "Elastic ease for curve movement.\n@ingroup Game"},
    {"$Ease::Back", Ease::Back, "Backwards ease for curve movement.\n@ingroup Game"},
    {"$Ease::Bounce", Ease::Bounce, "Bounce ease for curve movement.\n@ingroup Game"},
};

void bindEaseConstants()
{
   // Iterates by reference because the address of value is passed on; with a copy it would point
   // into a loop variable that is gone after the pass.
   for (EaseConstant& constant : gEaseConstants)
      Con::bindTypedConstant(constant.name, TypeS32, &constant.value, constant.usage);
}

// Registers the binding during static initialisation. The table holds only constants, so it is
// filled before this constructor runs.
Con::StartUpHook gEaseConstantsHook(bindEaseConstants, nullptr);
} // namespace

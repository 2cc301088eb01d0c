// The script face of GizmoProfile: its class record, the mode and alignment types, the fields and
// the "$GizmoFlag::" constants.

#include "gui/worldEditor/gizmoProfile.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "math/mathTypes.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GizmoProfile, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "This class contains behavior and rendering properties used by the Gizmo class.");
DefineSimCreateExport(GizmoProfile);
SIM_REF_TYPE(GizmoProfile);

ConsoleDocClass(GizmoProfile,
                "@brief This class contains behavior and rendering properties used by the Gizmo "
                "class.\n\n"
                "One profile is usually shared by the editor views; the editors change mode, alignment and "
                "flags on it as they go. Editor use only.\n\n"
                "@internal");

namespace
{
const EngineEnumTable::Value kModeValues[] = {
    {NoneMode, "None", ""},
    {MoveMode, "Move", ""},
    {RotateMode, "Rotate", ""},
    {ScaleMode, "Scale", ""},
};
// The 4 is the row count of kModeValues and has to be changed together with it.
const EngineEnumTable kModeTable = {4, kModeValues};

const EngineEnumTable::Value kGizmoAlignmentValues[] = {
    {AlignWorld, "World", "Align the gizmo with the world."},
    {AlignObject, "Object", "Align the gizmo with the object."},
};
const EngineEnumTable kGizmoAlignmentTable = {2, kGizmoAlignmentValues};

// The record is a function-local static, built on the first call. That lets sModeType below ask
// for it while the file's own globals are still being constructed.
const EngineTypeInfo* engineTypeGizmoMode()
{
   static EngineZeroedTypeInfo type("GizmoMode", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32), "",
                                    EngineTypeInstantiable, nullptr, &kModeTable);
   return &type;
}

const EngineTypeInfo* engineTypeGizmoAlignment()
{
   static EngineZeroedTypeInfo type("GizmoAlignment", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "Whether the gizmo should be aligned with the world, or with the object.",
                                    EngineTypeInstantiable, nullptr, &kGizmoAlignmentTable);
   return &type;
}

struct FlagConstant
{
   const char* name;
   S32 value;
};

// Each row's value is bound by address in consoleInit, so the rows need static storage and must
// stay writable; a const table would not match the S32 pointer handed over.
FlagConstant gFlagConstants[] = {
    {"$GizmoFlag::CanRotate", GizmoProfile::CanRotate},
    {"$GizmoFlag::CanRotateX", GizmoProfile::CanRotateX},
    {"$GizmoFlag::CanRotateY", GizmoProfile::CanRotateY},
    {"$GizmoFlag::CanRotateZ", GizmoProfile::CanRotateZ},
    {"$GizmoFlag::CanRotateScreen", GizmoProfile::CanRotateScreen},
    {"$GizmoFlag::CanRotateUniform", GizmoProfile::CanRotateUniform},
    {"$GizmoFlag::CanScale", GizmoProfile::CanScale},
    {"$GizmoFlag::CanScaleX", GizmoProfile::CanScaleX},
    {"$GizmoFlag::CanScaleY", GizmoProfile::CanScaleY},
    {"$GizmoFlag::CanScaleZ", GizmoProfile::CanScaleZ},
    {"$GizmoFlag::CanScaleUniform", GizmoProfile::CanScaleUniform},
    {"$GizmoFlag::CanTranslate", GizmoProfile::CanTranslate},
    {"$GizmoFlag::CanTranslateX", GizmoProfile::CanTranslateX},
    {"$GizmoFlag::CanTranslateY", GizmoProfile::CanTranslateY},
    {"$GizmoFlag::CanTranslateZ", GizmoProfile::CanTranslateZ},
    {"$GizmoFlag::CanTranslateUniform", GizmoProfile::CanTranslateUniform},
    {"$GizmoFlag::PlanarHandlesOn", GizmoProfile::PlanarHandlesOn},
};
} // namespace

// A constant initialiser is in place before any constructor runs, so sModeType, which gets this
// variable's address, cannot have its work overwritten by the -1.
S32 TypeGizmoMode = -1;
S32 TypeGizmoAlignment = -1;
namespace
{
/// A gizmo enumeration: set by value name or by number, and a number outside the table is stored
/// as given (it reads back as "").
class GizmoEnumType : public EnumConsoleType<S32>
{
public:
   using EnumConsoleType<S32>::EnumConsoleType;

   // Names are tried first, then whole decimal numbers, and what is left goes to the base class.
   // "Move" is found in the table and takes the base path, "2" stores 2, and "7" stores 7 although
   // no row has that value.
   void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable* table, U32 flags) override
   {
      if (argc == 1 && argv[0] && !enumTable()->findByName(argv[0]))
      {
         char* end = nullptr;
         const long value = std::strtol(argv[0], &end, 10);
         // Both tests are needed: the first turns away text with no leading digits, such as "abc"
         // or "", where strtol consumes nothing, and the second turns away trailing text, such as
         // "2x", where strtol stops early.
         if (end != argv[0] && *end == '\0')
         {
            *static_cast<S32*>(dptr) = S32(value);
            return;
         }
      }
      // Table names, several arguments, a null argument and text that is not a number all end
      // here, so the base class alone decides how they are stored or reported.
      EnumConsoleType<S32>::parseInto(dptr, argc, argv, table, flags);
   }
};

// These objects have to stand after the two type ids and the engine type functions whose addresses
// and results they take.
GizmoEnumType sModeType(&TypeGizmoMode, "TypeGizmoMode", engineTypeGizmoMode());
GizmoEnumType sGizmoAlignmentType(&TypeGizmoAlignment, "TypeGizmoAlignment", engineTypeGizmoAlignment());
} // namespace

// The profile by name or id, held weakly: a deleted profile reads as none.
ConsoleType(GizmoProfile, TypeGizmoProfile, SimObjectPtr<GizmoProfile>, GizmoProfile::staticGetType());
ConsoleGetType(TypeGizmoProfile)
{
   // get() yields null when the reference holds no profile, and that reads as "".
   GizmoProfile* profile = static_cast<SimObjectPtr<GizmoProfile>*>(dptr)->get();
   if (!profile)
      return "";
   return profile->getName() ? profile->getName() : Con::cstringToReturnBuffer(profile->getIdString());
}
ConsoleSetType(TypeGizmoProfile)
{
   if (argc == 1)
      *static_cast<SimObjectPtr<GizmoProfile>*>(dptr) =
          dynamic_cast<GizmoProfile*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

void GizmoProfile::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GizmoProfile);
   // The enum types read and write an S32 through this offset, so alignment and mode are declared
   // S32 and not as their enums. The quoted names are what scripts use; renaming a member does not
   // require changing them.
   registerField("alignment", TypeGizmoAlignment, Offset(alignment, GizmoProfile));
   registerField("mode", TypeGizmoMode, Offset(mode, GizmoProfile));
   registerField("snapToGrid", TypeBool, Offset(snapToGrid, GizmoProfile));
   registerField("allowSnapRotations", TypeBool, Offset(allowSnapRotations, GizmoProfile));
   registerField("rotationSnap", TypeF32, Offset(rotationSnap, GizmoProfile));
   registerField("allowSnapScale", TypeBool, Offset(allowSnapScale, GizmoProfile));
   registerField("scaleSnap", TypeF32, Offset(scaleSnap, GizmoProfile));
   registerField("renderWhenUsed", TypeBool, Offset(renderWhenUsed, GizmoProfile));
   registerField("renderInfoText", TypeBool, Offset(renderInfoText, GizmoProfile));
   registerField("renderPlane", TypeBool, Offset(renderPlane, GizmoProfile));
   registerField("renderPlaneHashes", TypeBool, Offset(renderPlaneHashes, GizmoProfile));
   registerField("renderSolid", TypeBool, Offset(renderSolid, GizmoProfile));
   registerField("renderMoveGrid", TypeBool, Offset(renderMoveGrid, GizmoProfile));
   registerField("gridColor", TypeColorI, Offset(gridColor, GizmoProfile));
   registerField("planeDim", TypeF32, Offset(planeDim, GizmoProfile));
   registerField("gridSize", TypePoint3F, Offset(gridSize, GizmoProfile));
   registerField("screenLength", TypeS32, Offset(screenLength, GizmoProfile));
   registerField("rotateScalar", TypeF32, Offset(rotateScalar, GizmoProfile));
   registerField("scaleScalar", TypeF32, Offset(scaleScalar, GizmoProfile));
   // The field is signed for scripts: DefaultFlags, 0xFFFFFFDF, reads back as -33. Bit tests in
   // hasFlag cast to U32 first.
   registerField("flags", TypeS32, Offset(flags, GizmoProfile));
   Parent::initPersistFields();
}

void GizmoProfile::consoleInit()
{
   // The loop variable must be a reference. The address of its value is bound and outlives the
   // loop, so a copy would leave each constant pointing at a dead local.
   for (FlagConstant& constant : gFlagConstants)
      Con::bindTypedConstant(constant.name, TypeS32, &constant.value, nullptr);
}

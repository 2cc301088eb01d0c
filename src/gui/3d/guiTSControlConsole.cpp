// The script face of GuiTSCtrl: its class record, fields, render-style type, variables and methods.

#include "gui/3d/guiTSControl.h"

#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/core/guiOffscreenCanvas.h"
#include "math/mathTypes.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiTSCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui 3D",
                         "Abstract base class for controls that render a 3D viewport.");
DefineSimCreateExport(GuiTSCtrl);
SIM_REF_TYPE(GuiTSCtrl);

ConsoleDocClass(GuiTSCtrl, "@brief Abstract base class for controls that render 3D camera views.\n\n"
                           "GameTSCtrl renders a full scene from the control object; GuiObjectView renders "
                           "a single shape.\n\n@ingroup Gui3D");

namespace
{
// Script uses the quoted name while mRenderStyle holds the number: assigning "stereo separate" to
// renderStyle stores RenderStyleStereoSeparate.
const EngineEnumTable::Value kRenderStyleValues[] = {
    {RenderStyleStandard, "standard", ""},
    {RenderStyleStereoSideBySide, "stereo side by side", ""},
    {RenderStyleStereoSeparate, "stereo separate", ""},
};
// The count is written by hand and must equal the rows above; a fourth style added without raising
// the 3 would lie outside the table.
const EngineEnumTable kRenderStyleTable = {3, kRenderStyleValues};

const EngineTypeInfo* engineTypeGuiTSRenderStyles()
{
   // Built on the first call and kept until the program ends. The global sRenderStyleType calls
   // this function while it is being constructed, and a function-local static is ready at that
   // moment whatever order the globals are built in.
   static EngineZeroedTypeInfo type("GuiTSRenderStyles", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "Style of rendering for a GuiTSCtrl.\n\n@ingroup Gui3D",
                                    EngineTypeInstantiable, nullptr, &kRenderStyleTable);
   return &type;
}
} // namespace

// This is constant initialisation, done before any global constructor runs. An id written through
// the address given to sRenderStyleType is therefore not overwritten by the -1.
S32 TypeGuiTSRenderStyles = -1;
namespace
{
EnumConsoleType<S32> sRenderStyleType(&TypeGuiTSRenderStyles, "TypeGuiTSRenderStyles",
                                      engineTypeGuiTSRenderStyles());
}

void GuiTSCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTSCtrl);
   beginFieldGroup("Camera");
   // An angle that is not finite would make every matrix of the view not a number.
   registerFieldWithAccessors(
       "cameraZRot", TypeF32, Offset(mCameraZRot, GuiTSCtrl),
       [](void* object, void*, const char*, const char* value)
       { return finiteNumbersOrRefused(object, "cameraZRot", value); },
       nullptr, "Z rotation angle of camera.");
   // As with cameraZRot, the setter stores nothing itself. It returns the verdict of the
   // finite-number check and leaves the write at the given offset to the field system. Zero is
   // finite, so the value for the normal camera FOV passes.
   registerFieldWithAccessors(
       "forceFOV", TypeF32, Offset(mForceFOV, GuiTSCtrl),
       [](void* object, void*, const char*, const char* value)
       { return finiteNumbersOrRefused(object, "forceFOV", value); },
       nullptr, "The vertical field of view in degrees or zero to use the normal camera FOV.");
   registerField("disableOverride", TypeBool, Offset(mDisableOverride, GuiTSCtrl),
                 "Disable manager override");
   registerField("renderChildGui", TypeBool, Offset(mRenderChildGui, GuiTSCtrl), "Render child guis");
   endFieldGroup("Camera");
   beginFieldGroup("Rendering");
   registerField(
       "reflectPriority", TypeF32, Offset(mReflectPriority, GuiTSCtrl),
       "The share of the per-frame reflection update work this control's rendering should run.\n"
       "The reflect update priorities of all visible GuiTSCtrls are added together and each control "
       "is assigned a share of the per-frame reflection update time according to its percentage of "
       "the total priority value.");
   // The type id is passed by value here, so sRenderStyleType has to be constructed before the
   // fields are registered.
   registerField("renderStyle", TypeGuiTSRenderStyles, Offset(mRenderStyle, GuiTSCtrl),
                 "Indicates how this control should render its contents.");
   registerField("targetRenderType", TypeS32, Offset(mTargetRenderType, GuiTSCtrl),
                 "Render type bitset (needs to match postfx)");
   endFieldGroup("Rendering");
   // The parent registers its fields last, which puts this class's two groups ahead of the
   // inherited ones.
   Parent::initPersistFields();
}

void GuiTSCtrl::consoleInit()
{
   // Both variables are bound by address, so script and C++ work on the same storage and there is
   // no copy to keep in step. The type id beside each address must match the member's real type,
   // or the wrong number of bytes would be read and written.
   Con::bindTypedVariable("$TSControl::frameCount", TypeS32, &smFrameCount,
                          "The number of frames that have been rendered since this control was created.\n"
                          "@ingroup Rendering\n");
   Con::bindTypedVariable(
       "$TSControl::useLatestDisplayTransform", TypeBool, &smUseLatestDisplayTransform,
       "Use the latest view transform when rendering stereo instead of the one calculated by "
       "the last move.\n@ingroup Rendering\n");
}

// clang-format off
DefineSimMethod(GuiTSCtrl, calculateViewDistance, F32, ( F32 radius ), , 3, 3,
                "Given the camera's current FOV, get the distance from the camera's viewpoint at which the "
                "given radius will fit in the render area.\n@param radius Radius in world-space units which "
                "should fit in the view.\n@return The distance from the viewpoint at which the given radius "
                "would be fully visible.")
{
   // The argument is a radius: to fit an object 4 units across, script passes 2.
   return object->calculateViewDistance(radius);
}

DefineSimMethod(GuiTSCtrl, getWorldToScreenScale, Point2F, (), , 0, 0,
                "Get the ratio between world-space units and pixels.\n@return The amount of world-space units "
                "covered by the extent of a single pixel.")
{
   return object->worldToScreenScale();
}

// The two numbers are the least and greatest argument counts, and the call itself takes up two of
// them. One required parameter therefore gives 3, 3, and FXTakeSnapshot below, with none, gives 2,
// 2.
DefineSimMethod(GuiTSCtrl, project, Point3F, ( Point3F worldPosition ), , 3, 3,
                "Projects a world point onto the screen with the matrices of the view's last render.\n"
                "@param worldPosition The point in world space.\n"
                "@return \"x y depth\": x and y in the parent control's coordinates, and a depth from 0 "
                "to 1 for a point inside the view.")
{
   Point3F screen;
   // The result comes back through the pointer, with the depth in z beside the screen x and y.
   object->project(worldPosition, &screen);
   return screen;
}

// Going by the two descriptions, the pair does not use the same origin: project answers in the
// parent's coordinates and unproject expects the control's own. For a control placed at 100 50,
// the x and y 110 70 from project have to be given here as 10 20.
DefineSimMethod(GuiTSCtrl, unproject, Point3F, ( Point3F screenPosition ), , 3, 3,
                "Finds the world point behind a screen position with the matrices of the view's last "
                "render; with the cursor's x and y it gives a point on the ray under the mouse.\n"
                "@param screenPosition \"x y depth\": x and y in the control's own coordinates; a larger "
                "depth gives a point farther from the camera.\n@return The point in world space.")
{
   Point3F world;
   object->unproject(screenPosition, &world);
   return world;
}

DefineSimMethod(GuiTSCtrl, setStereoGui, void, ( GuiOffscreenCanvas* canvas ), , 3, 3,
                "Sets the current stereo texture to an offscreen canvas\n@param canvas The desired canvas.")
{
   object->setStereoGui(canvas);
}

DefineSimConsoleMethod(GuiTSCtrl, FXTakeSnapshot, void, (), , 2, 2, "")
{
   object->takeSnapshot();
}

DefineSimConsoleMethod(GuiTSCtrl, FXShowSnapshot, void, (), , 2, 2, "")
{
   object->showSnapshot();
}

DefineSimConsoleMethod(GuiTSCtrl, FXFadeSnapshot, void, ( const char* time ), , 3, 3, "")
// clang-format on
{
   // strtol reads the leading whole number in base 10 and stops at the first other character:
   // "250" gives 250, "1.9" gives 1, and text with no leading number gives 0.
   object->fadeSnapshot(S32(std::strtol(time, nullptr, 10)));
}

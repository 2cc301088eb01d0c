// The message box's face to scripts and hosts: the enumerations MBButtons, MBIcons and MBReturnVal
// with their console types, the constants "$MROk", "$MRCancel", "$MRRetry" and "$MRDontSave", the
// console function "messageBox" and its export.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "core/module.h"
#include "platform/nativeDialogs/msgBox.h"

namespace
{
// Describes the three message-box enumerations to the engine and the console, and passes the
// script call on to Platform::messageBox. Each value table feeds an engine type description, which
// in turn feeds a console type object built during static initialisation. The answer constants
// take another path: a module binds them to script variables later, once "Sim" has started.
const EngineEnumTable::Value kButtonsValues[] = {
    {MBOk, "Ok", ""},
    {MBOkCancel, "OkCancel", ""},
    {MBRetryCancel, "RetryCancel", ""},
    {MBSaveDontSave, "SaveDontSave", ""},
    {MBSaveDontSaveCancel, "SaveDontSaveCancel", ""},
};
// The number is the length of the value array and must be changed with it when a choice is added
// or removed.
const EngineEnumTable kButtonsTable = {5, kButtonsValues};

// The order differs from that of MBIcons, which does no harm because every entry carries its own
// value.
const EngineEnumTable::Value kIconsValues[] = {
    {MIInformation, "Information", ""},
    {MIWarning, "Warning", ""},
    {MIStop, "Stop", ""},
    {MIQuestion, "Question", ""},
};
const EngineEnumTable kIconsTable = {4, kIconsValues};

const EngineEnumTable::Value kReturnValues[] = {
    {MROk, "OK", ""},
    {MRCancel, "Cancelled", ""},
    {MRRetry, "Retry", ""},
    {MRDontSave, "DontSave", ""},
};
const EngineEnumTable kReturnTable = {4, kReturnValues};
} // namespace

// The description is a local static, built on the first call. The console type objects below call
// this while globals are still being constructed, and this way they get a finished object whatever
// the order. Later calls return the same address.
const EngineTypeInfo* engineTypeMBButtons()
{
   static EngineZeroedTypeInfo type("MBButtons", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "Which buttons to display on a message box.\n\n@ingroup Platform",
                                    EngineTypeInstantiable, nullptr, &kButtonsTable);
   return &type;
}

const EngineTypeInfo* engineTypeMBIcons()
{
   static EngineZeroedTypeInfo type("MBIcons", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "What icon to show on a message box.\n\n@ingroup Platform",
                                    EngineTypeInstantiable, nullptr, &kIconsTable);
   return &type;
}

const EngineTypeInfo* engineTypeMBReturnVal()
{
   static EngineZeroedTypeInfo type(
       "MBReturnVal", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Return value for messageBox() indicating which button was pressed by the user.\n\n@ingroup Platform",
       EngineTypeInstantiable, nullptr, &kReturnTable);
   return &type;
}

DECLARE_ENGINE_ENUM_TRAITS(MBButtons, engineTypeMBButtons);
DECLARE_ENGINE_ENUM_TRAITS(MBIcons, engineTypeMBIcons);
DECLARE_ENGINE_ENUM_TRAITS(MBReturnVal, engineTypeMBReturnVal);

// Being constants, these starting values are in place before any constructor runs, so an id stored
// through the pointers handed to the objects below is not overwritten by -1 afterwards.
S32 TypeMBButtons = -1;
S32 TypeMBIcons = -1;
S32 TypeMBReturnVal = -1;

namespace
{
// Each object gets the address of its type variable along with the engine description, so the
// variable, the name and the description must belong to the same enumeration.
EnumConsoleType<S32> sButtonsType(&TypeMBButtons, "TypeMBButtons", engineTypeMBButtons(), {true, false});
EnumConsoleType<S32> sIconsType(&TypeMBIcons, "TypeMBIcons", engineTypeMBIcons(), {true, false});
EnumConsoleType<S32> sReturnType(&TypeMBReturnVal, "TypeMBReturnVal", engineTypeMBReturnVal(), {true, false});

// Constants bound to console variables; assignments to them are refused.
S32 gOk = MROk;
// The binding takes the address of the variable, so these must live as long as the console does
// and cannot be locals of bindAnswerConstants.
S32 gCancel = MRCancel;
S32 gRetry = MRRetry;
S32 gDontSave = MRDontSave;

void bindAnswerConstants()
{
   Con::bindTypedConstant("$MROk", TypeS32, &gOk,
                          "Determines the ok button press state in a message box.\n@ingroup Platform");
   Con::bindTypedConstant("$MRCancel", TypeS32, &gCancel,
                          "Determines the cancel button press state in a message box.\n@ingroup Platform");
   Con::bindTypedConstant("$MRRetry", TypeS32, &gRetry,
                          "Determines the retry button press state in a message box.\n@ingroup Platform");
   Con::bindTypedConstant(
       "$MRDontSave", TypeS32, &gDontSave,
       "Determines the don't save button press state in a message box.\n@ingroup Platform");
}

/// The answer constants are bound once the object system has started, as an after-initialisation
/// module of "Sim" named after this file.
class AnswerConstantsModule : public Module
{
public:
   // The dependency sets the order: without it the constants could be bound before "Sim" has
   // started.
   AnswerConstantsModule() { addDependency(ModeInitialize, DependencyAfter, "Sim"); }
   const char* moduleName() const override
   {
      return "AFTER_MODULE_INIT( Sim ) in platform/nativeDialogs/msgBox";
   }
   void initialize() override { bindAnswerConstants(); }
};
// The single instance; it has to be a global so that its constructor runs, and states the
// dependency, before the modules are started.
AnswerConstantsModule gAnswerConstantsModule;
} // namespace

// clang-format off
DefineEngineFunctionWithLimits(messageBox, S32, ( const char* title, const char* message, MBButtons buttons, MBIcons icons ), ( MBOkCancel, MIInformation ), 3, 5,
   "Display a modal message box using the platform's native message box implementation.\n\n"
   "@param title The title to display on the message box window.\n"
   "@param message The text message to display in the box.\n"
   "@param buttons Which buttons to put on the message box.\n"
   "@param icons Which icon to show next to the message.\n"
   "@return One of $MROK, $MRCancel, $MRRetry, and $MRDontSave identifying the button that the user pressed.\n"
   "@tsexample\n"
   "messageBox( \"Error\", \"\" );\n"
   "@endtsexample\n\n"
   "@ingroup Platform")
// clang-format on
{
   // With only a title and a message, the defaults give an OK and Cancel box with the information
   // icon; unattended, that call returns 2, the value of $MRCancel. A number outside MBButtons
   // still gives a box, with OK alone.
   return Platform::messageBox(title, message, buttons, icons);
}

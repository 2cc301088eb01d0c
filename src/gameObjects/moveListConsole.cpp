// The move manager's console variables: what action maps set and MoveList::buildMoveFromInput
// reads into each move.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/module.h"
#include "gameObjects/moveList.h"

#include <cstdio>

namespace
{
/// The move manager as a module of the start-up order; its variables are bound at console start.
class MoveManagerModule : public Module
{
public:
   // The class supplies only its name; the variables are bound by the hook at the end.
   const char* moduleName() const override { return "MoveManager"; }
};
MoveManagerModule gMoveManagerModule;

// One row of the float table. It owns nothing: the texts are string literals and the address is
// that of a static member, so the pointers stay valid for the whole run.
struct FloatVariable
{
   const char* name;
   F32* address;
   const char* usage;
};

// A new float variable needs only a row here, since the loop below walks the whole array. Each
// address must be that of an F32, because the rows are bound as TypeF32; the bools and the trigger
// counters are therefore bound on their own.
const FloatVariable gFloatVariables[] = {
    {"$mvForwardAction", &MoveManager::forwardAction, "Forwards movement speed for the active player."},
    {"$mvBackwardAction", &MoveManager::backwardAction, "Backwards movement speed for the active player."},
    {"$mvUpAction", &MoveManager::upAction, "Upwards movement speed for the active player."},
    {"$mvDownAction", &MoveManager::downAction, "Downwards movement speed for the active player."},
    {"$mvLeftAction", &MoveManager::leftAction, "Left movement speed for the active player."},
    {"$mvRightAction", &MoveManager::rightAction, "Right movement speed for the active player."},
    {"$mvYaw", &MoveManager::yaw, "Current yaw value for the active player."},
    {"$mvPitch", &MoveManager::pitch, "Current pitch value for the active player."},
    {"$mvRoll", &MoveManager::roll, "Current roll value for the active player."},
    {"$mvPitchUpSpeed", &MoveManager::pitchUpSpeed, "Upwards pitch speed for the active player."},
    {"$mvPitchDownSpeed", &MoveManager::pitchDownSpeed, "Downwards pitch speed for the active player."},
    {"$mvYawLeftSpeed", &MoveManager::yawLeftSpeed, "Left yaw speed for the active player."},
    {"$mvYawRightSpeed", &MoveManager::yawRightSpeed, "Right yaw speed for the active player."},
    {"$mvRollLeftSpeed", &MoveManager::rollLeftSpeed, "Left roll speed for the active player."},
    {"$mvRollRightSpeed", &MoveManager::rollRightSpeed, "Right roll speed for the active player."},
    {"$mvXAxis_L", &MoveManager::xAxisL, "Left thumbstick X axis position on a dual-analog gamepad."},
    {"$mvYAxis_L", &MoveManager::yAxisL, "Left thumbstick Y axis position on a dual-analog gamepad."},
    {"$mvXAxis_R", &MoveManager::xAxisR, "Right thumbstick X axis position on a dual-analog gamepad."},
    {"$mvYAxis_R", &MoveManager::yAxisR, "Right thumbstick Y axis position on a dual-analog gamepad."},
};

// Static storage keeps the name pointers handed to the console valid after the binding function
// returns. The prefix "$mvTriggerCount" takes 15 characters, which leaves 4 for the index and 1
// for the closing zero.
char gTriggerNames[Move::TriggerCount][20];

void bindMoveManagerVariables()
{
   for (const FloatVariable& variable : gFloatVariables)
      Con::bindTypedVariable(variable.name, TypeF32, variable.address, variable.usage);
   Con::bindTypedVariable("$mvFreeLook", TypeBool, &MoveManager::freeLook, "Is true if freelook is active.");
   Con::bindTypedVariable("$mvDeviceIsKeyboardMouse", TypeBool, &MoveManager::deviceIsKeyboardMouse,
                          "Is true if the input comes from keyboard and mouse.");
   for (U32 i = 0; i < Move::TriggerCount; i++)
   {
      // Index 0 gives "$mvTriggerCount0". Each name has its own buffer, as a shared one would be
      // overwritten by the next pass.
      std::snprintf(gTriggerNames[i], sizeof(gTriggerNames[i]), "$mvTriggerCount%u", i);
      Con::bindTypedVariable(gTriggerNames[i], TypeS32, &MoveManager::triggerCount[i],
                             "Used to determine the trigger counts of buttons. Namely used for input "
                             "actions such as jumping and weapons firing.");
   }
}

// The hook puts the binding off until the console starts instead of running it during static
// initialisation.
Con::StartUpHook gMoveManagerHook(bindMoveManagerVariables, nullptr);
} // namespace

// The decal editor's console methods. Ids are read as base-10 integers; anything outside the decal
// table reads as an empty slot.

#include "console/console.h"
#include "gui/worldEditor/guiDecalEditorCtrl.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalManager.h"

#include <cstdlib>

namespace
{
// strtol stops at the first character that is not a digit, so "12abc" reads as 12, while text with
// no leading number leaves end at text and gives -1. Values below -1 or above the S32 range become
// -1 too, which decalById answers with null.
S32 decalIdArgument(const char* text)
{
   char* end = nullptr;
   const long value = std::strtol(text, &end, 10);
   if (end == text || value < -1 || value > 0x7FFFFFFFL)
      return -1;
   return S32(value);
}
} // namespace

ConsoleMethod(GuiDecalEditorCtrl, deleteDecalDatablock, void, 3, 3, "")
{
   (void)argc;
   // Slots 0 and 1 hold the method name and the object, so the first script argument is argv[2].
   // An empty name is ignored.
   if (argv[2][0])
      object->deleteDecalDatablock(argv[2]);
}

ConsoleMethod(GuiDecalEditorCtrl, deleteSelectedDecal, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->deleteSelectedDecal();
}

ConsoleMethod(GuiDecalEditorCtrl, editDecalDetails, void, 4, 4, "")
{
   (void)argc;
   object->editDecalDetails(decalIdArgument(argv[2]), argv[3]);
}

ConsoleMethod(GuiDecalEditorCtrl, getDecalCount, S32, 2, 2, "")
{
   (void)argc;
   (void)argv;
   (void)object;
   // The length of the table, empty slots included, so it bounds the ids rather than counting live
   // decals.
   return DecalManager::instance ? S32(DecalManager::instance->instanceList().size()) : 0;
}

ConsoleMethod(GuiDecalEditorCtrl, getDecalLookupName, const char*, 3, 3, "")
{
   (void)argc;
   (void)object;
   DecalInstance* decal = GuiDecalEditorCtrl::decalById(decalIdArgument(argv[2]));
   // A decal without a datablock answers like an empty slot.
   if (!decal || !decal->dataBlock)
      return "invalid";
   return Con::cstringToReturnBuffer(decal->dataBlock->lookupName.chars());
}

ConsoleMethod(GuiDecalEditorCtrl, getDecalTransform, const char*, 3, 3, "")
{
   (void)argc;
   (void)object;
   DecalInstance* decal = GuiDecalEditorCtrl::decalById(decalIdArgument(argv[2]));
   if (!decal)
      return "";
   // stateText returns a temporary String, so its characters must be copied to the return buffer
   // before it is destroyed.
   return Con::cstringToReturnBuffer(GuiDecalEditorCtrl::stateText(*decal).chars());
}

ConsoleMethod(GuiDecalEditorCtrl, getMode, const char*, 2, 2, "")
{
   (void)argc;
   (void)argv;
   return Con::cstringToReturnBuffer(object->mode().chars());
}

ConsoleMethod(GuiDecalEditorCtrl, getSelectionCount, S32, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // The selection is looked up by id, so a selected decal that has since been removed counts as
   // 0.
   return object->selectedDecal() ? 1 : 0;
}

ConsoleMethod(GuiDecalEditorCtrl, retargetDecalDatablock, void, 4, 4, "")
{
   (void)argc;
   if (argv[2][0] && argv[3][0])
      object->retargetDecalDatablock(argv[2], argv[3]);
}

ConsoleMethod(GuiDecalEditorCtrl, selectDecal, void, 3, 3, "")
{
   (void)argc;
   object->selectDecal(decalIdArgument(argv[2]));
}

ConsoleMethod(GuiDecalEditorCtrl, setMode, void, 3, 3, "")
{
   (void)argc;
   object->setMode(argv[2], false);
}

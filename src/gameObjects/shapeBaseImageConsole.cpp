// The script face of ShapeBase's image slots: mounting, the queries and the state-machine inputs,
// each with its engine-API export. A slot outside 0..3 gives the failure result of the method and
// changes nothing; skin tags and script prefixes count only as tagged strings.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "gameObjects/shapeBase.h"
#include "math/mathTypes.h"
#include "sim/netStringTable.h"

#include <cstdlib>

namespace
{
// The methods of ShapeBase index their slot array without a check, so each export that takes a
// slot has to pass this test first. Where both stand in one condition, this test must come first.
bool isSlot(S32 slot)
{
   return slot >= 0 && slot < ShapeBase::MaxImageSlots;
}

/// The entry of a tagged string (the tag byte 1 and the id); any other text names none.
void takeTag(NetStringRef& ref, const char* text)
{
   // A tag byte followed by "42" selects entry 42. Parsing stops at the first character that is
   // not a digit, and no digits at all give 0. Plain text such as a skin name releases the
   // reference instead of being looked up.
   if (text && text[0] == 1)
      ref.set(NetStringHandle(std::strtoul(text + 1, nullptr, 10)));
   else
      ref.release();
}
} // namespace

// Method declarations keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineSimMethod(
    ShapeBase, mountImage, bool, ( ShapeBaseImageData* image, S32 slot, bool loaded, const char* skinTag ), ( true, "" ), 4, 6,
    "Mounts @a image on image slot @a slot (0 - 3), loaded or not, with the skin @a skinTag (a tagged "
    "string, or \"\" for none). While the current image is in a state that allows no image change, the new "
    "one waits as the slot's pending image.\n@return false for no image or a slot outside 0 - 3.")
{
   // Null is refused here because requestImageMount() would take it as a request to empty the
   // slot.
   if (!image || !isSlot(slot))
      return false;
   // The local reference holds the string entry until the mount returns. A true result means the
   // request was accepted, not that the image is on the slot: it may be waiting, which
   // getPendingImage shows.
   NetStringRef tag;
   takeTag(tag, skinTag);
   return object->requestImageMount(image, slot, loaded, tag.handle());
}

// The two numbers before the help text are the least and the most script arguments, counting the
// method name and the object. So 3, 3 takes just the slot, and the 4, 6 of mountImage means two
// required and two optional arguments.
DefineSimMethod(ShapeBase, unmountImage, bool, ( S32 slot ), , 3, 3,
                "Empties image slot @a slot.\n@return false for an empty slot or one outside 0 - 3.")
{
   return isSlot(slot) && object->releaseImageSlot(slot);
}

DefineSimMethod(ShapeBase, getMountedImage, S32, ( S32 slot ), , 3, 3,
                "Returns the id of the image on slot @a slot (0 for none).")
{
   ShapeBaseImageData* image = isSlot(slot) ? object->mountedImage(slot) : nullptr;
   return image ? S32(image->getId()) : 0;
}

DefineSimMethod(ShapeBase, getPendingImage, S32, ( S32 slot ), , 3, 3,
                "Returns the id of the image waiting to be mounted on slot @a slot (0 for none).")
{
   // pendingImageOf() turns the "nothing waiting" marker into null, so the marker never reaches
   // getId().
   ShapeBaseImageData* image = isSlot(slot) ? object->pendingImageOf(slot) : nullptr;
   return image ? S32(image->getId()) : 0;
}

DefineSimMethod(ShapeBase, getMountSlot, S32, ( ShapeBaseImageData* image ), , 3, 3,
                "Returns the first slot that holds @a image (-1 for none).")
{
   // The null test matters: mountSlotOf() compares pointers, and null would match the first empty
   // slot and return its number instead of -1.
   return image ? object->mountSlotOf(image) : -1;
}

DefineSimMethod(ShapeBase, isImageMounted, bool, ( ShapeBaseImageData* image ), , 3, 3,
                "Returns true when @a image is on any slot.")
{
   return image && object->isImageMounted(image);
}

DefineSimMethod(ShapeBase, isImageFiring, bool, ( S32 slot ), , 3, 3,
                "Returns true while the image on slot @a slot is in a fire state.")
{
   // Only the state's fire flag counts; a state that has just the alternate-fire flag gives false.
   return isSlot(slot) && object->isImageFiring(slot);
}

DefineSimMethod(ShapeBase, getImageState, const char*, ( S32 slot ), , 3, 3,
                "Returns the name of the state the image on slot @a slot is in.\n@return \"\" for an empty "
                "slot, \"Error\" for a slot outside 0 - 3.")
{
   if (!isSlot(slot))
      return "Error";
   const char* name = object->imageStateName(slot);
   // The name is null for an empty slot and also for a state without a name, so "" does not prove
   // that the slot is empty.
   return name ? name : "";
}

DefineSimMethod(ShapeBase, hasImageState, bool, ( S32 slot, const char* state ), , 4, 4,
                "Returns true when the image on slot @a slot has a state named @a state (case ignored).")
{
   return isSlot(slot) && object->imageHasState(slot, state);
}

DefineSimMethod(ShapeBase, getImageSkinTag, S32, ( S32 slot ), , 3, 3,
                "Returns the skin tag of the image on slot @a slot (0 for none, -1 outside 0 - 3).")
{
   if (!isSlot(slot))
      return -1;
   // An empty slot and an image without a skin both give 0, while -1 is kept for a bad slot
   // number.
   return object->mountedImage(slot) ? S32(object->images[slot].skinTag.handle()) : 0;
}

DefineSimMethod(ShapeBase, getImageScriptAnimPrefix, const char*, ( S32 slot ), , 3, 3,
                "Returns the script animation prefix of the image on slot @a slot (\"\" for none).")
{
   if (!isSlot(slot) || !object->mountedImage(slot))
      return "";
   const char* text = object->images[slot].scriptAnimPrefix.text();
   return text ? text : "";
}

DefineSimMethod(ShapeBase, setImageScriptAnimPrefix, void, ( S32 slot, const char* prefix ), , 4, 4,
                "Sets the script animation prefix of the image on slot @a slot; @a prefix is a tagged "
                "string, and any other text clears it.")
{
   if (!isSlot(slot))
      return;
   NetStringRef tag;
   takeTag(tag, prefix);
   // A cleared tag is passed on as well, which is how plain text removes the prefix. On an empty
   // slot the call changes nothing.
   object->setImageScriptAnimPrefix(slot, tag.handle());
}

DefineSimMethod(
    ShapeBase, getMuzzlePoint, Point3F, ( S32 slot ), , 3, 3,
    "Returns the world position of the muzzle of the image on slot @a slot (\"0 0 0\" outside 0 - 3).")
{
   return isSlot(slot) ? object->muzzlePoint(slot) : Point3F(0.0f, 0.0f, 0.0f);
}

DefineSimMethod(ShapeBase, getMuzzleVector, VectorF, ( S32 slot ), , 3, 3,
                "Returns the direction the image on slot @a slot fires in (\"0 1 0\" outside 0 - 3).")
{
   return isSlot(slot) ? object->muzzleDirection(slot) : VectorF(0.0f, 1.0f, 0.0f);
}

// --- state-machine inputs ------------------------------------------------------------------------

DefineSimMethod(ShapeBase, getImageTrigger, bool, ( S32 slot ), , 3, 3,
                "Returns the trigger of slot @a slot (false on clients).")
{
   // imageTrigger() also gives false for an empty slot, so false does not tell a released trigger
   // from a missing image.
   return isSlot(slot) && object->imageTrigger(slot);
}

DefineSimMethod(
    ShapeBase, setImageTrigger, bool, ( S32 slot, bool state ), , 4, 4,
    "Presses (true) or releases (false) the trigger of slot @a slot.\n@return the trigger as read back.")
{
   if (!isSlot(slot))
      return false;
   // Setting the trigger steps the state machine at once, so state scripts may run before this
   // returns. The result is read from the slot afterwards: passing true on a client or for an
   // empty slot returns false.
   object->setImageTrigger(slot, state);
   return object->imageTrigger(slot);
}

DefineSimMethod(ShapeBase, getImageAltTrigger, bool, ( S32 slot ), , 3, 3,
                "Returns the alternate trigger of slot @a slot (false on clients).")
{
   return isSlot(slot) && object->imageAltTrigger(slot);
}

DefineSimMethod(ShapeBase, setImageAltTrigger, bool, ( S32 slot, bool state ), , 4, 4,
                "Presses (true) or releases (false) the alternate trigger of slot @a slot.\n@return the "
                "alternate trigger as read back.")
{
   if (!isSlot(slot))
      return false;
   object->setImageAltTrigger(slot, state);
   return object->imageAltTrigger(slot);
}

DefineSimMethod(ShapeBase, getImageGenericTrigger, bool, ( S32 slot, S32 trigger ), , 4, 4,
                "Returns generic trigger @a trigger (0 - 3) of slot @a slot.")
{
   // The trigger number is checked here because the array access below does not check it. An empty
   // slot reads as false, the same as a trigger that is off.
   if (!isSlot(slot) || trigger < 0 || trigger >= ShapeBaseImageData::MaxGenericTriggers ||
       !object->mountedImage(slot))
      return false;
   return object->images[slot].genericTriggerState[trigger];
}

DefineSimMethod(ShapeBase, setImageGenericTrigger, S32, ( S32 slot, S32 trigger, bool state ), , 5, 5,
                "Sets generic trigger @a trigger (0 - 3) of slot @a slot.\n@return the trigger as read back, "
                "or -1 for a slot or trigger outside 0 - 3.")
{
   if (!isSlot(slot) || trigger < 0 || trigger >= ShapeBaseImageData::MaxGenericTriggers)
      return -1;
   object->setImageGenericTrigger(slot, trigger, state);
   // The return type is a number so that three cases can be told apart: -1 for a bad index, 0 for
   // off or an empty slot, and 1 for on.
   return object->mountedImage(slot) && object->images[slot].genericTriggerState[trigger] ? 1 : 0;
}

DefineSimMethod(ShapeBase, getImageAmmo, bool, ( S32 slot ), , 3, 3, "Returns the ammo input of slot @a slot.")
{
   return isSlot(slot) && object->mountedImage(slot) && object->images[slot].ammoState;
}

DefineSimMethod(
    ShapeBase, setImageAmmo, bool, ( S32 slot, bool state ), , 4, 4,
    "Sets the ammo input of slot @a slot; an image that uses energy ignores it.\n@return the value passed.")
{
   if (!isSlot(slot))
      return false;
   // The value comes back even when an empty slot or an energy image ignored it, so getImageAmmo
   // is the way to see what the slot holds. For an energy image that input follows the energy
   // level during each server step.
   object->setImageAmmo(slot, state);
   return state;
}

DefineSimMethod(ShapeBase, getImageLoaded, bool, ( S32 slot ), , 3, 3,
                "Returns the loaded input of slot @a slot.")
{
   return isSlot(slot) && object->mountedImage(slot) && object->images[slot].loadedState;
}

DefineSimMethod(ShapeBase, setImageLoaded, bool, ( S32 slot, bool state ), , 4, 4,
                "Sets the loaded input of slot @a slot.\n@return the value passed.")
{
   if (!isSlot(slot))
      return false;
   // The machine is not stepped here; the value counts when a transition is next picked. It may
   // not last, because entering a state marked as loaded or empty overwrites it.
   object->setImageLoaded(slot, state);
   return state;
}

DefineSimMethod(ShapeBase, getImageTarget, bool, ( S32 slot ), , 3, 3,
                "Returns the target input of slot @a slot.")
{
   return isSlot(slot) && object->mountedImage(slot) && object->images[slot].targetState;
}

DefineSimMethod(ShapeBase, setImageTarget, bool, ( S32 slot, bool state ), , 4, 4,
                "Sets the target input of slot @a slot.\n@return the value passed.")
{
   if (!isSlot(slot))
      return false;
   // As with ammo and loaded, the result is the argument and not the stored input: an empty slot
   // stays unchanged and still returns the value passed.
   object->setImageTarget(slot, state);
   return state;
}
// clang-format on

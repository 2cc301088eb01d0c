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
bool isSlot(S32 slot)
{
   return slot >= 0 && slot < ShapeBase::MaxImageSlots;
}

/// The entry of a tagged string (the tag byte 1 and the id); any other text names none.
void takeTag(NetStringRef& ref, const char* text)
{
   if (text && text[0] == 1)
      ref.set(NetStringHandle(std::strtoul(text + 1, nullptr, 10)));
   else
      ref.release();
}
} // namespace

DefineSimMethod(ShapeBase, mountImage, bool,
                (ShapeBaseImageData * image, S32 slot, bool loaded, const char* skinTag), (true, ""), 4, 6,
                "@brief Mount a ShapeBaseImageData on an image slot (0-3).\n"
                "@param skinTag a tagged string naming the skin to apply, or \"\" for none.\n"
                "@return false for no image or a slot outside 0-3.\n")
{
   if (!image || !isSlot(slot))
      return false;
   NetStringRef tag;
   takeTag(tag, skinTag);
   return object->requestImageMount(image, slot, loaded, tag.handle());
}

DefineSimMethod(ShapeBase, unmountImage, bool, (S32 slot), , 3, 3,
                "@brief Empty an image slot.\n@return false for an empty slot or one outside 0-3.\n")
{
   return isSlot(slot) && object->releaseImageSlot(slot);
}

DefineSimMethod(ShapeBase, getMountedImage, S32, (S32 slot), , 3, 3,
                "@brief Get the id of the image mounted on a slot (0 for none).\n")
{
   ShapeBaseImageData* image = isSlot(slot) ? object->mountedImage(slot) : nullptr;
   return image ? S32(image->getId()) : 0;
}

DefineSimMethod(ShapeBase, getPendingImage, S32, (S32 slot), , 3, 3,
                "@brief Get the id of the image waiting to be mounted on a slot (0 for none).\n")
{
   ShapeBaseImageData* image = isSlot(slot) ? object->pendingImageOf(slot) : nullptr;
   return image ? S32(image->getId()) : 0;
}

DefineSimMethod(ShapeBase, getMountSlot, S32, (ShapeBaseImageData * image), , 3, 3,
                "@brief Get the first slot the image is mounted on (-1 for none).\n")
{
   return image ? object->mountSlotOf(image) : -1;
}

DefineSimMethod(ShapeBase, isImageMounted, bool, (ShapeBaseImageData * image), , 3, 3,
                "@brief Check whether the image is mounted on any slot.\n")
{
   return image && object->isImageMounted(image);
}

DefineSimMethod(ShapeBase, isImageFiring, bool, (S32 slot), , 3, 3,
                "@brief Check whether the slot's image is in a fire state.\n")
{
   return isSlot(slot) && object->isImageFiring(slot);
}

DefineSimMethod(ShapeBase, getImageState, const char*, (S32 slot), , 3, 3,
                "@brief Get the name of the slot image's current state.\n"
                "@return \"\" for an empty slot, \"Error\" for a slot outside 0-3.\n")
{
   if (!isSlot(slot))
      return "Error";
   const char* name = object->imageStateName(slot);
   return name ? name : "";
}

DefineSimMethod(ShapeBase, hasImageState, bool, (S32 slot, const char* state), , 4, 4,
                "@brief Check whether the slot's image has a state of this name (case ignored).\n")
{
   return isSlot(slot) && object->imageHasState(slot, state);
}

DefineSimMethod(ShapeBase, getImageSkinTag, S32, (S32 slot), , 3, 3,
                "@brief Get the tag of the slot image's skin (0 for none, -1 outside 0-3).\n")
{
   if (!isSlot(slot))
      return -1;
   return object->mountedImage(slot) ? S32(object->images[slot].skinTag.handle()) : 0;
}

DefineSimMethod(ShapeBase, getImageScriptAnimPrefix, const char*, (S32 slot), , 3, 3,
                "@brief Get the script animation prefix of the slot's image.\n")
{
   if (!isSlot(slot) || !object->mountedImage(slot))
      return "";
   const char* text = object->images[slot].scriptAnimPrefix.text();
   return text ? text : "";
}

DefineSimMethod(ShapeBase, setImageScriptAnimPrefix, void, (S32 slot, const char* prefix), , 4, 4,
                "@brief Set the script animation prefix of the slot's image (a tagged string; any "
                "other text clears it).\n")
{
   if (!isSlot(slot))
      return;
   NetStringRef tag;
   takeTag(tag, prefix);
   object->setImageScriptAnimPrefix(slot, tag.handle());
}

DefineSimMethod(ShapeBase, getMuzzlePoint, Point3F, (S32 slot), , 3, 3,
                "@brief Get the world position of the slot image's muzzle (\"0 0 0\" outside 0-3).\n")
{
   return isSlot(slot) ? object->muzzlePoint(slot) : Point3F(0.0f, 0.0f, 0.0f);
}

DefineSimMethod(ShapeBase, getMuzzleVector, VectorF, (S32 slot), , 3, 3,
                "@brief Get the direction the slot image fires in (\"0 1 0\" outside 0-3).\n")
{
   return isSlot(slot) ? object->muzzleDirection(slot) : VectorF(0.0f, 1.0f, 0.0f);
}

// --- state-machine inputs ------------------------------------------------------------------------

DefineSimMethod(ShapeBase, getImageTrigger, bool, (S32 slot), , 3, 3,
                "@brief Get the slot's trigger (false on clients).\n")
{
   return isSlot(slot) && object->imageTrigger(slot);
}

DefineSimMethod(ShapeBase, setImageTrigger, bool, (S32 slot, bool state), , 4, 4,
                "@brief Press or release the slot's trigger.\n@return the trigger as read back.\n")
{
   if (!isSlot(slot))
      return false;
   object->setImageTrigger(slot, state);
   return object->imageTrigger(slot);
}

DefineSimMethod(ShapeBase, getImageAltTrigger, bool, (S32 slot), , 3, 3,
                "@brief Get the slot's alternate trigger (false on clients).\n")
{
   return isSlot(slot) && object->imageAltTrigger(slot);
}

DefineSimMethod(ShapeBase, setImageAltTrigger, bool, (S32 slot, bool state), , 4, 4,
                "@brief Press or release the slot's alternate trigger.\n"
                "@return the alternate trigger as read back.\n")
{
   if (!isSlot(slot))
      return false;
   object->setImageAltTrigger(slot, state);
   return object->imageAltTrigger(slot);
}

DefineSimMethod(ShapeBase, getImageGenericTrigger, bool, (S32 slot, S32 trigger), , 4, 4,
                "@brief Get one of the slot's generic triggers (0-3).\n")
{
   if (!isSlot(slot) || trigger < 0 || trigger >= ShapeBaseImageData::MaxGenericTriggers ||
       !object->mountedImage(slot))
      return false;
   return object->images[slot].genericTriggerState[trigger];
}

DefineSimMethod(ShapeBase, setImageGenericTrigger, S32, (S32 slot, S32 trigger, bool state), , 5, 5,
                "@brief Set one of the slot's generic triggers (0-3).\n"
                "@return the trigger as read back, or -1 for a slot or trigger outside 0-3.\n")
{
   if (!isSlot(slot) || trigger < 0 || trigger >= ShapeBaseImageData::MaxGenericTriggers)
      return -1;
   object->setImageGenericTrigger(slot, trigger, state);
   return object->mountedImage(slot) && object->images[slot].genericTriggerState[trigger] ? 1 : 0;
}

DefineSimMethod(ShapeBase, getImageAmmo, bool, (S32 slot), , 3, 3, "@brief Get the slot's ammo input.\n")
{
   return isSlot(slot) && object->mountedImage(slot) && object->images[slot].ammoState;
}

DefineSimMethod(ShapeBase, setImageAmmo, bool, (S32 slot, bool state), , 4, 4,
                "@brief Set the slot's ammo input (ignored for an image that uses energy).\n"
                "@return the value passed.\n")
{
   if (!isSlot(slot))
      return false;
   object->setImageAmmo(slot, state);
   return state;
}

DefineSimMethod(ShapeBase, getImageLoaded, bool, (S32 slot), , 3, 3, "@brief Get the slot's loaded input.\n")
{
   return isSlot(slot) && object->mountedImage(slot) && object->images[slot].loadedState;
}

DefineSimMethod(ShapeBase, setImageLoaded, bool, (S32 slot, bool state), , 4, 4,
                "@brief Set the slot's loaded input.\n@return the value passed.\n")
{
   if (!isSlot(slot))
      return false;
   object->setImageLoaded(slot, state);
   return state;
}

DefineSimMethod(ShapeBase, getImageTarget, bool, (S32 slot), , 3, 3, "@brief Get the slot's target input.\n")
{
   return isSlot(slot) && object->mountedImage(slot) && object->images[slot].targetState;
}

DefineSimMethod(ShapeBase, setImageTarget, bool, (S32 slot, bool state), , 4, 4,
                "@brief Set the slot's target input.\n@return the value passed.\n")
{
   if (!isSlot(slot))
      return false;
   object->setImageTarget(slot, state);
   return state;
}

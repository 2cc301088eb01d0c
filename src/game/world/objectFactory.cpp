// The object factory: every game object read from a file is made here by its object type, and
// every object of a copied turn state is cloned here.

#include "core/util/consoleSeam.h"
#include "game/encounter/missionItem.h"
#include "game/world/gameProjectile.h"
#include "game/world/objectBase.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"

namespace
{
/// The classes both factories make alike.
ObjectBase* constructCommon(S32 type)
{
   switch (type)
   {
   case OT_Bullet:
      return new Bullet();
   case OT_Panel:
      return new Panel();
   case OT_Rocket:
      return new Rocket();
   case OT_Grenade:
      return new Grenade();
   case OT_FlashBang:
      return new FlashBang();
   case OT_ThrownMine:
      return new ThrownMine();
   case OT_Mine:
      return new Mine();
   case OT_TripWire:
      return new TripWire();
   case OT_SceneryObject:
      return new SceneryObject();
   case OT_DoorObject:
      return new DoorObject();
   case OT_ToxicGasGrenade:
      return new ToxicGasGrenade();
   case OT_SmokeGrenade:
      return new SmokeGrenade();
   case OT_MissionItem:
      return new MissionItem();
   default:
      return nullptr;
   }
}

/// Type 0 still makes an object after complaining; type 1 (units) is refused.
bool refusedOrComplained(S32 type, ObjectBase*& made)
{
   if (type == OT_ObjectBase)
   {
      Con::errorPrintf("createNewObjectOfType: why are we creating an ObjectBase??");
      made = new ObjectBase();
      return true;
   }
   if (type == OT_GamePlayer)
   {
      Con::errorPrintf("createNewObjectOfType: shouldn't be trying to create a player");
      made = nullptr;
      return true;
   }
   return false;
}
} // namespace

ObjectBase* createNewObjectOfType(S32 type)
{
   ObjectBase* made = nullptr;
   if (refusedOrComplained(type, made))
      return made;
   return constructCommon(type);
}

ObjectBase* cloneObjectOfType(S32 type, const ObjectBase* source)
{
   ObjectBase* made = nullptr;
   if (!refusedOrComplained(type, made))
   {
      switch (type)
      {
      case OT_GameExplosion:
         made = new GameExplosion();
         break;
      case OT_SimpleParticle:
         made = new SimpleParticle();
         break;
      case OT_SimpleParticleEmitter:
         made = new SimpleParticleEmitter();
         break;
      case OT_GreebleObject:
         made = new GreebleObject();
         break;
      default:
         made = constructCommon(type);
         break;
      }
   }
   if (!made || !source)
      return made;
   source->copyTo(made);
   made->copyFromSource(source);
   return made;
}

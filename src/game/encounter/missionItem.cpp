#include "game/encounter/missionItem.h"

#include "core/stream/stream.h"
#include "game/match/dedavudeZozoroz.h"

MissionItem::MissionItem() : cityItemName(gInternTable->emptyEntry()), itemName(gInternTable->emptyEntry())
{
   objectType = OT_MissionItem;
}

void MissionItem::write(Stream& stream) const
{
   Parent::write(stream);
   stream.writeByte(carried);
   stream.writeU32(carrierId);
   stream.writeShortString(cityItemName);
   stream.writeShortString(itemName);
   stream.writeF32(activeFromTime);
   stream.writeByte(showInFog);
}

bool MissionItem::read(Stream& stream, S32 version)
{
   if (!Parent::read(stream, version))
      return false;
   stream.readByte(carried);
   stream.readU32(carrierId);
   cityItemName = stream.readInternedString();
   itemName = stream.readInternedString();
   stream.readF32(activeFromTime);
   if (version > 13)
      stream.readByte(showInFog);
   if (id < -1 || id > 10000)
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      id = manager ? manager->nextObjectId() : -1;
   }
   return stream.getStatus() == Stream::Ok;
}

void MissionItem::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (other->objectType != OT_MissionItem)
      return;
   MissionItem* item = static_cast<MissionItem*>(other);
   item->carried = carried;
   item->carrierId = carrierId;
   item->cityItemName = cityItemName;
   item->itemName = itemName;
   item->activeFromTime = activeFromTime;
   item->showInFog = showInFog;
}

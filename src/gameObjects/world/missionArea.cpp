// MissionArea: the one area on the server, its update and its script face.

#include "gameObjects/world/missionArea.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstdio>

// Holds the playable rectangle and flight ceiling, writes them to the network stream and publishes
// the last rectangle set as a process-wide value. A rectangle arrives through the script fields,
// through setArea or through unpackUpdate. setArea stores it, makes it the current area and, on a
// server object, marks the single update bit with which packUpdate sends all six values. onAdd
// uses findServerObject to keep a second server object out, and scripts reach the area through the
// same search.
IMPLEMENT_CO_NETOBJECT_V1(MissionArea);
SIM_REF_TYPE(MissionArea);
DefineSimCreateExport(MissionArea);
ConsoleDocClass(
    MissionArea,
    "@brief The level's playable rectangle with a flight ceiling; at most one per server, sent to "
    "every client.\n");
OBJECT_POINTER_CONSOLE_TYPE(MissionArea)

const RectI MissionArea::DefaultArea(768, 768, 512, 512);
// Has to stay below DefaultArea: statics of one source file are initialized in the order of their
// definitions, and this one copies that value. Until an area is set, the current area thus runs
// from 768 to 768 + 512 = 1280 on both axes.
RectI MissionArea::smCurrentArea = MissionArea::DefaultArea;

MissionArea::MissionArea()
{
   addNetFlags(Ghostable | ScopeAlways);
}

void MissionArea::initPersistFields()
{
   REGISTER_FIELDS_ONCE(MissionArea);
   beginFieldGroup("Dimensions");
   registerField("area", TypeRectI, Offset(mArea, MissionArea),
                 "Corner x, corner y, width and height of the playable area, in world units.");
   registerField("flightCeiling", TypeF32, Offset(mFlightCeiling, MissionArea),
                 "Height of the top of the area; stored and sent, the engine does not act on it.");
   registerField("flightCeilingRange", TypeF32, Offset(mFlightCeilingRange, MissionArea),
                 "Distance below the ceiling within which flight is to be cut; stored only.");
   endFieldGroup("Dimensions");
   Parent::initPersistFields();
}

MissionArea* MissionArea::findServerObject()
{
   SimSet* set = Sim::getGhostAlwaysSet();
   for (U32 i = 0; set && i < set->size(); i++)
      if (MissionArea* area = dynamic_cast<MissionArea*>(set->at(i)))
         return area;
   return nullptr;
}

bool MissionArea::onAdd()
{
   // The search comes ahead of Parent::onAdd: once this object is itself in the ghost-always set,
   // it would find itself and be refused. Returning here also leaves nothing of the parent's to
   // undo.
   if (isServerObject() && findServerObject())
   {
      Con::errorPrintf("MissionArea::onAdd - MissionArea already instantiated!");
      return false;
   }
   if (!Parent::onAdd())
      return false;
   // The fields write straight into mArea, so passing the value through setArea is what makes a
   // loaded rectangle the current area.
   setArea(mArea);
   return true;
}

void MissionArea::setArea(const RectI& area)
{
   smCurrentArea = area;
   mArea = area;
   if (isServerObject())
      markDirtyBits(UpdateMask);
}

void MissionArea::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(UpdateMask);
}

U32 MissionArea::packUpdate(NetConnection*, U32 mask, BitStream* stream)
{
   if (stream->putFlag(mask & UpdateMask))
   {
      // The order is the wire format and must match unpackUpdate. Signed values keep their bits: a
      // corner at -256 travels as 0xFFFFFF00.
      stream->writeU32(mArea.point.x);
      stream->writeU32(mArea.point.y);
      stream->writeU32(mArea.extent.x);
      stream->writeU32(mArea.extent.y);
      stream->writeF32(mFlightCeiling);
      stream->writeF32(mFlightCeilingRange);
   }
   return 0;
}

void MissionArea::unpackUpdate(NetConnection*, BitStream* stream)
{
   if (!stream->getFlag())
      return;
   // Everything is read into locals first, so a truncated packet or a ceiling that is infinite or
   // NaN leaves the old area and ceiling whole.
   RectI area;
   F32 ceiling = 0.0f;
   F32 range = 0.0f;
   stream->readU32(area.point.x);
   stream->readU32(area.point.y);
   stream->readU32(area.extent.x);
   stream->readU32(area.extent.y);
   stream->readF32(ceiling);
   stream->readF32(range);
   if (stream->hasError() || !std::isfinite(ceiling) || !std::isfinite(range))
   {
      NetConnection::recordPacketError("Invalid packet MissionArea::unpackUpdate() - bad area");
      return;
   }
   mArea = area;
   mFlightCeiling = ceiling;
   mFlightCeilingRange = range;
}

// --- script face -------------------------------------------------------------------------------------

DefineSimMethod(MissionArea, getArea, const char*, (), , 0, 0, "The area as \"x y width height\".\n")
{
   // Exactly enough for the longest text: four numbers of up to 11 characters ("-2147483648"),
   // three spaces and the terminator make 44 + 3 + 1 = 48.
   char text[48];
   const RectI& area = object->getArea();
   std::snprintf(text, sizeof(text), "%d %d %d %d", area.point.x, area.point.y, area.extent.x, area.extent.y);
   return Con::cstringToReturnBuffer(text);
}

DefineSimMethod(MissionArea, setArea, void, (S32 x, S32 y, S32 width, S32 height), , 6, 6,
                "@brief Sets the area on a server object and sends it to the clients; refused on clients.\n")
{
   if (object->isClientObject())
   {
      Con::errorPrintf("MissionArea::cSetArea - cannot alter client object!");
      return;
   }
   object->setArea(RectI(x, y, width, height));
}

DefineSimMethod(MissionArea, postApply, void, (), , 0, 0,
                "Applies the fields as the inspector does, sending them to the clients.\n")
{
   // The fields are plain member offsets, so a script that assigns flightCeiling needs this call
   // to get the update bit marked.
   object->inspectPostApply();
}

// Scripts read the area's id (empty when there is none); the export hands hosts the object itself.
DefineEngineFunction(getMissionAreaServerObject, MissionArea*, (), ,
                     "The id of the server's MissionArea, or an empty text when there is none.\n")
{
   return MissionArea::findServerObject();
}

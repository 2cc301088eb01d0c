// PhysicalZone: settings clamped on add, the volume, collision, drawing, the update and the script
// face.

#include "gameObjects/world/physicalZone.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/world/triggerPolyhedron.h"
#include "math/mathTypes.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"

#include <cmath>

// Holds the shape and the movement settings of a volume and presents them to collision queries,
// drawing and the network stream. onAdd brings the settings into range and settles the shape
// before the zone enters the scene. Shape changes go through setPolyhedron, which derives mObjBox
// from mPolyhedron and then reapplies the transform, where a server object marks its update.
// TriggerPolyhedron does the geometry work: checking, boxing, collision, drawing and streaming.
// packUpdate and unpackUpdate must stay mirror images of each other.
IMPLEMENT_CO_NETOBJECT_V1(PhysicalZone);
SIM_REF_TYPE(PhysicalZone);
DefineSimCreateExport(PhysicalZone);
ConsoleDocClass(PhysicalZone,
                "A box-shaped volume that, while active, changes how objects move inside it: it scales "
                "their velocity and gravity and pushes them with a force.");
OBJECT_POINTER_CONSOLE_TYPE(PhysicalZone)

namespace
{
/// Clamps to [-limit, limit]; a value that is no number becomes 0. True when it was changed.
bool clampSetting(F32* value, F32 limit)
{
   // Needs its own test: comparisons with NaN are false, so the range check below would let it
   // through unchanged. Infinities are caught there and become the limit.
   if (std::isnan(*value))
   {
      *value = 0.0f;
      return true;
   }
   // The limits themselves are allowed. With a limit of 40, a value of 55 becomes 40, -100 becomes
   // -40, and 40 stays and reports no change.
   if (*value < -limit || *value > limit)
   {
      *value = *value < 0.0f ? -limit : limit;
      return true;
   }
   return false;
}
} // namespace

bool PhysicalZone::smRenderZones = false;

PhysicalZone::PhysicalZone()
{
   // Local: each process builds its zones from the level.
   addNetFlags(IsGhost);
   removeNetFlags(Ghostable | ScopeAlways);
   // Scene queries select objects by these type bits, so this is what lets a search for physical
   // zones find the object.
   mTypeMask |= PhysicalZoneObjectType;
   mDefaultTypeMask |= PhysicalZoneObjectType;
   // The polyhedron is still empty here, so the zone starts out with the box that objectBox gives
   // for an empty shape.
   mObjBox = TriggerPolyhedron::objectBox(mPolyhedron);
}

PhysicalZone::~PhysicalZone() = default;

void PhysicalZone::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PhysicalZone);
   beginFieldGroup("Misc");
   registerField("velocityMod", TypeF32, Offset(mVelocityMod, PhysicalZone),
                 "Factor applied each tick to the velocity of a player moving through the zone; 1 leaves it "
                 "alone. Kept within [-40, 40].");
   registerField("gravityMod", TypeF32, Offset(mGravityMod, PhysicalZone),
                 "Factor on the normal gravity inside the zone; 0 makes objects weightless. Kept within "
                 "[-40, 40].");
   registerField("appliedForce", TypePoint3F, Offset(mAppliedForce, PhysicalZone),
                 "Force \"x y z\" pushed on objects inside the zone, in world axes. Each axis is kept "
                 "within [-40000, 40000].");
   registerField("polyhedron", TypeTriggerPolyhedron, Offset(mPolyhedron, PhysicalZone),
                 "Shape of the zone as a corner point and three edge vectors from it, twelve numbers in "
                 "all. A shape that does not close is dropped and the zone uses its box.");
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

void PhysicalZone::consoleInit()
{
   // Binds the script variable directly to the static member, so one switch serves all zones.
   // submitRenderInstances reads it on each call, and a change needs no further step.
   Con::bindTypedVariable(
       "PhysicalZone::renderZones", TypeBool, &smRenderZones,
       "When true, every zone draws its volume in green; otherwise only a zone selected in "
       "the editor does.");
}

bool PhysicalZone::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An out-of-range setting is corrected and reported, but does not stop the zone from being
   // added. The same holds for each force axis and for an unsound shape below.
   if (clampSetting(&mVelocityMod, 40.0f))
      Con::errorPrintf("PhysicalZone: velocity mod out of range.  [-40, 40]");
   if (clampSetting(&mGravityMod, 40.0f))
      Con::errorPrintf("PhysicalZone: GravityMod out of range.  [-40, 40]");
   const char* axes[3] = {"x", "y", "z"};
   for (U32 axis = 0; axis < 3; axis++)
      if (clampSetting(&mAppliedForce[axis], 40000.0f))
         Con::errorPrintf("PhysicalZone: applied force: %s out of range.  [-40000, 40000]", axes[axis]);
   if (!TriggerPolyhedron::isSound(mPolyhedron))
   {
      Con::errorPrintf("PhysicalZone::onAdd - zone %s has an unsound polyhedron; it uses its box",
                       getIdString());
      // An empty polyhedron is the mark for a plain box: objectBox and renderZone both handle it,
      // so clearing is enough to fall back.
      mPolyhedron.clear();
   }
   // setPolyhedron assigns to mPolyhedron, so the copy keeps its source apart from its target. The
   // box must be settled before attachToScene, which enters the zone in the scene by its bounds.
   const Polyhedron copy = mPolyhedron;
   setPolyhedron(copy);
   attachToScene();
   return true;
}

void PhysicalZone::onRemove()
{
   // collectConvexes hands this list and the zone to the collision code, so the convexes kept on
   // it belong to this zone and are deleted before it leaves the scene.
   mConvexList.deleteAllLinked();
   detachFromScene();
   Parent::onRemove();
}

void PhysicalZone::inspectPostApply()
{
   // Going through setPolyhedron rebuilds the box after an edit of the polyhedron field, which by
   // itself changes only mPolyhedron.
   const Polyhedron copy = mPolyhedron;
   setPolyhedron(copy);
   Parent::inspectPostApply();
}

void PhysicalZone::setPolyhedron(const Polyhedron& polyhedron)
{
   mPolyhedron = polyhedron;
   mObjBox = TriggerPolyhedron::objectBox(mPolyhedron);
   // The transform does not change, but setting it again lets the parent work out its world bounds
   // from the new box. On a server object it also marks the update, so setPolyhedron needs no mark
   // of its own.
   setTransform(transformRef());
}

void PhysicalZone::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   if (isServerObject())
      markDirtyBits(InitialUpdateMask);
}

void PhysicalZone::activate()
{
   if (isClientObject())
      return;
   // Tested before the assignment, so a second call in a row finds the zone active and marks
   // nothing. deactivate works the same way.
   if (!mActive)
      markDirtyBits(ActiveMask);
   mActive = true;
}

void PhysicalZone::deactivate()
{
   if (isClientObject())
      return;
   if (mActive)
      markDirtyBits(ActiveMask);
   mActive = false;
}

void PhysicalZone::collectConvexes(const Box3F& box, Convex* convex)
{
   TriggerPolyhedron::collectBoxConvex(this, &mConvexList, box, convex);
}

void PhysicalZone::submitRenderInstances(SceneRenderState* state)
{
   // The variable shows all zones, even outside the editor; without it, a zone is drawn only if
   // the editor is enabled and the zone is selected.
   if (!smRenderZones && !(SceneManager::isEditorEnabled() && isSelected()))
      return;
   TriggerPolyhedron::submitVolume(state, ObjectRenderInst::RenderDelegate(this, &PhysicalZone::renderZone));
}

void PhysicalZone::renderZone(ObjectRenderInst*, SceneRenderState*, MatInstance* overrideMaterial)
{
   // A pass that brings its own material is skipped, so the volume appears only where its own
   // colour is used. Alpha 45 of 255 makes that green about 18 percent opaque.
   if (overrideMaterial)
      return;
   // A zone without polyhedron draws its cube.
   const Polyhedron shown = mPolyhedron.pointList.empty() ? Polyhedron::buildFromBox(mObjBox) : mPolyhedron;
   TriggerPolyhedron::drawVolume(this, shown, ColorI(0, 255, 0, 45));
}

// --- the update --------------------------------------------------------------------------------------

U32 PhysicalZone::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag(mask & InitialUpdateMask))
   {
      GameBase::writePlacement(stream, transformRef(), getScale());
      TriggerPolyhedron::write(stream, mPolyhedron);
      stream->writeF32(mVelocityMod);
      stream->writeF32(mGravityMod);
      stream->writeF32(mAppliedForce.x);
      stream->writeF32(mAppliedForce.y);
      stream->writeF32(mAppliedForce.z);
   }
   // Written in every update, whatever the mask holds, so a change of the active state sends just
   // this bit and not the whole zone.
   stream->putFlag(mActive);
   return retMask;
}

void PhysicalZone::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      MatrixF transform;
      Point3F scale;
      const bool placed = GameBase::readPlacement(stream, &transform, &scale);
      Polyhedron polyhedron;
      const bool readVolume = TriggerPolyhedron::read(stream, &polyhedron);
      // In stream order: velocity factor, gravity factor, then force x, y and z. All five are read
      // before any check, and no member of this class changes until the whole block has proved
      // finite.
      F32 values[5];
      for (F32& value : values)
         stream->readF32(value);
      bool finite = placed && readVolume && !stream->hasError();
      for (F32 value : values)
         finite = finite && std::isfinite(value);
      if (!finite)
      {
         NetConnection::recordPacketError("Invalid packet PhysicalZone::unpackUpdate() - bad zone");
         return;
      }
      mVelocityMod = values[0];
      mGravityMod = values[1];
      mAppliedForce.set(values[2], values[3], values[4]);
      // setPolyhedron reapplies the old transform while it rebuilds the box, so the received
      // transform has to be set last, once shape and scale are in place.
      setPolyhedron(polyhedron);
      setScale(scale);
      setTransform(transform);
   }
   mActive = stream->getFlag();
}

// --- script face -------------------------------------------------------------------------------------

DefineSimMethod(PhysicalZone, activate, void, (), , 0, 0, "Turns the zone's effects on.\n")
{
   object->activate();
}

DefineSimMethod(PhysicalZone, deactivate, void, (), , 0, 0,
                "Turns the zone's effects off; objects inside move normally.\n")
{
   object->deactivate();
}

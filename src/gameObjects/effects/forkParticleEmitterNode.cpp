/*
 * Runs one particle effect at the place of a scene object and keeps the object's bounds around the
 * live particles. An effect name is cut to its file part, looked up in the data server or read
 * from disk together with the effects it refers to, and then made into an instance held in
 * mSystem. Making an instance and starting it are separate steps: restart only makes it,
 * loadEffect also starts it at the node's transform. The render list holds bare pointers into the
 * instance, so it is cleared before the instance is released or killed, and advanceFrame builds it
 * again. A module sets up the data server and the particle systems at start and empties them at
 * shut-down.
 */
#include "gameObjects/effects/forkParticleEmitterNode.h"

#include "app/gameInterface.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/module.h"
#include "core/strings/internTable.h"
#include "core/volume.h"
#include "forkParticle.h"
#include "gfx/sim/debugDrawer.h"
#include "psbReader.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_CO_NETOBJECT_V1(ForkParticleEmitterNode);
OBJECT_POINTER_CONSOLE_TYPE(ForkParticleEmitterNode)
SIM_REF_TYPE(ForkParticleEmitterNode);
DefineSimCreateExport(ForkParticleEmitterNode);
ConsoleDocClass(ForkParticleEmitterNode,
                "@brief Runs one particle kit effect in one of the kit's three particle systems.");

// Optional hook, null until it is set; onAdd asks it for a gain by effect name.
ForkParticleEmitterNode::DefaultGainLookup ForkParticleEmitterNode::smDefaultGain = nullptr;

namespace
{
/// Referenced effect files nest at most this deep.
const U32 kMaxReferenceDepth = 8;

/// A new effect name on a node that runs an effect loads the effect of the new name.
bool setEffectNameField(void* object, void*, const char*, const char* value)
{
   // The field code's pointer is taken as a ConsoleObject first and cast down from there, so that
   // the compiler can adjust the address if that base does not lie at the start of the node.
   auto* node = static_cast<ForkParticleEmitterNode*>(static_cast<ConsoleObject*>(object));
   node->setEffectName(value);
   // Before the node is added there is nothing to reload; onAdd will use the name kept here.
   if (node->isProperlyAdded() && node->particleSystem())
      node->loadEffect();
   return false;
}

const char* getEffectNameField(void* object, void*, const char*)
{
   const char* name =
       static_cast<ForkParticleEmitterNode*>(static_cast<ConsoleObject*>(object))->effectName();
   return name ? name : "";
}

// Copies the sixteen values in the matrix's own storage order, without transposing or changing
// axes. Callers that need the kit's form pass the result through frkKitMatrix.
void engineRows(const MatrixF& matrix, float rows[16])
{
   for (U32 i = 0; i < 16; i++)
      rows[i] = matrix[i];
}
} // namespace

ForkParticleEmitterNode::ForkParticleEmitterNode()
{
   // Each side runs its own particles.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   // ResetForkParticleEffects searches the scene by this type bit; a node without it would not be
   // found.
   setTypeMask(getTypeMask() | DynamicShapeObjectType);
   setDefaultTypeMask(getDefaultTypeMask() | DynamicShapeObjectType);
}

// The source is consulted by name in findTexture. A node made without one gets empty texture
// handles there.
ForkParticleEmitterNode::ForkParticleEmitterNode(const ForkTextureSource* textures)
    : ForkParticleEmitterNode()
{
   mTextures = textures;
}

// Repeats the release in onRemove for a node that was never added or loaded an effect afterwards;
// with no instance left it does nothing more than clear the list.
ForkParticleEmitterNode::~ForkParticleEmitterNode()
{
   releaseSystem();
}

// With gDebugParticleBoxes on, advanceFrame outlines each particle of the render list in white.
bool gDebugParticleBoxes = false;
bool gDebugParticleTransforms = false;

void ForkParticleEmitterNode::consoleInit()
{
   Con::bindTypedVariable("gDebugParticleBoxes", TypeBool, &gDebugParticleBoxes);
   Con::bindTypedVariable("gDebugParticleTransforms", TypeBool, &gDebugParticleTransforms);
}

void ForkParticleEmitterNode::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ForkParticleEmitterNode);
   beginFieldGroup("Fork");
   // Goes through accessors because a plain write to the member would neither intern the string
   // nor reload a running effect.
   registerFieldWithAccessors("effectName", TypeString, Offset(mEffectName, ForkParticleEmitterNode),
                              setEffectNameField, getEffectNameField,
                              "The effect file's name; only its file part is used.");
   registerField("renderInReflections", TypeBool, Offset(mRenderInReflections, ForkParticleEmitterNode),
                 "Draws in reflections.");
   registerField("glow", TypeBool, Offset(mGlow, ForkParticleEmitterNode), "Draws into the glow buffer.");
   registerField("particleZone", TypeS32, Offset(mParticleZone, ForkParticleEmitterNode),
                 "The particle system the effect runs in: 1 outcome, 2 plan, else global.");
   registerField("startsActive", TypeBool, Offset(mStartsActive, ForkParticleEmitterNode),
                 "Starts when added.");
   registerField("waitUntilStop", TypeBool, Offset(mWaitUntilStop, ForkParticleEmitterNode),
                 "Stopping lets the live particles finish.");
   registerField("emissionGain", TypeF32, Offset(mEmissionGain, ForkParticleEmitterNode),
                 "Brightness factor.");
   endFieldGroup("Fork");
   Parent::initPersistFields();
}

bool ForkParticleEmitterNode::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A unit cube around the node stands in until the first advanceFrame with an instance measures
   // the particles. It is set before attachToScene, so the node enters the scene with usable
   // bounds.
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   attachToScene();
   enableTicking(true);
   // A node that starts active emits at once; otherwise the system is made ready here and emits
   // once started at a place (the effect pools start theirs).
   if (mStartsActive)
      loadEffect();
   else if (mEffectName && mEffectName[0])
      restart();
   F32 gain = 0.0f;
   // A gain found for this effect replaces the one set in the emissionGain field. A failed lookup
   // or a negative gain leaves the field's value alone.
   if (smDefaultGain && mEffectName && smDefaultGain(mEffectName, gain) && gain >= 0.0f)
      mEmissionGain = gain;
   return true;
}

// The effect goes first, while the node is still in the scene, and the parent's removal comes
// last, mirroring onAdd.
void ForkParticleEmitterNode::onRemove()
{
   releaseSystem();
   enableTicking(false);
   detachFromScene();
   Parent::onRemove();
}

void ForkParticleEmitterNode::setEffectName(const char* name)
{
   mEffectName = gInternTable->intern(name ? name : "");
}

String ForkParticleEmitterNode::effectPath(const char* name)
{
   return String(FrkDataServer::effectFileName(name ? name : "").c_str());
}

// Cuts the folder and the last extension: "fx/v1.2/smoke.big.psb" gives "smoke.big". The folder
// goes first, so a dot in a folder name is not taken for an extension. A name whose only dot is
// its first character is kept whole, and null gives an empty string.
String ForkParticleEmitterNode::effectFileOf(const char* path)
{
   std::string text = path ? path : "";
   const size_t slash = text.find_last_of("/\\");
   if (slash != std::string::npos)
      text = text.substr(slash + 1);
   const size_t dot = text.find_last_of('.');
   if (dot != std::string::npos && dot > 0)
      text = text.substr(0, dot);
   return String(text.c_str());
}

namespace
{
// Loads an effect and, by recursion, the effects it refers to. The chain holds the names from the
// first effect down to the one being read, and each exit after the push pops its own name again,
// so that siblings do not see each other as ancestors. Null means failure, already logged.
std::shared_ptr<const FrkEffect> loadEffectFile(const char* name, std::vector<std::string>& chain)
{
   // An effect shared by several others is read from disk only once; later requests end here,
   // before the name check and the file access.
   if (auto known = FrkDataServer::instance().findEffect(name))
      return known;
   // Names come from prefabs, scripts and other effect files: they stay inside the effect folder.
   if (!psbNameAcceptable(name))
   {
      Con::errorPrintf("ForkParticleEmitterNode::loadEffect - effect name refused: %s", name);
      return nullptr;
   }
   const String fileName = ForkParticleEmitterNode::effectPath(name);
   const Korvex::Path path(fileName);
   void* bytes = nullptr;
   U32 size = 0;
   if (Korvex::FS::readWholeFileUpTo(path, PsbEffectData::MaxFileBytes, bytes, size) !=
       Korvex::FS::WholeFileRead::Read)
   {
      Con::errorPrintf("ForkParticleEmitterNode::loadEffect - cannot read %s", fileName.chars());
      return nullptr;
   }
   // References are read before the effect joins the cache, so a refused one leaves nothing behind.
   PsbEffectData data;
   std::string error;
   // From here on the file's bytes belong to this function, and each way out has to free them as
   // the U8 array they are.
   if (!readPsbEffect(bytes, size, data, error))
   {
      delete[] static_cast<U8*>(bytes);
      Con::errorPrintf("ForkParticleEmitterNode::loadEffect - %s: %s", fileName.chars(), error.c_str());
      return nullptr;
   }
   std::vector<std::shared_ptr<const FrkEffect>> referenced;
   chain.push_back(name);
   for (const std::string& reference : data.references)
   {
      // If a refers to b and b back to a, the chain is a, b when a turns up again, and the load
      // stops instead of recursing without end. The length test lets eight names stand in one
      // chain, the first included; a ninth is refused.
      const bool looped = std::find(chain.begin(), chain.end(), reference) != chain.end();
      if (looped || chain.size() >= kMaxReferenceDepth)
      {
         Con::errorPrintf("ForkParticleEmitterNode::loadEffect - %s: reference %s %s", fileName.chars(),
                          reference.c_str(), looped ? "leads back to itself" : "nested deeper than 8");
         delete[] static_cast<U8*>(bytes);
         chain.pop_back();
         return nullptr;
      }
      auto effect = loadEffectFile(reference.c_str(), chain);
      // One reference that fails makes the whole effect fail, and the failure passes up through
      // each effect that refers to it.
      if (!effect)
      {
         Con::errorPrintf("ForkParticleEmitterNode::loadEffect - %s: referenced effect %s cannot be loaded",
                          fileName.chars(), reference.c_str());
         delete[] static_cast<U8*>(bytes);
         chain.pop_back();
         return nullptr;
      }
      referenced.push_back(effect);
   }
   chain.pop_back();
   // The bytes are freed only after this call, which still reads them. The references are moved
   // in, so the list must not be used afterwards.
   auto effect = FrkDataServer::instance().loadEffect(name, bytes, size, error, std::move(referenced));
   delete[] static_cast<U8*>(bytes);
   if (!effect)
      Con::errorPrintf("ForkParticleEmitterNode::loadEffect - %s: %s", fileName.chars(), error.c_str());
   return effect;
}
} // namespace

std::shared_ptr<const FrkEffect> ForkParticleEmitterNode::loadEffect(StringTableEntry name)
{
   // No name is not an error: it gives null without a log line.
   if (!name || !name[0])
      return nullptr;
   std::vector<std::string> chain;
   return loadEffectFile(name, chain);
}

// Can be called at any time and repeatedly. The render list is emptied first because its pointers
// lead into the instance that is about to go.
void ForkParticleEmitterNode::releaseSystem()
{
   mRenderList.clear();
   if (!mSystem)
      return;
   // Found by address only: the kit's shut-down may have freed the instance already.
   for (S32 i = 0; i < FrkParticleSystem::Count; i++)
      FrkParticleSystem::global(i)->destroyInstance(mSystem);
   mSystem = nullptr;
}

// Replaces the instance with a fresh one that has not been started yet; startAtTransform does
// that. If the effect cannot be loaded or the instance cannot be made, mSystem stays null and the
// other methods treat the node as finished.
void ForkParticleEmitterNode::restart()
{
   releaseSystem();
   // -1 stands for no time limit, so a lifetime set before a restart has to be set again.
   mLifetime = -1.0f;
   mText = nullptr;
   // Zones other than the outcome and plan ones run in the global system.
   const S32 zone = mParticleZone == 1 || mParticleZone == 2 ? mParticleZone : 0;
   FrkParticleSystem* system = FrkParticleSystem::global(zone);
   mInternalName = effectFileOf(mEffectName);
   mSystem = system->createInstance(loadEffect(gInternTable->intern(mInternalName.chars())));
   if (mSystem)
      for (FrkEmitter& emitter : mSystem->emitters())
         emitter.preparePath();
}

void ForkParticleEmitterNode::stop()
{
   releaseSystem();
}

// With mWaitUntilStop the instance is kept so that its live particles can run out; without it, or
// with no instance, everything is released at once.
void ForkParticleEmitterNode::stopOrWindDown()
{
   if (mWaitUntilStop && mSystem)
      mSystem->stopEmitting();
   else
      stop();
}

// Meant to be polled. While waiting applies and particles remain, each call asks the effect to
// stop emitting and returns false. Without mWaitUntilStop it returns true at once, even if
// particles are still live. It does not release the instance.
bool ForkParticleEmitterNode::checkFinished()
{
   if (!mWaitUntilStop || !mSystem || mSystem->isFinished())
      return true;
   mSystem->stopEmitting();
   return false;
}

bool ForkParticleEmitterNode::startAtTransform()
{
   if (!mSystem)
      return false;
   Point3F scale = getScale();
   // The encounter scale multiplies each axis: a node scale of 2 with a render scale of 0.5 starts
   // the effect at 1.
   if (mUseRenderScale)
   {
      const Point3F encounter = Game::encounterRenderScale();
      scale = Point3F(scale.x * encounter.x, scale.y * encounter.y, scale.z * encounter.z);
   }
   const F32 scales[3] = {scale.x, scale.y, scale.z};
   F32 matrix[16];
   engineRows(transformRef(), matrix);
   // start is given the engine's matrix unchanged, whereas setMatrix in placeEffect is given the
   // kit's form. The two must not be swapped.
   return mSystem->start(matrix, scales);
}

// Called whenever the node moves, before a restart in place and once in each advanceFrame, so the
// running effect follows the node.
void ForkParticleEmitterNode::placeEffect()
{
   if (!mSystem)
      return;
   F32 rows[16], kit[16];
   engineRows(transformRef(), rows);
   frkKitMatrix(rows, kit);
   mSystem->setMatrix(kit);
}

// Makes a new instance and starts it. Effects still held by the data server are not read from disk
// again. The texture cache is emptied first, so no texture found for the previous effect is
// carried over.
void ForkParticleEmitterNode::loadEffect()
{
   mTextureCache.clear();
   restart();
   if (!mSystem || !startAtTransform())
   {
      Con::errorPrintf("Failed to load fork effect %s (file %s)", mEffectName ? mEffectName : "",
                       mInternalName.chars());
      // An instance that was made but did not start is killed yet kept, so mSystem may be set even
      // after a failed load.
      if (mSystem)
         mSystem->kill();
      setObjectFlagBit0(false);
      return;
   }
   setObjectFlagBit0(true);
}

// Uses the existing instance again, so nothing is looked up or loaded. False, for a missing
// instance or a refused restart, makes resetNode fall back to loadEffect.
bool ForkParticleEmitterNode::restartEffect()
{
   if (!mSystem)
      return false;
   placeEffect();
   mSystem->setScale(getScale().x);
   return mSystem->restart();
}

// The instance itself stays, which lets restartEffect bring it back later; releaseSystem is what
// gives it up.
void ForkParticleEmitterNode::killEffect()
{
   mRenderList.clear();
   if (mSystem)
      mSystem->kill();
}

// Unlike stopOrWindDown, this ignores mWaitUntilStop and never releases the instance.
void ForkParticleEmitterNode::forceStop()
{
   if (mSystem)
      mSystem->stopEmitting();
}

void ForkParticleEmitterNode::resetNode()
{
   if (!restartEffect())
      loadEffect();
}

void ForkParticleEmitterNode::setEmitterTimeLimit(F32 seconds)
{
   if (!mSystem || mSystem->isFinished())
      return;
   for (FrkEmitter& emitter : mSystem->emitters())
      emitter.setTimeLimit(seconds);
}

void ForkParticleEmitterNode::setLifetime(F32 seconds)
{
   // NaN, infinity and negative values all become -1, which sets no limit; 0 is a valid limit.
   mLifetime = std::isfinite(seconds) && seconds >= 0.0f ? seconds : -1.0f;
   if (mLifetime >= 0.0f)
      setEmitterTimeLimit(mLifetime);
}

// The instance is asked for its system, because mParticleZone may have been changed since it was
// made.
FrkParticleSystem* ForkParticleEmitterNode::kitSystem() const
{
   return mSystem ? FrkParticleSystem::global(mSystem->systemIndex()) : nullptr;
}

bool ForkParticleEmitterNode::hasFinished() const
{
   return !mSystem || mSystem->isFinished();
}

// The parent has to store the transform first, since placeEffect reads it back from the node.
void ForkParticleEmitterNode::setTransform(const MatrixF& transform)
{
   Parent::setTransform(transform);
   placeEffect();
}

GFXTexHandle ForkParticleEmitterNode::findTexture(const char* name) const
{
   return mTextures ? mTextures->findTexture(name) : GFXTexHandle();
}

// Three vertices for a triangle, one for a point and four for any other shape: ten particles need
// 30, 10 or 40. advanceFrame uses a count of 0 to leave an emitter out of the render list.
U32 ForkParticleEmitterNode::vertexCountOf(const FrkEmitter& emitter)
{
   const U32 particles = U32(emitter.particles().size());
   switch (emitter.shape())
   {
   case PsbEmitterData::Triangle:
      return particles * 3;
   case PsbEmitterData::Point:
      return particles;
   default:
      return particles * 4;
   }
}

// Rebuilds the render list and then the bounds from the particles as they are now. The list's
// pointers are good only until the instance changes, which is why it is made anew each time.
void ForkParticleEmitterNode::advanceFrame(F32 seconds)
{
   if (!mSystem)
      return;
   if (mInspect)
      for (FrkEmitter* emitter : mSystem->topLevel())
         emitter->setInspected(true);

   // Each top-level emitter, then its children depth first, first child first.
   mRenderList.clear();
   struct Collect
   {
      Vector<const FrkEmitter*>& list;
      void visit(const FrkEmitter* emitter)
      {
         // An emitter without particles is left out, but its children are still visited, as they
         // may have some.
         if (vertexCountOf(*emitter) > 0)
            list.push_back(emitter);
         for (const FrkEmitter* child = emitter->firstChild(); child; child = child->nextSibling())
            visit(child);
      }
   } collect{mRenderList};
   for (const FrkEmitter* emitter : mSystem->topLevel())
      collect.visit(emitter);

   placeEffect();

   // With nothing to draw, the box shrinks to a point at the node's origin.
   Box3F box(Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f));
   if (!mRenderList.empty())
   {
      // The box starts inside out, with the largest float as minimum and the smallest as maximum,
      // so the first particle sets all six sides.
      box.minExtents.set(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
      box.maxExtents.set(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
      MatrixF worldToObject = transformRef();
      worldToObject.inverse();
      DebugDrawer* drawer = gDebugParticleBoxes ? DebugDrawer::instance() : nullptr;
      for (const FrkEmitter* emitter : mRenderList)
      {
         // The larger of the two size factors is used for all axes, so the extent covers the
         // particle's longer side.
         const F32 scale = std::max(emitter->data().sizeScale[0], emitter->data().sizeScale[1]);
         for (const FrkParticle& particle : emitter->particles())
         {
            // The kit's up axis is y and the engine's is z: a kit position (1, 2, 3) becomes (1,
            // -3, 2).
            const Point3F world(particle.position[0], -particle.position[2], particle.position[1]);
            const F32 half = 0.5f * particle.size * scale;
            const Point3F extent(half, half, half);
            if (drawer)
               drawer->drawBoxEdges(world - extent, world + extent, ColorF(1.0f, 1.0f, 1.0f, 1.0f));
            // The bounds are kept in object space, while particles live in world space and the
            // debug box above is drawn there.
            const Point3F local = worldToObject.mulP(world);
            box.extend(local - extent);
            box.extend(local + extent);
         }
      }
   }
   box.minExtents *= 1.1f;
   box.maxExtents *= 1.1f;
   // updateWorldBounds derives the world box from the object box, so the new one has to be in
   // place first.
   mObjBox = box;
   updateWorldBounds();
}

void ForkParticleEmitterNode::debugNode()
{
   Con::normalPrintf("Emitter %i info...", S32(getId()));
   const bool loaded = mSystem && !mSystem->topLevel().empty();
   Con::normalPrintf("  %s, %s", hasFinished() ? "Finished" : "Playing",
                     mSystem ? "Initialized" : "Uninitialized");
   // Everything below reads the instance, so a node without one, or without top-level emitters,
   // stops after the two status lines.
   if (!loaded)
      return;
   Con::normalPrintf("  name: %s, %i emitters, %s, %i live, %f max life, %s",
                     mSystem->effect()->name().c_str(), S32(mSystem->topLevel().size()),
                     mSystem->isEmitting() ? "AnmNotEnded" : "AnmEnded", S32(mSystem->particleCount()),
                     mSystem->maxLife(), mSystem->loops() ? "Loop" : "NoLoop");
   std::string alive = "  Alive Emitters:";
   char entry[64];
   for (U32 i = 0; i < mSystem->topLevel().size(); i++)
      if (mSystem->topLevel()[i]->isAlive())
      {
         // Only one entry has to fit the buffer; the line itself grows in the string with the
         // number of live emitters.
         std::snprintf(entry, sizeof(entry), "%i(time=%f),", S32(i), mSystem->topLevel()[i]->runningTime());
         alive += entry;
      }
   Con::normalPrintf("%s", alive.c_str());
   for (U32 i = 0; i < mRenderList.size(); i++)
      Con::normalPrintf("Emitter[%i] particles=%i", S32(i), S32(mRenderList[i]->particles().size()));
}

// --- script face ----------------------------------------------------------------------------------------

// clang-format off
DefineSimConsoleMethod(ForkParticleEmitterNode, debugNode, void, (), , 2, 2, "Prints the node's state.")
{
   object->debugNode();
}

DefineSimConsoleMethod(ForkParticleEmitterNode, forceStop, void, (), , 2, 2,
                       "Stops emitting; the live particles finish.")
{
   object->forceStop();
}

DefineSimConsoleMethod(ForkParticleEmitterNode, inspectRender, void, (), , 2, 2,
                       "Flags the effect's emitters as inspected every frame.")
{
   object->inspectRender();
}

DefineSimConsoleMethod(ForkParticleEmitterNode, resetNode, void, (), , 2, 2,
                       "Restarts the effect in place, or loads it anew when that fails.")
{
   object->resetNode();
}

DefineEngineFunction(ResetForkParticleEffects, void, (), , "Loads every particle kit node's effect anew.")
{
   Vector<SceneObject*> found;
   SceneContainer::global().findObjects(DynamicShapeObjectType, &found);
   // The type bit is shared with other kinds of objects, so the cast picks out the nodes. Since
   // loadEffect also starts the effect, a node that was only made ready plays afterwards too.
   for (SceneObject* object : found)
      if (auto* node = dynamic_cast<ForkParticleEmitterNode*>(object))
         node->loadEffect();
}

DefineEngineFunction(getForkMetrics, const char*, (), , "The particle kit's three systems' counts.")
{
   // The labels follow the system index that restart uses: 0 global, 1 outcome, 2 plan. A further
   // system would need a label here.
   static const char* const kLabels[3] = {"GLOBAL", "OUTCOME", "PLAN"};
   std::string text;
   char segment[160];
   for (S32 i = 0; i < FrkParticleSystem::Count; i++)
   {
      const FrkParticleSystem::Metrics metrics = FrkParticleSystem::global(i)->metrics();
      std::snprintf(segment, sizeof(segment), "%s particles %i/%i emitters %i effects %i :: ", kLabels[i],
                    S32(metrics.particles), S32(metrics.capacity), S32(metrics.emitters), S32(metrics.effects));
      text += segment;
   }
   // The string is local and ends with this function, so its text is handed over to the console's
   // return buffer.
   return Con::cstringToReturnBuffer(text.c_str());
}
// clang-format on

// --- the module -------------------------------------------------------------------------------------

namespace
{
/// The particle kit for the run: its data server and three systems are ready after the sim starts;
/// at shut-down, before the device and the sim go, the systems lose their effects, the server its
/// files and the nodes' shared index buffers are released.
class ForkModule : public Module
{
public:
   ForkModule()
   {
      // Start-up waits for the sim, and shut-down runs before both the graphics device and the
      // sim, while what the kit's objects rely on is still there.
      addDependency(ModeInitialize, DependencyAfter, "Sim");
      addDependency(ModeShutdown, DependencyBefore, "GFX");
      addDependency(ModeShutdown, DependencyBefore, "Sim");
   }
   const char* moduleName() const override { return "Fork"; }
   void initialize() override
   {
      // The results are dropped on purpose: the calls are made so that the server and the systems
      // exist before a node asks for them.
      FrkDataServer::instance();
      for (S32 i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i);
   }
   void shutdown() override
   {
      // The systems let go of their effects before the data server drops the files those were made
      // from. Nodes removed later can still call releaseSystem, which looks its instance up by
      // address.
      for (S32 zone : {1, 0, 2})
         FrkParticleSystem::global(zone)->clear();
      FrkDataServer::instance().clear();
      ForkParticleEmitterNode::releaseSharedIndices();
   }
};
ForkModule gForkModule;
} // namespace

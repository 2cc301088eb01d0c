/*
 * Turns a material's description into passes the device can draw, and fills their shader constants
 * at draw time. Building loads the stage textures, chooses shader features stage by stage, packs
 * them into passes with shaders, handles and state blocks, then derives parameters, sort keys and
 * an optional instance batch from those passes. A draw prepares a pass, which applies states,
 * shader and textures, and then writes matrices and scene constants into that pass's buffer. The
 * pass list is the shared state behind all of this: a rebuild empties it first, so pass pointers,
 * handles and state keys taken earlier end there.
 */
#include "materials/processedMaterial.h"

#include "gfx/util/screenSpace.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simObject.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/cubemapData.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexFormat.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/sceneLight.h"
#include "materials/matTextureTarget.h"
#include "materials/material.h"
#include "materials/materialList.h"
#include "materials/materialManager.h"
#include "materials/shaderFeatureConstHandles.h"
#include "math/mFrustum.h"
#include "math/mLazyMatrixSet.h"
#include "platform/platformTime.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/shaderFeature.h"
#include "shaderGeneration/shaderGen.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace
{
// Raised by the constructor and lowered by the destructor with no lock, so the number is exact as
// long as these objects are made and destroyed on one thread.
U32 gLiveCount = 0;

/// Whether the pass's shader declares the constant: values for others are not made.
bool declares(GFXShaderConstHandle* const* handles, U32 constant)
{
   // Two tests are needed because an entry can be null and a handle object can also exist without
   // being valid. The index is not checked here, so callers pass one of the PC_ constants.
   return handles[constant] && handles[constant]->isValid();
}

/// Material ids and messages already reported, so a material rebuilt many times reports once.
Vector<String>& reportedErrors()
{
   // Built at the first report and shared by all processed materials. Nothing here removes
   // entries, so a message stays silenced even after the object that reported it is gone.
   static Vector<String> reported;
   return reported;
}

/// Source and destination factors of a blend operation; false for None.
bool blendFactors(S32 op, GFXBlend& source, GFXBlend& destination)
{
   // On false both outputs are left unwritten. The callers declare them without a value, so they
   // must test the result before reading either factor.
   switch (op)
   {
   // Source times destination colour plus zero: a source of 0.5 over a stored 0.8 gives 0.4, so
   // the pass can darken but not brighten for colours up to 1.
   case Material::Mul:
      source = GFXBlendDestColor;
      destination = GFXBlendZero;
      return true;
   case Material::Add:
      source = GFXBlendOne;
      destination = GFXBlendOne;
      return true;
   // The destination is kept whole and the source is weighted by its alpha: colour 0.6 with alpha
   // 0.5 adds 0.3 to what is already there.
   case Material::AddAlpha:
      source = GFXBlendSrcAlpha;
      destination = GFXBlendOne;
      return true;
   case Material::Sub:
   case Material::LerpAlpha:
      source = GFXBlendSrcAlpha;
      destination = GFXBlendInvSrcAlpha;
      return true;
   default:
      return false;
   }
}

// With the test off, the alpha group stays undefined, so merging this description does not switch
// off a test that another description set. With it on and a reference of 128, a pixel of alpha 128
// passes and one of 127 is dropped.
void setAlphaTestFrom(const Material& material, GFXRenderStateDesc& desc)
{
   if (!material.mAlphaTest)
      return;
   desc.alphaDefined = true;
   desc.alphaTestEnable = true;
   desc.alphaTestRef = material.mAlphaRef;
   desc.alphaTestFunc = GFXCmpGreaterEqual;
}

// lookUpHandles writes PC_Count entries into the pass's fixed array without a check at run time,
// so growing the constant list past the array has to fail here instead.
static_assert(PC_Count <= PassData::MaxConstHandles, "a pass keeps a handle for every constant it writes");

// Position is meaning: entry i is the shader name of the PC_ constant with value i, and
// lookUpHandles pairs them by index alone. A new constant needs its name at the same place in both
// lists. Swapped names still compile but send one constant's value to another, and a name too few
// leaves a null pointer at the end of the array.
const char* const kPassConstantNames[PC_Count] = {
    "$diffuseMaterialColor",
    "$specularColor",
    "$specularPower",
    "$parallaxInfo",
    "$fogData",
    "$fogColor",
    "$detailScale",
    "$visibility",
    "$alphaTestValue",
    "$modelview",
    "$worldViewOnly",
    "$worldToCamera",
    "$cameraToWorld",
    "$worldToObj",
    "$viewToObj",
    "$objTrans",
    "$eyePos",
    "$eyePosWorld",
    "$oneOverFarplane",
    "$accumTime",
    "$minnaertConstant",
    "$subSurfaceParams",
    "$diffuseAtlasParams",
    "$bumpAtlasParams",
    "$diffuseAtlasTileParams",
    "$bumpAtlasTileParams",
    "$detailBumpStrength",
    "$viewProj",
    "$nodeTransforms",
    "$lineWidth",
    "$teamColor",
    "$_EmissionGain",
    "$_EmissionColor",
    "$_diffuseAlphaScale",
    "$vEye",
    "$prevModelview",
    "$prevObjTrans",
    "$texMat",
    "$nextFrameTexMat",
    "$frameInterpolant",
    "$fragmentIntensity",
    "$imposterUVs",
    "$imposterLimits",
    "$normalExtrudeMagnitude",
    "$lensFlareCutoff",
    "$rimLightColor",
    "$rimLightPos",
    "$gradientAmbientTop",
    "$gradientAmbientBottom",
    "$gradientStartHeight",
    "$endZoneAColor",
    "$endZoneBColor",
    "$fieldSize",
    "$endZoneLightDir",
    "$refractionSize",
    "$oneOverSoftness",
    "$_Time",
    "$_ProjectionParams",
    "$_ScreenParams",
    "$targetSize",
    "$oneOverTargetSize",
    "$almTex1_ST",
    "$almTex2_ST",
    "$almMask_ST",
    "$almTex1_Tint",
    "$almTex2_Tint",
    "$alm_Strengths",
    "$alm_scrollSpeeds",
    "$_WindDirection",
    "$_WindValue",
    "$toneMap",
    "$eyeMat",
    "$cubeTrans",
    "$cubeEyePos",
};

/// The time constant of a shader from a clock in milliseconds: (t / 20, t, 2t, 3t) in seconds.
Point4F timeConstant(U32 milliseconds)
{
   // At 40000 ms, t is 40 and the result is (2, 40, 80, 120).
   const F32 t = F32(milliseconds) / 1000.0f;
   return Point4F(t / 20.0f, t, 2.0f * t, 3.0f * t);
}

/// The game's settings the game features' constants read (registerGameSettings binds them).
struct GameSettings
{
   // These defaults hold until a bound console variable is set. One instance serves all materials,
   // and the console is given the addresses of its members, so it has to stay an object of static
   // lifetime.
   F32 refractionTileFactor = 1.0f;
   F32 refractionSize = 0.02f;
   F32 gradientAmbientStart = 0.0f;
   F32 gradientAmbientHeight = 1.6f;
   F32 fieldZoneStart = 0.0f;
   F32 fieldZoneSize = 60.0f;
   // Red, green and blue, in the order in which registerGameSettings binds the "R", "G" and "B"
   // variables to the three elements.
   F32 endZoneA[3] = {0.0f, 0.0f, 0.1f};
   F32 endZoneB[3] = {0.1f, 0.0f, 0.0f};
} gGameSettings;

/// The position of the rim light named by "$GMS::rimLightName" for an object at 'objectPosition':
/// a directional light stands far back along its direction. False without such a light.
bool rimLightPosition(const Point3F& objectPosition, Point3F& position)
{
   // An unset or empty variable, a name that matches no light object and an object without light
   // info all end in the same false, with the output position untouched. The caller relies on
   // that, since it presets its own default.
   const char* name = Con::readVariable("$GMS::rimLightName");
   ISceneLight* sceneLight = name && *name ? Sim::lookupObjectOf<ISceneLight>(name) : nullptr;
   const LightInfo* light = sceneLight ? sceneLight->getLightInfo() : nullptr;
   if (!light)
      return false;
   // For a directional light pointing along (0, 0, -1) and an object at (10, 0, 0) the result is
   // (10, 0, 100000). Starting from the object's own position keeps the direction the same for
   // objects far apart.
   position = light->mType == LightInfo::Vector ? objectPosition - light->getDirection() * 100000.0f
                                                : light->getPosition();
   return true;
}

Point4F asPoint(const ColorF& color)
{
   return Point4F(color.red, color.green, color.blue, color.alpha);
}

/// Atlas parameters: 1 / cells across, 1 / cells down, cell size and the exponent of the cell size
/// (floor(log2)); a layout of zero cells writes 0 rather than infinity.
Point4F atlasParams(const Point2I& layout, S32 cellSize)
{
   // A layout of 4 by 8 cells with a cell size of 256 gives (0.25, 0.125, 256, 8).
   const F32 size = F32(cellSize);
   S32 exponent = 0;
   // The logarithm of zero or of a negative size has no usable value, so such a size keeps
   // exponent 0. Sizes between powers of two round down: 300 gives 8, as 256 does.
   if (size > 0.0f)
      exponent = S32(floorf(log2f(size)));
   return Point4F(layout.x ? 1.0f / F32(layout.x) : 0.0f, layout.y ? 1.0f / F32(layout.y) : 0.0f, size,
                  F32(exponent));
}

/// The extrusion as the shader reads it: its length in fractions of the larger side of the target
/// being drawn, so the outline keeps its width in pixels whatever the resolution.
Point4F normalExtrudeMagnitude(const Point4F& extrude)
{
   // A length of 2 on a 1920 by 1080 target becomes 2 / 1920, about 0.00104; the other three
   // components pass through unchanged. The result depends on the target active at the moment of
   // the call, so it has to be computed with the draw and not kept from one target to another.
   // With no target the length stays undivided.
   Point4F magnitude = extrude;
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device ? device->activeRenderTarget() : nullptr;
   if (target)
   {
      const Point2I size = target->targetSize();
      const S32 larger = size.x > size.y ? size.x : size.y;
      if (larger > 0)
         magnitude.x /= F32(larger);
   }
   return magnitude;
}

/// The number of a pass set-up's text: the same text always gets the same number, starting at 1.
/// Set-ups are few (one per material, pass and shader), so the table only grows with them.
U32 setupNumberOf(const String& text)
{
   // The candidate number is computed from the size before the insertion and is used only if the
   // text is new; for a known text emplace returns the existing entry. Texts A, B, A therefore get
   // 1, 2, 1.
   static std::unordered_map<std::string, U32> numbers;
   auto found = numbers.emplace(std::string(text.chars(), text.byteLength()), U32(numbers.size() + 1));
   return found.first->second;
}

bool isCubeKind(U8 kind)
{
   // These are the kinds bindTextures binds as cube maps. A new cube kind has to be added here
   // too, or fillPassStateDesc gives its slot the address modes and filters of a flat texture.
   return kind == TexKindCube || kind == TexKindSceneCube || kind == TexKindNormalizeCube;
}
} // namespace

// Keeps the address of the material and does not take ownership, so the material has to outlive
// this object; nearly every function here reads through that pointer.
ProcessedMaterial::ProcessedMaterial(Material& material) : mMaterial(&material)
{
   gLiveCount++;
}

ProcessedMaterial::~ProcessedMaterial()
{
   clearPasses();
   gLiveCount--;
}

U32 ProcessedMaterial::liveCount()
{
   return gLiveCount;
}

void ProcessedMaterial::clearPasses()
{
   // The list owns its passes and the feature handle objects hung on them, both allocated in
   // createPass. The handle objects go first because the pass holds the only list of them.
   for (PassData* pass : mPasses)
   {
      for (ShaderFeatureConstHandles* handles : pass->featureConsts)
         delete handles;
      delete pass;
   }
   mPasses.clear();
   mStateKeys.clear();
   // createParameters handed this table the constant buffers of the passes just deleted, so it has
   // to let go of them here. The handle and constant lists were read from the same passes'
   // shaders.
   mDefaultParameters.releaseBuffers();
   mParameterHandles.clear();
   mConstantDescs.clear();
   delete mInstanceBatch;
   // A null batch means "not instanced" to the drawing functions, and it keeps a second call, such
   // as the destructor's after a rebuild, from deleting the batch twice.
   mInstanceBatch = nullptr;
}

void ProcessedMaterial::appendMacros(const Vector<GFXShaderMacro>& macros)
{
   // Macros are added with no check for duplicates. They reach a shader when createPass asks for
   // one, so passes that already exist keep the shader they were made with until the next build.
   for (const GFXShaderMacro& macro : macros)
      mMacros.push_back(macro);
}

void ProcessedMaterial::reportOnce(const char* message) const
{
   // The id is part of the key but not of the printed text: material 17 reporting the same message
   // twice prints once, while material 18 with that message prints it again.
   const String key = String::formatted("%u:%s", mMaterial->getId(), message);
   Vector<String>& reported = reportedErrors();
   for (const String& entry : reported)
   {
      if (entry == key)
         return;
   }
   reported.push_back(key);
   Con::errorPrintf("%s", message);
}

// False can come after earlier stages have made their passes. Those passes stay in the list
// without state blocks, parameters or state keys until the next build or the destructor clears
// them, so the result decides whether the object may be drawn.
bool ProcessedMaterial::build(const ShaderFeatureSet& requested, const GFXVertFormat* vertexFormat,
                              const FeatureAdjust& adjust)
{
   // The textures come first because countStages and chooseStageFeatures both read the stage data
   // filled here. The vertex format must also be stored before features are chosen, since the
   // number of texture coordinate sets decides which maps survive.
   loadStageTextures();
   mStageCount = countStages();
   mVertexFormat = vertexFormat;
   mFeatures.reset();
   clearPasses();

   // A device without samplers (the null device) can make no pass at all.
   GFXDevice* device = GFXDevice::get();
   if (!device || device->samplerCount() == 0)
      return false;

   // createPasses and the functions below it use the device without testing it, relying on the
   // check just made.
   for (U32 stage = 0; stage < mStageCount; stage++)
   {
      ShaderFeatureSet features;
      chooseStageFeatures(stage, features, requested);
      // Runs after the set has been cut down to what was requested and before passes are made, so
      // a feature added at this point goes to the shader without being held against the request.
      if (adjust)
         adjust(this, stage, features, requested);
      // A stage left with no features makes no pass and does not count as a failure.
      if (!features.isEmpty() && !createPasses(features, stage, requested))
         return false;
   }
   // A shape's material whose diffuse map names "#target" draws what that target holds at the time
   // of drawing. The samplers then follow the target's.
   const String& diffuseName = mMaterial->mDiffuseMapFilename[0];
   if (MaterialList::smPreparingShapeMaterials && diffuseName.chars()[0] == '#' && !mPasses.empty())
   {
      PassData& first = *mPasses[0];
      // The name is looked up without its '#', so "#scene" finds the target "scene". This has to
      // happen before the state blocks are built, as fillPassStateDesc takes the sampler settings
      // from the target when the slot is of this kind. The lookup may give null, which the code
      // reading the slot tests for.
      first.targets[0] = NamedTexTarget::findByName(String(diffuseName.chars() + 1));
      first.texKinds[0] = TexKindNamedTarget;
      first.samplerNames[0] = "diffuseMap";
   }
   // The order of these steps matters. The state keys contain the description of the first state
   // block, so the blocks must exist before the keys, and createParameters reads the two lists
   // that collectShaderConstants fills.
   buildAllStateBlocks();
   collectShaderConstants();
   createParameters(mDefaultParameters);
   mCurrentParameters = &mDefaultParameters;
   // No object is known yet, so the key texts end in 4294967295 until the keys are refreshed for a
   // real object id.
   refreshStateKeys(U32(-1));
   createInstanceBatch();
   return true;
}

void ProcessedMaterial::createInstanceBatch()
{
   // Only the first pass's shader decides whether batching works. Every early return leaves the
   // batch null, and drawing then goes one object at a time.
   if (!mFeatures.contains(MFT_UseInstancing))
      return;
   GFXShader* shader = mPasses.empty() ? nullptr : mPasses[0]->shader.get();
   const U32 stride = shader ? shader->instancingFormat().sizeInBytes() : 0;
   if (!shader || stride == 0 || !mVertexFormat)
   {
      // A shader that reads no per-instance values cannot draw a batch: instances draw one by one.
      mFeatures.erase(MFT_UseInstancing);
      return;
   }
   mInstanceBatch = new InstanceBatch;
   mInstanceBatch->instanceFormat.copyFrom(shader->instancingFormat());
   mInstanceBatch->combinedFormat.copyFrom(*mVertexFormat);
   // The 1 is the vertex stream of the per-instance values and has to agree with the stream to
   // which bindBuffers binds the instance buffer; the mesh itself is on stream 0.
   mInstanceBatch->combinedFormat.appendFormat(shader->instancingFormat(), 1);
   mInstanceBatch->stride = stride;
   // Room for a full batch is taken once, at a stride of 64 for example 64 times
   // InstanceBatchSize. The storage is not resized while instances are collected, so the record
   // address given to the constant buffer stays valid.
   mInstanceBatch->records.setSize(stride * InstanceBatchSize);
}

bool ProcessedMaterial::advanceInstance()
{
   if (!mInstanceBatch || mPasses.empty())
      return false;
   InstanceBatch& batch = *mInstanceBatch;
   GFXShaderConstBuffer* buffer = mPasses[0]->constBuffer;
   // The count is the index of the record now being written, and -1 means that no batch is open.
   // The first call moves -1 to 0 and opens record 0; the next call, made after that instance's
   // values are written, moves to 1 and so marks one record as complete. When it reaches
   // InstanceBatchSize the result is false and the batch has to be drawn before more instances are
   // added.
   batch.count = batch.count < 0 ? 0 : batch.count + 1;
   const bool room = U32(batch.count) < InstanceBatchSize;
   // Past the last record the values have nowhere to go.
   if (buffer)
      buffer->setInstanceData(room ? batch.records.address() + U32(batch.count) * batch.stride : nullptr);
   return room;
}

U32 ProcessedMaterial::pendingInstances() const
{
   // The index of the open record equals the number of finished ones, so the open record itself is
   // not counted. The last instance becomes part of the draw only after one more advanceInstance
   // call.
   return mInstanceBatch && mInstanceBatch->count > 0 ? U32(mInstanceBatch->count) : 0;
}

void ProcessedMaterial::bindBuffers(GFXVertexBuffer* vertexBuffer, GFXPrimitiveBuffer* primitiveBuffer)
{
   GFXDevice* device = GFXDevice::get();
   if (!mInstanceBatch)
   {
      device->bindVertexBuffer(vertexBuffer);
      device->bindPrimitiveBuffer(primitiveBuffer);
      return;
   }
   InstanceBatch& batch = *mInstanceBatch;
   // Read before the reset at the end of this function, which sets the pending number back to
   // none.
   const U32 count = pendingInstances();
   device->bindPrimitiveBuffer(primitiveBuffer);
   device->bindVertexBuffer(vertexBuffer, 0, count);
   GFXVertBufferRef instances;
   // Sized to the finished records instead of the full batch. With none pending the reference
   // stays null, and the lock and copy below are skipped.
   if (count)
      instances.allocate(device, count, &batch.instanceFormat, batch.stride, GFXBufferKindVolatile);
   void* destination = nullptr;
   if (instances)
      instances->lock(0, count, &destination);
   // A lock that yields no memory leaves the pointer null; nothing is then copied, and stream 1 is
   // not bound here.
   if (destination)
   {
      memcpy(destination, batch.records.address(), count * batch.stride);
      instances->unlock();
      device->bindVertexBuffer(instances, 1, count);
   }
   // The mesh's own format does not describe the per-instance elements on stream 1, so the joined
   // format has to replace it before the draw.
   device->applyVertexFormat(batch.combinedFormat);
   // Closes the batch: the next advanceInstance starts again at record 0. The buffer is also
   // detached from the records, so constants written afterwards do not land in a batch that was
   // already copied.
   batch.count = -1;
   if (!mPasses.empty() && mPasses[0]->constBuffer)
      mPasses[0]->constBuffer->setInstanceData(nullptr);
}

void ProcessedMaterial::collectShaderConstants()
{
   mParameterHandles.clear();
   mConstantDescs.clear();
   // Makes sure the intern table exists before the loop uses it through gInternTable.
   InternTable::createGlobal();
   for (const PassData* pass : mPasses)
   {
      if (!pass->shader)
         continue;
      for (const GFXShaderConstDesc& desc : pass->shader->constantDescList())
      {
         // Descriptions are collected per pass and may repeat, while handles are unique by name.
         // Two passes that both declare "$fogColor" give two descriptions and one handle. Interned
         // names are equal exactly when their pointers are, which is why the search below compares
         // addresses.
         mConstantDescs.push_back(desc);
         // A name met in an earlier pass already has its record.
         StringTableEntry name = gInternTable->intern(desc.name.chars(), true);
         bool known = false;
         for (const MaterialParameterHandle& handle : mParameterHandles)
            known |= handle.name == name;
         if (!known)
         {
            MaterialParameterHandle handle;
            handle.name = name;
            mParameterHandles.push_back(handle);
         }
      }
   }
}

void ProcessedMaterial::createParameters(MaterialParameterTable& parameters)
{
   // The two lists run in parallel, with entry i belonging to pass i. A pass without a shader or
   // buffer still adds its null entry, because skipping it would shift the passes after it.
   Vector<GFXShader*> shaders;
   Vector<GFXShaderConstBuffer*> buffers;
   for (PassData* pass : mPasses)
   {
      shaders.push_back(pass->shader.get());
      buffers.push_back(pass->constBuffer.get());
   }
   parameters.assign(shaders, mConstantDescs, buffers, mParameterHandles);
}

MaterialParameterHandle ProcessedMaterial::findParameterHandle(StringTableEntry name)
{
   // Compares addresses, so the name has to come from the intern table; an equal text stored
   // elsewhere is not found here.
   for (const MaterialParameterHandle& handle : mParameterHandles)
      if (handle.name == name)
         return handle;
   // Reached for names no shader constant brought in. The answer is kept in the list, so a later
   // request can be met without asking the table again. The current table is set by build, which
   // therefore has to come first.
   MaterialParameterHandle handle = mCurrentParameters->lookupHandle(name);
   mParameterHandles.push_back(handle);
   return handle;
}

void ProcessedMaterial::refreshStateKeys(U32 objectId)
{
   mStateKeys.setSize(mPasses.size());
   for (U32 i = 0; i < mPasses.size(); i++)
   {
      PassStateKey& key = mStateKeys[i];
      // The shader's address identifies it while the pass holds it.
      key.shaderId = U32(reinterpret_cast<uintptr_t>(mPasses[i]->shader.get()));
      key.materialId = mMaterial->getId();
      // The set-up number is made from the text without the object, and the key text with it. Two
      // objects drawn with the same material and pass set-up therefore share a set-up number but
      // have different key texts. Both are snapshots: a later change to the pass's textures or
      // state blocks shows up only after another refresh.
      const String setup = String::formatted("%u", mMaterial->getId()) + describePass(i);
      key.setupId = setupNumberOf(setup);
      key.setText(setup + String::formatted("%u", objectId));
   }
}

const PassStateKey& ProcessedMaterial::stateKey(U32 pass) const
{
   // The reference points into the key list and stops being valid when the keys are rebuilt or the
   // passes cleared. A pass with no key, as before the first build, gets one shared default
   // instead of an error.
   if (pass < mStateKeys.size())
      return mStateKeys[pass];
   static const PassStateKey fallback = PassStateKey::named("Default");
   return fallback;
}

U32 ProcessedMaterial::countStages()
{
   // Stage 0 always counts, even when the material sets nothing. The result is a number of used
   // stages, and build then visits 0 up to that number minus one, so stages have to be filled
   // without gaps.
   U32 count = 1;
   for (U32 stage = 1; stage < Material::MaxStages; stage++)
   {
      const ColorF& diffuse = mMaterial->mDiffuse[stage];
      // Opaque white multiplies to no change and an alpha of 0 counts as no colour set: (1, 0, 0,
      // 1) is a tint, while (1, 1, 1, 1) and (1, 0, 0, 0) are not.
      const bool tinted = diffuse.alpha > 0.0f && !(diffuse == ColorF(1.0f, 1.0f, 1.0f, 1.0f));
      if (!mStages[stage].features().isEmpty() || mMaterial->mPixelSpecular[stage] ||
          mMaterial->mVertLit[stage] || tinted)
         count++;
   }
   return count;
}

String ProcessedMaterial::resolveTexturePath(const String& name) const
{
   // A slash anywhere marks a full path. A bare name such as "rock" is put directly behind the
   // material's script path, and no separator is added between the two.
   if (strchr(name.chars(), '/'))
      return name;
   return mMaterial->scriptPath() + name;
}

GFXTexHandle ProcessedMaterial::createTexture(const String& name, GFXTexProfile* profile)
{
   // A '#' name takes the texture the named target has at this moment, and the profile plays no
   // part. An unknown target gives an empty handle, which the loader reports like a missing file.
   if (name.chars()[0] == '#')
   {
      NamedTexTarget* target = NamedTexTarget::findByName(String(name.chars() + 1));
      return target ? GFXTexHandle(target->getTexture(0)) : GFXTexHandle();
   }
   return GFXTexHandle(resolveTexturePath(name), profile,
                       String::formatted("%s() - NA (line %d)", "ProcessedMaterial::_createTexture", 249));
}

void ProcessedMaterial::loadStageTextures()
{
   // The flag is set before any loading, so files that failed are not tried again and names
   // changed in the material later are not picked up by this object, however often it is rebuilt.
   if (mStageTexturesLoaded)
      return;
   mStageTexturesLoaded = true;

   struct TextureField
   {
      // Points to one of the material's name arrays, so a single loop can read the same stage from
      // all the kinds of map.
      String (Material::*names)[Material::MaxStages];
      // Held as a reference because the loop recognises the diffuse map by the address of its
      // feature object; a copy would never match.
      const MaterialFeatureType& type;
      GFXTexProfile* profile;
      // Has to contain %s and then %i, because the path and the stage are passed in that order for
      // every row.
      const char* error;
   };
   // The choice is made during the single load, so mPreserveAtlas has to be set before the first
   // build. It affects the diffuse map and no other.
   GFXTexProfile* diffuseProfile =
       mPreserveAtlas ? &GFXPreserveAtlasStaticDiffuseProfile : &GFXDefaultStaticDiffuseProfile;
   const TextureField fields[] = {
       {&Material::mDiffuseMapFilename, MFT_DiffuseMap, diffuseProfile,
        "Failed to load diffuse map %s for stage %i"},
       {&Material::mOverlayMapFilename, MFT_OverlayMap, &GFXDefaultStaticDiffuseProfile,
        "Failed to load overlay map %s for stage %i"},
       {&Material::mLightMapFilename, MFT_LightMap, &GFXDefaultStaticDiffuseProfile,
        "Failed to load light map %s for stage %i"},
       {&Material::mToneMapFilename, MFT_ToneMap, &GFXDefaultStaticDiffuseProfile,
        "Failed to load tone map %s for stage %i"},
       {&Material::mDetailMapFilename, MFT_DetailMap, &GFXDefaultStaticDiffuseProfile,
        "Failed to load detail map %s for stage %i"},
       {&Material::mNormalMapFilename, MFT_NormalMap, &GFXDefaultStaticNormalMapProfile,
        "Failed to load normal map %s for stage %i"},
       {&Material::mDetailNormalMapFilename, MFT_DetailNormalMap, &GFXDefaultStaticNormalMapProfile,
        "Failed to load normal map %s for stage %i"},
       {&Material::mSpecularMapFilename, MFT_SpecularMap, &GFXDefaultStaticDiffuseProfile,
        "Failed to load specular map %s for stage %i"},
       {&Material::mEnvMapFilename, MFT_EnvMap, &GFXDefaultStaticDiffuseProfile,
        "Failed to load environment map %s for stage %i"},
       {&Material::mEmissionMapFilename, MFT_IllumMap, &GFXDefaultStaticDiffuseProfile,
        "Failed to load emission map %s for stage %i"},
       {&Material::mAlmMap1Filename, MFT_ALMap1, &GFXDefaultStaticDiffuseProfile,
        "Failed to load additive layer map 1 %s for stage %i"},
       {&Material::mAlmMap2Filename, MFT_ALMap2, &GFXDefaultStaticDiffuseProfile,
        "Failed to load additive layer map 2 %s for stage %i"},
       {&Material::mAlmMapMaskFilename, MFT_ALMapMask, &GFXDefaultStaticDiffuseProfile,
        "Failed to load additive layer mask %s for stage %i"},
   };

   for (U32 stage = 0; stage < Material::MaxStages; stage++)
   {
      for (const TextureField& field : fields)
      {
         const String& name = (mMaterial->*field.names)[stage];
         if (name.hasNoChars())
            continue;
         // While a diffuse map loads, its DDS levels may be coloured by size or index for debugging.
         DDSFile::smDebugMipColors =
             &field.type == &MFT_DiffuseMap && (Con::readBoolVariable("debugMipLevels", false) ||
                                                Con::readBoolVariable("debugMipIndexes", false));
         GFXTexHandle texture = createTexture(name, field.profile);
         // The switch is global to DDS loading, so it is cleared straight after this one texture;
         // otherwise later loads would be coloured as well.
         DDSFile::smDebugMipColors = false;
         if (!texture)
         {
            Con::errorPrintf(field.error, resolveTexturePath(name).chars(), S32(stage));
            // A missing diffuse map shows the missing-texture image, so the surface stands out.
            if (&field.type == &MFT_DiffuseMap)
               texture = createTexture("core/art/missingTexture", field.profile);
         }
         // A texture that could not be made is left out of the stage data, and the feature rules
         // then treat the stage as having no such map.
         if (texture)
            mStages[stage].setTex(field.type, texture);
      }
   }

   CubemapData* cubemap = mMaterial->cubemapData();
   if (cubemap)
   {
      // The map has to be created before its device object can be asked for. It goes to stage 0
      // alone, which matches the stage test in chooseStageFeatures and in passUsesCubemap.
      cubemap->createMap();
      if (GFXCubemap* cube = cubemap->getCubemap())
      {
         mCubemap = cube;
         mStages[0].setCubemap(cube);
      }
      else
         Con::errorPrintf("Failed to load cubemap");
   }
}

void ProcessedMaterial::chooseStageFeatures(U32 stage, ShaderFeatureSet& features,
                                            const ShaderFeatureSet& requested)
{
   // The set is built in layers whose order counts: flags of the material first, then the features
   // of the loaded textures, then rules that look at both, then the registered features' own
   // choices, and last the cut to what the caller requested.
   const Material& mat = *mMaterial;
   GFXDevice* device = GFXDevice::get();
   // Without a device the version is 0, so the features that need a newer shader model stay out.
   const F32 pixelVersion = device ? device->shaderModelVersion() : 0.0f;

   if (mat.isTranslucent())
   {
      // Translucency that writes depth with the LerpAlpha blend gets a feature of its own and is
      // not pushed to forward shading by this rule; other translucent materials are.
      if (mat.mTranslucentBlendOp == Material::LerpAlpha && mat.mTranslucentZWrite)
         features.insert(MFT_IsTranslucentZWrite);
      else
      {
         features.insert(MFT_IsTranslucent);
         features.insert(MFT_ForwardShading);
      }
      if (mat.mSoftEdges)
         features.insert(MFT_SoftEdges);
   }
   LightManager* lights = LightManager::getActiveLM();
   // Forward shading has effects further on: it brings the material's own fog in below, and in
   // fillPassStateDesc it keeps the depth write from being turned off under the pre-pass.
   if (lights && lights->getId() == String("BLM"))
      features.insert(MFT_ForwardShading);
   // A batch is collected through the first pass alone, so more than one stage, glow or lens flare
   // rules it out. createInstanceBatch can still withdraw the feature when the shader turns out to
   // read no per-instance values.
   if (requested.contains(MFT_UseInstancing) && mStageCount == 1 && !mat.mGlow[0] && !mat.mLensFlare[0] &&
       pixelVersion >= 3.0f)
      features.insert(MFT_UseInstancing);
   if (mat.mAlphaTest)
      features.insert(MFT_AlphaTest);
   // One of the two goes in, never both. The specular rules further down look for MFT_RTLighting,
   // so an emissive stage ends up without its specular map.
   features.insert(mat.mEmissive[stage] ? MFT_IsEmissive : MFT_RTLighting);
   if (mat.mAnimFlags[stage] != 0)
   {
      features.insert(MFT_TexAnim);
      if (mat.mBlendImageSequence[stage])
         features.insert(MFT_InterpolatedTexAnim);
   }
   if (mat.mVertLit[stage])
      features.insert(MFT_VertLit);
   if (stage == 0 && ((mat.cubemapData() && mat.cubemapData()->getCubemap()) || mat.mDynamicCubemap))
      features.insert(MFT_CubeMap);
   features.insert(MFT_Visibility);
   if (mat.mMinnaertConstant[stage] > 0.0f)
      features.insert(MFT_MinnaertShading);
   if (mat.mSubSurface[stage])
      features.insert(MFT_SubSurface);
   if (mat.mCellLayout[stage].x != 0 || mat.mCellLayout[stage].y != 0)
   {
      features.insert(MFT_DiffuseMapAtlas);
      if (mat.mNormalMapAtlas[stage])
         features.insert(MFT_NormalMapAtlas);
   }
   if (mat.mUseALM[stage])
   {
      features.insert(MFT_SoftAnimatedAditiveFeat);
      features.erase(MFT_FragmentIntensity);
      features.erase(MFT_RTLighting);
      features.erase(MFT_DiffuseColor);
      features.erase(MFT_DiffuseMap);
      features.erase(MFT_IllumMap);
   }
   if (mat.mWindValue > 0.0f)
      features.insert(MFT_Wind);
   if (mat.mRenderDecal)
      features.insert(MFT_SSDecal);
   if (mat.mTeamTintable[stage])
   {
      features.insert(MFT_TeamTintable);
      features.insert(MFT_DiffuseColor);
   }
   // With fog as a post effect only what that effect cannot reach (translucent and forward-shaded
   // surfaces) fogs itself; without it every material does.
   features.erase(MFT_Fog);
   SceneManager* scene = SceneManager::global();
   // With no scene manager the post effect is assumed to be on, so an opaque material without
   // forward shading gets no fog of its own.
   const bool postEffectFog = scene ? scene->usePostEffectFog() : true;
   if (!postEffectFog || mat.isTranslucent() || features.contains(MFT_ForwardShading))
      features.insert(MFT_Fog);
   if (mat.mDiffuseDoAlphaScale[stage])
      features.insert(MFT_DiffuseMapAlphaScale);
   if (mat.mEmissive[stage])
      features.insert(MFT_EmissiveColor);
   if (mat.isDebug())
      features.insert(MFT_DebugFeature);

   const MaterialStageData& stageData = mStages[stage];
   // Has to come before the rules below, which ask whether the normal, specular, diffuse, light
   // and tone maps are present; the material flags above say nothing about loaded textures.
   features.merge(stageData.features());

   if (GFXTextureObject* normalMap = stageData.getTex(MFT_NormalMap))
   {
      // Both the format and the lack of transparency are needed to pick this feature. Its presence
      // also shuts out parallax in the next rule.
      if (normalMap->getFormat() == GFXFormatDXT5 && !normalMap->hasTransparency())
         features.insert(MFT_IsDXTnm);
   }
   if (pixelVersion > 2.0f)
   {
      // Parallax is tried first, and the material's specular flag is looked at only when it does
      // not apply. With a scale of 0.1 and a plain normal map the stage gets parallax, and
      // specular can then come in only through a specular map.
      if (mat.mParallaxScale[stage] > 0.0f && features.contains(MFT_NormalMap) &&
          !features.contains(MFT_IsDXTnm))
         features.insert(MFT_Parallax);
      else if (features.contains(MFT_RTLighting) && mat.mPixelSpecular[stage])
         features.insert(MFT_PixSpecular);
   }
   // Must precede the next test, which turns a specular map into pixel specular; a stage without
   // real-time lighting, or on shader model 2.0, would otherwise gain specular through its map.
   if (!features.contains(MFT_RTLighting) || pixelVersion == 2.0f)
      features.erase(MFT_SpecularMap);
   if (features.contains(MFT_SpecularMap))
   {
      features.insert(MFT_PixSpecular);
      GFXTextureObject* specular = stageData.getTex(MFT_SpecularMap);
      if (specular && specular->hasTransparency())
         features.insert(MFT_GlossMap);
   }
   // Without a diffuse map the material colour is all the surface has, so the colour feature is
   // put in whatever its value. With a map it is added only when it would change something.
   if (!features.contains(MFT_DiffuseMap))
   {
      features.insert(MFT_DiffuseColor);
      features.erase(MFT_OverlayMap);
   }
   else
   {
      const ColorF& diffuse = mat.mDiffuse[stage];
      if (diffuse.alpha > 0.0f && !(diffuse == ColorF(1.0f, 1.0f, 1.0f, 1.0f)))
         features.insert(MFT_DiffuseColor);
   }
   // Light, tone and overlay maps read a second set of texture coordinates and compete for it: the
   // tone map wins over the light map, and either wins over the overlay. With no vertex format the
   // count is 0 and all three are dropped.
   const U32 texCoordSets = mVertexFormat ? mVertexFormat->texCoordCount() : 0;
   if (features.contains(MFT_LightMap) || features.contains(MFT_ToneMap) || texCoordSets < 2)
      features.erase(MFT_OverlayMap);
   if (features.contains(MFT_ToneMap) || texCoordSets < 2)
      features.erase(MFT_LightMap);
   if (texCoordSets < 2)
      features.erase(MFT_ToneMap);
   features.insert(MFT_HDROut);
   if (mat.mRimLighting[stage])
      features.insert(MFT_RimLighting);
   if (mat.mGradientAmbient[stage])
      features.insert(MFT_GradientAmbient);
   if (mat.mEndZoneLighting[stage])
      features.insert(MFT_EndZone);
   if (mat.mPlanarReflection)
      features.insert(MFT_PlanarReflection);
   if (mat.mLineWidth[stage] != 0.0f)
      features.insert(MFT_LineExtrude);
   if (mat.mNormalExtrude[stage].x != 0.0f)
      features.insert(MFT_NormalExtrude);
   // Bit n of the flags switches on entry n of the array, so the order of the entries is part of
   // the material data's meaning. A value of 5 has bits 0 and 2 set and selects MFT_DiffuseMapSSUV
   // and MFT_ALMMap1SSUV.
   const S32 uvFlags = mat.mSSUVFlags[stage];
   const MaterialFeatureType* uvFeatures[] = {&MFT_DiffuseMapSSUV, &MFT_EmissionMapSSUV, &MFT_ALMMap1SSUV,
                                              &MFT_ALMMap2SSUV, &MFT_ALMMapMaskSSUV};
   for (U32 bit = 0; bit < 5; bit++)
   {
      if (uvFlags & (1 << bit))
         features.insert(*uvFeatures[bit]);
   }
   // The flag alone is not enough: a vertex format without colour has nothing for the shader to
   // read.
   if (mat.mVertColor[stage] && mVertexFormat && mVertexFormat->hasColor())
      features.insert(MFT_DiffuseVertColor);

   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   for (U32 i = 0; i < registry.count(); i++)
   {
      const ShaderGenFeatureMgr::Entry& entry = registry.entryAt(i);
      // Registered features see the set as the rules above left it, so a choice that depends on
      // another feature works on nearly final data.
      entry.feature->chooseFeature(mMaterial, mVertexFormat, stage, *entry.type, requested, features);
   }
   if (requested.contains(MFT_SkyBox))
      features.insert(MFT_SkyBox);
   if (requested.contains(MFT_HardwareSkinning))
      features.insert(MFT_HardwareSkinning);
   // The last word on the set: whatever the material asks for, a feature the caller did not
   // request is removed. A caller can therefore narrow a material down simply by passing a smaller
   // request.
   features.keepOnly(requested);
}

bool ProcessedMaterial::createPasses(const ShaderFeatureSet& features, U32 stage,
                                     const ShaderFeatureSet& requested)
{
   // Collects features until the pass is closed. createPass stores a copy of it and hands it back
   // empty, so the same variable serves each pass of the stage in turn.
   PassData pass;
   U32 texIndex = 0;
   const U32 samplers = GFXDevice::get()->samplerCount();
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   FeatureData data;
   data.features = features;
   data.stageFeatures = features;
   for (U32 i = 0; i < registry.count(); i++)
   {
      const ShaderGenFeatureMgr::Entry& entry = registry.entryAt(i);
      if (!features.contains(*entry.type))
         continue;
      ShaderFeature* feature = entry.feature;
      const U32 units = feature->resourceCounts(data).numTexReg;
      const S32 blend = feature->blendMode();
      // Blending is considered only once some pass exists, so the very first pass of the material
      // takes no blend operation from its features and lays down the base for the later ones.
      if (blend != ShaderFeature::None && !mPasses.empty())
      {
         // While no texture unit is taken, the pass can still adopt a feature's blend. After that,
         // a feature that blends differently has to go into a new pass, as one pass has a single
         // blend state.
         if (pass.numTexReg == 0)
            pass.blendOp = blend;
         else if (blend != pass.blendOp)
         {
            // A feature blending otherwise starts a new pass. A second split in one stage is
            // reported; the build goes on, the feature mix being the material's data, not a fault.
            if (mPasses.last()->stageNum == stage)
               reportOnce("ProcessedMaterial::createPasses - Creating too many passes for a material");
            mFeatures.merge(pass.featureData.features);
            if (!createPass(pass, texIndex, features, stage))
            {
               mFeatures.reset();
               return false;
            }
            // Set after createPass, because that call has just reset the pass along with its blend
            // operation.
            pass.blendOp = blend;
         }
      }
      // Counted before the feature binds anything: with 8 samplers, 7 units taken and a feature
      // that needs 2, the sum is 9 and the build fails.
      if (pass.numTexReg + units > samplers)
      {
         reportOnce("ProcessedMaterial::createPasses - Shader pass is going to use too many texture units");
         return false;
      }
      pass.numTexReg += units;
      pass.featureData.features.insert(*entry.type);
      feature->bindTextureData(mStages[stage], data, pass, texIndex);
      if (texIndex > samplers)
      {
         reportOnce("ProcessedMaterial::createPasses - Shader pass is using too many texture units");
         return false;
      }
   }
   // Closes the pass still being filled when the features run out. Nothing is made when no feature
   // was added since the last split.
   if (!pass.featureData.features.isEmpty())
   {
      mFeatures.merge(pass.featureData.features);
      if (!createPass(pass, texIndex, features, stage))
      {
         mFeatures.reset();
         return false;
      }
   }
   return true;
}

// On success the pass and the texture index come back reset for the next pass. On failure no pass
// is stored, and the caller clears the feature set gathered so far.
bool ProcessedMaterial::createPass(PassData& pass, U32& texIndex, const ShaderFeatureSet& stageFeatures,
                                   U32 stage)
{
   pass.numTex = texIndex;
   pass.stageNum = stage;
   if (mMaterial->mGlow[stage])
      mHasGlow = true;
   if (mMaterial->mLensFlare[stage])
   {
      pass.flags |= PassData::LensFlareFlag;
      mHasLensFlare = true;
   }
   pass.featureData.stageFeatures = stageFeatures;

   Vector<String> samplerNames;
   // The position in the list is the texture slot, so empty names are kept as placeholders. Shader
   // names start with '$', so "diffuseMap" is passed as "$diffuseMap" and a name that already has
   // the sign stays as it is.
   for (U32 i = 0; i < 8; i++)
   {
      const String& name = pass.samplerNames[i];
      if (name.hasNoChars() || name.chars()[0] == '$')
         samplerNames.push_back(name);
      else
         samplerNames.push_back(String("$") + name);
   }

   ShaderGen* generator = ShaderGen::get();
   GFXShader* shader =
       generator ? generator->shaderFor(pass.featureData, mVertexFormat, &mMacros, samplerNames) : nullptr;
   if (!shader)
      return false;
   pass.shader = shader;
   // Recorded for the whole material, not per pass; a translucent material does not set it.
   if (mMaterial->mMotionBlur && !mMaterial->isTranslucent())
      mHasMotionBlur = true;

   // Lives on the heap so that its address stays the same while the list grows. The handles and
   // the constant buffer are then looked up on this stored copy, since the caller's pass is about
   // to be reset.
   PassData* made = new PassData(pass);
   mPasses.push_back(made);
   lookUpHandles(*made);
   lookUpSlotHandles(*made);

   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   for (U32 i = 0; i < registry.count(); i++)
   {
      const ShaderGenFeatureMgr::Entry& entry = registry.entryAt(i);
      if (!made->featureData.features.contains(*entry.type))
         continue;
      // A feature with no constants of its own returns null and is left out. The objects that are
      // kept write their values in applySceneConstants and are deleted in clearPasses.
      if (ShaderFeatureConstHandles* handles = entry.feature->newConstHandles(shader, mFeatureContext))
         made->featureConsts.push_back(handles);
   }

   pass = PassData();
   texIndex = 0;
   return true;
}

void ProcessedMaterial::fillPassStateDesc(const PassData& pass, GFXRenderStateDesc& desc)
{
   const Material& mat = *mMaterial;
   GFXBlend source, destination;
   // A pass whose operation gives no factors leaves the blend group undefined, so merging this
   // description does not touch blending.
   if (blendFactors(pass.blendOp, source, destination))
   {
      desc.blendDefined = true;
      desc.blendEnable = true;
      desc.blendSrc = source;
      desc.blendDest = destination;
   }
   // Foliage billboards face the camera, and one of negative width (the ground cover alternates
   // the sign to mirror them) turns its corners about: both faces are drawn.
   if (mat.isDoubleSided() || pass.featureData.features.contains(MFT_Foliage))
   {
      desc.cullDefined = true;
      desc.cullMode = GFXCullNone;
   }
   setAlphaTestFrom(mat, desc);

   const U32 stage = pass.stageNum;
   if (mat.mStencilEnabled[stage])
   {
      desc.stencilDefined = true;
      desc.stencilEnable = true;
      desc.stencilFailOp = mat.mStencilFail[stage];
      desc.stencilZFailOp = mat.mStencilZFail[stage];
      desc.stencilPassOp = mat.mStencilPass[stage];
      desc.stencilFunc = mat.mStencilFunc[stage];
      desc.stencilRef = mat.mStencilRef[stage];
      desc.stencilMask = U32(mat.mStencilMask[stage]);
      desc.stencilWriteMask = U32(mat.mStencilWriteMask[stage]);
   }

   desc.samplersDefined = true;
   MaterialManager* manager = MaterialManager::get();
   S32 anisotropy = 1;
   if (mat.mUseAnisotropic[stage] && manager)
      anisotropy = manager->defaultAnisotropy();
   // The sampler array has a fixed length, so a pass with more textures describes just the first
   // SamplerCount of them.
   const U32 used = pass.numTex < U32(GFXRenderStateDesc::SamplerCount)
                        ? pass.numTex
                        : U32(GFXRenderStateDesc::SamplerCount);
   for (U32 i = 0; i < used; i++)
   {
      GFXSamplerDesc& sampler = desc.samplers[i];
      const U8 kind = pass.texKinds[i];
      GFXTextureObject* texture = pass.textures[i];
      sampler.srgbSample = texture && texture->isSRGB();
      if (isCubeKind(kind))
      {
         sampler.addressModeU = GFXAddressClamp;
         sampler.addressModeV = GFXAddressClamp;
         sampler.addressModeW = GFXAddressClamp;
         // A cube map decodes sRGB as its faces did; a slot without one samples linearly.
         sampler.srgbSample = pass.cubemap && pass.cubemap->isSRGB();
      }
      else if (kind == TexKindNamedTarget)
      {
         if (NamedTexTarget* target = pass.targets[i])
         {
            // The target decides how it is sampled, so a target that asks for point filtering
            // keeps it whatever the material's settings. With a null target the slot keeps the
            // description's defaults.
            const GFXSamplerDesc& from = target->getSamplerState();
            sampler.addressModeU = from.addressModeU;
            sampler.addressModeV = from.addressModeV;
            sampler.addressModeW = from.addressModeW;
            sampler.minFilter = from.minFilter;
            sampler.magFilter = from.magFilter;
            sampler.mipFilter = from.mipFilter;
            sampler.srgbSample = from.srgbSample;
            sampler.maxAnisotropy = from.maxAnisotropy;
         }
      }
      else
      {
         // The clamp mask is indexed by texture kind and not by slot, so slots of the same kind
         // clamp or wrap together. Kinds from 32 up have no bit in the mask and wrap.
         const bool clamp = kind < 32 && (mat.mClampTextures[stage] & (1 << kind)) != 0;
         sampler.addressModeU = clamp ? GFXAddressClamp : GFXAddressWrap;
         sampler.addressModeV = clamp ? GFXAddressClamp : GFXAddressWrap;
         const GFXTextureFilterType filter =
             anisotropy > 1 ? GFXTextureFilterAnisotropic : GFXTextureFilterLinear;
         sampler.minFilter = filter;
         sampler.magFilter = filter;
         // The field is one byte wide, so larger values are capped at 255; without the cap 256
         // would be stored as 0.
         if (anisotropy > 1)
            sampler.maxAnisotropy = U8(anisotropy > 255 ? 255 : anisotropy);
      }
   }

   // Under the pre-pass, depth is already written for every material the pre-pass drew.
   if (manager && manager->isPrePassEnabled() && !mFeatures.contains(MFT_ForwardShading))
   {
      desc.zDefined = true;
      desc.zWriteEnable = false;
   }
   // Merged last, so the groups defined by the user's description replace what was worked out
   // above, including the depth rule for the pre-pass.
   GFXRenderStateDesc::mergeDefined(desc, mUserStateDesc);
}

void ProcessedMaterial::buildPassStateBlocks(PassData& pass)
{
   const Material& mat = *mMaterial;
   GFXRenderStateDesc translucent;
   GFXBlend source, destination;
   // The group counts as defined even when the operation gives no factors, so for translucent
   // draws it replaces the blending the pass chose for itself.
   translucent.blendDefined = true;
   if (blendFactors(mat.mTranslucentBlendOp, source, destination))
   {
      translucent.blendEnable = true;
      translucent.blendSrc = source;
      translucent.blendDest = destination;
   }
   translucent.zDefined = true;
   translucent.zEnable = mat.mTranslucentZTest;
   translucent.zWriteEnable = mat.mTranslucentZWrite;
   setAlphaTestFrom(mat, translucent);

   GFXRenderStateDesc reflect;
   reflect.cullDefined = true;
   // A mirrored view reverses the winding of triangles on screen, so the cull direction has to
   // turn with it. Double-sided materials cull nothing in either case.
   reflect.cullMode = mat.isDoubleSided() ? GFXCullNone : GFXCullCW;

   GFXRenderStateDesc noDepthWrite;
   noDepthWrite.zDefined = true;
   noDepthWrite.zWriteEnable = false;

   GFXRenderStateDesc passDesc;
   fillPassStateDesc(pass, passDesc);

   // The index is a set of flags that stateBlockIndexFor puts together, so the bit values have to
   // agree in both functions. Index 5, for instance, is 1 plus 4: mirrored culling and no depth
   // write.
   for (U32 i = 0; i < PassData::NumStateBlocks; i++)
   {
      GFXRenderStateDesc desc;
      if (i & 1)
         GFXRenderStateDesc::mergeDefined(desc, reflect);
      if (i & 4)
         GFXRenderStateDesc::mergeDefined(desc, noDepthWrite);
      // Later merges win group by group. The pass's own culling thus overrides the mirrored one,
      // and the translucent description, merged after this, replaces the pass's blend and depth
      // groups.
      GFXRenderStateDesc::mergeDefined(desc, passDesc);
      if (i & 2)
         GFXRenderStateDesc::mergeDefined(desc, translucent);
      // Set directly on the finished description, so no merged group can take the wireframe away
      // again.
      if (i & 16)
         desc.fillMode = GFXFillWireframe;
      pass.stateBlocks[i] = GFXDevice::get()->stateBlockFor(desc);
   }
}

void ProcessedMaterial::buildAllStateBlocks()
{
   for (PassData* pass : mPasses)
      buildPassStateBlocks(*pass);
}

// Picks one of the blocks prepared by buildPassStateBlocks. A translucent material in the glow bin
// under a view that inverts culling gives 4 + 1 + 2 = 7. The pre-pass leaves the translucent bit
// out, and the glow and lens flare bits exclude each other.
U32 ProcessedMaterial::stateBlockIndexFor(const SceneRenderState* state, const SceneData& sceneData) const
{
   U32 index = 0;
   if (sceneData.binType == SceneData::GlowBin)
      index |= 4;
   else if (sceneData.binType == SceneData::LensFlareBin)
      index |= 8;
   if (state && state->invertsCulling())
      index |= 1;
   if (sceneData.binType != SceneData::PrePassBin && mMaterial->isTranslucent())
      index |= 2;
   if (sceneData.wireframe)
      index |= 16;
   return index;
}

void ProcessedMaterial::applyStateBlock(const SceneRenderState* state, const SceneData& sceneData, U32 pass)
{
   if (pass < mPasses.size())
      GFXDevice::get()->applyStateBlock(mPasses[pass]->stateBlocks[stateBlockIndexFor(state, sceneData)]);
}

bool ProcessedMaterial::preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass)
{
   // Callers can count passes upwards until this returns false. That final call also unbinds the
   // instance stream, so instance data does not stay attached for the next object.
   if (pass >= mPasses.size())
   {
      if (mInstanceBatch)
         GFXDevice::get()->bindVertexBuffer(nullptr, 1, 0);
      return false;
   }
   // The program comes before the textures because binding them can write constants, such as
   // target parameters, into this pass's buffer. In a batch, the buffer must also be pointed at
   // the first record before such values arrive.
   applyPassProgram(state, sceneData, pass);
   // The first instance of the batch is written at the first record.
   if (mInstanceBatch)
      advanceInstance();
   bindTextures(state, sceneData, pass);
   return true;
}

void ProcessedMaterial::applyPassProgram(const SceneRenderState* state, const SceneData& sceneData, U32 pass)
{
   applyStateBlock(state, sceneData, pass);
   GFXDevice* device = GFXDevice::get();
   if (GFXShader* shader = mPasses[pass]->shader)
   {
      device->applyShader(shader);
      device->bindShaderConstBuffer(mPasses[pass]->constBuffer);
   }
   else
   {
      device->useGenericShader(2);
      // Detaches the buffer of an earlier draw, whose constants belong to another shader.
      device->bindShaderConstBuffer(nullptr);
   }
}

void ProcessedMaterial::writeTargetParams(const PassData& pass, U32 slot, GFXTextureObject* texture,
                                          const NamedTexTarget* target)
{
   // Shaders map screen positions into the target's viewport through the slot's "$rtParams".
   if (!texture || !target || !pass.constBuffer || slot >= U32(PassData::MaxTexSlots))
      return;
   const Point2I size(S32(texture->getWidth()), S32(texture->getHeight()));
   GFXShaderConstHandle* handle = pass.targetParamHandles[slot];
   if (handle && handle->isValid())
   {
      Point4F params;
      // The texture can be larger than the part in use, so its full size and the target's viewport
      // are both needed to map a screen position into it.
      computeTargetParams(size, target->getViewport(), params);
      pass.constBuffer->setFloat4(handle, params);
   }
   GFXShaderConstHandle* sizeHandle = pass.targetSizeHandles[slot];
   if (sizeHandle && sizeHandle->isValid())
      pass.constBuffer->setFloat2(sizeHandle, Point2F(F32(size.x), F32(size.y)));
}

void ProcessedMaterial::produceTargetTextures(const SceneRenderState* state, const SceneData& sceneData,
                                              U32 passIndex, GFXTextureObject** textures)
{
   const PassData& pass = *mPasses[passIndex];
   GFXDevice* device = GFXDevice::get();
   GFXShaderConstBuffer* before = device->currentConstBuffer();
   GFXStateBlock* blockBefore = device->appliedStateBlock();
   bool asked = false;
   // Fills all MaxTexSlots entries, with null for slots that hold no named target, so the caller's
   // array has to be that long. Fetching everything before the first bind matters because a
   // producer that runs here may bind textures of its own.
   for (U32 i = 0; i < U32(PassData::MaxTexSlots); i++)
   {
      textures[i] = nullptr;
      if (i < pass.numTex && pass.texKinds[i] == TexKindNamedTarget && pass.targets[i])
      {
         textures[i] = pass.targets[i]->getTexture(0);
         asked = true;
      }
   }
   // A target made on demand renders its producer, which binds its own shader, constants and states:
   // the pass's are applied again so that its draw is not lost.
   if (asked && (device->currentConstBuffer() != before || device->appliedStateBlock() != blockBefore))
      applyPassProgram(state, sceneData, passIndex);
}

void ProcessedMaterial::bindTextures(SceneRenderState* state, const SceneData& sceneData, U32 passIndex)
{
   if (passIndex >= mPasses.size())
      return;
   // Describes the pass bound last: it is cleared here and set again only if one of this pass's
   // slots takes the back buffer.
   mUsesBackBuffer = false;
   GFXDevice* device = GFXDevice::get();
   const PassData& pass = *mPasses[passIndex];
   GFXTextureObject* targetTextures[PassData::MaxTexSlots];
   // Has to precede all binding below, since making a target can change the device's textures as
   // well as its shader.
   produceTargetTextures(state, sceneData, passIndex, targetTextures);
   // Slots past the pass's own are emptied so that nothing from an earlier draw stays readable, in
   // particular a texture that is about to become the render target.
   for (U32 i = pass.numTex; i < GFXDevice::TextureStageCount; i++)
      device->bindTexture(i, nullptr);
   const U32 used = pass.numTex < U32(PassData::MaxTexSlots) ? pass.numTex : U32(PassData::MaxTexSlots);
   LightManager* lights = LightManager::getActiveLM();
   for (U32 i = 0; i < used; i++)
   {
      // The light manager binds its own textures (shadow maps, cookies) into the slots it takes.
      if (lights && lights->setLightingTexture(this, pass.texKinds[i], i, sceneData, pass.constBuffer))
         continue;
      switch (pass.texKinds[i])
      {
      // Only the light manager can fill these kinds. When it did not take the slot above, the slot
      // is left as it is.
      case TexKindDynamicLight:
      case TexKindDynamicLightMask:
         break;
      case TexKindCube:
         device->bindCubemap(i, pass.cubemap);
         break;
      case TexKindSceneCube:
         device->bindCubemap(i, sceneData.cubemap);
         break;
      case TexKindNormalizeCube:
         device->bindCubemap(i, Material::normalizeCubemap());
         break;
      case TexKindLightmap:
         device->bindTexture(i, sceneData.lightmap);
         break;
      case TexKindBackBuffer:
         mUsesBackBuffer = true;
         device->bindTexture(i, sceneData.backBuffer);
         break;
      case TexKindReflectBuffer:
         device->bindTexture(i, sceneData.reflectionTexture);
         break;
      case TexKindMiscBuffer:
         device->bindTexture(i, sceneData.miscTexture);
         break;
      case TexKindToneMap:
         // The shader learns which slot holds its tone map.
         if (pass.constBuffer)
            pass.constBuffer->setInt(pass.constHandles[PC_ToneMap], S32(i));
         device->bindTexture(i, pass.textures[i]);
         break;
      case TexKindNamedTarget:
         device->bindTexture(i, targetTextures[i]);
         writeTargetParams(pass, i, targetTextures[i], pass.targets[i]);
         break;
      default:
         // The texture features write no kind, so a slot of kind none binds its own texture.
         device->bindTexture(i, pass.textures[i]);
         break;
      }
   }
}

bool ProcessedMaterial::reflectsCubemap(U32 pass) const
{
   // A dynamic cube map counts for every pass, while a fixed one counts only for a stage 0 pass
   // that holds it. This answer gates the "$cubeTrans" and "$cubeEyePos" constants.
   return passUsesCubemap(pass) || mMaterial->mDynamicCubemap;
}

bool ProcessedMaterial::passUsesCubemap(U32 pass) const
{
   return pass < mPasses.size() && mPasses[pass]->stageNum == 0 && mPasses[pass]->cubemap != nullptr;
}

String ProcessedMaterial::describePass(U32 passIndex) const
{
   if (passIndex >= mPasses.size())
      return String();
   const PassData& pass = *mPasses[passIndex];
   // More than a debugging text: refreshStateKeys turns it into the set-up number, so passes with
   // equal text count as the same set-up. A property that must keep two passes apart in sorting
   // has to appear here. State blocks are represented by the first one, and empty slots add no
   // line.
   String text = (pass.shader ? pass.shader->describe() : String()) + "\n";
   for (U32 i = 0; i < 8; i++)
   {
      String name;
      if (pass.texKinds[i] == TexKindNamedTarget)
         name = pass.targets[i] ? pass.targets[i]->getName() : String("null_texTarget");
      else if (pass.texKinds[i] == TexKindCube && pass.cubemap)
         name = pass.cubemap->describe();
      else if (pass.textures[i])
         name = pass.textures[i]->describe();
      else
         continue;
      text += String::formatted("TexSlot %d: %d, %s\n", S32(i), S32(pass.texKinds[i]), name.chars());
   }
   if (pass.stateBlocks[0])
      text += pass.stateBlocks[0]->describe();
   return text;
}

void ProcessedMaterial::dumpPasses() const
{
   for (U32 i = 0; i < mPasses.size(); i++)
   {
      if (mPasses[i]->shader)
         Con::normalPrintf("  [%i] %s", S32(i), mPasses[i]->shader->describe().chars());
      else
         Con::normalPrintf("  [%i] [NULL shader]", S32(i));
   }
}

void ProcessedMaterial::lookUpHandles(PassData& pass)
{
   GFXShader* shader = pass.shader;
   if (!shader)
      return;
   // The buffer belongs to this pass even when several passes share one shader, so values written
   // for one pass do not overwrite another's.
   pass.constBuffer = shader->newConstantBuffer();
   for (U32 i = 0; i < PC_Count; i++)
      pass.constHandles[i] = shader->handleByName(kPassConstantNames[i]);
}

void ProcessedMaterial::lookUpSlotHandles(PassData& pass)
{
   GFXShader* shader = pass.shader;
   for (U32 slot = 0; slot < U32(PassData::MaxTexSlots); slot++)
   {
      // Cleared before the checks because a slot can be skipped below, and users of these arrays
      // take null to mean that the shader has no such constant.
      pass.texHandles[slot] = nullptr;
      pass.targetParamHandles[slot] = nullptr;
      pass.targetSizeHandles[slot] = nullptr;
      const String& name = pass.samplerNames[slot];
      if (!shader || slot >= pass.numTex || name.hasNoChars())
         continue;
      GFXShaderConstHandle* handle = shader->handleByName(name.chars()[0] == '$' ? name : String("$") + name);
      pass.texHandles[slot] = handle;
      const S32 reg = handle && handle->isValid() ? handle->samplerRegister() : -1;
      if (reg < 0)
         continue;
      // These names are numbered by the sampler's register, not by the slot. A texture in slot 2
      // whose sampler sits in register 5 uses "$rtParams5" and "$texSize5".
      pass.targetParamHandles[slot] = shader->handleByName(String::formatted("$rtParams%d", reg));
      pass.targetSizeHandles[slot] = shader->handleByName(String::formatted("$texSize%d", reg));
   }
}

GFXShaderConstBuffer* ProcessedMaterial::constBuffer(U32 pass) const
{
   return pass < mPasses.size() ? mPasses[pass]->constBuffer.get() : nullptr;
}

void ProcessedMaterial::applyTransforms(const MatrixF& world, const MatrixF& view, const MatrixF& projection,
                                        U32 passIndex)
{
   // A temporary set that lasts for this call, so pointing it at the caller's view and projection
   // is enough.
   LazyMatrixSet matrices;
   matrices.setSource(LazyMatrixSet::M0, world);
   matrices.setViewSource(&view);
   matrices.setProjectionSource(&projection);
   applyTransforms(matrices, passIndex);
}

void ProcessedMaterial::applyTransforms(LazyMatrixSet& matrices, U32 passIndex)
{
   GFXShaderConstBuffer* buffer = constBuffer(passIndex);
   if (!buffer)
      return;
   GFXShaderConstHandle* const* handles = mPasses[passIndex]->constHandles;
   // Every draw comes here: only the matrices the pass's shader declares are made.
   auto used = [handles](U32 constant) { return declares(handles, constant); };
   const MatrixF& world = matrices.get(LazyMatrixSet::M0);
   const MatrixF& view = matrices.get(LazyMatrixSet::M2);
   if (used(PC_Modelview))
      buffer->setMatrix(handles[PC_Modelview], matrices.get(LazyMatrixSet::M4));
   if (used(PC_ObjTrans))
      buffer->setMatrix(handles[PC_ObjTrans], world);
   if (used(PC_WorldToCamera))
      buffer->setMatrix(handles[PC_WorldToCamera], view);
   const bool worldViewUsed = used(PC_WorldViewOnly) || used(PC_ViewToObj);
   // When neither constant is declared the reference falls back to the view matrix just to be
   // bound to something. That value is never written, as both of its uses are guarded by the same
   // tests.
   const MatrixF& worldView = worldViewUsed ? matrices.get(LazyMatrixSet::M6) : view;
   if (used(PC_WorldViewOnly))
      buffer->setMatrix(handles[PC_WorldViewOnly], worldView);
   if (used(PC_ViewProj))
      buffer->setMatrix(handles[PC_ViewProj], matrices.get(LazyMatrixSet::M10));
   // Cube-map reflections turn the object's positions and normals into the world's orientation.
   if (used(PC_CubeTrans) && reflectsCubemap(passIndex))
      buffer->setMatrix(handles[PC_CubeTrans], world, GFXConstFloat3x3);
   // Runs parallel to the list of sources below: world, view and world-view are inverted for the
   // constants at the same positions.
   const U32 inverted[3] = {PC_WorldToObj, PC_CameraToWorld, PC_ViewToObj};
   const MatrixF* sources[3] = {&world, &view, &worldView};
   for (U32 i = 0; i < 3; i++)
   {
      if (!used(inverted[i]))
         continue;
      // Inverted on a copy, because the sources are references into the matrix set and later
      // readers expect them unchanged.
      MatrixF inverse = *sources[i];
      inverse.inverse();
      buffer->setMatrix(handles[inverted[i]], inverse);
   }
}

void ProcessedMaterial::applyPreviousTransform(LazyMatrixSet& matrices, U32 passIndex)
{
   GFXShaderConstBuffer* buffer = constBuffer(passIndex);
   if (!buffer)
      return;
   GFXShaderConstHandle* const* handles = mPasses[passIndex]->constHandles;
   auto used = [handles](U32 constant) { return declares(handles, constant); };
   if (used(PC_PrevModelview))
      buffer->setMatrix(handles[PC_PrevModelview], matrices.get(LazyMatrixSet::M5));
   if (used(PC_PrevObjTrans))
      buffer->setMatrix(handles[PC_PrevObjTrans], matrices.get(LazyMatrixSet::M1));
}

void ProcessedMaterial::applyViewVector(const Point3F& vector, U32 passIndex)
{
   GFXShaderConstBuffer* buffer = constBuffer(passIndex);
   if (buffer && declares(mPasses[passIndex]->constHandles, PC_VEye))
      buffer->setFloat3(mPasses[passIndex]->constHandles[PC_VEye], vector);
}

void ProcessedMaterial::applyNodeTransforms(const MatrixF* transforms, U32 count, U32 passIndex)
{
   // Transforms past MaxNodeTransforms are not sent.
   if (GFXShaderConstBuffer* buffer = constBuffer(passIndex))
      buffer->setMatrixArray(mPasses[passIndex]->constHandles[PC_NodeTransforms], transforms,
                             count < MaxNodeTransforms ? count : MaxNodeTransforms, GFXConstFloat3x4);
}

F32 ProcessedMaterial::waveValue(U32 stage) const
{
   const F32 position = mMaterial->stageAnimation(stage).wavePos;
   const F32 amplitude = mMaterial->mWaveAmp[stage];
   // The phase within the current period. Rounding down makes negative positions wrap too: -0.25
   // has phase 0.75.
   const F32 f = position - floorf(position);
   switch (mMaterial->mWaveType[stage])
   {
   case Material::Sin:
      return sinf(2.0f * 3.14159265f * position) * amplitude;
   case Material::Triangle:
      // Four straight pieces rise to the amplitude at a quarter, cross zero at a half and reach
      // minus the amplitude at three quarters. With amplitude 1, a phase of 0.125 gives 0.5, 0.375
      // gives 0.5 again and 0.875 gives -0.5. A phase of exactly 0 matches no piece and falls
      // through to 0.
      if (f > 0.0f && f <= 0.25f)
         return 4.0f * f * amplitude;
      if (f > 0.25f && f <= 0.5f)
         return (1.0f - 4.0f * (f - 0.25f)) * amplitude;
      if (f > 0.5f && f <= 0.75f)
         return -4.0f * (f - 0.5f) * amplitude;
      if (f > 0.75f && f <= 1.0f)
         return -(1.0f - 4.0f * (f - 0.75f)) * amplitude;
      return 0.0f;
   case Material::Square:
      // Switches between 0 and the amplitude, not between plus and minus. A phase of exactly 0
      // belongs to the amplitude side.
      return f > 0.0f && f <= 0.5f ? 0.0f : amplitude;
   case Material::Pulse:
      // A zero amplitude has no period: the remainder would be NaN.
      if (amplitude == 0.0f)
         return 0.0f;
      // The sum in front is 1 apart from rounding. For positive positions and amplitudes the
      // amplitude is both the period and the depth of the fall: 0.5 at position 0.75 gives 1 -
      // 0.25 = 0.75.
      return ((1.0f - amplitude) + amplitude) - fmodf(position, amplitude);
   default:
      return 0.0f;
   }
}

void ProcessedMaterial::applyTextureTransforms(U32 passIndex)
{
   GFXShaderConstBuffer* buffer = constBuffer(passIndex);
   if (!buffer)
      return;
   GFXShaderConstHandle* const* handles = mPasses[passIndex]->constHandles;
   if (!declares(handles, PC_TexMat))
      return;
   Material& mat = *mMaterial;
   const U32 stage = mPasses[passIndex]->stageNum;
   const U32 flags = mat.mAnimFlags[stage];
   // Has to run before the animation state and the wave are read, since both come from the
   // position it updates. Under code control the material keeps the values it was given.
   if (!mat.mCodeControlledAnim)
      mat.updateTimeBasedParams();
   const Material::StageAnimation& anim = mat.stageAnimation(stage);
   const F32 wave = waveValue(stage);
   const bool waving = (flags & Material::Wave) != 0;
   const Point2F& dir = mat.mScrollDir[stage];
   // An instance's override replaces the clock's offset and rotation for its own draws only: the
   // material's animation state, which every instance shares, goes on untouched.
   const Point2F offset =
       mScrollOverridden ? Point2F(mScrollFactors.x * dir.x, mScrollFactors.y * dir.y) : anim.scrollOffset;
   const F32 rotation = mScrollOverridden ? mScrollRotation : anim.rotPos;

   MatrixF m;
   if (flags & Material::Scroll)
      m.setPosition(waving ? Point3F(wave * dir.x, wave * dir.y, 1.0f) : Point3F(offset.x, offset.y, 1.0f));
   if (flags & Material::Rotate)
   {
      const F32 angle = waving ? wave * 2.0f * 3.14159265f : rotation;
      // Starts afresh, so a stage with both flags rotates and loses the scroll offset set above.
      m = MatrixF();
      m(0, 0) = cosf(angle);
      m(0, 1) = -sinf(angle);
      m(1, 0) = sinf(angle);
      m(1, 1) = cosf(angle);
      m.setPosition(Point3F(0.5f, 0.5f, 0.0f));
      MatrixF pivot;
      // The pivot shift applies first, then the rotation, then the move to (0.5, 0.5). With a
      // pivot offset of (-0.5, -0.5) the centre of the image goes to the origin and back, and so
      // stays fixed.
      pivot.setPosition(Point3F(mat.mRotPivotOffset[stage].x, mat.mRotPivotOffset[stage].y, 0.0f));
      m.mul(pivot);
   }
   if (waving && (flags & Material::Scale))
   {
      const F32 k = fabsf(wave);
      // Replaces any earlier translation so that the scale works around the centre. With a factor
      // of 2 and no rotation, coordinate 0.5 stays 0.5 and 0 becomes -0.5.
      m.setPosition(Point3F(0.5f, 0.5f, 0.0f));
      MatrixF scale;
      scale.scale(Point3F(k, k, k));
      scale.setPosition(Point3F(-k / 2.0f, -k / 2.0f, 0.0f));
      m.mul(scale);
   }

   // Equal matrices and a factor of 0 mean no blending between frames, which is the case unless an
   // image sequence asks for it below.
   MatrixF next = m;
   F32 interpolant = 0.0f;
   if (flags & Material::Sequence)
   {
      const F32 frames = anim.seqTime * mat.mSeqFramePerSec[stage];
      const F32 segment = mat.mSeqSegSize[stage];
      F32 ratio = 1.0f;
      // When the stored image is narrower than its texture, the ratio restricts the coordinates to
      // the part that holds image data. A missing texture or one of zero width keeps 1.
      if (GFXTextureObject* texture = mPasses[passIndex]->textures[0])
         if (texture->getWidth() > 0)
            ratio = F32(texture->getBitmapSize().x) / F32(texture->getWidth());
      // Takes the matrix by value, so both frames start from the same base instead of the second
      // building on the first. With a segment of 0.25, ratio 1 and 2.6 frames elapsed, the current
      // frame is shifted by 0.5, the next by 0.75, and the blend factor is 0.6.
      auto atFrame = [&](MatrixF frame, F32 index)
      {
         if (flags & Material::Scale)
            frame.scale(Point3F(segment, 1.0f, 1.0f));
         frame.scale(Point3F(ratio, 1.0f, 1.0f));
         frame(0, 3) += index * segment * ratio;
         return frame;
      };
      const F32 frame = floorf(frames);
      const MatrixF unsequenced = m;
      m = atFrame(unsequenced, frame);
      if (mat.mBlendImageSequence[stage])
      {
         next = atFrame(unsequenced, frame + 1.0f);
         interpolant = frames - frame;
      }
   }
   buffer->setMatrix(handles[PC_TexMat], m);
   buffer->setMatrix(handles[PC_NextFrameTexMat], next);
   buffer->setFloat(handles[PC_FrameInterpolant], interpolant);
}

void ProcessedMaterial::applyEyePosition(const Point3F& camera, const SceneData& sceneData, PassData& pass)
{
   GFXShaderConstBuffer* buffer = pass.constBuffer;
   GFXShaderConstHandle* const* handles = pass.constHandles;
   buffer->setFloat3(handles[PC_EyePosWorld], camera);
   // Stays in world space when the draw has no object transform, so "$eyePos" then equals
   // "$eyePosWorld". With an unrotated object at (10, 0, 0) and the camera at (12, 0, 3), the
   // object-space eye is (2, 0, 3).
   Point3F eye = camera;
   // The object-space eye costs an inverse a draw: only for shaders that read it.
   if (sceneData.objectToWorld && declares(handles, PC_EyePos))
   {
      MatrixF worldToObject = *sceneData.objectToWorld;
      worldToObject.inverse();
      eye = worldToObject.mulP(eye);
   }
   buffer->setFloat3(handles[PC_EyePos], eye);
}

void ProcessedMaterial::applySceneConstants(const SceneRenderState* state, const SceneData& sceneData,
                                            U32 passIndex)
{
   GFXShaderConstBuffer* buffer = constBuffer(passIndex);
   if (!buffer)
      return;
   PassData& pass = *mPasses[passIndex];
   GFXShaderConstHandle* const* handles = pass.constHandles;
   const Material& mat = *mMaterial;
   const U32 stage = pass.stageNum;

   // Every draw comes here: constants the pass's shader does not declare are not even passed on.
   auto used = [handles](U32 constant) { return declares(handles, constant); };
   // The eye seen from the object's origin, which cube-map reflections measure their rays from.
   if (state && used(PC_CubeEyePos) && reflectsCubemap(passIndex))
   {
      // Only the object's position is subtracted; its rotation is left out, so the vector stays in
      // world axes, as do the directions that "$cubeTrans" produces.
      const Point3F object =
          sceneData.objectToWorld ? sceneData.objectToWorld->getPosition() : Point3F(0.0f, 0.0f, 0.0f);
      buffer->setFloat3(handles[PC_CubeEyePos], state->getCameraPosition() - object);
   }
   if (used(PC_TexMat))
      applyTextureTransforms(passIndex);
   if (used(PC_FogData))
      buffer->setFloat3(handles[PC_FogData], Point3F(sceneData.fogDensity, sceneData.fogDensityOffset,
                                                     sceneData.fogInverseHeight));
   if (used(PC_FogColor))
      buffer->setFloat4(handles[PC_FogColor], asPoint(sceneData.fogColor));
   if (state)
   {
      // The view's depth range and size; a far plane of 0 leaves the depth constants alone.
      const ViewFrustum& frustum = state->getFrustum();
      const F32 farPlane = frustum.getFarDist();
      if (farPlane != 0.0f)
      {
         const F32 oneOverFar = 1.0f / farPlane;
         if (used(PC_OneOverFarplane))
            buffer->setFloat4(handles[PC_OneOverFarplane],
                              Point4F(oneOverFar, oneOverFar, oneOverFar, oneOverFar));
         // Scales a depth measured as a fraction of the far distance. With a far plane of 1000 and
         // a softness of 2 the factor is 500, so a gap of 0.001, one unit of distance, becomes
         // 0.5. A softness of 0 would divide by zero, and the constant is then left alone.
         if (used(PC_OneOverSoftness) && mat.mEdgeSoftness != 0.0f)
            buffer->setFloat(handles[PC_OneOverSoftness], farPlane / mat.mEdgeSoftness);
         if (used(PC_ProjectionParams))
            buffer->setFloat4(handles[PC_ProjectionParams],
                              Point4F(1.0f, frustum.getNearDist(), farPlane, oneOverFar));
      }
      const RectI& viewport = state->getViewport();
      // An empty viewport is skipped because its reciprocals would be infinite. One of 1600 by 900
      // gives (1600, 900, 1.000625, about 1.0011).
      if (used(PC_ScreenParams) && viewport.extent.x > 0 && viewport.extent.y > 0)
      {
         const F32 w = F32(viewport.extent.x);
         const F32 h = F32(viewport.extent.y);
         buffer->setFloat4(handles[PC_ScreenParams], Point4F(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h));
      }
   }
   if (used(PC_AccumTime))
      if (MaterialManager* manager = MaterialManager::get())
         buffer->setFloat(handles[PC_AccumTime], manager->totalTime());
   if (used(PC_Time))
      buffer->setFloat4(handles[PC_Time], timeConstant(Platform::virtualMillis()));
   if (mWritesVisibility && used(PC_Visibility))
      buffer->setFloat(handles[PC_Visibility], sceneData.visibility);
   if (used(PC_LineWidth))
      buffer->setFloat(handles[PC_LineWidth], mat.mLineWidth[stage]);
   if (used(PC_NormalExtrudeMagnitude))
      buffer->setFloat4(handles[PC_NormalExtrudeMagnitude],
                        normalExtrudeMagnitude(mat.mNormalExtrude[stage]));
   if (used(PC_DiffuseMaterialColor))
      buffer->setFloat4(handles[PC_DiffuseMaterialColor], asPoint(mat.mDiffuse[stage]));
   if (used(PC_TeamColor))
      buffer->setFloat4(handles[PC_TeamColor], Point4F(1.0f, 1.0f, 1.0f, 1.0f));
   if (used(PC_EmissionGain))
      buffer->setFloat(handles[PC_EmissionGain], mat.mEmissionGain[stage]);
   // Reflection variants scale their colour by the material's reflection strength.
   if (used(PC_FragmentIntensity))
   {
      const F32 intensity = mat.mReflectionIntensity;
      buffer->setFloat4(handles[PC_FragmentIntensity], Point4F(intensity, intensity, intensity, intensity));
   }

   // Built-in values are written first, then those of the features, then those of the lights;
   // where two of them write the same constant, the later one holds.
   applyGameFeatureConstants(state, sceneData, pass);

   if (state && (used(PC_EyePosWorld) || used(PC_EyePos)))
      applyEyePosition(state->getCameraPosition(), sceneData, pass);
   if (state && used(PC_EyeMat))
      buffer->setMatrix(handles[PC_EyeMat], state->getCameraTransform());
   for (ShaderFeatureConstHandles* featureConsts : pass.featureConsts)
      featureConsts->setConsts(state, sceneData, buffer);
   // The light constants come last, so they hold over a feature that writes one of them.
   if (LightManager* lights = LightManager::getActiveLM())
      lights->setLightInfo(this, mMaterial, sceneData, const_cast<SceneRenderState*>(state), passIndex,
                           buffer);

   // The specular, atlas, layer and other values of the material are not part of the writes above.
   // A buffer that lost its contents would go on without them unless they are written again here.
   if (buffer->wasLost())
      applyMaterialConstants(pass);
}

void ProcessedMaterial::registerGameSettings()
{
   GameSettings& settings = gGameSettings;
   Con::bindTypedVariable("$ReflectionPostFX::RefractionTileFactor", TypeF32, &settings.refractionTileFactor);
   Con::bindTypedVariable("$ReflectionPostFX::RefractionSize", TypeF32, &settings.refractionSize);
   Con::bindTypedVariable("$GMS::gradientAmbientStart", TypeF32, &settings.gradientAmbientStart);
   Con::bindTypedVariable("$GMS::gradientAmbientHeight", TypeF32, &settings.gradientAmbientHeight);
   Con::bindTypedVariable("$GMS::fieldZoneStart", TypeF32, &settings.fieldZoneStart);
   Con::bindTypedVariable("$GMS::fieldZoneSize", TypeF32, &settings.fieldZoneSize);
   const char* const channels[3] = {"R", "G", "B"};
   for (U32 i = 0; i < 3; i++)
   {
      // Builds the names "$GMS::endZoneAR", "$GMS::endZoneAG" and "$GMS::endZoneAB", with the same
      // three endings for the other zone.
      Con::bindTypedVariable((String("$GMS::endZoneA") + channels[i]).chars(), TypeF32,
                             &settings.endZoneA[i]);
      Con::bindTypedVariable((String("$GMS::endZoneB") + channels[i]).chars(), TypeF32,
                             &settings.endZoneB[i]);
   }
}

void ProcessedMaterial::applyGameFeatureConstants(const SceneRenderState* state, const SceneData& sceneData,
                                                  PassData& pass)
{
   GFXShaderConstBuffer* buffer = pass.constBuffer;
   GFXShaderConstHandle* const* handles = pass.constHandles;
   const Material& mat = *mMaterial;
   const U32 stage = pass.stageNum;
   const GameSettings& settings = gGameSettings;
   // The stored world-to-view matrix of the scene; the identity outside a render pass.
   MatrixF worldToView;
   if (state && state->getRenderPass())
      worldToView = state->getRenderPass()->sceneMatrixRef(false);

   // One constant stands for its whole group here and in the blocks below: a shader that declares
   // the group's other members without this one gets none of them.
   if (declares(handles, PC_GradientAmbientBottom))
   {
      buffer->setFloat4(handles[PC_GradientAmbientTop], asPoint(mat.mGradientAmbientEnd[stage]));
      buffer->setFloat4(handles[PC_GradientAmbientBottom], asPoint(mat.mGradientAmbientStart[stage]));
      buffer->setFloat4(handles[PC_GradientStartHeight],
                        Point4F(settings.gradientAmbientStart, settings.gradientAmbientHeight, 0.0f, 0.0f));
   }
   if (declares(handles, PC_EndZoneAColor))
   {
      buffer->setFloat4(handles[PC_EndZoneAColor],
                        Point4F(settings.endZoneA[0], settings.endZoneA[1], settings.endZoneA[2], 1.0f));
      buffer->setFloat4(handles[PC_EndZoneBColor],
                        Point4F(settings.endZoneB[0], settings.endZoneB[1], settings.endZoneB[2], 1.0f));
      buffer->setFloat4(handles[PC_FieldSize],
                        Point4F(settings.fieldZoneStart, settings.fieldZoneSize, 0.0f, 0.0f));
      // Column 1 of the world-to-view matrix is the world's Y axis as the view sees it, so the
      // light points along negative world Y, expressed in view space.
      buffer->setFloat3(handles[PC_EndZoneLightDir], -worldToView.getColumn(1));
   }
   if (declares(handles, PC_LensFlareCutoff))
      buffer->setFloat4(handles[PC_LensFlareCutoff], asPoint(mat.mLensFlareCutoff[stage]));
   if (declares(handles, PC_RimLightPos))
   {
      const F32 intensity = mat.mRimLightIntensity[stage];
      const ColorF& colour = mat.mRimLightColor[stage];
      // The intensity is multiplied in beforehand, a red of 0.5 at intensity 2 being sent as 1.
      // The fourth component carries the minimum falloff, as that of the position constant carries
      // the maximum.
      buffer->setFloat4(handles[PC_RimLightColor],
                        Point4F(colour.red * intensity, colour.green * intensity, colour.blue * intensity,
                                mat.mRimLightMinFalloff[stage]));
      const Point3F objectPosition =
          sceneData.objectToWorld ? sceneData.objectToWorld->getPosition() : Point3F(0.0f, 0.0f, 0.0f);
      // Without a named light the rim light stays at the view's origin.
      Point3F position(0.0f, 0.0f, 0.0f);
      // The helper leaves the position alone on failure, so the preset origin stands. On success
      // the world position is moved into view space, where that origin is the camera itself.
      if (rimLightPosition(objectPosition, position))
         position = worldToView.mulP(position);
      buffer->setFloat4(handles[PC_RimLightPos],
                        Point4F(position.x, position.y, position.z, mat.mRimLightMaxFalloff[stage]));
   }
   if (declares(handles, PC_RefractionSize))
      buffer->setFloat2(handles[PC_RefractionSize],
                        Point2F(settings.refractionTileFactor, settings.refractionTileFactor));
}

bool ProcessedMaterial::sceneConstantsVaryByDraw(U32 pass) const
{
   // True is the cautious answer, asking for the constants to be written at each draw, so a pass
   // that does not exist gets it.
   if (pass >= mPasses.size())
      return true;
   GFXShaderConstHandle* const* handles = mPasses[pass]->constHandles;
   // Both eye constants depend on the object's transform, and the texture matrix depends on the
   // scroll override an instance can set.
   return declares(handles, PC_EyePos) || declares(handles, PC_TexMat) || declares(handles, PC_CubeEyePos);
}

void ProcessedMaterial::restoreMaterialConstants()
{
   for (PassData* pass : mPasses)
      if (pass->constBuffer)
         applyMaterialConstants(*pass);
}

void ProcessedMaterial::applyMaterialConstants(PassData& pass)
{
   // Requires a pass with a buffer and a looked-up handle table. The values come almost entirely
   // from the material and the pass's stage, which is why they need not be repeated at each draw.
   GFXShaderConstBuffer* buffer = pass.constBuffer;
   GFXShaderConstHandle* const* handles = pass.constHandles;
   const Material& mat = *mMaterial;
   const U32 stage = pass.stageNum;
   buffer->setFloat4(handles[PC_SpecularColor], asPoint(mat.mSpecular[stage]));
   buffer->setFloat(handles[PC_SpecularPower], mat.mSpecularPower[stage]);
   buffer->setFloat(handles[PC_ParallaxInfo], mat.mParallaxScale[stage]);
   buffer->setFloat(handles[PC_MinnaertConstant], mat.mMinnaertConstant[stage]);
   const ColorF& subSurface = mat.mSubSurfaceColor[stage];
   buffer->setFloat4(handles[PC_SubSurfaceParams], Point4F(subSurface.red, subSurface.green, subSurface.blue,
                                                           mat.mSubSurfaceRolloff[stage]));
   buffer->setFloat2(handles[PC_DetailScale], mat.mDetailScale[stage]);
   buffer->setFloat(handles[PC_DetailBumpStrength], mat.mDetailNormalMapStrength[stage]);
   // The shader compares alpha in the range 0 to 1 while the material stores 0 to 255: a reference
   // of 128 becomes about 0.502. References outside that range are clamped.
   F32 alphaTest = F32(mat.mAlphaRef) / 255.0f;
   alphaTest = alphaTest < 0.0f ? 0.0f : (alphaTest > 1.0f ? 1.0f : alphaTest);
   buffer->setFloat(handles[PC_AlphaTestValue], alphaTest);
   // The material keeps one cell layout per stage, so the diffuse and the bump atlas receive the
   // same parameters and the same tile.
   const Point4F atlas = atlasParams(mat.mCellLayout[stage], mat.mCellSize[stage]);
   buffer->setFloat4(handles[PC_DiffuseAtlasParams], atlas);
   buffer->setFloat4(handles[PC_BumpAtlasParams], atlas);
   // The tile is given as a column and row index, not as a texture offset; the shader has the cell
   // fractions in the atlas parameters to combine it with.
   const Point4F tile(F32(mat.mCellIndex[stage].x), F32(mat.mCellIndex[stage].y), 0.0f, 0.0f);
   buffer->setFloat4(handles[PC_DiffuseAtlasTileParams], tile);
   buffer->setFloat4(handles[PC_BumpAtlasTileParams], tile);
   buffer->setFloat(handles[PC_DiffuseAlphaScale], mat.mDiffuseAlphaScale[stage]);
   buffer->setFloat4(handles[PC_EmissionColor], asPoint(mat.mEmissionColor[stage]));
   // The additive layers: their texture placements, tints, scroll speeds and strengths.
   buffer->setFloat4(handles[PC_AlmTex1ST], mat.mALMMap1ST[stage]);
   buffer->setFloat4(handles[PC_AlmTex2ST], mat.mALMMap2ST[stage]);
   buffer->setFloat4(handles[PC_AlmMaskST], mat.mALMMapMaskST[stage]);
   buffer->setFloat4(handles[PC_AlmTex1Tint], asPoint(mat.mALMMap1Tint[stage]));
   buffer->setFloat4(handles[PC_AlmTex2Tint], asPoint(mat.mALMMap2Tint[stage]));
   buffer->setFloat4(handles[PC_AlmScrollSpeeds],
                     Point4F(mat.mALMMap1ScrollSpeed[stage], mat.mALMMap2ScrollSpeed[stage],
                             mat.mALMMaskScrollSpeed[stage], 0.0f));
   buffer->setFloat4(
       handles[PC_AlmStrengths],
       Point4F(mat.mALMVertexColStrength[stage], mat.mALMDepthAmount[stage], mat.mALMFresnel[stage], 0.0f));
   buffer->setFloat(handles[PC_WindValue], mat.mWindValue);
   const Point3F& wind = mat.mWindDirection;
   buffer->setFloat4(handles[PC_WindDirection], Point4F(wind.x, wind.y, wind.z, mat.mWindSpeed));
   // An empty list has no data to point to and is skipped. More than 64 entries are cut to the
   // first 64.
   if (!mat.mImposterUVs.empty())
      buffer->setFloat4Array(handles[PC_ImposterUVs], mat.mImposterUVs.address(),
                             mat.mImposterUVs.size() < 64 ? mat.mImposterUVs.size() : 64);
   buffer->setFloat4(handles[PC_ImposterLimits], mat.mImposterLimits);
   GFXDevice* device = GFXDevice::get();
   // Taken from the target active at this call, so the values describe that target until the
   // material constants are written again.
   if (GFXTarget* target = device ? device->activeRenderTarget() : nullptr)
   {
      const Point2I size = target->targetSize();
      buffer->setFloat2(handles[PC_TargetSize], Point2F(F32(size.x), F32(size.y)));
      // A target with a zero side would give an infinite reciprocal, so the inverse keeps its
      // earlier value.
      if (size.x > 0 && size.y > 0)
         buffer->setFloat2(handles[PC_OneOverTargetSize], Point2F(1.0f / F32(size.x), 1.0f / F32(size.y)));
   }
   // With the buffer's values lost the time comes from the system's tick count.
   buffer->setFloat4(handles[PC_Time], timeConstant(Platform::realMillis()));
}

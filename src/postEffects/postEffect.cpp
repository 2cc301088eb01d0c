/*
 * Runs full-screen shader passes over a rendered image and chains them through a texture handle.
 * runEffect() binds the inputs, calls preProcess(), rebuilds the shader if a flag asks for it,
 * sets up the target, uploads constants and draws; then it hands its output to its member effects,
 * which run in order. Setters do little work themselves: they raise flags such as mUpdateShader,
 * mTexturesDirty and a constant's dirty mark, which the next run acts on. Other effects can read a
 * result by name through a registered '#' target, and on-demand effects draw when that texture is
 * requested.
 */
#include "postEffects/postEffect.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "core/stream/fileStream.h"
#include "core/strings/stringFunctions.h"
#include "core/volume.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxRenderView.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlockData.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/materialManager.h"
#include "materials/shaderData.h"
#include "math/mRandom.h"
#include "math/mathTypes.h"
#include "math/mathUtils.h"
#include "postEffects/postEffectManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>

GFX_DeclareTextureProfile(PostFxTargetProfile);
GFX_ImplementTextureProfile(PostFxTextureProfile, GFXTexProfile::DiffuseMap, 0x23, GFXTexProfile::NONE);

// The near and far distances of the last effect run that had a scene state, shared by the whole
// class.
F32 PostEffect::smNearDist = 0.0f;
F32 PostEffect::smFarDist = 0.0f;

/// The built-in constants' handles, looked up once per constant buffer.
struct PostEffect::BuiltInHandles
{
   GFXShaderConstHandle* targetSize;
   GFXShaderConstHandle* oneOverTargetSize;
   GFXShaderConstHandle* texSize[NumTextures];
   GFXShaderConstHandle* rtParams[NumTextures];
   GFXShaderConstHandle* fogData;
   GFXShaderConstHandle* fogColor;
   GFXShaderConstHandle* eyePosWorld;
   GFXShaderConstHandle* nearFar;
   GFXShaderConstHandle* invNearFar;
   GFXShaderConstHandle* worldToScreenScale;
   GFXShaderConstHandle* matWorldToScreen;
   GFXShaderConstHandle* matPrevWorldToScreen;
   GFXShaderConstHandle* matScreenToWorld;
   GFXShaderConstHandle* waterColor;
   GFXShaderConstHandle* ambientColor;
   GFXShaderConstHandle* waterFogData;
   GFXShaderConstHandle* waterFogPlane;
   GFXShaderConstHandle* waterDepthGradMax;
   GFXShaderConstHandle* screenSunPos;
   GFXShaderConstHandle* lightDirection;
   GFXShaderConstHandle* camForward;
   GFXShaderConstHandle* accumTime;
   GFXShaderConstHandle* deltaTime;
   GFXShaderConstHandle* invCameraMat;

   // The handles belong to one shader, so _setupShader() drops this object whenever it replaces
   // the shader. Names the shader does not use are still looked up; valid() filters them before
   // each write.
   explicit BuiltInHandles(GFXShader* shader)
   {
      targetSize = shader->handleByName("$targetSize");
      oneOverTargetSize = shader->handleByName("$oneOverTargetSize");
      // The names are numbered from zero: $texSize0, $texSize1 and so on, matching the texture
      // stages.
      for (U32 i = 0; i < NumTextures; i++)
         texSize[i] = shader->handleByName(String::formatted("$texSize%d", i));
      for (U32 i = 0; i < NumTextures; i++)
         rtParams[i] = shader->handleByName(String::formatted("$rtParams%d", i));
      fogData = shader->handleByName("$fogData");
      fogColor = shader->handleByName("$fogColor");
      eyePosWorld = shader->handleByName("$eyePosWorld");
      nearFar = shader->handleByName("$nearFar");
      invNearFar = shader->handleByName("$invNearFar");
      worldToScreenScale = shader->handleByName("$worldToScreenScale");
      matWorldToScreen = shader->handleByName("$matWorldToScreen");
      matPrevWorldToScreen = shader->handleByName("$matPrevWorldToScreen");
      matScreenToWorld = shader->handleByName("$matScreenToWorld");
      waterColor = shader->handleByName("$waterColor");
      ambientColor = shader->handleByName("$ambientColor");
      waterFogData = shader->handleByName("$waterFogData");
      waterFogPlane = shader->handleByName("$waterFogPlane");
      waterDepthGradMax = shader->handleByName("$waterDepthGradMax");
      screenSunPos = shader->handleByName("$screenSunPos");
      lightDirection = shader->handleByName("$lightDirection");
      camForward = shader->handleByName("$camForward");
      accumTime = shader->handleByName("$accumTime");
      deltaTime = shader->handleByName("$deltaTime");
      invCameraMat = shader->handleByName("$invCameraMat");
   }
};

namespace
{
bool valid(GFXShaderConstHandle* handle)
{
   return handle && handle->isValid();
}

bool startsWith(const String& text, char c)
{
   return !text.hasNoChars() && text.chars()[0] == c;
}

// The first character decides what a texture name means: '$' is a built-in source such as $inTex,
// '#' is another effect's named target, and anything else is a file path.
bool isFileTexture(const String& name)
{
   return !name.hasNoChars() && !startsWith(name, '$') && !startsWith(name, '#');
}

bool sameNoCase(const String& text, const char* other)
{
   return text.equalsWithMode(other, String::IgnoreCase);
}

/// Reads a text with a console type's parser; 'value' is kept when the type is unknown.
template<class T> T parseAs(S32 type, const char* text, T value)
{
   // 'value' goes in as the default and comes out as the result, so the caller picks what an
   // unknown type yields.
   if (ConsoleBaseType* parser = ConsoleBaseType::lookupById(type))
      parser->parseInto(&value, 1, &text, nullptr, 0);
   return value;
}

/// The screen quad: position, texture coordinate, and the ray from the eye to the far plane.
struct ScreenVertex
{
   Point3F point;
   Point2F texCoord;
   Point3F eyeRay;
};

// texCoord0 selects a random cell of the noise texture, while texCoord1 runs from 0 to 1 across
// the tile itself.
struct NoiseTileVertex
{
   Point3F point;
   Point2F texCoord0;
   Point2F texCoord1;
};

const GFXVertFormat* screenVertexFormat()
{
   // Built on the first call and then shared by every effect. The elements must follow the order
   // and sizes of ScreenVertex: 12 bytes of position, 8 of texture coordinate and 12 of eye ray
   // make 32.
   static GFXVertFormat* format = []
   {
      GFXVertFormat* made = new GFXVertFormat;
      made->appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      made->appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
      made->appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat3, 1);
      return made;
   }();
   return format;
}

const GFXVertFormat* noiseTileVertexFormat()
{
   // Must match NoiseTileVertex field by field: 12 + 8 + 8 = 28 bytes.
   static GFXVertFormat* format = []
   {
      GFXVertFormat* made = new GFXVertFormat;
      made->appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      made->appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
      made->appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 1);
      return made;
   }();
   return format;
}

/// Effect target sides stay within what the card can make (a scale typo must not ask for more).
S32 clampSide(F64 side)
{
   U32 largest = 8192;
   if (GFXDevice* device = GFXDevice::get())
      if (GFXCardProfiler* profiler = device->cardProfiler())
         largest = std::max<U32>(1, profiler->queryOrDefault("maxTextureSize", largest));
   // Written as a negated test so that NaN, which fails every comparison, also ends up as 1 and
   // never reaches the integer conversion.
   if (!(side >= 1.0))
      return 1;
   // Limited while still a double, because converting a value beyond the S32 range would be
   // undefined.
   return S32(std::min<F64>(side, F64(largest)));
}

// Joins the two matrices so that a point goes from world to camera and then to screen, and
// transposes the product for the shader constants.
MatrixF worldToScreen(const PostEffectManager::FrameState& frame)
{
   MatrixF matrix = frame.cameraToScreen;
   matrix.mul(frame.worldToCamera);
   matrix.transpose();
   return matrix;
}

Point4F parsePoint4(const char* text)
{
   return parseAs(TypePoint4F, text, Point4F(0.0f, 0.0f, 0.0f, 0.0f));
}
} // namespace

MRandomLCG& PostEffect::random()
{
   // One generator for all effects with a fixed seed, so each start of the program draws the same
   // sequence of numbers.
   static MRandomLCG generator(0x2545f491);
   return generator;
}

PostEffect::PostEffect()
{
   // Gives every stage a slot up front, so the indexed accesses elsewhere need no size check.
   mTextures.setSize(NumTextures);
   for (RectI& rect : mActiveTextureViewport)
      rect = RectI(0, 0, 0, 0);
   setForceLinkName(true);
}

PostEffect::~PostEffect() = default;

bool PostEffect::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The signal holds a pointer to this object, so onRemove() has to take the delegate out again.
   LightManager::activateSignal().insertByOrder(this, &PostEffect::_onLightManagerActivate, 0.5f);
   mUpdateShader = true;
   // Only file textures are loaded here. '$' and '#' names are resolved at each run, because what
   // they refer to can change from frame to frame.
   for (U32 i = 0; i < NumTextures; i++)
      if (isFileTexture(mTexFilename[i]))
         mTextures[i].assignFromFile(
             mTexFilename[i], &PostFxTextureProfile,
             String::formatted("%s() - mTextures[%d] (line %d)", "PostEffect::onAdd", i, __LINE__));
   // "#glow" registers the name "glow". The delegate is attached only if the registration
   // succeeds; it lets readers of the name get the texture from _getTargetTexture().
   if (startsWith(mTargetName, '#') && mNamedTarget.registerName(mTargetName.subString(1)))
      mNamedTarget.setTextureDelegate(NamedTexTarget::TexDelegate(this, &PostEffect::_getTargetTexture));
   if (startsWith(mTargetDepthStencilName, '#'))
      mNamedTargetDepthStencil.registerName(mTargetDepthStencilName.subString(1));
   // Device texture events matter here only to effects whose named targets outlive a run.
   if (mNamedTarget.isRegistered() || mNamedTargetDepthStencil.isRegistered())
   {
      GFXTextureManager::eventSignal().insertByOrder(this, &PostEffect::_onTextureEvent, 0.5f);
      mTextureEventsAttached = true;
   }
   onAddCallback();
   if (mEnabled)
   {
      // enable() called before registration only recorded the wish in mEnabled. The flag is
      // cleared first because enable() returns at once when it is already set.
      mEnabled = false;
      enable();
   }
   SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject("PFXSet"));
   if (!set)
   {
      // The first effect to be added creates the set that collects the effects; later ones find it
      // by name.
      set = new SimSet;
      set->registerWithSimNamed("PFXSet");
      if (SimGroup* root = Sim::rootGroup())
         root->addObject(set);
   }
   set->addObject(this);
   return true;
}

void PostEffect::onRemove()
{
   Parent::onRemove();
   // The manager must forget this effect before its resources go, or it could still be asked to
   // run.
   if (PostEffectManager* manager = PostEffectManager::get())
      manager->_removeEffect(this);
   LightManager::activateSignal().removeDelegate(this, &PostEffect::_onLightManagerActivate);
   mShader = nullptr;
   mShaderRef = nullptr;
   mShaderConsts = nullptr;
   mHandles.reset();
   releaseTargets();
   // The flag remembers whether onAdd() attached the delegate, so this does not depend on the
   // targets still being registered.
   if (mTextureEventsAttached)
   {
      GFXTextureManager::eventSignal().removeDelegate(this, &PostEffect::_onTextureEvent);
      mTextureEventsAttached = false;
   }
   // The delegate points at this object, so it is cleared before the name is given up.
   mNamedTarget.setTextureDelegate(NamedTexTarget::TexDelegate());
   if (mNamedTarget.isRegistered())
      mNamedTarget.unregister();
   if (mNamedTargetDepthStencil.isRegistered())
      mNamedTargetDepthStencil.unregister();
}

// --- enabling ----------------------------------------------------------------------------------------

void PostEffect::enable()
{
   // On-demand effects are never handed to the manager: they run from _getTargetTexture() when
   // someone reads their target.
   if (mRenderTime == PFXTexGenOnDemand || mEnabled)
      return;
   mEnabled = true;
   // Before registration only the wish is kept; onAdd() calls enable() again.
   if (!isProperlyAdded())
      return;
   // onEnabled() can refuse, in which case the effect is off again and the manager never hears of
   // it.
   if (!onEnabled())
   {
      mEnabled = false;
      return;
   }
   if (PostEffectManager* manager = PostEffectManager::get())
      manager->_addEffect(this);
}

void PostEffect::disable()
{
   if (!mEnabled)
      return;
   mEnabled = false;
   // Frees the targets of the members as well, since they run only as part of this effect. This
   // happens even for an effect that is not registered yet.
   _cleanTargets(true);
   if (!isProperlyAdded())
      return;
   if (PostEffectManager* manager = PostEffectManager::get())
      manager->_removeEffect(this);
   onDisabled();
}

bool PostEffect::toggle()
{
   if (mEnabled)
      disable();
   else
      enable();
   return mEnabled;
}

// An existing shader is recompiled in place, and one that could not be set up is looked up again
// at the next run. The state block is dropped so that _setupStateBlock() rebuilds it from its
// data. Members are reloaded the same way, down the whole tree.
void PostEffect::reload()
{
   if (mShader)
      mShader->recompile();
   else
      mUpdateShader = true;
   mStateBlock = nullptr;
   for (U32 i = 0; i < size(); i++)
      if (PostEffect* member = dynamic_cast<PostEffect*>(at(i)))
         member->reload();
}

// The render target object goes along with its textures; _setupTarget() makes them again when the
// next run needs them.
void PostEffect::releaseTargets()
{
   mTargetTex = nullptr;
   mTargetDepthStencil = nullptr;
   mTarget = nullptr;
}

void PostEffect::_cleanTargets(bool recursive)
{
   releaseTargets();
   if (!recursive)
      return;
   for (U32 i = 0; i < size(); i++)
      if (PostEffect* member = dynamic_cast<PostEffect*>(at(i)))
         member->_cleanTargets(true);
}

void PostEffect::_onLightManagerActivate(const char*, bool activated)
{
   // Deactivation needs no action. After an activation the next run sets up the shader again.
   if (activated)
      mUpdateShader = true;
}

void PostEffect::_onTextureEvent(GFXTexCallbackCode code)
{
   // When the device is about to lose its textures, the handles kept for readers of the named
   // targets are let go; the next run allocates new ones.
   if (code == GFXTexZombify && (mNamedTarget.isRegistered() || mNamedTargetDepthStencil.isRegistered()))
      releaseTargets();
}

GFXTextureObject* PostEffect::_getTargetTexture(U32)
{
   // A provider asked while its effect runs (the effect reads its own target, or on-demand effects
   // read each other) answers with what it has instead of running again without end.
   if (!mRunning && mRenderTime == PFXTexGenOnDemand && (!mTargetTex || mUpdateShader))
   {
      // Runs with an empty chain and no scene state, so $inTex has no texture and the constants
      // taken from the scene state are not written. The result is kept, and later readers get it
      // without another run until the targets are released or the shader needs an update.
      GFXTexHandle chain;
      runEffect(nullptr, chain);
   }
   return mTargetTex;
}

// --- macros, constants and textures ------------------------------------------------------------------

void PostEffect::setShaderMacro(const String& key, const String& value)
{
   // Setting a macro to the value it already has does not raise the update flag, so scripts can
   // repeat the call every frame without forcing a new shader setup.
   for (GFXShaderMacro& macro : mShaderMacros)
      if (macro.name == key)
      {
         if (macro.value != value)
         {
            macro.value = value;
            mUpdateShader = true;
         }
         return;
      }
   mShaderMacros.push_back(GFXShaderMacro(key, value));
   mUpdateShader = true;
}

void PostEffect::removeShaderMacro(const String& key)
{
   for (U32 i = 0; i < mShaderMacros.size(); i++)
      if (mShaderMacros[i].name == key)
      {
         mShaderMacros.erase(i);
         mUpdateShader = true;
         return;
      }
}

void PostEffect::clearShaderMacros()
{
   // An empty list returns early to avoid a needless shader setup.
   if (mShaderMacros.empty())
      return;
   mShaderMacros.clear();
   mUpdateShader = true;
}

PostEffect::EffectConst& PostEffect::effectConst(const String& name)
{
   // Creates the constant on first use. Each one lives in its own allocation, so the returned
   // reference stays good while the map grows.
   std::unique_ptr<EffectConst>& slot = mEffectConsts[std::string(name.chars())];
   if (!slot)
   {
      slot = std::make_unique<EffectConst>();
      slot->name = name;
   }
   return *slot;
}

const PostEffect::EffectConst* PostEffect::findEffectConst(const String& name) const
{
   // Unlike effectConst(), a lookup here leaves the map as it is and returns null for an unknown
   // name.
   auto found = mEffectConsts.find(std::string(name.chars()));
   return found == mEffectConsts.end() ? nullptr : found->second.get();
}

void PostEffect::setShaderConst(const String& name, const String& value)
{
   EffectConst& constant = effectConst(name);
   constant.valueIsString = true;
   if (constant.stringValue != value)
   {
      constant.stringValue = value;
      constant.dirty = true;
   }
}

void PostEffect::setShaderConst(const String& name, F32 value)
{
   EffectConst& constant = effectConst(name);
   constant.valueIsString = false;
   constant.floatValue = value;
   constant.dirty = true;
}

void PostEffect::setShaderConst(const String& name, const MatrixF& value)
{
   EffectConst& constant = effectConst(name);
   constant.valueIsString = false;
   constant.matrixValue = value;
   constant.dirty = true;
}

void PostEffect::EffectConst::setToBuffer(GFXShaderConstBuffer* buffer)
{
   // Values already in the buffer are not written again. updateShaderConsts() raises the mark for
   // every constant when the shader's reload count has changed.
   if (!dirty)
      return;
   dirty = false;
   // Looked up once per shader: _setupShader() clears the handle, as it belongs to the shader that
   // supplied it.
   if (!handle)
   {
      GFXShader* shader = buffer ? buffer->shader() : nullptr;
      if (!shader)
         return;
      handle = shader->handleByName(name);
   }
   if (!handle->isValid())
      return;
   const char* text = stringValue.chars();
   // The shader's own type for the constant decides how the value is read. Text is parsed to fit
   // that type; a value set as a number is used by the single-float case and one set as a matrix
   // by the 4x4 case, while the vector cases read text.
   switch (handle->constType())
   {
   case GFXConstFloat:
   {
      buffer->setFloat(handle, valueIsString ? parseAs(TypeF32, text, 0.0f) : floatValue);
      break;
   }
   case GFXConstFloat2:
   {
      const Point2F zero(0.0f, 0.0f);
      buffer->setFloat2(handle, valueIsString ? parseAs(TypePoint2F, text, zero) : zero);
      break;
   }
   case GFXConstFloat3:
   {
      const Point3F zero(0.0f, 0.0f, 0.0f);
      buffer->setFloat3(handle, valueIsString ? parseAs(TypePoint3F, text, zero) : zero);
      break;
   }
   case GFXConstFloat4:
   {
      Point4F value(0.0f, 0.0f, 0.0f, 0.0f);
      if (valueIsString)
         value = parsePoint4(text);
      buffer->setFloat4(handle, value);
      break;
   }
   case GFXConstFloat4x4:
      buffer->setMatrix(handle, valueIsString ? MatrixF() : matrixValue, GFXConstFloat4x4);
      break;
   default:
      if (handle->arraySize() < 2)
      {
         buffer->setFloat4(handle, parsePoint4(text));
         break;
      }
      {
         // An array takes one tab-separated unit per element, each with four numbers: "1 0 0 0", a
         // tab and "0 1 0 0" fill an array of two. Units beyond the array size are ignored.
         Vector<Point4F> values;
         values.setSize(handle->arraySize());
         for (U32 i = 0; i < values.size(); i++)
         {
            char unit[256];
            TextUnits::getUnit(text, i, "\t", unit, sizeof(unit));
            values[i] = parsePoint4(unit);
         }
         buffer->setFloat4Array(handle, values.address(), values.size());
      }
      break;
   }
}

void PostEffect::setTexture(S32 index, const String& path)
{
   // An index outside the texture stages is ignored.
   if (index < 0 || index >= NumTextures)
      return;
   // Lets runEffect() bind the inputs again when this is called from preProcess(), which runs
   // after the first binding.
   mTexturesDirty = true;
   mTexFilename[index] = path;
   // The old texture is dropped even if the new name is a '$' or '#' source, so that stage holds
   // no leftover file texture.
   mTextures[index] = nullptr;
   if (isFileTexture(path))
      mTextures[index].assignFromFile(
          path, &PostFxTextureProfile,
          String::formatted("%s() - mTextures[%d] (line %d)", "PostEffect::setTexture", index, __LINE__));
}

// Returns the path of a uniquely named text file, or an empty string when there is no shader or no
// disassembly to write.
String PostEffect::dumpShaderDisassembly() const
{
   if (!mShader)
      return String();
   String text;
   if (!mShader->disassemblyText(text))
      return String();
   const String path = Korvex::FS::makeUniquePath("", "ShaderDisassembly", "txt");
   FileStream stream;
   if (stream.openPath(path.chars(), Korvex::FS::File::Write))
   {
      stream.writeStringObject(text);
      stream.closeFile();
   }
   return path;
}

// Measures the target that is active at the time of the call, not this effect's own: 1280 by 720
// gives about 1.78. Without a target or with a height of 0 the answer is 0, which callers must not
// divide by.
F32 PostEffect::getAspectRatio() const
{
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device ? device->activeRenderTarget() : nullptr;
   if (!target)
      return 0.0f;
   const Point2I size = target->targetSize();
   return size.y ? F32(size.x) / F32(size.y) : 0.0f;
}

// --- shader and target -----------------------------------------------------------------------------

bool PostEffect::_setupShader()
{
   mIsValid = false;
   // Cleared before anything can fail, so a failed setup is not tried on every frame. It waits
   // until a macro changes, a light manager is activated or the effect is reloaded.
   mUpdateShader = false;
   mShader = nullptr;
   mShaderRef = nullptr;
   mShaderConsts = nullptr;
   // The buffer and the handles belong to the old shader, so they go with it; updateShaderConsts()
   // creates new ones on the next valid run.
   mHandles.reset();
   for (auto& entry : mEffectConsts)
      entry.second->handle = nullptr;

   GFXDevice* device = GFXDevice::get();
   if (!device)
      return false;
   if (mNamedTarget.isRegistered())
   {
      Vector<GFXFormat> formats;
      formats.push_back(mTargetFormat);
      // The device may answer with a different format than the one asked for. Readers of the named
      // target count on the declared format, so a substitute makes the effect invalid.
      if (device->pickSupportedFormat(&PostFxTargetProfile, formats, true, false, false) != mTargetFormat)
         return false;
   }
   // Works on a copy, so macros contributed by the inputs do not pile up in the effect's own list
   // with each setup.
   Vector<GFXShaderMacro> macros = mShaderMacros;
   for (U32 i = 0; i < NumTextures; i++)
   {
      if (!startsWith(mTexFilename[i], '#'))
         continue;
      NamedTexTarget* target = NamedTexTarget::findByName(mTexFilename[i].subString(1));
      // An input target that is not registered leaves the effect invalid, because the shader could
      // not be built with the macros that target supplies.
      if (!target)
         return false;
      target->getShaderMacros(&macros);
   }
   ShaderData* data = Sim::lookupObjectOf<ShaderData>(mShaderName.chars());
   // A shader that needs a higher shader model than the device offers is not requested, and the
   // effect stays invalid.
   if (data && data->mPixVersion <= device->shaderModelVersion())
   {
      mShader = data->shaderForMacros(macros);
      mShaderRef = mShader;
   }
   mIsValid = mShader != nullptr;
   return mIsValid;
}

// Tells whether the effect draws into a texture of its own. Any other target name means it draws
// straight into the target that is active when it runs.
bool PostEffect::hasOwnTarget() const
{
   return mNamedTarget.isRegistered() || sameNoCase(mTargetName, "$outTex") || copiesToLinearBackBuffer();
}

bool PostEffect::copiesToLinearBackBuffer() const
{
   // Only the OpenGL device copies between targets; elsewhere the name draws into the active target.
   GFXDevice* device = GFXDevice::get();
   return device && device->adapterKind() == OpenGL && sameNoCase(mTargetName, "$backbufferLinear");
}

Point2I PostEffect::baseTargetSize() const
{
   // The size follows the first input, so its texture has to be bound before this is asked.
   // Without one, the active target is the measure.
   if (GFXTextureObject* input = mActiveTextures[0])
      return Point2I(S32(input->getWidth()), S32(input->getHeight()));
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device ? device->activeRenderTarget() : nullptr;
   return target ? target->targetSize() : Point2I(0, 0);
}

Point2I PostEffect::computeTargetSize() const
{
   // A fixed size wins as soon as either side is set. The side left at 0 is then clamped to 1: 256
   // by 0 becomes 256 by 1.
   if (mTargetSize.x != 0 || mTargetSize.y != 0)
      return Point2I(clampSide(mTargetSize.x), clampSide(mTargetSize.y));
   // With a base of 1920 by 1081 and a scale of 0.5 on both axes, this gives 960 by 540, as 540.5
   // loses its fraction.
   const Point2I base = baseTargetSize();
   // Truncated in double precision so that no product overflows before the clamp.
   return Point2I(clampSide(std::trunc(F64(base.x) * F64(mTargetScale.x))),
                  clampSide(std::trunc(F64(base.y) * F64(mTargetScale.y))));
}

void PostEffect::_updateTargetSize()
{
   // Runs ahead of preProcess(), so the computed size is already up to date when that is called.
   // An effect without its own target keeps no colour texture.
   if (hasOwnTarget())
      mTargetComputedSize = computeTargetSize();
   else
      mTargetTex = nullptr;
}

bool PostEffect::_setupTarget(bool clear)
{
   if (hasOwnTarget())
   {
      // Computed again although _updateTargetSize() did so earlier in the run, because
      // preProcess() may have changed a texture or the size settings in between.
      const Point2I size = computeTargetSize();
      mTargetComputedSize = size;
      // A named target gets its texture assigned anew on each run. An unnamed one is reused only
      // if size and format still match.
      if (mNamedTarget.isRegistered() || !mTargetTex || S32(mTargetTex->getWidth()) != size.x ||
          S32(mTargetTex->getHeight()) != size.y || mTargetTex->getFormat() != mTargetFormat)
      {
         mTargetTex.assignNew(U32(size.x), U32(size.y), mTargetFormat, &PostFxTargetProfile,
                              String::formatted("%s() - (line %d)", "PostEffect::_setupTarget", __LINE__));
         // Clearing on creation follows from the assignment above, so for a named target it
         // happens on each run.
         if (mTargetClear == PFXTargetClear_OnCreate)
            clear = true;
         if (mNamedTarget.isRegistered())
            mNamedTarget.setViewport(RectI(0, 0, size.x, size.y));
      }
   }
   else
      mTargetTex = nullptr;

   if (mNamedTargetDepthStencil.isRegistered())
   {
      const Point2I size = computeTargetSize();
      // Unlike the colour texture, the depth texture is kept as long as its size fits.
      if (!mTargetDepthStencil || S32(mTargetDepthStencil->getWidth()) != size.x ||
          S32(mTargetDepthStencil->getHeight()) != size.y)
      {
         mTargetDepthStencil.assignNew(
             U32(size.x), U32(size.y), GFXFormatD24S8, &GFXDefaultZTargetProfile,
             String::formatted("%s() - (line %d)", "PostEffect::_setupTarget", __LINE__));
         if (mTargetClear == PFXTargetClear_OnCreate)
            clear = true;
      }
      mNamedTargetDepthStencil.setViewport(RectI(0, 0, size.x, size.y));
   }
   else
      mTargetDepthStencil = nullptr;

   if (mTargetClear == PFXTargetClear_OnDraw)
      clear = true;
   // One render target object serves all runs until releaseTargets(); runEffect() attaches the
   // current textures to it each time.
   if (!mTarget && (mTargetTex || mTargetDepthStencil))
      if (GFXDevice* device = GFXDevice::get())
         mTarget = device->newTextureTarget();
   return clear;
}

void PostEffect::_setupStateBlock()
{
   GFXDevice* device = GFXDevice::get();
   // Built once and reused until reload() drops it, so edits to the state data show only after a
   // reload.
   if (!mStateBlock)
   {
      GFXRenderStateDesc desc;
      // The state data is given by name and resolved here, at the first use, so the object may be
      // created after this effect. If the lookup fails, the default description is used.
      if (!mStateBlockData.cached && !mStateBlockData.reference.hasNoChars())
         mStateBlockData.cached = Sim::lookupObject(mStateBlockData.reference.chars());
      if (GFXStateBlockData* data = dynamic_cast<GFXStateBlockData*>(mStateBlockData.cached.get()))
         desc = data->state();
      mStateBlock = device->stateBlockFor(desc);
   }
   device->applyStateBlock(mStateBlock);
}

void PostEffect::_setupTransforms()
{
   GFXDevice* device = GFXDevice::get();
   // The vertices are already in screen space from -1 to 1, so no transform may move them.
   // runEffect() puts the caller's matrices back afterwards.
   device->setWorldMatrix(MatrixF());
   device->setProjectionMatrix(MatrixF());
}

void PostEffect::bindInputTextures(U32 stage, const GFXTexHandle& inOutTex, const RectI* inTexViewport)
{
   GFXDevice* device = GFXDevice::get();
   // The device's viewport is the fallback for sources that bring no rectangle of their own, such
   // as $backBuffer.
   RectI rect = device->viewport();
   GFXTexHandle texture;
   const String& name = mTexFilename[stage];
   if (sameNoCase(name, "$inTex"))
   {
      texture = inOutTex;
      // The caller may say which part of the chained texture holds the image. Without that the
      // whole texture counts.
      if (inTexViewport)
         rect = *inTexViewport;
      else if (texture)
         rect = RectI(0, 0, S32(texture->getWidth()), S32(texture->getHeight()));
   }
   else if (sameNoCase(name, "$backBuffer"))
   {
      if (PostEffectManager* manager = PostEffectManager::get())
         texture = manager->getBackBufferTex();
   }
   else if (startsWith(name, '#'))
   {
      if (NamedTexTarget* target = NamedTexTarget::findByName(name.subString(1)))
      {
         // Asking for the texture can run another effect: for an on-demand target this reaches its
         // _getTargetTexture().
         texture = target->getTexture(0);
         // The provider may fill just part of its texture, so its viewport is taken along and
         // later ends up in $rtParams.
         rect = target->getViewport();
      }
   }
   else
   {
      texture = mTextures[stage];
      if (texture)
         rect = RectI(0, 0, S32(texture->getWidth()), S32(texture->getHeight()));
   }
   // Kept for the rest of the run: stage 0 sets the target size, and updateShaderConsts() derives
   // $texSize and $rtParams from these. An unresolved name binds no texture, which also clears
   // what was bound there before.
   mActiveTextures[stage] = texture;
   mActiveTextureViewport[stage] = rect;
   device->bindTexture(stage, texture);
}

// --- geometry --------------------------------------------------------------------------------------

void PostEffect::_updateScreenGeometry(const ViewFrustum& frustum, GFXVertBufferRef& buffer)
{
   GFXDevice* device = GFXDevice::get();
   // A volatile buffer, filled again for each draw, because the eye rays change with the camera.
   buffer.allocate(device, 4, screenVertexFormat(), sizeof(ScreenVertex), GFXBufferKindVolatile);
   if (!buffer)
      return;
   const Point3F* corners = frustum.getPoints();
   const Point3F eye = frustum.getPosition();
   // OpenGL puts texture row 0 at the bottom and the other devices at the top, so the vertical
   // coordinate is flipped between them.
   const bool openGL = device->adapterKind() == OpenGL;
   // Far corners 4-7: left top, right top, left bottom, right bottom.
   const ScreenVertex vertices[4] = {
       {Point3F(1, -1, 0), openGL ? Point2F(1, 0) : Point2F(1, 1), corners[7] - eye},
       {Point3F(-1, -1, 0), openGL ? Point2F(0, 0) : Point2F(0, 1), corners[6] - eye},
       {Point3F(1, 1, 0), openGL ? Point2F(1, 1) : Point2F(1, 0), corners[5] - eye},
       {Point3F(-1, 1, 0), openGL ? Point2F(0, 1) : Point2F(0, 0), corners[4] - eye},
   };
   void* memory = nullptr;
   buffer->lock(0, 4, &memory);
   if (memory)
      memcpy(memory, vertices, sizeof(vertices));
   buffer->unlock();
}

U32 PostEffect::_updateNoiseTileGeometry(GFXVertBufferRef& buffer)
{
   // A side of 0 counts as 1 to keep the divisions below defined.
   const F64 width = F64(std::max(mTargetComputedSize.x, 1));
   const F64 height = F64(std::max(mTargetComputedSize.y, 1));
   // For a 1280 by 720 target stepX is 2 / 20 = 0.1, which makes 20 columns of 64 pixels. stepY is
   // 2 * 1.778 * 0.1 = 0.356, which makes 5.625 and so 6 rows. That comes to 20 * 6 * 6 = 720
   // vertices, or 240 triangles.
   const F64 stepX = 2.0 / (width * (1.0 / 64.0));
   const F64 stepY = 2.0 * (width / height) * stepX;
   // Rounded up so that the tiles cover the whole target. The last row or column may reach past
   // the edge, where it is clipped.
   const U32 columns = U32(std::ceil(2.0 / stepX));
   const U32 rows = U32(std::ceil(2.0 / stepY));
   const U32 count = columns * rows * 6;
   buffer.allocate(GFXDevice::get(), count, noiseTileVertexFormat(), sizeof(NoiseTileVertex),
                   GFXBufferKindVolatile);
   if (!buffer)
      return 0;
   void* memory = nullptr;
   buffer->lock(0, count, &memory);
   NoiseTileVertex* out = static_cast<NoiseTileVertex*>(memory);
   U32 triangles = 0;
   const F32 tile = 1.0f / 64.0f;
   for (U32 i = 0; i < columns; i++)
      for (U32 j = 0; j < rows; j++)
      {
         const F32 x0 = F32(std::min(1.0, F64(i) * stepX - 1.0));
         const F32 x1 = x0 + F32(stepX);
         const F32 y0 = F32(std::min(1.0, F64(j) * stepY - 1.0));
         const F32 y1 = y0 + F32(stepY);
         // Snaps the random offset to a grid of 64 cells, so that a tile starts on a cell border:
         // 0.51 * 64 = 32.64 becomes 32 / 64 = 0.5.
         const F32 u = std::floor(random().randomUnit() * 64.0f) / 64.0f;
         const F32 v = std::floor(random().randomUnit() * 64.0f) / 64.0f;
         const F32 uEnd = u + tile;
         const F32 vEnd = v + tile;
         if (out)
         {
            *out++ = {Point3F(x0, y0, 0), Point2F(u, v), Point2F(0, 0)};
            *out++ = {Point3F(x1, y1, 0), Point2F(uEnd, vEnd), Point2F(1, 1)};
            *out++ = {Point3F(x1, y0, 0), Point2F(uEnd, v), Point2F(1, 0)};
            *out++ = {Point3F(x0, y0, 0), Point2F(u, v), Point2F(0, 0)};
            *out++ = {Point3F(x0, y1, 0), Point2F(u, vEnd), Point2F(0, 1)};
            *out++ = {Point3F(x1, y1, 0), Point2F(uEnd, vEnd), Point2F(1, 1)};
         }
         triangles += 2;
      }
   buffer->unlock();
   return triangles;
}

// --- constants ---------------------------------------------------------------------------------------

void PostEffect::updateShaderConsts(const SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   // _setupShader() drops both together, so a missing buffer also means that the handles have to
   // be looked up again.
   if (!mShaderConsts)
   {
      mShaderConsts = mShader->newConstantBuffer();
      mHandles = std::make_unique<BuiltInHandles>(mShader);
   }
   GFXShaderConstBuffer* buffer = mShaderConsts;
   const BuiltInHandles& h = *mHandles;

   // At this point the effect's own target is already bound, so $targetSize describes the texture
   // being drawn into and not the caller's target.
   if (GFXTarget* target = device->activeRenderTarget())
   {
      const Point2I size = target->targetSize();
      if (valid(h.targetSize))
         buffer->setFloat2(h.targetSize, Point2F(F32(size.x), F32(size.y)));
      if (valid(h.oneOverTargetSize) && size.x && size.y)
         buffer->setFloat2(h.oneOverTargetSize, Point2F(1.0f / F32(size.x), 1.0f / F32(size.y)));
   }
   const bool halfTexel = device->needsHalfTexelOffset();
   for (U32 i = 0; i < NumTextures; i++)
   {
      GFXTextureObject* texture = mActiveTextures[i];
      // A stage without a texture reports 512 by 512, so a shader that divides by the size does
      // not divide by zero.
      if (valid(h.texSize[i]))
         buffer->setFloat2(h.texSize[i], texture
                                             ? Point2F(F32(texture->getWidth()), F32(texture->getHeight()))
                                             : Point2F(512.0f, 512.0f));
      if (!valid(h.rtParams[i]))
         continue;
      // $rtParams maps 0-1 coordinates onto the used part of a texture: offset in x and y, scale
      // in z and w. A 640 by 360 area at the origin of a 1280 by 720 texture gives a scale of 0.5,
      // 0.5. On devices that need it, the offset gains half a texel, here 0.5 / 1280 across.
      Point4F params(1.0f, 1.0f, 1.0f, 1.0f);
      if (texture && texture->getWidth() && texture->getHeight())
      {
         const F32 w = F32(texture->getWidth());
         const F32 hgt = F32(texture->getHeight());
         const RectI& rect = mActiveTextureViewport[i];
         const F32 hx = halfTexel ? 0.5f / w : 0.0f;
         const F32 hy = halfTexel ? 0.5f / hgt : 0.0f;
         params.set(F32(rect.point.x) / w + hx, F32(rect.point.y) / hgt + hy, F32(rect.extent.x) / w,
                    F32(rect.extent.y) / hgt);
      }
      buffer->setFloat4(h.rtParams[i], params);
   }

   if (PostEffectManager* manager = PostEffectManager::get())
   {
      const MatrixF current = worldToScreen(manager->getFrameState());
      if (valid(h.matWorldToScreen))
         buffer->setMatrix(h.matWorldToScreen, current, h.matWorldToScreen->constType());
      if (valid(h.matScreenToWorld))
         buffer->setMatrix(h.matScreenToWorld, current, h.matScreenToWorld->constType());
      // The previous frame's matrix lets a shader find where a point was on screen one frame ago,
      // as motion blur does.
      if (valid(h.matPrevWorldToScreen))
         buffer->setMatrix(h.matPrevWorldToScreen, worldToScreen(manager->getLastFrameState()),
                           h.matPrevWorldToScreen->constType());
   }
   if (MaterialManager* materials = MaterialManager::get())
   {
      if (valid(h.accumTime))
         buffer->setFloat(h.accumTime, materials->totalTime());
      if (valid(h.deltaTime))
         buffer->setFloat(h.deltaTime, materials->deltaTime());
   }

   // On-demand runs come without a scene state. The constants below are then not written.
   if (state)
   {
      SceneManager* scene = state->getSceneManager();
      const ViewFrustum& frustum = state->getFrustum();
      if (scene)
      {
         const SceneManager::FogData& fog = scene->getFogData();
         const F32 height = fog.atmosphereHeight;
         // A height of practically zero sends 0 instead of an infinite inverse.
         const F32 invHeight = (height > -0.000001f && height < 0.000001f) ? 0.0f : 1.0f / height;
         if (valid(h.fogData))
            buffer->setFloat3(h.fogData, Point3F(fog.density, fog.densityOffset, invHeight));
         if (valid(h.fogColor))
            buffer->setFloat4(h.fogColor,
                              Point4F(fog.color.red, fog.color.green, fog.color.blue, fog.color.alpha));
         const SceneManager::WaterFogData& water = scene->waterFogData();
         if (valid(h.waterFogData))
            buffer->setFloat4(h.waterFogData, Point4F(water.density, water.densityOffset, water.wetDepth,
                                                      water.wetDarkening));
         // The water colour is stored in bytes from 0 to 255, and the shader gets it as 0 to 1.
         if (valid(h.waterColor))
            buffer->setFloat4(h.waterColor, Point4F(water.color.red / 255.0f, water.color.green / 255.0f,
                                                    water.color.blue / 255.0f, water.color.alpha / 255.0f));
         if (valid(h.waterFogPlane))
            buffer->setFloat4(h.waterFogPlane,
                              Point4F(water.plane.x, water.plane.y, water.plane.z, water.plane.d));
         if (valid(h.waterDepthGradMax))
            buffer->setFloat(h.waterDepthGradMax, water.depthGradMax);
      }
      if (valid(h.eyePosWorld))
         buffer->setFloat3(h.eyePosWorld, state->getCameraPosition());
      const F32 nearDist = frustum.getNearDist();
      const F32 farDist = frustum.getFarDist();
      if (valid(h.nearFar))
         buffer->setFloat2(h.nearFar, Point2F(nearDist, farDist));
      if (valid(h.invNearFar))
         buffer->setFloat2(h.invNearFar, Point2F(1.0f / nearDist, 1.0f / farDist));
      if (valid(h.worldToScreenScale))
         buffer->setFloat2(h.worldToScreenScale, state->getWorldToScreenScale());
      const ColorF& ambient = state->getAmbientLightColor();
      if (valid(h.ambientColor))
         buffer->setFloat3(h.ambientColor, Point3F(ambient.red, ambient.green, ambient.blue));
      if (valid(h.camForward))
         buffer->setFloat3(h.camForward, frustum.getTransform().getColumn(1));
      // The frustum's transform leads from camera to world, so its inverse leads from world to
      // camera.
      if (valid(h.invCameraMat))
      {
         MatrixF inverse = frustum.getTransform();
         inverse.affineInverse();
         buffer->setMatrix(h.invCameraMat, inverse, h.invCameraMat->constType());
      }
      LightManager* lights = LightManager::getActiveLM();
      LightInfo* sun = lights ? lights->getSpecialLight(0) : nullptr;
      if (sun && valid(h.lightDirection))
         buffer->setFloat3(h.lightDirection, sun->getDirection());
      if (sun && valid(h.screenSunPos))
      {
         MatrixF projection;
         frustum.buildProjectionMatrix(&projection, true);
         MatrixF view = frustum.getTransform();
         view.affineInverse();
         // The translation is removed so that only the camera's rotation counts. The sun's
         // position on screen then depends on the view direction and not on where the camera
         // stands.
         view.setPosition(Point3F(0.0f, 0.0f, 0.0f));
         const Point3F sunPos = sun->getDirection() * 6378000.0f;
         GFXTarget* target = device->activeRenderTarget();
         // Without an active target a scale of 1 leaves the viewport as it is.
         const S32 scale = target ? S32(target->scale()) : 1;
         const RectI& port = device->viewport();
         const RectI scaled(port.point.x * scale, port.point.y * scale, port.extent.x * scale,
                            port.extent.y * scale);
         Point3F screen;
         MathUtils::projectToScreen(sunPos, &screen, scaled, view, projection);
         // The projection ran into the scaled viewport, so its width and height (the device's
         // viewport times the scale) make the position 0-1.
         const F32 w = F32(std::max(scaled.extent.x, 1));
         const F32 hgt = F32(std::max(scaled.extent.y, 1));
         buffer->setFloat2(h.screenSunPos, Point2F(screen.x / w, screen.y / hgt));
      }
      smNearDist = nearDist;
      smFarDist = farDist;
   }

   // A recompiled shader keeps its object but may have lost its values, so a changed reload count
   // marks every constant for another upload.
   if (mShader->reloadCount() != mShaderReloadKey)
   {
      mShaderReloadKey = mShader->reloadCount();
      for (auto& entry : mEffectConsts)
         entry.second->dirty = true;
   }
   // Comes before the upload, so values a script sets in the callback reach this very draw.
   setShaderConstsCallback();
   for (auto& entry : mEffectConsts)
      entry.second->setToBuffer(buffer);
}

// Called after the draw while the effect's target is still bound; null means that nobody listens.
void (*gPostEffectProcessedHook)(PostEffect* effect) = nullptr;

// --- the run -------------------------------------------------------------------------------------------

void PostEffect::runEffect(const SceneRenderState* state, GFXTexHandle& inOutTex, const RectI* inTexViewport)
{
   // mSkip holds until it is changed elsewhere, while mSkipNextProcess is used up here. A skipped
   // effect leaves the chained texture as it is, so the next effect reads the previous output, and
   // its own members do not run.
   if (mSkip || mSkipNextProcess)
   {
      mSkipNextProcess = false;
      return;
   }
   if (state && state->isReflectPass() && !mAllowReflectPass)
      return;
   GFXDevice* device = GFXDevice::get();
   // Inside a 3D view's render only the effects meant for that view's render types run.
   if (GFXRenderView* view = GFXRenderView::current();
       view && !(view->targetRenderType() & mSceneTargetTypes))
      return;
   // A one-frame effect needs mOnThisFrame to be raised again for each run; it is lowered at the
   // end of a run that drew.
   if (mOneFrameOnly && !mOnThisFrame)
      return;
   // An effect that reads its own target would come back here through _getTargetTexture(); the
   // flag ends that loop.
   if (!device || mRunning)
      return;
   mRunning = true;

   device->beginDebugEvent(ColorI(0, 255, 0),
                           String::formatted("PostEffect: %s (%s)", getName() ? getName() : "",
                                             getInternalName() ? getInternalName() : "")
                               .chars());
   // The transforms, viewport and world stack of the caller come back before the members run.
   GFXMatrixStateGuard guard;
   const U32 savedWorldTop = device->worldStackTop();
   bool restored = false;
   // Can be called twice without harm. The first call comes before the members run, the second
   // covers runs that drew nothing.
   auto restoreState = [&]
   {
      if (restored)
         return;
      restored = true;
      while (device->worldStackTop() > savedWorldTop)
         device->popWorldMatrix();
      guard.restore();
   };

   // Has to come before the target size is computed, since that size depends on the texture in
   // stage 0.
   for (U32 i = 0; i < NumTextures; i++)
      bindInputTextures(i, inOutTex, inTexViewport);
   // Cleared here so that, after preProcess(), the flag shows only the changes made there.
   mTexturesDirty = false;
   _updateTargetSize();
   preProcess();

   bool rebuilt = false;
   if (mUpdateShader)
   {
      rebuilt = true;
      // An effect that has become invalid frees its targets and those of its members, so readers
      // do not go on with an old image.
      if (!_setupShader())
         _cleanTargets(true);
   }
   // An invalid effect falls through to the clean-up: it draws nothing, skips its members and
   // leaves the chained texture alone.
   if (mIsValid)
   {
      // preProcess() may have swapped a texture, and setting up the shader may have changed what
      // the inputs resolve to, so the earlier bindings are renewed.
      if (rebuilt || mTexturesDirty)
      {
         mTexturesDirty = false;
         for (U32 i = 0; i < NumTextures; i++)
            bindInputTextures(i, inOutTex, inTexViewport);
      }
      device->markDebugEvent(ColorI(255, 0, 0), "PFX SET STATEBLOCK");
      _setupStateBlock();
      _setupTransforms();
      const bool clear = _setupTarget(false);

      const bool ownTarget = mTargetTex || mTargetDepthStencil;
      GFXTargetRef copyDestination;
      if (ownTarget)
      {
         // Remembered before the target stack is pushed, as the active target changes once this
         // effect binds its own.
         if (copiesToLinearBackBuffer())
            copyDestination = device->activeRenderTarget();
         device->pushTargetStack();
         mTarget->attachTexture(GFXTextureTarget::Color0, mTargetTex);
         GFXTextureObject* depth = mTargetDepthStencil;
         if (!depth)
         {
            GFXTarget* active = device->activeRenderTarget();
            const Point2I size = mTargetTex
                                     ? Point2I(S32(mTargetTex->getWidth()), S32(mTargetTex->getHeight()))
                                     : Point2I(0, 0);
            // The default depth buffer is borrowed only when the colour texture is as large as the
            // active target, because attachments of different sizes may not work together.
            // Otherwise the effect draws without depth.
            if (active && active->targetSize() == size)
               depth = GFXTextureTarget::defaultDepthStencil();
         }
         mTarget->attachTexture(GFXTextureTarget::DepthStencil, depth);
         device->bindRenderTarget(mTarget);
         const Point2I size = mTarget->targetSize();
         device->applyViewport(RectI(0, 0, size.x, size.y));
      }
      if (clear)
      {
         // Clamps to 0-1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and 1.7
         // becomes 255.
         auto toByte = [](F32 channel) { return U8(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); };
         const ColorI color(toByte(mTargetClearColor.red), toByte(mTargetClearColor.green),
                            toByte(mTargetClearColor.blue), toByte(mTargetClearColor.alpha));
         device->clearTargets(GFXClearTarget, color, 1.0f, 0);
      }
      if (mShader)
      {
         updateShaderConsts(state);
         device->applyShader(mShader);
         device->bindShaderConstBuffer(mShaderConsts);
      }
      else
         device->useGenericShader(2);

      // A stand-alone frustum for runs without a scene state, so that the quad's eye rays still
      // have defined values.
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF());
      if (state)
         frustum = state->getFrustum();
      GFXVertBufferRef buffer;
      if (mRenderMode == PFXRenderModeNormal)
      {
         _updateScreenGeometry(frustum, buffer);
         device->markDebugEvent(ColorI(255, 0, 0), "PFX RENDER PRIM");
         if (buffer)
         {
            device->bindVertexBuffer(buffer);
            // Two triangles from the four strip vertices cover the whole target.
            device->drawPrims(GFXTriangleStrip, 0, 2);
         }
      }
      else if (mRenderMode == PFXRenderModeNoiseTile)
      {
         const U32 triangles = _updateNoiseTileGeometry(buffer);
         device->markDebugEvent(ColorI(255, 0, 0), "PFX RENDER PRIM NOISETILE");
         if (buffer)
         {
            device->bindVertexBuffer(buffer);
            device->drawPrims(GFXTriangleList, 0, triangles);
         }
      }
      device->bindVertexBuffer(nullptr);
      if (gPostEffectProcessedHook)
         gPostEffectProcessedHook(this);

      if (ownTarget)
      {
         // The texture is resolved before the caller's target comes back, so that members and
         // named readers get the finished image.
         mTarget->resolve();
         device->popTargetStack();
         if (copyDestination)
         {
            // The effect's linear colour goes into the target it was run over.
            mTarget->copyToTarget(copyDestination, true);
            // The image under the saved back buffer texture has just changed, so the copy is given
            // up and later effects do not read the old picture.
            if (PostEffectManager* manager = PostEffectManager::get())
               manager->releaseBackBufferTex();
         }
      }
      else if (PostEffectManager* manager = PostEffectManager::get())
         manager->releaseBackBufferTex();

      // Passes the result on as $inTex for whatever runs next. An effect that drew straight into
      // the active target has no texture, so the chain is empty after it.
      inOutTex = mTargetTex;
      // An unnamed result lives on only through the chain's handle. A named one is kept for
      // readers that ask for it later.
      if (!mNamedTarget.isRegistered())
         mTargetTex = nullptr;

      // Done before the members run, because each of them saves and restores the state it finds.
      restoreState();

      // Members run in list order, each reading the output of the one before it. No viewport is
      // passed on, so they use the whole texture.
      for (U32 i = 0; i < size(); i++)
         if (PostEffect* member = dynamic_cast<PostEffect*>(at(i)))
            member->runEffect(state, inOutTex);
      if (mOneFrameOnly)
         mOnThisFrame = false;
   }
   restoreState();
   device->endDebugEvent();
   // Lowered only after the members have run, so a member that reads this effect's named target
   // gets the finished texture and does not start the effect again.
   mRunning = false;
}

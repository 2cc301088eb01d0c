/*
 * Compiles handwritten vertex and pixel shader pairs described by script fields, and keeps one
 * device shader for each set of macros asked for. A request merges the object's own defines with
 * the caller's, looks the caller's set up by a text key, and compiles and stores a shader only on
 * a miss. A file-wide list holds the objects between onAdd and onRemove; when a light manager
 * starts, that list is walked and the stored shaders compile again. Objects made from code go
 * through makeGeneric and are given back through releaseGeneric.
 */
#include "materials/shaderData.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/stringFunctions.h"
#include "core/util/hashFunction.h"
#include "core/volume.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(ShaderData);
DefineSimCreateExport(ShaderData);
SIM_REF_TYPE(ShaderData);

ConsoleDocClass(ShaderData,
                "@brief Special type of data block that stores information about a handwritten shader.\n\n");

ConsoleType(ShaderData, TypeShaderData, ShaderData*, ShaderData::staticGetType());
ConsoleGetType(TypeShaderData)
{
   // A null pointer and an object without a name both read as an empty string.
   ShaderData* data = *static_cast<ShaderData**>(dptr);
   return data && data->getName() ? data->getName() : "";
}
ConsoleSetType(TypeShaderData)
{
   // The dynamic_cast stores null when the object found is not a ShaderData, so a field of this
   // type cannot point at another class.
   if (argc == 1)
      *static_cast<ShaderData**>(dptr) = dynamic_cast<ShaderData*>(Sim::lookupObject(argv[0]));
   else
      Con::normalPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

namespace
{
// The list is a function-local static, so it is built on first use and does not depend on the
// initialisation order of other source files. It holds plain pointers and owns nothing; onRemove
// has to take an object out before it dies.
Vector<ShaderData*>& allShaderData()
{
   static Vector<ShaderData*> list;
   return list;
}

/// Every listed shader compiles again when a light manager starts, for the macros it brings.
void onLightManagerActivate(const char*, bool activated)
{
   if (activated)
      ShaderData::reloadAllShaders();
}

// Ties the subscription to the lifetime of one file-scope object: added during static
// initialisation, removed during static destruction.
struct LightManagerSubscription
{
   LightManagerSubscription() { LightManager::activateSignal().insertByOrder(&onLightManagerActivate); }
   ~LightManagerSubscription() { LightManager::activateSignal().removeDelegate(&onLightManagerActivate); }
};
LightManagerSubscription gLightManagerSubscription;

// Lower-cases the key, so macro sets that differ only in letter case find the same entry.
std::string shaderKey(const String& key)
{
   return std::string(key.makeLowercase().chars());
}

/// Copies the file byte for byte; false when it cannot be read or written.
bool copyFile(const Korvex::Path& from, const Korvex::Path& to)
{
   void* bytes = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(from, bytes, size))
      return false;
   Korvex::FS::FileRef file = Korvex::FS::openFileForPath(to, Korvex::FS::File::Write);
   // A short write counts as a failure. The buffer from readWholeFile belongs to this function and
   // is freed whether or not the target could be opened.
   const bool written = file && file->writeBytes(bytes, size) == size;
   delete[] static_cast<U8*>(bytes);
   return written;
}
} // namespace

ShaderData::ShaderData()
{
   setForceLinkName(true);
}

void ShaderData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ShaderData);
   registerField("DXVertexShaderFile", TypeStringFilename, Offset(mDXVertexShaderName, ShaderData),
                 "The vertex shader file compiled on a Direct3D device.");
   registerField("DXPixelShaderFile", TypeStringFilename, Offset(mDXPixelShaderName, ShaderData),
                 "The pixel shader file compiled on a Direct3D device.");
   registerField("OGLVertexShaderFile", TypeStringFilename, Offset(mOGLVertexShaderName, ShaderData),
                 "The vertex shader file compiled on OpenGL.");
   registerField("OGLPixelShaderFile", TypeStringFilename, Offset(mOGLPixelShaderName, ShaderData),
                 "The pixel shader file compiled on OpenGL.");
   registerField("useDevicePixVersion", TypeBool, Offset(mUseDevicePixVersion, ShaderData),
                 "Compile for the device's pixel shader version where it is higher than pixVersion.");
   registerField("pixVersion", TypeF32, Offset(mPixVersion, ShaderData),
                 "The pixel shader version the shaders are compiled for.");
   registerField("definesDX", TypeRealString, Offset(mDXMacros, ShaderData),
                 "Defines for the Direct3D compiler, separated by ';', tabs or new lines: each a name "
                 "or name=value, letter case kept.");
   registerField("definesOGL", TypeRealString, Offset(mOGLMacros, ShaderData),
                 "Defines for the OpenGL compiler, written as definesDX.");
   registerFieldElements("samplerNames", TypeRealString, Offset(mSamplerNames, ShaderData), NumTextures,
                         "The names of the shader's samplers, with or without a leading '$'; the first "
                         "8 reach the shader.");
   Parent::initPersistFields();
}

bool ShaderData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Clearing the parsed macros makes the next request read the define fields again.
   mShaderMacros.clear();
   // Listed only after the parent accepted the object, so one that failed to register is not
   // reached by a reload.
   allShaderData().push_back(this);
   return true;
}

void ShaderData::onRemove()
{
   Vector<ShaderData*>& list = allShaderData();
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == this)
      {
         list.erase(i);
         break;
      }
   Parent::onRemove();
}

// Parses the defines of the current device's kind on first need and keeps the result. Once it is
// non-empty, later edits to the define fields have no effect until onAdd clears it. Without a
// device the Direct3D defines are taken.
const Vector<GFXShaderMacro>& ShaderData::ownMacros()
{
   if (!mShaderMacros.empty())
      return mShaderMacros;
   GFXDevice* device = GFXDevice::get();
   const String& defines = device && device->adapterKind() == OpenGL ? mOGLMacros : mDXMacros;
   if (defines.hasNoChars())
      return mShaderMacros;
   const char* separators = ";\n\t";
   const U32 count = TextUnits::countUnits(defines.chars(), separators);
   for (U32 i = 0; i < count; i++)
   {
      // For "FOO=1;BAR=2" the units are "FOO=1" and "BAR=2"; the second then splits into the name
      // BAR and the value 2.
      const String unit = TextUnits::getUnit(defines.chars(), i, separators);
      const String name = TextUnits::getUnit(unit.chars(), 0, "=");
      const String value = TextUnits::getUnit(unit.chars(), 1, "=");
      mShaderMacros.push_back(GFXShaderMacro(name, value));
   }
   return mShaderMacros;
}

// Joins macros in the order given: FOO with value 1 followed by BAR without a value gives
// "FOO=1;BAR;". The same macros in another order give another key, and so a shader of their own.
String ShaderData::macroKey(const Vector<GFXShaderMacro>& macros)
{
   String key;
   for (const GFXShaderMacro& macro : macros)
   {
      key += macro.name;
      if (!macro.value.hasNoChars())
      {
         key += '=';
         key += macro.value;
      }
      key += ';';
   }
   return key;
}

GFXShader* ShaderData::shaderForMacros(const Vector<GFXShaderMacro>& macros)
{
   // This is a copy, so appending the caller's macros leaves the cached own macros unchanged.
   Vector<GFXShaderMacro> merged = ownMacros();
   for (const GFXShaderMacro& macro : macros)
      merged.push_back(macro);

   // Only the caller's macros enter the key, because the object's own defines are common to all
   // entries of this map.
   const String key = macroKey(macros);
   auto found = mShaders.find(shaderKey(key));
   if (found != mShaders.end())
      return found->second;

   const U64 hash = computeJenkinsHash64(key.chars(), key.byteLength(), 0);
   const char* ownName = getName() ? getName() : (getInternalName() ? getInternalName() : "");
   // The 64-bit hash is printed as two 32-bit halves to match the two %x. In compile the name
   // serves only to name copied source files.
   const String name = String::formatted("_%s%x%x", ownName, U32(hash >> 32), U32(hash & 0xFFFFFFFFu));
   GFXShader* shader = compile(merged, name);
   // A failed compile is not stored, so the next request for the same macros tries again.
   if (shader)
      mShaders[shaderKey(key)] = shader;
   return shader;
}

void ShaderData::variantPaths(const String& shaderName, const Korvex::Path& vertex, const Korvex::Path& pixel,
                              Korvex::Path* vertexCopy, Korvex::Path* pixelCopy)
{
   *vertexCopy = vertex;
   vertexCopy->setFileNamePart(shaderName + vertex.fileNamePart());
   *pixelCopy = pixel;
   pixelCopy->setFileNamePart(shaderName + vertexCopy->fileNamePart());
}

GFXShader* ShaderData::compile(const Vector<GFXShaderMacro>& macros, const String& name)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return nullptr;
   F32 version = mPixVersion;
   // The device's version can only raise the result: with pixVersion 2.0, a device at 3.0 gives
   // 3.0, while one at 1.4 leaves 2.0.
   if (mUseDevicePixVersion)
      version = std::max(version, device->shaderModelVersion());

   GFXShader::reportErrors = true;
   GFXShader::reportWarnings = true;
   GFXShader* shader = device->newShader();
   if (!shader)
      return nullptr;

   // Unnamed slots are passed on as empty strings so that a sampler's position stays equal to its
   // slot. "diffuseMap" becomes "$diffuseMap", and a name that already starts with '$' is kept.
   Vector<String> samplers;
   for (U32 i = 0; i < MaxSamplers; i++)
   {
      const String& sampler = mSamplerNames[i];
      if (sampler.hasNoChars())
         samplers.push_back(sampler);
      else
         samplers.push_back(sampler.chars()[0] == '$' ? sampler : String("$") + sampler);
   }

   bool compiled = false;
   switch (device->adapterKind())
   {
   case OpenGL:
      compiled = shader->initFromFiles(mOGLVertexShaderName, mOGLPixelShaderName, version, macros, samplers);
      break;
   case D3D9:
   case Xenon:
   {
      Korvex::Path vertex(mDXVertexShaderName);
      Korvex::Path pixel(mDXPixelShaderName);
      // While the variable is on, the sources are compiled from copies named after this macro set,
      // which gives each variant file names of its own.
      const bool allowed = Con::readBoolVariable("$shaders::allowCSF", false);
      if (allowed)
      {
         Korvex::Path vertexCopy;
         Korvex::Path pixelCopy;
         variantPaths(name, vertex, pixel, &vertexCopy, &pixelCopy);
         const Korvex::Path* sources[] = {&vertex, &pixel};
         const Korvex::Path* copies[] = {&vertexCopy, &pixelCopy};
         bool copied = true;
         for (U32 i = 0; i < 2; i++)
         {
            Korvex::Path cacheFile = *copies[i];
            cacheFile.setExtensionPart("d9csf");
            // The source is copied only while no d9csf file exists under the copy's name.
            if (!Korvex::FS::fileExists(cacheFile) && !copyFile(*sources[i], *copies[i]))
               copied = false;
         }
         // The paths switch together or not at all. If either copy failed, the original files are
         // compiled with the variable turned off.
         if (copied)
         {
            vertex = vertexCopy;
            pixel = pixelCopy;
         }
         else
            Con::writeBoolVariable("$shaders::allowCSF", false);
      }
      compiled = shader->initFromFiles(vertex, pixel, version, macros, samplers);
      // Puts back the value read above, so a failed copy turns the variable off for this one
      // compile only.
      Con::writeBoolVariable("$shaders::allowCSF", allowed);
      break;
   }
   // Other adapter kinds compile nothing and end in the null return below.
   default:
      break;
   }

   if (!compiled)
   {
      // The device's reference-counted shader goes with the last reference.
      StrongRefPtr<GFXShader> discard(shader);
      return nullptr;
   }
   return shader;
}

// Recompiles the stored shader objects in place, so pointers handed out by shaderForMacros still
// refer to the same objects. The macros are not parsed again here.
void ShaderData::reloadShaders()
{
   for (auto& entry : mShaders)
      entry.second->recompile();
}

void ShaderData::reloadAllShaders()
{
   for (ShaderData* data : allShaderData())
      data->reloadShaders();
}

// This is the live list, not a snapshot: adding or removing a ShaderData while iterating over it
// changes it underfoot.
const Vector<ShaderData*>& ShaderData::listed()
{
   return allShaderData();
}

ShaderData* ShaderData::makeGeneric(const char* internalName, std::initializer_list<FieldValue> fields)
{
   ShaderData* data = new ShaderData();
   data->assignInternalName(internalName);
   for (const FieldValue& field : fields)
      data->storeFieldValue(gInternTable->intern(field.first), nullptr, field.second);
   // Written after the caller's fields, so a pixVersion among them is replaced by 2.0.
   data->storeFieldValue(gInternTable->intern("pixVersion"), nullptr, "2.0");
   // Without a running sim the object is returned unregistered, and the caller holds the only
   // pointer to it.
   if (Sim::isRunning())
      data->registerWithSim();
   return data;
}

void ShaderData::releaseGeneric(SimObjectPtr<ShaderData>& data)
{
   // The caller's pointer is cleared before the object is deleted, so releasing the same pointer
   // twice does nothing the second time.
   ShaderData* object = data;
   data = nullptr;
   // A sim that shuts down deletes only what its groups hold: data registered with it outside them
   // stay added, and in the reload list, until deleted here. Unregistering reaches only the indices
   // of the running sim (by pointer), so it is sound after a shutdown or a restart too.
   if (object)
      object->deleteObject();
}

// clang-format off
DefineEngineMethod(ShaderData, reload, void, (), ,
   "@brief Rebuilds all the vertex and pixel shader instances created from this ShaderData.\n\n@tsexample\n// Rebuild the shader instances from ShaderData CloudLayerShader\nCloudLayerShader.reload();\n@endtsexample\n\n")
{
   object->reloadShaders();
}
// clang-format on

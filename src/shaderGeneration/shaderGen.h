#pragma once

// ShaderGen: turns a material pass's feature set into a vertex and a pixel shader in the current
// device's language, written under "shadergen:" and compiled through the device. Shaders are
// cached by a key hashed from the vertex format, the features, the macros, the global macros and
// the active light manager, in memory and as files.

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxVertexFormat.h"
#include "shaderGeneration/featureSet.h"

#include <string>
#include <unordered_map>

class MultiLine;
class ShaderComponent;
class ShaderGenComponentFactory;
class ShaderGenPrinter;
class Stream;

namespace Korvex
{
namespace Mem
{
class MemFileSystem;
}
} // namespace Korvex

class ShaderGen
{
public:
   typedef void (*LanguageInit)(ShaderGen* generator);

   ShaderGen();
   virtual ~ShaderGen();
   ShaderGen(const ShaderGen&) = delete;
   ShaderGen& operator=(const ShaderGen&) = delete;

   /// The process's generator (made by the module "ShaderGen"), or null.
   static ShaderGen* get() { return smInstance; }

   /// Writes the conditioner include when it is out of date, so a compile reads the current code.
   /// Shaders call it before every compile.
   static void writePendingFile();
   /// The writer of the conditioner include (installed by the conditioner features).
   static void setPendingFileWriter(void (*writer)());

   void registerLanguage(GFXAdapterType kind, LanguageInit init);
   /// Runs after the language's own initialiser, for the features of higher areas (the terrain's);
   /// the same function twice is added once.
   void addLanguageExtension(GFXAdapterType kind, LanguageInit init);
   /// Runs the language's own initialiser and its extensions.
   void runLanguageInit(GFXAdapterType kind);
   /// The cached shader for the request, generated and compiled when missing; null when the
   /// generator has no language, or when the files cannot be made or compiled.
   GFXShader* shaderFor(const FeatureData& featureData, const GFXVertFormat* vertexFormat,
                        const Vector<GFXShaderMacro>* macros, const Vector<String>& samplerNames);
   virtual void flushShaders();
   bool onDeviceEvent(GFXDeviceEventType event);
   void initialise();
   bool isInitialised() const { return mInitialised; }

   /// The key text of a 64-bit hash: high half then low half, each "%x".
   static String formatKey(U64 hash);
   /// The key text for a request.
   String keyFor(const FeatureData& featureData, const GFXVertFormat* vertexFormat,
                 const Vector<GFXShaderMacro>* macros) const;
   /// The id of the active light manager, part of every key ("" before one is active).
   static void setLightManagerId(const String& id);
   static const String& lightManagerId();

   // Set by the language initialiser.
   void setPrinter(ShaderGenPrinter* printer);
   void setComponentFactory(ShaderGenComponentFactory* factory);
   void setFileExtension(const String& extension) { mFileExtension = extension; }
   const String& fileExtension() const { return mFileExtension; }

   /// Whether a memory store serves "shadergen:".
   bool usesMemoryStore() const { return mMemoryStore != nullptr; }
   const GFXVertFormat& instancingFormat() const { return mInstancingFormat; }

   /// Writes both files (when allowed and needed) and gives their names and the pixel version.
   void generateFiles(const FeatureData& featureData, const GFXVertFormat* vertexFormat, const String& key,
                      Vector<GFXShaderMacro>& macros, String& vertexFile, String& pixelFile,
                      F32& pixelVersion);

protected:
   /// Mounts a cache folder at "shadergen"; refuses the volume root and the game folder.
   void mountCachePath(const String& path, bool& mounted, bool& writable);
   void processVertFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly);
   void processPixelFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly);
   void processFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly, bool vertex);
   void createComponents();
   void releaseComponents();
   void printVertexShader(Stream& stream);
   void printPixelShader(Stream& stream);
   void printDependencies(Stream& stream);
   void printFeatureList(Stream& stream);
   /// Removes the generator's own files from "shadergen:/" (development mode).
   void removeGeneratedFiles();

   static ShaderGen* smInstance;

   FeatureData mFeatureData;
   const GFXVertFormat* mVertexFormat = nullptr;
   Vector<ShaderComponent*> mComponents;
   ShaderGenPrinter* mPrinter = nullptr;
   ShaderGenComponentFactory* mComponentFactory = nullptr;
   String mFileExtension;
   MultiLine* mOutput = nullptr;
   GFXVertFormat mInstancingFormat;
   bool mInitialised = false;
   bool mLogGeneratedShaders = false;
   LanguageInit mLanguageInits[GFXAdapterTypeCount] = {};
   Vector<LanguageInit> mLanguageExtensions[GFXAdapterTypeCount];
   std::unordered_map<std::string, GFXShaderRef> mShaderCache;
   StrongRefPtr<Korvex::Mem::MemFileSystem> mMemoryStore;
};

/// The name of the conditioner include in "shadergen:".
extern const String ConditionerIncludeFileName;

/// Names of shader constants that materials and features look handles up by.
namespace ShaderGenVars
{
extern const String accumTime, alphaTestValue, bumpAtlasParams, bumpAtlasTileParams, cameraToWorld,
    cubeEyePos, cubeTrans, detailScale, diffuseAtlasParams, diffuseAtlasTileParams, eyeMat, eyePos,
    eyePosWorld, fogColor, fogData, frameInterpolant, ambient, lightColor, lightInvRadiusSq, lightPosition,
    lightSpotAngle, lightSpotDir, lightSpotFalloff, minnaertConstant, modelview, nearPlaneWorld,
    nextFrameTexMat, objTrans, oneOverFarplane, oneOverTargetSize, prevModelview, prevObjTrans, specularColor,
    specularPower, subSurfaceParams, targetSize, texMat, toneMap, vEye, viewToObj, visibility, worldToCamera,
    worldToObj, worldViewOnly;
}

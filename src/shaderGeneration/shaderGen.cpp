/*
 * Builds vertex and pixel shader files from a feature set and hands them to the device for
 * compiling. A device init event runs the language initialiser, which supplies the printer and the
 * component factory, and then mounts the cache folders or a memory store at "shadergen". After
 * that, shaderFor hashes a request to a key, looks in the cache and on a miss lets generateFiles
 * walk the features, vertex stage first. Both stages share mComponents, mOutput, mInstancingFormat
 * and the static LangElement state, so one request has to finish before the next starts.
 */
#include "shaderGeneration/shaderGen.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/memVolume.h"
#include "core/module.h"
#include "core/stream/fileStream.h"
#include "core/util/hashFunction.h"
#include "core/volume.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"
#include "shaderGeneration/conditionerFeature.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"
#include "shaderGeneration/shaderComp.h"
#include "shaderGeneration/shaderFeature.h"
#include "shaderGeneration/shaderGenPrinter.h"

#include <cstring>

const String ConditionerIncludeFileName("autogenConditioners.h");

namespace ShaderGenVars
{
// The text after "$" can match a uniform that a feature declares by literal name, as
// "alphaTestValue" does in AlphaTest, so a rename has to be made in both places. The identifier is
// no sure guide to the text: lightPosition holds "$inLightPos".
const String accumTime("$accumTime");
const String alphaTestValue("$alphaTestValue");
const String bumpAtlasParams("$bumpAtlasParams");
const String bumpAtlasTileParams("$bumpAtlasTileParams");
const String cameraToWorld("$cameraToWorld");
const String cubeEyePos("$cubeEyePos");
const String cubeTrans("$cubeTrans");
const String detailScale("$detailScale");
const String diffuseAtlasParams("$diffuseAtlasParams");
const String diffuseAtlasTileParams("$diffuseAtlasTileParams");
const String eyeMat("$eyeMat");
const String eyePos("$eyePos");
const String eyePosWorld("$eyePosWorld");
const String fogColor("$fogColor");
const String fogData("$fogData");
const String frameInterpolant("$frameInterpolant");
const String ambient("$ambient");
const String lightColor("$inLightColor");
const String lightInvRadiusSq("$inLightInvRadiusSq");
const String lightPosition("$inLightPos");
const String lightSpotAngle("$inLightSpotAngle");
const String lightSpotDir("$inLightSpotDir");
const String lightSpotFalloff("$inLightSpotFalloff");
const String minnaertConstant("$minnaertConstant");
const String modelview("$modelview");
const String nearPlaneWorld("$nearPlaneWorld");
const String nextFrameTexMat("$nextFrameTexMat");
const String objTrans("$objTrans");
const String oneOverFarplane("$oneOverFarplane");
const String oneOverTargetSize("$oneOverTargetSize");
const String prevModelview("$prevModelview");
const String prevObjTrans("$prevObjTrans");
const String specularColor("$specularColor");
const String specularPower("$specularPower");
const String subSurfaceParams("$subSurfaceParams");
const String targetSize("$targetSize");
const String texMat("$texMat");
const String toneMap("$toneMap");
const String vEye("$vEye");
const String viewToObj("$viewToObj");
const String visibility("$visibility");
const String worldToCamera("$worldToCamera");
const String worldToObj("$worldToObj");
const String worldViewOnly("$worldViewOnly");
} // namespace ShaderGenVars

// Points at the first generator constructed and is cleared only by that one, so a second generator
// neither takes over nor clears it. It does not own the object.
ShaderGen* ShaderGen::smInstance = nullptr;

namespace
{
void (*gPendingFileWriter)() = nullptr;

// A function-local static is constructed on first use, so the id can be set from another file's
// static initialiser, before the globals of this file exist.
String& lightManagerIdText()
{
   static String id;
   return id;
}

// Owns the process's generator. It starts before GFX so that the constructor's listener is in
// place when the device sends its init event, and it shuts down after GFX so that the destroy
// event can still empty the shader cache.
class ShaderGenModule : public Module
{
public:
   ShaderGenModule()
   {
      addDependency(ModeInitialize, DependencyBefore, "GFX");
      addDependency(ModeShutdown, DependencyAfter, "GFX");
   }
   const char* moduleName() const override { return "ShaderGen"; }
   void initialize() override
   {
      if (!mGenerator)
         mGenerator = new ShaderGen;
   }
   void shutdown() override
   {
      delete mGenerator;
      mGenerator = nullptr;
   }

private:
   ShaderGen* mGenerator = nullptr;
};
ShaderGenModule gShaderGenModule;

/// A folder setting names a folder of the machine: from its root when it starts with "/", else
/// from the process's current folder; a text with a volume ("game:/x") is taken as it is.
Korvex::Path folderPath(const String& text)
{
   return Korvex::FS::pathForNativeName(text.chars());
}

/// The text of a folder without its trailing separators, for comparing folders.
String folderText(const String& path)
{
   String text = path;
   // "/game//" becomes "/game". The length test keeps the last character, so "/" stays "/" and
   // mountCachePath can recognise the volume root.
   while (text.byteLength() > 1 && text.chars()[text.byteLength() - 1] == '/')
      text = String(text.chars(), text.byteLength() - 1);
   return text;
}
} // namespace

ShaderGen::ShaderGen()
{
   if (!smInstance)
      smInstance = this;
   GFXDevice::eventSignal().insertByOrder(this, &ShaderGen::onDeviceEvent, 0.5f);
}

ShaderGen::~ShaderGen()
{
   // Taken out first, so that no device event calls into a generator whose members are already
   // being deleted.
   GFXDevice::eventSignal().removeDelegate(this, &ShaderGen::onDeviceEvent);
   // The console variable is bound to our member: it goes with us.
   if (mInitialised)
      Con::removeVariable("$ShaderGen::logGeneratedShaders");
   releaseComponents();
   LangElement::clearAll();
   mShaderCache.clear();
   // Null when a writable user folder was mounted instead. The reference is dropped only after the
   // unmount, which needs the store as its argument.
   if (mMemoryStore)
      Korvex::FS::mountSystem().unmount(mMemoryStore);
   mMemoryStore = nullptr;
   delete mPrinter;
   delete mComponentFactory;
   if (smInstance == this)
      smInstance = nullptr;
}

// Does nothing until a writer has been installed, so shaders can call it whether or not there are
// conditioner features.
void ShaderGen::writePendingFile()
{
   if (gPendingFileWriter)
      gPendingFileWriter();
}

void ShaderGen::setPendingFileWriter(void (*writer)())
{
   gPendingFileWriter = writer;
}

void ShaderGen::registerLanguage(GFXAdapterType kind, LanguageInit init)
{
   // A kind outside the range is ignored rather than used as an array index. A second registration
   // for the same kind replaces the first.
   if (kind >= 0 && kind < GFXAdapterTypeCount)
      mLanguageInits[kind] = init;
}

// An extension only takes effect when runLanguageInit next runs, so one added after initialise is
// stored but not applied by itself.
void ShaderGen::addLanguageExtension(GFXAdapterType kind, LanguageInit init)
{
   if (kind < 0 || kind >= GFXAdapterTypeCount || !init)
      return;
   for (LanguageInit known : mLanguageExtensions[kind])
   {
      if (known == init)
         return;
   }
   mLanguageExtensions[kind].push_back(init);
}

// A kind without an initialiser of its own gets none of its extensions run either.
void ShaderGen::runLanguageInit(GFXAdapterType kind)
{
   if (kind < 0 || kind >= GFXAdapterTypeCount || !mLanguageInits[kind])
      return;
   mLanguageInits[kind](this);
   for (LanguageInit extension : mLanguageExtensions[kind])
      extension(this);
}

void ShaderGen::setPrinter(ShaderGenPrinter* printer)
{
   // The generator owns its printer and deletes it in the destructor. Setting the same pointer
   // again must not delete it, hence the comparison.
   if (printer != mPrinter)
      delete mPrinter;
   mPrinter = printer;
}

void ShaderGen::setComponentFactory(ShaderGenComponentFactory* factory)
{
   // Same ownership rule as for the printer: the old factory is deleted unless it is the one being
   // set.
   if (factory != mComponentFactory)
      delete mComponentFactory;
   mComponentFactory = factory;
}

void ShaderGen::setLightManagerId(const String& id)
{
   lightManagerIdText() = id;
}

const String& ShaderGen::lightManagerId()
{
   return lightManagerIdText();
}

bool ShaderGen::onDeviceEvent(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventInit)
      initialise();
   else if (event == GFXDeviceEventDestroy)
      flushShaders();
   return true;
}

// Drops only the cache's references. The generated files stay, so the next request for the same
// key can compile from them without writing them again.
void ShaderGen::flushShaders()
{
   mShaderCache.clear();
}

// --- initialisation ------------------------------------------------------------------------------

void ShaderGen::initialise()
{
   GFXDevice* device = GFXDevice::get();
   // The flag is not set back when the device goes, so a later init event neither runs the
   // language initialiser nor mounts folders a second time. When the device's kind has no language
   // the flag stays false, shaderFor returns null, and a later init event tries again.
   if (mInitialised || !device)
      return;
   const GFXAdapterType kind = device->adapterKind();
   if (kind < 0 || kind >= GFXAdapterTypeCount || !mLanguageInits[kind])
      return;

   runLanguageInit(kind);
   mInitialised = true;
   Con::bindTypedVariable("$ShaderGen::logGeneratedShaders", TypeBool, &mLogGeneratedShaders);

   const String cachePath = Con::readVariable("$shaderGen::cachePath");
   const String userCachePath = Con::readVariable("$shaderGen::userCachePath");

   bool userFolderWritable = false;
   // An existing folder is taken and a missing one is created; the added "/" makes the path name a
   // folder rather than a file. An empty setting counts as unusable and leads to the memory store
   // below.
   const bool userFolderUsable =
       userCachePath.byteLength() && (Korvex::FS::isDirectory(folderPath(userCachePath)) ||
                                      Korvex::FS::createPath(folderPath(userCachePath + "/")));
   if (!userFolderUsable)
      Con::warnPrintf(
          "ShaderGen: User write permission unavailable, switching to virtualized memory storage");
   else
   {
      bool mounted = false;
      mountCachePath(userCachePath, mounted, userFolderWritable);
   }
   // Reached alike for a missing setting, a refused folder, a failed mount and a read-only folder,
   // so generated files have somewhere to go in each case.
   if (!userFolderWritable)
   {
      Con::warnPrintf("Shadergen: using mem store for user shaders");
      mMemoryStore = new Korvex::Mem::MemFileSystem("shadergen:/");
      Korvex::FS::mount("shadergen", mMemoryStore);
   }

   bool mounted = false;
   bool writable = false;
   // The second folder is mounted after the user folder or the memory store. Its two results are
   // not looked at, because the choice of where to write has already been made.
   mountCachePath(cachePath, mounted, writable);

   Korvex::FS::removePath(Korvex::Path(String("shadergen:/") + ConditionerIncludeFileName));
   // Written afresh before the next compile, whether or not a conditioner changed since the last write.
   ConditionerFeature::markConditionerFileOutOfDate();
   // Cleaning is limited to development mode with a writable user folder. In that mode
   // generateFiles writes the files anew for each cache miss, unless "ShaderGen::GenNewShaders" is
   // off.
   if (!mMemoryStore && Con::readBoolVariable("Platform::isDevMode", false))
      removeGeneratedFiles();
}

void ShaderGen::mountCachePath(const String& path, bool& mounted, bool& writable)
{
   mounted = false;
   writable = false;
   // "shadergen:" is the name being mounted, so it cannot also be the folder behind it. Both
   // results stay false, as they do for a refused folder.
   if (!path.byteLength() || path == "shadergen:")
      return;

   // A cache folder's generated files are rewritten and, in development mode, removed: the volume
   // root and the game folder are never taken for one.
   const String folder = folderText(path);
   if (folder == "/" || folder == folderText(Platform::mainScriptDirectory()))
   {
      Con::errorPrintf("ShaderGen::mountCachePath - refusing %s as a shader cache folder", path.chars());
      return;
   }

   const Korvex::Path target = folderPath(folder + "/");
   // Tested on the real folder before it is mounted. The caller is told "writable" only when the
   // mount succeeded too, since initialise decides on the memory store by that result.
   const bool canWrite = Platform::isWritableDirectory(target);
   if (canWrite)
      Con::warnPrintf("ShaderGen: Mounted writeable path %s", path.chars());
   else
      Con::warnPrintf("ShaderGen: Mounted readonly path %s", path.chars());
   const bool success = Korvex::FS::mount("shadergen", target);
   mounted = success;
   writable = canWrite && success;
}

void ShaderGen::removeGeneratedFiles()
{
   const String ext = mFileExtension;
   // The tab-separated patterns follow the names made in generateFiles: key "1a" with extension
   // "x" gives "1a_V.x" and "1a_P.x". A change to that naming has to be repeated here, or old
   // files stay behind.
   const String patterns =
       String::formatted("*_V.%s\t*_P.%s\t*_V.d9csf\t*_P.d9csf\t*_V_dis.txt\t*_P_dis.txt\t%s", ext.chars(),
                         ext.chars(), ConditionerIncludeFileName.chars());
   // The names are collected first and removed afterwards, so the folder does not change while it
   // is being searched.
   Vector<String> files;
   Korvex::FS::findByPattern(Korvex::Path("shadergen:/"), patterns, true, files, true);
   for (const String& file : files)
      Korvex::FS::removePath(Korvex::Path(file));
}

// --- requests ------------------------------------------------------------------------------------

String ShaderGen::formatKey(U64 hash)
{
   return String::formatted("%x%x", U32(hash >> 32), U32(hash & 0xffffffffu));
}

// Joins the descriptions into one text and hashes it, so the order of the parts counts: changing
// it gives new keys and leaves existing files unused. Macros that features add during generation
// are not in the text, because the key is made before they are known.
String ShaderGen::keyFor(const FeatureData& featureData, const GFXVertFormat* vertexFormat,
                         const Vector<GFXShaderMacro>* macros) const
{
   String source = vertexFormat ? vertexFormat->descriptionText() : String();
   source += featureData.features.description();
   if (macros && !macros->empty())
      GFXShaderMacro::listToText(*macros, source);
   // Files made under other global macros or another light manager must not be taken for these.
   GFXShaderMacro::listToText(GFXShader::globalMacros(), source);
   source += lightManagerId();
   return formatKey(computeJenkinsHash64(source.chars(), source.byteLength(), 0));
}

GFXShader* ShaderGen::shaderFor(const FeatureData& featureData, const GFXVertFormat* vertexFormat,
                                const Vector<GFXShaderMacro>* macros, const Vector<String>& samplerNames)
{
   GFXDevice* device = GFXDevice::get();
   if (!mInitialised || !mPrinter || !mComponentFactory || !device || !vertexFormat)
      return nullptr;

   const String key = keyFor(featureData, vertexFormat, macros);
   // A miss adds an empty entry here, which is filled only after a successful compile. A failed
   // request therefore leaves a null entry, and the next request with the same key tries again.
   GFXShaderRef& entry = mShaderCache[std::string(key.chars())];
   if (entry)
      return entry;

   if (mLogGeneratedShaders)
      Con::normalPrintf("ShaderGen: generating shader %s\n", key.chars());

   // A list of its own, because features append their macros to it in generateFiles while the
   // caller's list stays as it was. KORVEX_SHADERGEN goes into each compile made here, so the key
   // does not need to carry it.
   Vector<GFXShaderMacro> allMacros;
   allMacros.push_back(GFXShaderMacro("KORVEX_SHADERGEN", ""));
   if (macros)
   {
      for (const GFXShaderMacro& macro : *macros)
         allMacros.push_back(macro);
   }

   String vertexFile;
   String pixelFile;
   F32 pixelVersion = 0.0f;
   // Called even when both files exist, since it also gives the file names, the pixel version and
   // the features' macros that the compile below needs.
   generateFiles(featureData, vertexFormat, key, allMacros, vertexFile, pixelFile, pixelVersion);

   GFXShader* shader = device->newShader();
   if (!shader)
      return nullptr;
   // Keeps a reference during the compile, so that the early return on failure releases the new
   // shader.
   GFXShaderRef hold(shader);
   shader->setVertexFormats(*vertexFormat, mInstancingFormat);
   if (!shader->initFromFiles(Korvex::Path(vertexFile), Korvex::Path(pixelFile), pixelVersion, allMacros,
                              samplerNames))
      return nullptr;
   entry = shader;
   return shader;
}

// --- generation ----------------------------------------------------------------------------------

void ShaderGen::releaseComponents()
{
   for (ShaderComponent* component : mComponents)
      delete component;
   mComponents.clear();
}

// The order is fixed: the print methods take 0 as vertex input, 1 as the vertex-to-pixel
// connector, 2 as vertex parameters and 3 as pixel parameters. Number 1 is also cast to
// ShaderConnector without a check, so the factory must return that type there.
void ShaderGen::createComponents()
{
   mComponents.push_back(mComponentFactory->makeVertexInput(*mVertexFormat));
   mComponents.push_back(mComponentFactory->makeVertexToPixel());
   mComponents.push_back(mComponentFactory->makeVertexParams());
   mComponents.push_back(mComponentFactory->makePixelParams());
}

void ShaderGen::generateFiles(const FeatureData& featureData, const GFXVertFormat* vertexFormat,
                              const String& key, Vector<GFXShaderMacro>& macros, String& vertexFile,
                              String& pixelFile, F32& pixelVersion)
{
   mFeatureData.features.assignFrom(featureData.features);
   mFeatureData.stageFeatures.assignFrom(featureData.stageFeatures);
   mVertexFormat = vertexFormat;

   // State of the previous request is dropped before the new components are made, so that its
   // variables and texture unit numbers do not carry over into this shader.
   releaseComponents();
   LangElement::clearAll();
   Var::resetTexUnits();
   createComponents();

   vertexFile = String::formatted("shadergen:/%s_V.%s", key.chars(), mFileExtension.chars());
   pixelFile = String::formatted("shadergen:/%s_P.%s", key.chars(), mFileExtension.chars());
   pixelVersion = GFXDevice::get()->shaderModelVersion();

   // "ShaderGen::GenNewShaders" off means nothing is written, even when files are missing.
   // Otherwise development mode writes each time, and normal mode writes both files as soon as one
   // is missing: with the vertex file present and the pixel file gone, both are made again.
   bool writeFiles = true;
   if (!Con::readBoolVariable("ShaderGen::GenNewShaders", true))
      writeFiles = false;
   else if (!Con::readBoolVariable("Platform::isDevMode", false))
      writeFiles = !Korvex::FS::fileExists(Korvex::Path(vertexFile)) ||
                   !Korvex::FS::fileExists(Korvex::Path(pixelFile));

   if (!writeFiles)
   {
      // The existing files still have to be compiled with the macros the features ask for, so both
      // stages run for their macros alone.
      processVertFeatures(macros, true);
      processPixelFeatures(macros, true);
      return;
   }

   FileStream vertexStream;
   if (!vertexStream.openPath(vertexFile.chars(), Korvex::FS::File::Write))
      return;
   // Feature code is collected here and printed after the last feature has run, because the
   // declarations that features add to the components stand ahead of the body in the file.
   mOutput = new MultiLine;
   // Vertex features fill this format through their instancingFormat pointer; without the reset,
   // elements of an earlier shader would remain in it.
   mInstancingFormat.removeAllElements();
   processVertFeatures(macros, false);
   printVertexShader(vertexStream);
   vertexStream.closeFile();

   // The pixel stage connects its inputs afresh. Vertex outputs and variables have to go first, or
   // a findVar in a pixel feature could return a variable of the vertex shader. The vertex file
   // must be printed before this point.
   static_cast<ShaderConnector*>(mComponents[1])->clearElements();
   LangElement::clearAll();

   FileStream pixelStream;
   if (!pixelStream.openPath(pixelFile.chars(), Korvex::FS::File::Write))
      return;
   writeShaderFormatted(pixelStream, "// Shader %s\r\n", key.chars());
   mOutput = new MultiLine;
   processPixelFeatures(macros, false);
   printPixelShader(pixelStream);
   pixelStream.closeFile();
   LangElement::clearAll();
   mOutput = nullptr;
}

void ShaderGen::processVertFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly)
{
   processFeatures(macros, macrosOnly, true);
}

void ShaderGen::processPixelFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly)
{
   processFeatures(macros, macrosOnly, false);
}

// Runs each registered feature of the set for one stage, in the order of the set. Macros are
// gathered in both modes; code is built only when macrosOnly is false, and only then is mOutput
// used.
void ShaderGen::processFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly, bool vertex)
{
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   for (U32 i = 0; i < mFeatureData.features.count(); i++)
   {
      S32 index = -1;
      const MaterialFeatureType* type = mFeatureData.features.entryAt(i, &index);
      ShaderFeature* feature = registry.featureFor(*type);
      if (!feature)
         continue;
      // Feature objects come from the registry and serve many shaders, so their per-request fields
      // are set again before the calls that read them.
      feature->processIndex = index;
      if (vertex)
         feature->addVertexMacros(macros, mFeatureData);
      else
         feature->addPixelMacros(macros, mFeatureData);
      if (macrosOnly)
         continue;

      feature->instancingFormat = &mInstancingFormat;
      if (vertex)
      {
         feature->vertexFormat = mVertexFormat;
         feature->writeVertexCode(mComponents, mFeatureData);
      }
      else
         feature->writePixelCode(mComponents, mFeatureData);

      const String name = feature->displayName();
      // An index below zero means the feature has none: "Name" with -1 gives "// Name", and with 2
      // it gives "// Name 2".
      const String comment = index < 0 ? String::formatted("   // %s\r\n", name.chars())
                                       : String::formatted("   // %s %d\r\n", name.chars(), index);
      mOutput->appendOp(new GenOp(comment.chars()));
      if (feature->output)
         mOutput->appendOp(feature->output);
      // Has to follow the append of output, since it readies the shared object for its next use.
      feature->resetState();
      mOutput->appendOp(new GenOp("   \r\n"));
   }
   // Waits until the last feature has connected its elements, and comes before the connector is
   // printed.
   static_cast<ShaderConnector*>(mComponents[1])->orderTexCoords();
}

// The order is that of the finished source: declarations, the connector, the start of main, its
// parameters, and then the collected feature code. processVertFeatures must have run, as it fills
// both the components and mOutput.
void ShaderGen::printVertexShader(Stream& stream)
{
   mPrinter->writeHeader(stream);
   printDependencies(stream);
   printFeatureList(stream);
   mComponents[0]->print(stream, true);
   mComponents[1]->print(stream, true);
   mPrinter->writeMainBanner(stream);
   mComponents[2]->print(stream, true);
   mComponents[0]->printMainInputs(stream, true);
   mOutput->print(stream);
   mPrinter->writeVertexEnd(stream);
}

// The connector is printed here as input, with false for the vertex flag, and the pixel outputs
// depend on the feature set. mComponents[1] must hold what the pixel features connected, not the
// vertex stage's elements.
void ShaderGen::printPixelShader(Stream& stream)
{
   mPrinter->writeHeader(stream);
   printDependencies(stream);
   printFeatureList(stream);
   mComponents[1]->print(stream, false);
   mPrinter->writePixelOutputs(stream, mFeatureData.features);
   mPrinter->writeMainBanner(stream);
   mComponents[3]->print(stream, false);
   mComponents[1]->printMainInputs(stream, false);
   mOutput->print(stream);
   mPrinter->writePixelEnd(stream);
}

void ShaderGen::printDependencies(Stream& stream)
{
   Vector<ShaderDependency*> dependencies;
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   // Walks the registry rather than the feature set, so dependencies come out in registration
   // order whatever the order of the features.
   for (U32 i = 0; i < registry.count(); i++)
   {
      const ShaderGenFeatureMgr::Entry& entry = registry.entryAt(i);
      if (!mFeatureData.features.contains(*entry.type))
         continue;
      for (ShaderDependency* dependency : entry.feature->dependencies())
         dependencies.push_back(dependency);
   }

   // Of equal dependencies the last one stays.
   for (U32 i = 0; i < dependencies.size();)
   {
      // After an erase, i stays put because the next element has moved into its place. With A, B,
      // A the first A matches the third and is erased, which leaves B, A; neither has an equal
      // then, and the loop ends.
      bool duplicate = false;
      for (U32 j = 0; j < dependencies.size() && !duplicate; j++)
         duplicate = j != i && dependencies[i]->equals(dependencies[j]);
      if (duplicate)
         dependencies.erase(i);
      else
         i++;
   }

   if (dependencies.empty())
      return;
   mPrinter->writeLine(stream, "// Dependencies:");
   for (ShaderDependency* dependency : dependencies)
      dependency->print(stream);
   mPrinter->writeLine(stream, "");
}

// Uses the same index rule as processFeatures and also leaves out unregistered features, so the
// list names those whose code can appear in the file.
void ShaderGen::printFeatureList(Stream& stream)
{
   mPrinter->writeLine(stream, "// Features:");
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   for (U32 i = 0; i < mFeatureData.features.count(); i++)
   {
      S32 index = -1;
      const MaterialFeatureType* type = mFeatureData.features.entryAt(i, &index);
      ShaderFeature* feature = registry.featureFor(*type);
      if (!feature)
         continue;
      const String name = feature->displayName();
      mPrinter->writeLine(stream, index < 0 ? String::formatted("// %s", name.chars())
                                            : String::formatted("// %s %d", name.chars(), index));
   }
   mPrinter->writeLine(stream, "");
}

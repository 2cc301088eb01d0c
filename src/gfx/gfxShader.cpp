/*
 * Runs the shared steps around the back-end's init(): store the inputs, compile, describe, then
 * watch both files. A change in either file leads through onFileChanged to recompile, which ends
 * by telling the listeners. The global macros sit in one list shared by all shaders; the script
 * functions at the end edit and print it.
 */
#include "gfx/gfxShader.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/volume.h"
#include "shaderGeneration/shaderGen.h"

namespace
{
Vector<GFXShaderMacro>& globalMacroList()
{
   // Built on first use, so static initializers elsewhere can add macros before this file's own
   // statics exist.
   static Vector<GFXShaderMacro> macros;
   return macros;
}
} // namespace

GFXShader::~GFXShader()
{
   // Set only once initFromFiles has succeeded, so a shader that failed there has no watch to
   // remove. The delegate is rebuilt from the same object and method to match the one registered.
   if (mWatchingFiles)
   {
      const Korvex::FS::FileSystemChangeNotifier::ChangeDelegate watch(this, &GFXShader::onFileChanged);
      Korvex::FS::removeChangeNotification(mVertexFile, watch);
      Korvex::FS::removeChangeNotification(mPixelFile, watch);
   }
}

bool GFXShader::initFromFiles(const Korvex::Path& vertexFile, const Korvex::Path& pixelFile, F32 pixelVersion,
                              const Vector<GFXShaderMacro>& macros, const Vector<String>& samplerNames)
{
   mVertexFile = vertexFile;
   mPixelFile = pixelFile;
   mPixelVersion = pixelVersion;
   mMacros = macros;
   mSamplerNames = samplerNames;

   // Pending generated source goes to disk first, since the files about to be compiled may be the
   // ones still waiting to be written.
   ShaderGen::writePendingFile();
   // A failure here keeps the stored inputs but adds no watch, so a later edit of the files does
   // not retry the compile.
   if (!init())
      return false;
   buildDescription();
   const Korvex::FS::FileSystemChangeNotifier::ChangeDelegate watch(this, &GFXShader::onFileChanged);
   Korvex::FS::addChangeNotification(mVertexFile, watch);
   Korvex::FS::addChangeNotification(mPixelFile, watch);
   mWatchingFiles = true;
   return true;
}

bool GFXShader::recompile()
{
   ShaderGen::writePendingFile();
   // Counts attempts, so a failed compile raises it too.
   mReloadCount++;
   const bool compiled = init();
   // After a failed compile the description of the last good one stays.
   if (compiled)
      buildDescription();
   mReloadSignal.raise();
   return compiled;
}

void GFXShader::onFileChanged(const Korvex::Path&)
{
   recompile();
}

void GFXShader::buildDescription()
{
   mDescription =
       String::formatted("Files: %s, %s Pix Version: %0.2f\nMacros: ", mVertexFile.fullPathString().chars(),
                         mPixelFile.fullPathString().chars(), mPixelVersion);
   // Reads the global list as it stands now; macros changed later show up only after the next
   // successful compile.
   GFXShaderMacro::listToText(globalMacroList(), mDescription);
   GFXShaderMacro::listToText(mMacros, mDescription);
}

void GFXShader::unlinkConstBuffer(GFXShaderConstBuffer* buffer)
{
   for (U32 i = 0; i < mConstBuffers.size(); i++)
   {
      if (mConstBuffers[i] == buffer)
      {
         mConstBuffers.erase_fast(i);
         // One entry goes per call, so each link needs its own unlink.
         return;
      }
   }
}

// --- global macros -----------------------------------------------------------------------------------

void GFXShader::addGlobalShaderMacro(const String& name, const String& value)
{
   // Editing the list compiles nothing; a shader takes up the new value at its next init().
   for (GFXShaderMacro& macro : globalMacroList())
   {
      if (macro.name == name)
      {
         if (macro.value != value)
            macro.value = value;
         return;
      }
   }
   globalMacroList().push_back(GFXShaderMacro(name, value));
}

bool GFXShader::removeGlobalShaderMacro(const String& name)
{
   Vector<GFXShaderMacro>& macros = globalMacroList();
   for (U32 i = 0; i < macros.size(); i++)
   {
      if (macros[i].name == name)
      {
         // Adding replaces by name, so a name occurs once and the first match is the only one.
         macros.erase(i);
         return true;
      }
   }
   return false;
}

bool GFXShader::reportErrors = true;
bool GFXShader::reportWarnings = true;

const Vector<GFXShaderMacro>& GFXShader::globalMacros()
{
   // This is the live list: an add or remove can invalidate references to its elements.
   return globalMacroList();
}

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineEngineFunctionWithLimits(addGlobalShaderMacro, void, ( const char *name, const char *value ), ( "" ), 2, 3,
   "Adds a global shader macro which will be merged with the script defined macros on every shader.  The "
   "macro will replace the value of an existing macro of the same name.  For the new macro to take effect "
   "all the shaders in the system need to be reloaded.\n@see resetLightManager, removeGlobalShaderMacro\n"
   "@ingroup Rendering\n")
{
   GFXShader::addGlobalShaderMacro(name, value);
}

DefineEngineFunctionWithLimits(removeGlobalShaderMacro, void, ( const char *name ), , 2, 2,
   "Removes an existing global macro by name.\n@see addGlobalShaderMacro\n@ingroup Rendering\n")
{
   // The result is dropped, so a script that removes an unknown name gets no notice.
   GFXShader::removeGlobalShaderMacro(name);
}

DefineEngineFunctionWithLimits(dumpGlobalShaderMacros, void, (), , 0, 0, "")
{
   for (const GFXShaderMacro& macro : GFXShader::globalMacros())
      Con::normalPrintf("%s=%s", macro.name.chars(), macro.value.chars());
}
// clang-format on

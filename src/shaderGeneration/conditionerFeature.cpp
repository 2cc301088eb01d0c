/*
 * Gives render target encodings a pair of generated shader functions, one to encode a colour and
 * one to decode it, and keeps a shared include file that defines them. Conditioners enter a global
 * list when constructed and leave it when destroyed; both raise a stale flag, and a hook installed
 * during static initialisation rewrites the file while that flag is up. One printing routine
 * serves both the file and the dependencies attached to shaders, so a method's name and text agree
 * in both places. Texts already written outlive their conditioner for as long as a device shader's
 * macros name them.
 */
#include "shaderGeneration/conditionerFeature.h"

#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "materials/matTextureTarget.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/langElement.h"
#include "shaderGeneration/shaderGen.h"
#include "shaderGeneration/shaderGenPrinter.h"

#include <map>
#include <set>
#include <string>

namespace
{
Vector<ConditionerFeature*>& conditionerList()
{
   // A function-local static is built on first use, so conditioners constructed during the static
   // initialisation of another source file can register too. The pointers are not owned by the
   // list.
   static Vector<ConditionerFeature*> list;
   return list;
}

// Written before the first shader compiles, so that shaders including it compile while no
// conditioner exists yet.
bool gConditionerFileOutOfDate = true;

/// Every method text the file has held, by method name. A shader compiled while a conditioner
/// lived keeps naming its method through its macros after the conditioner is gone (its light
/// manager left), and a recompile of that shader needs the method in the file still.
std::map<std::string, std::string>& writtenMethods()
{
   static std::map<std::string, std::string> methods;
   return methods;
}

/// Whether a shader of the device names the method as a macro value.
bool namedByAShader(const std::string& method)
{
   GFXDevice* device = GFXDevice::get();
   // With no device the walk has nothing to visit and the answer is false. Macro values are
   // compared, not macro names, since the value is what holds a method name.
   for (GFXResource* resource = device ? device->resourceListHead() : nullptr; resource;
        resource = resource->nextResource())
      if (GFXShader* shader = dynamic_cast<GFXShader*>(resource))
         for (const GFXShaderMacro& macro : shader->macros())
            if (method == macro.value.chars())
               return true;
   return false;
}

/// Appends the methods of conditioners that are gone while a shader still names them; the others
/// are forgotten.
void writeRetiredMethods(Stream& stream, const std::set<std::string>& liveNames)
{
   std::map<std::string, std::string>& methods = writtenMethods();
   // The iterator moves inside the body, because erasing an entry invalidates it and erase hands
   // back the next one.
   for (auto it = methods.begin(); it != methods.end();)
   {
      // The caller has already written the live methods, so they only keep their entry here;
      // writing them again would define them twice.
      if (liveNames.count(it->first))
         ++it;
      else if (namedByAShader(it->first))
      {
         stream.writeBytes(U32(it->second.size()), it->second.data());
         ++it;
      }
      else
         it = methods.erase(it);
   }
}

/// Shaders compile through the generator's hook, which rewrites the file when it is stale.
void writePendingConditionerFile()
{
   if (gConditionerFileOutOfDate)
      ConditionerFeature::writeConditionerFile();
}

struct InstallWriter
{
   // Constructing the global object below installs the hook during static initialisation, so no
   // start-up code has to call for it.
   InstallWriter() { ShaderGen::setPendingFileWriter(writePendingConditionerFile); }
} gInstallWriter;
} // namespace

// --- method dependency ---------------------------------------------------------------------------

void ConditionerMethodDependency::print(Stream& stream) const
{
   // The name is asked from the conditioner, not stored here, so the printed definition matches
   // the value that addMethodMacro hands out.
   mConditioner->printMethod(mKind, mConditioner->methodName(mKind), stream);
}

void ConditionerMethodDependency::addMethodMacro(const String& name, Vector<GFXShaderMacro>& macros) const
{
   macros.push_back(GFXShaderMacro(name, mConditioner->methodName(mKind)));
}

// --- conditioner ---------------------------------------------------------------------------------

ConditionerFeature::ConditionerFeature(GFXFormat format) : mBufferFormat(format)
{
   // Method names are not made here: displayName is virtual, and a call from this constructor
   // would not reach an override in a derived class.
   conditionerList().push_back(this);
   gConditionerFileOutOfDate = true;
}

ConditionerFeature::~ConditionerFeature()
{
   // Features that printed our methods forget them, so no dependency list holds a dead method.
   ShaderGenFeatureMgr* registry = ShaderGenFeatureMgr::instance();
   // Detaching has to come before the deletes below, or a feature could later print through a
   // freed dependency.
   for (U32 i = 0; registry && i < registry->count(); i++)
   {
      ShaderFeature* feature = registry->entryAt(i).feature;
      for (ConditionerMethodDependency* dependency : mDependencies)
      {
         // This conditioner is skipped because its own dependency list goes away with it. A slot
         // is null when that method was never requested.
         if (dependency && feature != this)
            feature->detachDependency(dependency);
      }
   }
   for (ConditionerMethodDependency*& dependency : mDependencies)
   {
      delete dependency;
      dependency = nullptr;
   }
   // The list must lose this pointer before the next file write, which calls virtual methods on
   // its entries. The method texts stay in writtenMethods, from where writeRetiredMethods can
   // still supply them.
   Vector<ConditionerFeature*>& list = conditionerList();
   for (U32 i = 0; i < list.size(); i++)
   {
      if (list[i] == this)
      {
         list.erase(i);
         break;
      }
   }
   gConditionerFileOutOfDate = true;
}

bool ConditionerFeature::setBufferFormat(GFXFormat format)
{
   const bool same = format == mBufferFormat;
   mBufferFormat = format;
   return same;
}

String ConditionerFeature::methodName(U32 kind)
{
   // Both names are made together, so an empty condition name means that neither exists yet. Once
   // made they stay fixed, even if displayName later returns something else.
   if (mConditionName.byteLength() == 0)
   {
      // The hash ignores case and is padded to eight digits: 0x1a2b gives
      // autogenCondition_00001a2b and autogenUncondition_00001a2b. Conditioners with equal display
      // names therefore share both names.
      const U32 hash = displayName().noCaseHash();
      mUnconditionName = String::formatted("autogen%s_%08x", "Uncondition", hash);
      mConditionName = String::formatted("autogen%s_%08x", "Condition", hash);
   }
   return kind == UnconditionMethod ? mUnconditionName : mConditionName;
}

ConditionerMethodDependency* ConditionerFeature::methodDependency(U32 kind)
{
   // The slot numbers equal the MethodKind values, which is why the slot can be passed on as the
   // kind. The object is created on first request and deleted by this conditioner's destructor, so
   // callers must not delete it.
   const U32 slot = kind == UnconditionMethod ? 1 : 0;
   if (!mDependencies[slot])
      mDependencies[slot] = new ConditionerMethodDependency(this, slot);
   return mDependencies[slot];
}

MultiLine* ConditionerFeature::conditionedOutput(LangElement* color, OutputTarget target)
{
   MultiLine* meta = new MultiLine;
   GFXStringEnumTranslate();
   const U32 format = U32(mBufferFormat);
   // A format past the end of the table, or one without a name, prints as an empty text, because a
   // null pointer must not reach %s.
   const char* formatName =
       format < GFXFormatValueCount && GFXStringTextureFormat[format] ? GFXStringTextureFormat[format] : "";
   meta->appendOp(
       new GenOp(String::formatted("\r\n\r\n   // output buffer format: %s\r\n", formatName).chars()));
   LangElement* value = conditionValue(color, meta);

   const bool glsl = shaderGenWritesGLSL();
   const char* targetName = outputTargetName(target);
   // An output variable that already exists is assigned as it stands. Otherwise GLSL declares a
   // vec4 in the same statement, while HLSL gets a member of the OUT structure, which needs no
   // declaration here.
   LangElement* assign = nullptr;
   if (Var* out = ShaderFeatureCommon::findVar(targetName))
      assign = new GenOp(glsl ? "@ = vec4(@)" : "@ = @", out, value);
   else if (glsl)
   {
      Var* out = new Var(targetName, "vec4");
      assign = new GenOp("@ = vec4(@)", new DecOp(out), value);
   }
   else
   {
      Var* out = new Var(targetName, "fragout");
      out->putStructName("OUT");
      assign = new GenOp("@ = @", out, value);
   }
   meta->appendOp(new GenOp("   @;\r\n", assign));
   return meta;
}

// An override appends the statements it needs to meta and returns the element that holds the
// result. The base returns its input unchanged, as unconditionValue does, so the default pair
// still matches.
LangElement* ConditionerFeature::conditionValue(LangElement* value, MultiLine* meta)
{
   meta->appendOp(new GenOp("   // generic conditioner: no conditioning performed\r\n"));
   return value;
}

LangElement* ConditionerFeature::unconditionValue(LangElement* value, MultiLine* meta)
{
   meta->appendOp(new GenOp("   // generic conditioner: no conditioning performed\r\n"));
   return value;
}

Var* ConditionerFeature::writeMethodHead(U32 kind, const String& name, Stream&, MultiLine* meta)
{
   const bool glsl = shaderGenWritesGLSL();
   Var* method = new Var(name.chars(), glsl ? "vec4" : "inline float4");
   // The parameter is called conditionedInput when decoding and unconditionedOutput when encoding.
   // It is returned so that printMethod can feed it to the body as the value to convert.
   const String paramName = String::formatted("%sconditioned%sput", kind == UnconditionMethod ? "" : "un",
                                              kind == UnconditionMethod ? "In" : "Out");
   Var* param = new Var(paramName.chars(), glsl ? "vec4" : "in float4");
   meta->appendOp(new GenOp("@(@)\r\n", new DecOp(method), new DecOp(param)));
   meta->appendOp(new GenOp("{\r\n"));
   return param;
}

void ConditionerFeature::writeMethodTail(U32, LangElement* result, Stream&, MultiLine* meta)
{
   // The result is placed inside the return statement, so it has to be an expression; whole
   // statements belong in meta.
   meta->appendOp(new GenOp("\r\n   return @;\r\n", result));
   meta->appendOp(new GenOp("}\r\n"));
}

void ConditionerFeature::writeMethodBanner(U32 kind, const String&, Stream&, MultiLine* meta)
{
   const char* dashes =
       "//------------------------------------------------------------------------------\r\n";
   meta->appendOp(new GenOp(dashes));
   meta->appendOp(new GenOp(String::formatted("// Autogenerated '%s' %s Method\r\n", displayName().chars(),
                                              kind == UnconditionMethod ? "Uncondition" : "Condition")
                                .chars()));
   meta->appendOp(new GenOp(dashes));
}

void ConditionerFeature::writeMethodEnd(U32, const String&, Stream&, MultiLine* meta)
{
   meta->appendOp(new GenOp("\r\n\r\n"));
}

void ConditionerFeature::printMethod(U32 kind, const String& name, Stream& stream)
{
   // The hooks run in the order of the finished text. Their text collects in meta and reaches the
   // stream only in the last line, so anything a hook writes straight to the stream lands ahead of
   // the whole method.
   MultiLine* meta = new MultiLine;
   writeMethodBanner(kind, name, stream, meta);
   Var* param = writeMethodHead(kind, name, stream, meta);
   LangElement* result =
       kind == UnconditionMethod ? unconditionValue(param, meta) : conditionValue(param, meta);
   writeMethodTail(kind, result, stream, meta);
   writeMethodEnd(kind, name, stream, meta);
   meta->print(stream);
}

void ConditionerFeature::writeConditionerFile()
{
   gConditionerFileOutOfDate = false;
   FileStream stream;
   const String path = String("shadergen:/") + ConditionerIncludeFileName;
   if (!stream.openPath(path.chars(), Korvex::FS::File::Write))
      return;
   std::set<std::string> liveNames;
   for (ConditionerFeature* conditioner : conditionerList())
      for (U32 kind : {ConditionMethod, UnconditionMethod})
      {
         const String name = conditioner->methodName(kind);
         // Conditioners of one kind and format share their methods' names and texts: the file
         // defines each method once, or every shader including it fails to compile.
         if (!liveNames.insert(name.chars()).second)
            continue;
         // The method is printed to memory first, because the same bytes go to the file and into
         // writtenMethods.
         MemStream text(1024, false, true);
         conditioner->printMethod(kind, name, text);
         LangElement::clearAll();
         stream.writeBytes(text.totalSize(), text.getBuffer());
         // Replaces any older text under this name, so what survives a conditioner is the version
         // last written. The length is passed because the buffer is not assumed to end in a zero.
         writtenMethods()[name.chars()].assign(static_cast<const char*>(text.getBuffer()), text.totalSize());
      }
   // Runs after the loop, when liveNames is complete; earlier, a live method could be taken for a
   // retired one and written twice.
   writeRetiredMethods(stream, liveNames);
   stream.closeFile();
}

bool ConditionerFeature::conditionerFileOutOfDate()
{
   return gConditionerFileOutOfDate;
}

void ConditionerFeature::markConditionerFileOutOfDate()
{
   gConditionerFileOutOfDate = true;
}

// --- named targets -------------------------------------------------------------------------------

ConditionerFeature* namedTargetConditioner(const char* targetName)
{
   NamedTexTarget* target = NamedTexTarget::findByName(targetName);
   return target ? target->conditioner() : nullptr;
}

String namedTargetUnconditionName(const char* targetName)
{
   ConditionerFeature* conditioner = namedTargetConditioner(targetName);
   if (!conditioner)
      return String();
   // For the target "prepass" the macro is prepassUncondition, and only its value, the decode
   // function's name, is returned. The dependency is not attached to anything here, so the shader
   // must still get the definition through the include file or attachDependency.
   Vector<GFXShaderMacro> macros;
   conditioner->methodDependency(ConditionerFeature::UnconditionMethod)
       ->addMethodMacro(String(targetName) + "Uncondition", macros);
   return macros.empty() ? String() : macros[0].value;
}

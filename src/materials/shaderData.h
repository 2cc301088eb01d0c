#pragma once

// ShaderData: the script object naming a hand-written shader, one vertex and one pixel file per
// graphics interface with a pixel shader version, defines and sampler names. Custom materials and post
// effects ask it for the shader compiled for a set of macros; each distinct set compiles once.

#include "console/simObject.h"
#include "core/util/str.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStructs.h"

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

class ShaderData : public SimObject
{
   typedef SimObject Parent;

public:
   enum
   {
      NumTextures = 16,
      /// Only the first sampler names reach the shader.
      MaxSamplers = 8,
   };

   DECLARE_CONOBJECT(ShaderData);
   static void initPersistFields();

   ShaderData();

   bool onAdd() override;
   void onRemove() override;

   /// The shader compiled for the macros (after the object's own), from the cache or compiled now;
   /// null when the device kind has no files or the compile fails (and is tried again next time).
   GFXShader* shaderForMacros(const Vector<GFXShaderMacro>& macros = Vector<GFXShaderMacro>());
   /// The defines of the device kind as macros, parsed once.
   const Vector<GFXShaderMacro>& ownMacros();
   void reloadShaders();
   static void reloadAllShaders();
   /// The registered shader data, which reloadAllShaders compiles again.
   static const Vector<ShaderData*>& listed();

   /// Field name and value, as a script would set them.
   typedef std::pair<const char*, const char*> FieldValue;
   /// The shader data a device makes one of its generic shaders from: the internal name, the fields
   /// given and "pixVersion" 2.0, registered with the sim when it runs (a bare device's serves
   /// unregistered).
   static ShaderData* makeGeneric(const char* internalName, std::initializer_list<FieldValue> fields);
   /// Deletes shader data made by makeGeneric and clears the pointer, whether the sim that registered
   /// it still runs, has shut down or has started again since: it leaves the reload list and its
   /// shaders go with it, before the device that compiled them.
   static void releaseGeneric(SimObjectPtr<ShaderData>& data);

   /// The cache key of the macros: "NAME;" or "NAME=value;" each.
   static String macroKey(const Vector<GFXShaderMacro>& macros);
   /// The vertex and pixel copies compiled in place of the Direct3D files when compiled-shader cache
   /// files may be written: the shader name before the vertex file name, and twice before it.
   static void variantPaths(const String& shaderName, const Korvex::Path& vertex, const Korvex::Path& pixel,
                            Korvex::Path* vertexCopy, Korvex::Path* pixelCopy);

   String mDXVertexShaderName;
   String mDXPixelShaderName;
   String mOGLVertexShaderName;
   String mOGLPixelShaderName;
   bool mUseDevicePixVersion = false;
   F32 mPixVersion = 1.0f;
   String mDXMacros;
   String mOGLMacros;
   String mSamplerNames[NumTextures];

private:
   GFXShader* compile(const Vector<GFXShaderMacro>& macros, const String& name);

   std::unordered_map<std::string, StrongRefPtr<GFXShader>> mShaders;
   Vector<GFXShaderMacro> mShaderMacros;
};

DefineConsoleType(TypeShaderData, ShaderData*);
extern S32 TypeShaderDataRef;

ENGINE_EXPORT_FULL_DOCS(ShaderData);

#pragma once

// Conditioners: features that encode a colour into a render target's format and publish the
// matching decode method, which other shaders include from "shadergen:/autogenConditioners.h" or
// get printed into their own text. Every live conditioner is listed; making or destroying one
// marks the shared file out of date, and it is rewritten before the next shader compile.

#include "gfx/gfxFormat.h"
#include "shaderGeneration/shaderFeature.h"

class ConditionerFeature;

/// One method (condition or uncondition) of a conditioner, as a dependency of a shader.
class ConditionerMethodDependency : public ShaderDependency
{
public:
   ConditionerMethodDependency(ConditionerFeature* conditioner, U32 kind)
       : mConditioner(conditioner), mKind(kind)
   {
   }
   void print(Stream& stream) const override;
   /// Appends a macro of that name whose value is the method name.
   void addMethodMacro(const String& name, Vector<GFXShaderMacro>& macros) const;

private:
   ConditionerFeature* mConditioner;
   U32 mKind;
};

class ConditionerFeature : public ShaderFeature
{
public:
   enum MethodKind
   {
      ConditionMethod = 0,
      UnconditionMethod = 1,
   };

   explicit ConditionerFeature(GFXFormat format);
   ~ConditionerFeature() override;

   Var* findTexCoordVar(const char*) override { return nullptr; }
   MultiLine* buildTangentSpaceMatrix(Vector<ShaderComponent*>&, Var**) override { return nullptr; }
   MultiLine* unpackNormal(LangElement*, LangElement*, Var*, const FeatureData&) override { return nullptr; }
   LangElement* colorAssignment(LangElement*, BlendOp, LangElement* = nullptr,
                                OutputTarget = DefaultTarget) override
   {
      return nullptr;
   }
   BlendOp blendMode() override { return None; }

   virtual GFXFormat bufferFormat() const { return mBufferFormat; }
   /// True when the format equals the one before.
   virtual bool setBufferFormat(GFXFormat format);
   /// The encode of the colour into the output target.
   virtual MultiLine* conditionedOutput(LangElement* color, OutputTarget target = DefaultTarget);
   /// "autogen<Condition|Uncondition>_<hash of the display name>".
   virtual String methodName(U32 kind);
   virtual ConditionerMethodDependency* methodDependency(U32 kind);

   /// Prints one method.
   virtual void printMethod(U32 kind, const String& name, Stream& stream);

   /// Rewrites "shadergen:/autogenConditioners.h" with both methods of every live conditioner,
   /// then the methods of conditioners gone since that a shader of the device still names in its
   /// macros (a variant made under the other light manager recompiles when this one starts).
   static void writeConditionerFile();
   static bool conditionerFileOutOfDate();
   /// Has the file written before the next shader compile (the generator deleted it).
   static void markConditionerFileOutOfDate();

protected:
   virtual LangElement* conditionValue(LangElement* value, MultiLine* meta);
   virtual LangElement* unconditionValue(LangElement* value, MultiLine* meta);
   virtual Var* writeMethodHead(U32 kind, const String& name, Stream& stream, MultiLine* meta);
   virtual void writeMethodTail(U32 kind, LangElement* result, Stream& stream, MultiLine* meta);
   virtual void writeMethodBanner(U32 kind, const String& name, Stream& stream, MultiLine* meta);
   virtual void writeMethodEnd(U32 kind, const String& name, Stream& stream, MultiLine* meta);

   GFXFormat mBufferFormat;

private:
   ConditionerMethodDependency* mDependencies[2] = {nullptr, nullptr};
   String mUnconditionName;
   String mConditionName;
};

/// The name of the decode function of a named target's conditioner (the value of the macro
/// "<target>Uncondition"), or an empty text when the target or its conditioner is missing.
String namedTargetUnconditionName(const char* targetName);
/// The conditioner of a named target, or null.
ConditionerFeature* namedTargetConditioner(const char* targetName);

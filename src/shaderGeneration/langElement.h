#pragma once

// The language elements that features build shader code from: variables, statements made from a
// format text, declarations and lists of statements. Every element joins one process-wide list
// that owns it; the generator empties the list after each shader file, so no element outlives the
// shader it was made for.

#include "core/util/vector.h"
#include "platform/types.h"

class Stream;

class LangElement
{
public:
   enum
   {
      /// Names, types, structure names and semantics keep at most this many characters.
      MaxTextLength = 31,
   };

   LangElement();
   virtual ~LangElement() = default;
   LangElement(const LangElement&) = delete;
   LangElement& operator=(const LangElement&) = delete;

   /// Writes the element's text at the stream's position; the base writes nothing.
   virtual void print(Stream& stream);

   /// The first element of the list named 'name' exactly, or null.
   static LangElement* lookupByName(const char* name);
   /// Deletes every element of the list, in list order. The temporary-name counter goes on.
   static void clearAll();
   /// The live elements, in creation order.
   static const Vector<LangElement*>& elements();

   char name[MaxTextLength + 1];

protected:
   /// Copies 'text' into a 32-byte buffer, cut to 31 characters.
   static void copyText(char* buffer, const char* text);
   static void writeText(Stream& stream, const char* text);
};

class Var : public LangElement
{
public:
   /// A float4 variable keeping its temporary name.
   Var();
   Var(const char* varName, const char* typeName);

   void putName(const char* text) { copyText(name, text); }
   void putType(const char* text) { copyText(type, text); }
   void putStructName(const char* text) { copyText(structName, text); }
   void putSemantic(const char* text) { copyText(semantic, text); }
   void print(Stream& stream) override;

   /// Hands out 'count' texture units from the running counter; returns the first.
   static S32 reserveTexUnits(S32 count);
   static void resetTexUnits();

   char type[MaxTextLength + 1];
   char structName[MaxTextLength + 1];
   char semantic[MaxTextLength + 1];
   /// 1, 2 or 3 orders the uniform's constant registers; 0 gives none.
   S32 sortPosition = 0;
   /// A uniform's register or a sampler's texture unit; a connector element's semantic index.
   S32 registerIndex = 0;
   bool isUniform = false;
   bool isSampler = false;
   /// The connector element carries a coordinate that samples a texture.
   bool feedsSampler = false;
   S32 arraySize = 1;

private:
   void initDefaultFloat4();
};

class MultiLine : public LangElement
{
public:
   void appendOp(LangElement* element) { statements.push_back(element); }
   void print(Stream& stream) override;

   Vector<LangElement*> statements;
};

class ShaderOp : public LangElement
{
public:
   LangElement* inputs[2] = {nullptr, nullptr};
};

/// A statement from a format text whose every "@" stands for the next operand.
class GenOp : public ShaderOp
{
public:
   GenOp(const char* format);
   GenOp(const char* format, LangElement* a);
   GenOp(const char* format, LangElement* a, LangElement* b);
   GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c);
   GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c, LangElement* d);
   GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c, LangElement* d, LangElement* e);
   GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c, LangElement* d, LangElement* e,
         LangElement* f);
   GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c, LangElement* d, LangElement* e,
         LangElement* f, LangElement* g);
   /// Any number of operands, in order.
   GenOp(const char* format, const Vector<LangElement*>& operands);

   void print(Stream& stream) override;

   Vector<LangElement*> pieces;

private:
   void build(const char* format, LangElement* const* operands, U32 count);
};

/// The declaration of a variable: its type, a blank, then its (prefixed) name.
class DecOp : public ShaderOp
{
public:
   explicit DecOp(Var* variable);
   void print(Stream& stream) override;
};

/// Literal text.
class EchoOp : public ShaderOp
{
public:
   /// Takes 'length' characters of 'source'.
   EchoOp(const char* source, U32 length);
   ~EchoOp() override;
   void print(Stream& stream) override;

   char* text;
};

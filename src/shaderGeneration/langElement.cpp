/*
 * Turns trees of language elements into shader text. Constructing an element enters it in a shared
 * list, which later serves name lookups and bulk deletion. Statements hold plain pointers to their
 * operands, so one variable can appear in many statements, and printing walks the tree in order
 * and writes each piece to the stream. Elements must therefore be made with new, and none may be
 * used after clearAll.
 */
#include "shaderGeneration/langElement.h"

#include "core/stream/stream.h"
#include "gfx/gfxDevice.h"

#include <cstdio>
#include <cstring>

namespace
{
Vector<LangElement*>& elementList()
{
   // A function-local static is built on first use, so the list exists even if an element is made
   // during static initialization.
   static Vector<LangElement*> list;
   return list;
}

U32 gTempNameCounter = 0;
S32 gTexUnitCounter = 0;

bool deviceWritesGLSL()
{
   GFXDevice* device = GFXDevice::get();
   // Without a device this answers false, and names are printed in the HLSL form.
   return device && device->adapterKind() == OpenGL;
}
} // namespace

LangElement::LangElement()
{
   // Because clearAll deletes what is entered here, an element on the stack or one deleted by hand
   // would be freed twice.
   elementList().push_back(this);
   snprintf(name, sizeof(name), "tempName%u", gTempNameCounter);
   gTempNameCounter++;
}

void LangElement::print(Stream&) {}

LangElement* LangElement::lookupByName(const char* text)
{
   for (LangElement* element : elementList())
   {
      // Stored names are cut to 31 characters, so a longer search text finds nothing, even if it
      // was the name given.
      if (strcmp(element->name, text) == 0)
         return element;
   }
   return nullptr;
}

void LangElement::clearAll()
{
   Vector<LangElement*>& list = elementList();
   // Deleting an element never creates one, so the list stays as it is while we walk it.
   for (U32 i = 0; i < list.size(); i++)
      delete list[i];
   list.clear();
}

const Vector<LangElement*>& LangElement::elements()
{
   return elementList();
}

void LangElement::copyText(char* buffer, const char* text)
{
   strncpy(buffer, text ? text : "", MaxTextLength);
   // strncpy adds no terminator when the text fills all 31 places, so the last byte is set here. A
   // null text becomes an empty one.
   buffer[MaxTextLength] = 0;
}

void LangElement::writeText(Stream& stream, const char* text)
{
   const U32 length = U32(strlen(text));
   if (length)
      stream.writeBytes(length, text);
}

// --- Var -----------------------------------------------------------------------------------------

Var::Var()
{
   initDefaultFloat4();
}

Var::Var(const char* varName, const char* typeName)
{
   initDefaultFloat4();
   putName(varName);
   putType(typeName);
}

void Var::initDefaultFloat4()
{
   copyText(type, "float4");
   structName[0] = 0;
   semantic[0] = 0;
}

void Var::print(Stream& stream)
{
   // A connector variable prints with its structure: "OUT" and "hpos" give "OUT.hpos", or
   // "OUT_hpos" in GLSL, where the result is a single identifier.
   if (structName[0])
   {
      writeText(stream, structName);
      writeText(stream, deviceWritesGLSL() ? "_" : ".");
   }
   writeText(stream, name);
}

S32 Var::reserveTexUnits(S32 count)
{
   // With the counter at 2, a request for 3 returns 2 and leaves 5 for the next caller. clearAll
   // does not reset this counter.
   const S32 first = gTexUnitCounter;
   gTexUnitCounter += count;
   return first;
}

void Var::resetTexUnits()
{
   gTexUnitCounter = 0;
}

// --- statements ----------------------------------------------------------------------------------

void MultiLine::print(Stream& stream)
{
   for (LangElement* statement : statements)
      statement->print(stream);
}

GenOp::GenOp(const char* format)
{
   build(format, nullptr, 0);
}

GenOp::GenOp(const char* format, LangElement* a)
{
   LangElement* operands[] = {a};
   build(format, operands, 1);
}

GenOp::GenOp(const char* format, LangElement* a, LangElement* b)
{
   LangElement* operands[] = {a, b};
   build(format, operands, 2);
}

GenOp::GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c)
{
   LangElement* operands[] = {a, b, c};
   build(format, operands, 3);
}

GenOp::GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c, LangElement* d)
{
   LangElement* operands[] = {a, b, c, d};
   build(format, operands, 4);
}

GenOp::GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c, LangElement* d,
             LangElement* e)
{
   LangElement* operands[] = {a, b, c, d, e};
   build(format, operands, 5);
}

GenOp::GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c, LangElement* d,
             LangElement* e, LangElement* f)
{
   LangElement* operands[] = {a, b, c, d, e, f};
   build(format, operands, 6);
}

GenOp::GenOp(const char* format, LangElement* a, LangElement* b, LangElement* c, LangElement* d,
             LangElement* e, LangElement* f, LangElement* g)
{
   LangElement* operands[] = {a, b, c, d, e, f, g};
   build(format, operands, 7);
}

GenOp::GenOp(const char* format, const Vector<LangElement*>& operands)
{
   build(format, operands.address(), operands.size());
}

// Splits the format at each "@" into literal text and operands. "@ = @;" with a and b becomes a, "
// = ", b, ";". There is no way to escape an "@", and surplus operands are ignored.
void GenOp::build(const char* format, LangElement* const* operands, U32 count)
{
   U32 next = 0;
   const char* cursor = format;
   const char* at = strchr(cursor, '@');
   while (at)
   {
      if (at != cursor)
         pieces.push_back(new EchoOp(cursor, U32(at - cursor)));
      // A missing operand is the caller's mistake; printing then leaves the place empty.
      if (next < count && operands[next])
         pieces.push_back(operands[next]);
      // Advances even when the operand is null, so the later operands keep their places.
      next++;
      cursor = at + 1;
      at = strchr(cursor, '@');
   }
   if (*cursor)
      pieces.push_back(new EchoOp(cursor, U32(strlen(cursor))));
}

void GenOp::print(Stream& stream)
{
   for (LangElement* piece : pieces)
      piece->print(stream);
}

DecOp::DecOp(Var* variable)
{
   inputs[0] = variable;
}

void DecOp::print(Stream& stream)
{
   // The cast holds because the constructor accepts only a Var.
   Var* variable = static_cast<Var*>(inputs[0]);
   writeText(stream, variable->type);
   writeText(stream, " ");
   variable->print(stream);
}

EchoOp::EchoOp(const char* source, U32 length)
{
   // The text is copied and terminated here because build passes slices of a format that may
   // belong to a temporary string.
   text = new char[length + 1];
   memcpy(text, source, length);
   text[length] = 0;
}

EchoOp::~EchoOp()
{
   delete[] text;
}

void EchoOp::print(Stream& stream)
{
   writeText(stream, text);
}

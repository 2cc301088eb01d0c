// exportEngineAPIToXML: the engine-API export tree (scopes, functions with their arguments and
// defaults, types with their enumerations, fields and properties) as a SimXMLDocument for binding
// generators.
//
//    <EngineExportScope name="" docs="">
//       <exports>
//          <EngineFunction name="exec" returnType="bool" symbol="fnexec" isCallback="0" ...>
//             <arguments><EngineFunctionArgument name="fileName" type="string"/>...</arguments>
//          </EngineFunction>
//          <EngineClassType name="SimObject" size="..." ... superType="ConsoleObject">...
//             <properties>...</properties><exports>...</exports>
//          </EngineClassType>

#include "console/consoleDoc.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "console/simXMLDocument.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
/// Qualified names of the exports left out with everything below them.
const char* const ExportFilter[] = {"Console"};

// Compares the qualified name, so an export with the same short name in another scope stays in.
// writeExports asks before it descends, which is why a match also drops everything below the
// export.
bool isFiltered(const EngineExport* exported)
{
   const String name = exported->qualifiedName();
   for (const char* filtered : ExportFilter)
      if (name == String(filtered))
         return true;
   return false;
}

// Callers pass masked bits, which convert to bool first: a set EngineTypeVariadic bit gives "1",
// not "16".
const char* flagText(bool flag)
{
   return flag ? "1" : "0";
}

const char* textOrEmpty(const char* text)
{
   return text ? text : "";
}

// A null type stands for "no value", as with a function that returns nothing. The qualified name
// keeps types of nested scopes distinct.
String typeNameOrVoid(const EngineTypeInfo* type)
{
   return type ? type->qualifiedName() : String("void");
}

/// An element that closes when the object goes out of scope.
class XMLElement
{
public:
   // The document tracks the open element itself, and set names none, so set an element's
   // attributes while it is the innermost open one.
   XMLElement(SimXMLDocument* doc, const char* name) : mDoc(doc) { mDoc->pushNewElement(name); }
   // Locals are destroyed in reverse order, so pops match pushes even on an early return or a
   // continue.
   ~XMLElement() { mDoc->popElement(); }
   // A copy would pop the same element twice.
   XMLElement(const XMLElement&) = delete;
   XMLElement& operator=(const XMLElement&) = delete;

   void set(const char* attribute, const char* value) { mDoc->setAttribute(attribute, value); }
   void set(const char* attribute, const String& value) { set(attribute, value.chars()); }

private:
   SimXMLDocument* mDoc;
};

// Needed ahead of its definition because the writers recurse: writeExports calls writeType and
// writeScope, and both call writeExports for their own contents.
void writeExports(SimXMLDocument* doc, const EngineExportScope* scope);

// --- functions -------------------------------------------------------------------------------------------

/// The argument names of a prototype, in order: the identifier that ends each argument of the
/// last parenthesised list; an argument that is only a type gives the empty text.
Vector<String> argumentNames(const char* prototype)
{
   // Looks for the last ')' and scans back to its partner, counting depth so that nested
   // parentheses are passed over. In "void f(A (*g)(B), C n)" the depth goes 1, 2, 1, 2, 1 and
   // reaches 0 at the '(' after f. Without a ')' the list is empty.
   Vector<String> names;
   const char* close = std::strrchr(prototype, ')');
   if (!close)
      return names;
   S32 depth = 0;
   const char* open = close;
   for (; open >= prototype; open--)
   {
      depth += *open == ')' ? 1 : *open == '(' ? -1 : 0;
      if (depth == 0)
         break;
   }
   if (open < prototype)
      return names;
   Vector<String> arguments;
   Con::parseArgumentList(open, arguments);
   for (const String& argument : arguments)
   {
      String type;
      String name;
      Con::splitArgumentTypeAndName(argument.chars(), type, name);
      // An argument of one word comes back from the split with an empty type; that word is taken
      // as the type. An empty entry is still pushed, so positions and the number of names keep
      // matching the argument type table.
      names.push_back(type.hasNoChars() ? String() : name);
   }
   return names;
}

/// The text of the default value in 'slot' for an argument of that type.
String defaultValueText(const EngineTypeInfo* type, const U8* slot)
{
   // The parameter only selects the type and so the number of bytes read. Slots are packed and may
   // start at any byte, hence the copy instead of a cast pointer.
   auto read = [slot](auto value)
   {
      std::memcpy(&value, slot, sizeof(value));
      return value;
   };
   switch (type->typeKind())
   {
   case EngineTypeKindEnum:
   {
      // A value without an entry gives the empty text.
      const EngineEnumTable::Value* value = type->enumTable()->findByValue(read(S32(0)));
      return String(value ? value->name : "");
   }
   case EngineTypeKindBitfield:
   {
      // Joins the names of matching entries in table order: bits 5 with entries A=1, B=2, C=4 give
      // "A|C". An entry covering several bits matches if any one of them is set, and a value of 0
      // gives the empty text.
      const S32 bits = read(S32(0));
      String text;
      for (U32 i = 0; i < type->enumTable()->count; i++)
      {
         const EngineEnumTable::Value& value = type->enumTable()->values[i];
         if (!(bits & value.value))
            continue;
         if (text.byteLength())
            text += "|";
         text += value.name;
      }
      return text;
   }
   case EngineTypeKindFunction:
   case EngineTypeKindClass:
      // A pointer default can only be expressed when it is null; an address would mean nothing to
      // a reader of the document.
      return String(read((const void*)nullptr) ? "" : "null");
   case EngineTypeKindStruct:
      // The slot holds the whole struct, for which no text form is made; the caller still writes
      // the attribute, empty.
      return String();
   default:
      break;
   }
   // The remaining primitives share one kind, so they are told apart by the address of their
   // record.
   if (type == engineTypeBool())
      return String(read(false) ? "true" : "false");
   if (type == engineTypeByte())
      return String::formatted("%d", S32(read(S8(0))));
   if (type == engineTypeUbyte())
      return String::formatted("%d", S32(read(U8(0))));
   if (type == engineTypeInt())
      return String::formatted("%d", read(S32(0)));
   if (type == engineTypeUint())
      return String::formatted("%u", read(U32(0)));
   // %g keeps up to six significant digits: 0.1 prints as "0.1", 1234567 as "1.23457e+06".
   if (type == engineTypeFloat())
      return String::formatted("%g", double(read(F32(0))));
   if (type == engineTypeDouble())
      return String::formatted("%g", read(F64(0)));
   // The slot holds a pointer to the text, not the text itself.
   if (type == engineTypeString())
      return String(textOrEmpty(read((const char*)nullptr)));
   // Other primitives, "ptr" among them, have no text form.
   return String();
}

/// The bytes an argument's default slot takes: a struct's instance size, else its value size.
U32 slotSize(const EngineTypeInfo* type)
{
   // A missing type takes no room, so the offset of the next slot does not move.
   if (!type)
      return 0;
   // Structs lie inline in the default slots: a UUID takes 16 bytes here, not the pointer size
   // valueSize gives.
   return type->typeKind() == EngineTypeKindStruct ? type->instanceSize() : U32(type->valueSize());
}

// Combines three sources: names parsed from the prototype, types from the type table and defaults
// from the packed slots. The function must have a function type; writeFunction checks that first.
void writeFunctionArguments(SimXMLDocument* doc, const EngineFunctionInfo* function)
{
   // Opened before the table check, so a function type without a table still gets an empty
   // "arguments" element.
   XMLElement arguments(doc, "arguments");
   const EngineArgumentTypeTable* table = function->functionType()->argumentTypeTable();
   if (!table)
      return;
   Vector<String> names = argumentNames(function->prototypeString());
   // A method's type lists its object first; the prototype does not name it.
   const bool hasObject = table->numArguments == names.size() + 1 &&
                          std::strncmp(function->prototypeString(), "virtual ", 8) == 0;
   // Shifts the parsed names by one so that names[i] belongs to argumentTypes[i]. A "virtual "
   // prototype with two names and a table of three types is such a case.
   if (hasObject)
      names.push_front(String("this"));

   // Default slots cover the arguments after the object, packed in order.
   const EngineFunctionDefaultArguments* defaults = function->defaultArguments();
   // With no defaults this is 0, and i + 0 never reaches numArguments, so the test in the loop
   // stops before it touches the null 'defaults'.
   const U32 numDefaults = defaults ? defaults->numDefaultArgs : 0;
   U32 slotOffset = 0;
   for (U32 i = 0; i < table->numArguments; i++)
   {
      const EngineTypeInfo* type = table->argumentTypes[i];
      XMLElement argument(doc, "EngineFunctionArgument");
      // Fewer names than types is allowed; the surplus arguments get an empty name.
      argument.set("name", i < names.size() ? names[i] : String());
      argument.set("type", typeNameOrVoid(type));
      // Leaves before slotOffset moves, because the object has no slot.
      if (hasObject && i == 0)
         continue;
      const U32 size = slotSize(type);
      // Defaults belong to the last arguments: with 4 arguments and 2 defaults, i = 2 and i = 3
      // pass. The size test keeps the read inside the slot bytes.
      if (type && i + numDefaults >= table->numArguments && slotOffset + size <= defaults->slotsSize)
         argument.set("defaultValue", defaultValueText(type, defaults->slots + slotOffset));
      // Advances for arguments without a default too, as they have zeroed slots. For int, string,
      // bool the slots start at 0, 4 and 12.
      slotOffset += size;
   }
}

void writeFunction(SimXMLDocument* doc, const EngineFunctionInfo* function)
{
   const EngineTypeInfo* functionType = function->functionType();
   // Either the type or its table may be missing; the return type is then written as "void".
   const EngineArgumentTypeTable* table = functionType ? functionType->argumentTypeTable() : nullptr;
   XMLElement element(doc, "EngineFunction");
   element.set("name", function->exportName());
   element.set("returnType", typeNameOrVoid(table ? table->returnType : nullptr));
   element.set("symbol", function->bindingName());
   element.set("isCallback", flagText(function->isCallout()));
   element.set("isVariadic", flagText(functionType && (functionType->typeFlags() & EngineTypeVariadic)));
   element.set("docs", textOrEmpty(function->docString()));
   // Without a function type there is no "arguments" element at all.
   if (functionType)
      writeFunctionArguments(doc, function);
}

// --- types -----------------------------------------------------------------------------------------------

const char* typeElementName(EngineTypeKind kind)
{
   switch (kind)
   {
   case EngineTypeKindEnum:
      return "EngineEnumType";
   case EngineTypeKindBitfield:
      return "EngineBitfieldType";
   case EngineTypeKindStruct:
      return "EngineStructType";
   case EngineTypeKindClass:
      return "EngineClassType";
   // Stands for primitives; writeType returns before this call for function types.
   default:
      return "EnginePrimitiveType";
   }
}

// Serves enumerations and bit fields alike. Values are signed decimals, so a flag in bit 31
// appears as -2147483648.
void writeEnums(SimXMLDocument* doc, const EngineEnumTable* table)
{
   XMLElement enums(doc, "enums");
   for (U32 i = 0; i < table->count; i++)
   {
      XMLElement value(doc, "EngineEnum");
      value.set("name", table->values[i].name);
      value.set("value", String::formatted("%d", table->values[i].value));
      value.set("docs", textOrEmpty(table->values[i].docString));
   }
}

void writeFields(SimXMLDocument* doc, const EngineFieldTable* table)
{
   XMLElement fields(doc, "fields");
   // Stops at the count or at the null name, whichever comes first, so the closing entry is not
   // written even if it was counted.
   for (U32 i = 0; i < table->count && table->fields[i].name; i++)
   {
      const EngineFieldTable::Field& field = table->fields[i];
      XMLElement element(doc, "EngineField");
      element.set("name", field.name);
      element.set("type", typeNameOrVoid(field.type));
      element.set("offset", String::formatted("%u", field.offset));
      // The number of elements, 1 for a field that is not an array; the offset above it is in
      // bytes.
      element.set("indexedSize", String::formatted("%u", field.numElements));
      element.set("docs", textOrEmpty(field.docString));
   }
}

void writeProperties(SimXMLDocument* doc, const EnginePropertyTable* table)
{
   // Pushes and pops by hand because a group stays open across loop passes, which a scoped
   // XMLElement could not do.
   doc->pushNewElement("properties");
   U32 openGroups = 0;
   for (U32 i = 0; i < table->count; i++)
   {
      const EnginePropertyTable::Property& property = table->properties[i];
      // A group takes two elements, the group and an inner "properties" that receives the
      // following entries until the group ends. Groups may nest. The marker entry itself gives no
      // EngineProperty.
      if (property.flags & EnginePropertyGroupBegin)
      {
         doc->pushNewElement("EnginePropertyGroup");
         doc->setAttribute("name", property.name);
         doc->setAttribute("indexedSize", String::formatted("%u", property.numElements).chars());
         doc->setAttribute("docs", textOrEmpty(property.docString));
         doc->pushNewElement("properties");
         openGroups++;
         continue;
      }
      if (property.flags & EnginePropertyGroupEnd)
      {
         // An end marker without an open group is ignored; popping here would close the outer
         // "properties" too early.
         if (openGroups)
         {
            doc->popElement();
            doc->popElement();
            openGroups--;
         }
         continue;
      }
      XMLElement element(doc, "EngineProperty");
      element.set("name", property.name);
      element.set("indexedSize", String::formatted("%u", property.numElements));
      element.set("isConstant", flagText(property.flags & EnginePropertyConstant));
      element.set("isTransient", flagText(property.flags & EnginePropertyTransient));
      // The stored flag means hidden, so it is inverted.
      element.set("isVisible", flagText(!(property.flags & EnginePropertyHideInInspectors)));
      element.set("docs", textOrEmpty(property.docString));
   }
   // A table that leaves groups open still gives a well-nested document.
   for (; openGroups; openGroups--)
   {
      doc->popElement();
      doc->popElement();
   }
   doc->popElement();
}

void writeType(SimXMLDocument* doc, const EngineTypeInfo* type)
{
   // Skips unnamed types and function signatures together with anything exported in them;
   // signatures show up through the functions that use them.
   if (!*textOrEmpty(type->exportName()) || type->typeKind() == EngineTypeKindFunction)
      return;
   const U32 flags = type->typeFlags();
   XMLElement element(doc, typeElementName(type->typeKind()));
   element.set("name", type->exportName());
   element.set("size", String::formatted("%u", type->instanceSize()));
   element.set("isAbstract", flagText(flags & EngineTypeAbstract));
   element.set("isInstantiable", flagText(flags & EngineTypeInstantiable));
   element.set("isDisposable", flagText(flags & EngineTypeDisposable));
   element.set("isSingleton", flagText(flags & EngineTypeSingleton));
   element.set("docs", textOrEmpty(type->docString()));
   // A root class simply lacks the attribute.
   if (type->superType())
      element.set("superType", type->superType()->qualifiedName());
   // At most one table is written, and an enumeration table comes before fields, fields before
   // properties.
   if (type->enumTable())
      writeEnums(doc, type->enumTable());
   else if (type->fieldTable())
      writeFields(doc, type->fieldTable());
   else if (type->propertyTable())
      writeProperties(doc, type->propertyTable());
   // A type is also a scope, so the methods of a class follow here as nested exports.
   writeExports(doc, type);
}

// --- scopes ----------------------------------------------------------------------------------------------

void writeScope(SimXMLDocument* doc, const EngineExportScope* scope)
{
   // For the global scope this is the root element of the document.
   XMLElement element(doc, "EngineExportScope");
   element.set("name", textOrEmpty(scope->exportName()));
   element.set("docs", textOrEmpty(scope->docString()));
   writeExports(doc, scope);
}

void writeExports(SimXMLDocument* doc, const EngineExportScope* scope)
{
   XMLElement exports(doc, "exports");
   for (EngineExport* exported = scope->firstExport(); exported; exported = exported->nextInScope())
   {
      if (isFiltered(exported))
         continue;
      // The kind decides the cast, and static_cast checks nothing, so a record's kind must agree
      // with its real class. Exports of other kinds are passed over.
      switch (exported->exportKind())
      {
      case EngineExportKindScope:
         writeScope(doc, static_cast<EngineExportScope*>(exported));
         break;
      case EngineExportKindFunction:
         writeFunction(doc, static_cast<EngineFunctionInfo*>(exported));
         break;
      case EngineExportKindType:
         writeType(doc, static_cast<EngineTypeInfo*>(exported));
         break;
      }
   }
}

SimXMLDocument* exportAPI()
{
   SimXMLDocument* doc = new SimXMLDocument();
   // Registration comes before any content, so a failure has no partial tree to undo and the
   // caller gets null.
   if (!doc->registerWithSim())
   {
      doc->deleteObject();
      return nullptr;
   }
   Sim::rootGroup()->addObject(doc);
   // The header has to precede the root element that writeScope opens.
   doc->addHeader();
   // One call writes the whole tree by recursion. The result stays in memory; saving it is left to
   // the caller.
   writeScope(doc, engineApiGlobalScope());
   return doc;
}
} // namespace

DefineEngineFunctionWithLimits(exportEngineAPIToXML, SimXMLDocument*, (), , 0, 0,
                               "Create a XML document containing a dump of the entire exported engine "
                               "API.\n\n"
                               "@return A SimXMLDocument containing a dump of the engine's export "
                               "information or NULL if the operation failed.\n\n"
                               "@ingroup Console")
{
   return exportAPI();
}

/*
 * Builds, parses, walks and saves one Jansson value tree on behalf of scripts. The root pointer
 * holds the one reference owned here, while the element stack holds borrowed pointers into the
 * same tree. Both are filled and emptied together, so an empty stack means that there is no
 * document. Edits touch only what lies directly below the top of the stack, which keeps the
 * stacked elements alive. Reads of an absent or unsuitable element answer with empty text, false
 * or 0 instead of failing.
 */
#include "console/simJSONDocument.h"

#include "console/console.h"
#include "console/jsonLibrary.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "core/stream/replacementFileStream.h"
#include "core/volume.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

IMPLEMENT_CONOBJECT(SimJSONDocument);
SIM_REF_TYPE(SimJSONDocument);
DefineSimCreateExport(SimJSONDocument);

ConsoleDocClass(SimJSONDocument,
                "@brief File I/O object used for creating, reading, and writing JSON documents.\n\n"
                "@ingroup FileSystem");

namespace
{
/// How deep a document may nest. Printing and freeing walk the tree recursively, and the parser
/// refuses documents nested 2048 deep, so a document built here stays within what it reads back.
const U32 MaxDepth = 2000;
/// The largest file read: far beyond any document, and within what the parser's buffers take.
const U32 MaxFileBytes = 64u * 1024u * 1024u;

/// A real as the shortest text that reads back as the same double, starting from the six
/// significant digits of "%g": 2.5 stays "2.5", 3.14159265 is no longer cut to 3.14159.
String realText(double value)
{
   char text[40];
   // Seventeen significant digits bring any finite double back, so the loop needs no failure path.
   // 3.14159265 fails at 6 digits as "3.14159" and matches at 9. A whole real loses its point, and
   // a large one may get an exponent: 1000000.0 becomes "1e+06".
   for (int precision = 6; precision <= 17; precision++)
   {
      std::snprintf(text, sizeof(text), "%.*g", precision, value);
      if (std::strtod(text, nullptr) == value)
         break;
   }
   return String(text);
}

/// The text of a value: strings as they are, integers in full, reals as they read back, true
/// "1", false "0", and nothing for objects, arrays and null.
String valueText(json_t* value)
{
   // The json_is_ tests accept a null pointer, so getters may pass an absent element or member
   // straight in and get the empty text at the end.
   if (json_is_string(value))
      return String(json_string_value(value));
   if (json_is_integer(value))
      return String::formatted("%" PRId64, S64(json_integer_value(value)));
   if (json_is_real(value))
      return realText(json_real_value(value));
   if (json_is_true(value))
      return String("1");
   if (json_is_false(value))
      return String("0");
   return String();
}

/// The text after a UTF-8 byte-order mark, which the parser would take for a stray character.
const char* withoutByteOrderMark(const char* text)
{
   // The comparison stops at a terminator, so text shorter than three bytes is not read past its
   // end.
   return std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
}
} // namespace

SimJSONDocument::SimJSONDocument() = default;

SimJSONDocument::~SimJSONDocument()
{
   reset();
}

// --- the whole document --------------------------------------------------------------------------

void SimJSONDocument::reset()
{
   // Dropping the last reference frees the whole tree. The stack entries own nothing, so they are
   // cleared without a json_decref of their own.
   if (mRoot)
      json_decref(mRoot);
   mRoot = nullptr;
   mStack.clear();
}

bool SimJSONDocument::parse(const char* text)
{
   // The old document goes first, so a failed parse leaves an empty document, not the previous
   // one.
   reset();
   json_error_t error;
   // With no flags set, Jansson takes an object or an array as the root, and the last of several
   // equal keys wins. Null text is parsed as empty text, which is an error.
   json_t* root = json_loads(withoutByteOrderMark(text ? text : ""), 0, &error);
   if (!root)
   {
      Con::errorPrintf("JSON: error: on line %d: %s\n", error.line, error.text);
      return false;
   }
   // An array root gets this far. It is not yet held by mRoot, so it must be released here or it
   // would leak.
   if (!json_is_object(root))
   {
      Con::errorPrintf("JSON: Invalid root");
      json_decref(root);
      return false;
   }
   mRoot = root;
   // The root is also the first current element, so members can be read or set right after
   // parsing.
   mStack.push_back(root);
   return true;
}

bool SimJSONDocument::loadFile(const char* fileName)
{
   reset();
   void* bytes = nullptr;
   U32 size = 0;
   const Korvex::FS::WholeFileRead read =
       Korvex::FS::readWholeFileUpTo(Korvex::Path(fileName), MaxFileBytes, bytes, size, true);
   // Owns the buffer on each way out. Jansson copies the strings it parses, so the tree outlives
   // this text.
   std::unique_ptr<U8[]> text(static_cast<U8*>(bytes));
   if (read == Korvex::FS::WholeFileRead::TooLarge)
      Con::errorPrintf("SimJSONDocument::loadFile - %s is larger than %u bytes, refused", fileName,
                       MaxFileBytes);
   // An empty file returns false here without an error line, and the size test keeps parse from
   // running on it. By then the previous document is already gone.
   return read == Korvex::FS::WholeFileRead::Read && size > 0 &&
          parse(reinterpret_cast<const char*>(text.get()));
}

String SimJSONDocument::getString() const
{
   if (!mRoot)
      return String();
   char* text = json_dumps(mRoot, JSON_COMPACT);
   if (!text)
      return String();
   String result(text);
   // json_dumps hands over a malloc'ed buffer, so it is released with free, once its text is in
   // the result.
   std::free(text);
   return result;
}

bool SimJSONDocument::saveFile(const char* fileName)
{
   const String text = getString();
   // Empty text means no document or a failed dump, and returning here leaves the existing file
   // untouched. An empty object is still written, as "{}".
   if (text.hasNoChars())
      return false;
   ReplacementFileStream stream;
   // The chain stops at the first failure, so commit is reached only after the whole text has been
   // written.
   if (!stream.openReplacing(fileName) || !stream.writeBytes(text.byteLength(), text.chars()) ||
       !stream.commit())
   {
      Con::errorPrintf("SimJSONDocument::saveFile - could not write %s; the old file is left as it was",
                       fileName);
      return false;
   }
   return true;
}

// --- building and walking ------------------------------------------------------------------------

json_t* SimJSONDocument::currentObject() const
{
   json_t* element = current();
   return json_is_object(element) ? element : nullptr;
}

json_t* SimJSONDocument::member(const char* key) const
{
   json_t* object = currentObject();
   // The pointer is borrowed from the object: callers must not release it. A missing key and a
   // current element that is no object both give null.
   return object ? json_object_get(object, key) : nullptr;
}

// Takes over the caller's reference whatever the outcome. A new container arrives with count 1;
// set, append or json_incref raises it to 2, and the final json_decref leaves 1 for the document.
// If nothing took it, that same json_decref frees it.
bool SimJSONDocument::addContainer(const char* method, const char* key, json_t* container)
{
   json_t* parent = current();
   // With 1999 entries one more level is accepted, making 2000; with 2000 the container is refused
   // and freed.
   if (parent && mStack.size() >= MaxDepth)
   {
      Con::errorPrintf("SimJSONDocument::%s - a document nests at most %u levels deep", method, MaxDepth);
      json_decref(container);
      return false;
   }
   bool added;
   if (key)
   {
      // json_object_set adds a reference of its own, unlike json_object_set_new, which would take
      // the one released below. An existing member of that name is replaced. A key given when the
      // current element is no object fails without an error line.
      added = json_is_object(parent) && json_object_set(parent, key, container) == 0;
      if (json_is_object(parent) && !added)
         Con::errorPrintf("SimJSONDocument::%s - a key must be valid UTF-8", method);
   }
   else if (!parent)
   {
      mRoot = json_incref(container);
      added = true;
   }
   else
      added = json_is_array(parent) && json_array_append(parent, container) == 0;
   if (added)
      mStack.push_back(container);
   // The document holds its own reference now, or nobody does.
   json_decref(container);
   return added;
}

bool SimJSONDocument::addHash(const char* key)
{
   return addContainer("addHash", key, json_object());
}

bool SimJSONDocument::addArray(const char* key)
{
   return addContainer("addArray", key, json_array());
}

bool SimJSONDocument::pushHashValue(const char* key)
{
   // Without a document the result is true although nothing is pushed.
   if (mStack.empty())
      return true;
   json_t* value = member(key);
   if (!value)
      return false;
   // The value may also be a plain string or number, which then becomes current for the getElement
   // methods. Each element pushed needs its own popElement.
   mStack.push_back(value);
   return true;
}

bool SimJSONDocument::pushArrayValue(U32 index)
{
   if (mStack.empty())
      return true;
   // Indices start at 0, and json_array_get gives null past the end: with three elements, 2
   // succeeds and 3 returns false.
   json_t* value = json_is_array(current()) ? json_array_get(current(), index) : nullptr;
   if (!value)
      return false;
   mStack.push_back(value);
   return true;
}

void SimJSONDocument::popElement()
{
   // Popping the root frees the whole document, so it has to be saved before the last pop. After
   // addHash() and addArray("a"), the first pop returns to the object and the second empties
   // everything.
   if (mStack.size() == 1)
      reset();
   else if (!mStack.empty())
      mStack.pop_back();
}

// --- the current element -------------------------------------------------------------------------

const char* SimJSONDocument::getElementType() const
{
   json_t* element = current();
   // No document and a JSON null give the same answer.
   if (!element)
      return "null";
   switch (json_typeof(element))
   {
   case JSON_OBJECT:
      return "object";
   case JSON_ARRAY:
      return "array";
   case JSON_STRING:
      return "string";
   case JSON_INTEGER:
   case JSON_REAL:
      return "number";
   // Jansson has no single boolean type, so the type name already tells the value.
   case JSON_TRUE:
      return "true";
   case JSON_FALSE:
      return "false";
   default:
      return "null";
   }
}

String SimJSONDocument::getElementValue() const
{
   return valueText(current());
}

bool SimJSONDocument::getElementBool() const
{
   // Only the JSON literal true counts; the number 1 and the string "true" give false.
   return json_is_true(current());
}

F32 SimJSONDocument::getElementNumber() const
{
   // Anything but a JSON number gives 0, even a string such as "5".
   return F32(json_number_value(current()));
}

S32 SimJSONDocument::getArraySize() const
{
   return json_is_array(current()) ? S32(json_array_size(current())) : 0;
}

// --- members of the current object ---------------------------------------------------------------

bool SimJSONDocument::hashKeyExists(const char* key) const
{
   // A member holding a JSON null exists, although getHashKey returns the same empty text for it
   // as for a missing one.
   return member(key) != nullptr;
}

String SimJSONDocument::getHashKey(const char* key) const
{
   return valueText(member(key));
}

bool SimJSONDocument::getHashKeyBool(const char* key) const
{
   return json_is_true(member(key));
}

F32 SimJSONDocument::getHashKeyNumber(const char* key) const
{
   return F32(json_number_value(member(key)));
}

// Each path disposes of the value: json_object_set_new takes its reference even when it fails, so
// only the path without a current object has to release it.
void SimJSONDocument::setMember(const char* method, const char* key, json_t* value, const char* refusal)
{
   json_t* object = currentObject();
   if (!object)
   {
      if (value)
         json_decref(value);
      return;
   }
   // The library refuses text that is not UTF-8 and numbers that are not finite; nothing is set.
   if (!value)
      Con::errorPrintf("SimJSONDocument::%s - %s", method, refusal);
   else if (json_object_set_new(object, key, value) != 0)
      Con::errorPrintf("SimJSONDocument::%s - a key must be valid UTF-8", method);
}

void SimJSONDocument::setHashKey(const char* key, const char* value)
{
   // json_string also returns null for a null pointer, so that ends in the same error line.
   setMember("setHashKey", key, json_string(value), "a value must be valid UTF-8");
}

void SimJSONDocument::setHashKeyBool(const char* key, bool value)
{
   // json_boolean gives one of Jansson's shared constants, never null, so there is no refusal to
   // word.
   setMember("setHashKeyBool", key, json_boolean(value), "");
}

void SimJSONDocument::setHashKeyInteger(const char* key, S32 value)
{
   setMember("setHashKeyInteger", key, json_integer(json_int_t(value)), "");
}

void SimJSONDocument::setHashKeyNumber(const char* key, F32 value)
{
   // Widening keeps the float's exact value, not its decimal text: 0.1 is stored as
   // 0.10000000149011612, and getHashKey returns those digits.
   setMember("setHashKeyNumber", key, json_real(F64(value)), "a number must be finite");
}

void SimJSONDocument::clearHashKey(const char* key)
{
   // Deleting a key that is not there changes nothing and is not reported.
   if (json_t* object = currentObject())
      json_object_del(object, key);
}

// --- script methods and exports ------------------------------------------------------------------

// clang-format off
DefineSimMethod(SimJSONDocument, parse, void, ( const char* string ), , 3, 3, "")
{
   // The result is dropped, but a script can ask getElementType afterwards: "object" after
   // success, "null" after a failure.
   object->parse(string);
}

DefineSimMethod(SimJSONDocument, loadFile, bool, ( const char* fileName ), , 3, 3, "")
{
   return object->loadFile(fileName);
}

DefineSimMethod(SimJSONDocument, saveFile, bool, ( const char* fileName ), , 3, 3, "")
{
   return object->saveFile(fileName);
}

DefineSimMethod(SimJSONDocument, getString, const char*, ( ), , 0, 0, "")
{
   // The String is a temporary that ends with this statement, so its text has to be moved to the
   // return buffer.
   return Con::stringObjectToReturnBuffer(object->getString());
}

DefineSimMethod(SimJSONDocument, reset, void, (), , 0, 0, "")
{
   object->reset();
}

DefineSimMethod(SimJSONDocument, addHash, bool, (const char *key), ( nullptr ), 2, 3, "")
{
   // The counts include the method name and the object, so 2 to 3 makes the key optional; left
   // out, it arrives as null.
   return object->addHash(key);
}

DefineSimMethod(SimJSONDocument, addArray, bool, (const char *key), ( nullptr ), 2, 3, "")
{
   return object->addArray(key);
}

DefineSimMethod(SimJSONDocument, pushHashValue, bool, (const char *key), , 3, 3, "")
{
   return object->pushHashValue(key);
}

DefineSimMethod(SimJSONDocument, pushArrayValue, bool, (U32 idx), , 3, 3, "")
{
   return object->pushArrayValue(idx);
}

DefineSimMethod(SimJSONDocument, popElement, void, (), , 0, 0, "")
{
   object->popElement();
}

DefineSimMethod(SimJSONDocument, getElementType, String, (), , 0, 0, "")
{
   return String(object->getElementType());
}

DefineSimMethod(SimJSONDocument, getElementValue, const char*, (), , 0, 0, "")
{
   return Con::stringObjectToReturnBuffer(object->getElementValue());
}

DefineSimMethod(SimJSONDocument, getElementBool, bool, (), , 0, 0, "")
{
   return object->getElementBool();
}

DefineSimMethod(SimJSONDocument, getElementNumber, F32, (), , 0, 0, "")
{
   return object->getElementNumber();
}

DefineSimMethod(SimJSONDocument, getArraySize, S32, (), , 0, 0, "")
{
   return object->getArraySize();
}

DefineSimMethod(SimJSONDocument, hashKeyExists, bool, (const char *key), , 3, 3, "")
{
   return object->hashKeyExists(key);
}

DefineSimMethod(SimJSONDocument, getHashKey, String, (const char *key), , 3, 3, "")
{
   return object->getHashKey(key);
}

DefineSimMethod(SimJSONDocument, getHashKeyBool, bool, (const char *key), , 3, 3, "")
{
   return object->getHashKeyBool(key);
}

DefineSimMethod(SimJSONDocument, getHashKeyNumber, F32, (const char *key), , 3, 3, "")
{
   // Numbers pass through F32, which is exact for whole numbers only up to 16777216: 16777217
   // comes back as 16777216. getHashKey gives such a value in full.
   return object->getHashKeyNumber(key);
}

DefineSimMethod(SimJSONDocument, setHashKey, void, (const char *key, const char *value), , 4, 4, "")
{
   object->setHashKey(key, value);
}

DefineSimMethod(SimJSONDocument, setHashKeyBool, void, (const char *key, bool value), , 4, 4, "")
{
   object->setHashKeyBool(key, value);
}

DefineSimMethod(SimJSONDocument, setHashKeyInteger, void, (const char *key, S32 value), , 4, 4, "")
{
   // Scripts can set whole numbers within S32 here, while a parsed document may hold 64-bit ones.
   object->setHashKeyInteger(key, value);
}

DefineSimMethod(SimJSONDocument, setHashKeyNumber, void, (const char *key, F32 value), , 4, 4, "")
{
   object->setHashKeyNumber(key, value);
}

DefineSimMethod(SimJSONDocument, clearHashKey, void, (const char *key), , 3, 3, "")
{
   object->clearHashKey(key);
}
// clang-format on

/*
 * Lets scripts and the host read, build, walk and save an XML document held as a TinyXML tree.
 * Loading and parsing empty the old tree, put the text through checks the reader does not make
 * itself, and only then parse it; saving prints the tree to memory before a file is opened.
 * Between these, a stack of pointers into the tree marks the current element, which the attribute
 * and text methods work on, and a cursor walks attributes. The tree owns its nodes, so stack and
 * cursor must be emptied whenever it is cleared or deleted. The tree exists only from onAdd to
 * onRemove. The script methods at the end pass their arguments straight on to the class.
 */
#include "console/simXMLDocument.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "console/xmlFileText.h"
#include "console/xmlText.h"
#include "core/stream/replacementFileStream.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(SimXMLDocument);
SIM_REF_TYPE(SimXMLDocument);
DefineSimCreateExport(SimXMLDocument);

ConsoleDocClass(SimXMLDocument,
                "@brief File I/O object used for creating, reading, and writing XML documents.\n\n"
                "@ingroup FileSystem");

namespace
{
// Turns the end of an attribute walk into an empty string, so that scripts can loop until they get
// "".
const char* nameOf(const TiXmlAttribute* attribute)
{
   return attribute ? attribute->Name() : "";
}

// Appends the whole file to 'text' as raw bytes. On a read error it answers false with the bytes
// read so far left in 'text', so a caller must not use the text then.
bool readNativeFile(const char* fileName, std::string& text)
{
   // Binary mode keeps the bytes as they are in the file, since encoding and line ends are dealt
   // with afterwards; the "e" asks the C library not to hand the descriptor on to programs the
   // process starts.
   std::FILE* file = std::fopen(fileName, "rbe");
   if (!file)
      return false;
   char chunk[16384];
   size_t count;
   while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
      text.append(chunk, count);
   // fread gives 0 both at the end of the file and on an error, so only ferror tells them apart,
   // and it has to be asked before the file is closed.
   const bool read = !std::ferror(file);
   std::fclose(file);
   return read;
}

/// Line ends as XML reads them from a file: CR LF and a lone CR become LF.
void normalizeLineEnds(std::string& text)
{
   // Rewrites the string in place: 'out' never passes 'in', so no byte is overwritten before it is
   // read. The five characters a, CR, LF, CR, b become the four characters a, LF, LF, b.
   size_t out = 0;
   for (size_t in = 0; in < text.size(); in++)
   {
      if (text[in] == '\r')
      {
         text[out++] = '\n';
         if (in + 1 < text.size() && text[in + 1] == '\n')
            in++;
      }
      else
         text[out++] = text[in];
   }
   text.resize(out);
}

U32 lineOf(const std::string& text, size_t position)
{
   U32 line = 1;
   for (size_t i = 0; i < position && i < text.size(); i++)
      line += text[i] == '\n';
   return line;
}

// TinyXML has no node type for a document type: it keeps one as an unknown node whose value is the
// text between the angle brackets. Only direct children of the document are looked at, and the
// match is case sensitive.
TiXmlUnknown* doctypeOf(TiXmlDocument& document)
{
   for (TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
      if (node->ToUnknown() && std::strncmp(node->Value(), "!DOCTYPE", 8) == 0)
         return node->ToUnknown();
   return nullptr;
}

/// A document type that still declares entities or elements inline: the reader takes the
/// declaration up to its first '>' and would read on with the rest of it lost.
bool hasInternalSubset(TiXmlDocument& document)
{
   const TiXmlUnknown* doctype = doctypeOf(document);
   return doctype && std::strchr(doctype->Value(), '[');
}

/// The document type as read, without the blanks its skipped internal subset left at its end.
void trimDoctype(TiXmlDocument& document)
{
   TiXmlUnknown* doctype = doctypeOf(document);
   if (!doctype)
      return;
   std::string value = doctype->Value();
   const size_t last = value.find_last_not_of(" \t\n\r");
   value.erase(last == std::string::npos ? 0 : last + 1);
   doctype->SetValue(value.c_str());
}
} // namespace

SimXMLDocument::SimXMLDocument() = default;

SimXMLDocument::~SimXMLDocument()
{
   // For an object destroyed without passing through onRemove; after onRemove the pointer is null
   // and this does nothing.
   delete mDocument;
}

bool SimXMLDocument::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The methods that need the tree test mDocument or go through parentNode and appendCopy, which
   // accept null, so before this point they do nothing or answer empty.
   if (!mDocument)
      mDocument = new TiXmlDocument();
   return true;
}

void SimXMLDocument::onRemove()
{
   Parent::onRemove();
   // Emptied before the tree is deleted, so that neither the stack nor the cursor is left pointing
   // at freed nodes.
   clearContents();
   delete mDocument;
   mDocument = nullptr;
}

// --- helpers -------------------------------------------------------------------------------------

TiXmlElement* SimXMLDocument::currentElement() const
{
   // Null in two cases: the stack is empty, or its top entry is the null left by a failed
   // nextSiblingElement.
   return mStack.empty() ? nullptr : mStack.last();
}

// The node that new or searched children belong to. An empty stack means the document itself, so
// the first push finds the root element; a null top entry gives null, not the document, so a walk
// that ran off the end does not restart at the root.
TiXmlNode* SimXMLDocument::parentNode() const
{
   if (mStack.empty())
      return mDocument;
   return mStack.last();
}

// Clearing frees every node, so the stack and the cursor go with it. The error state is not
// touched here.
void SimXMLDocument::clearContents()
{
   if (mDocument)
      mDocument->Clear();
   mStack.clear();
   mCursor = nullptr;
}

// InsertEndChild stores a clone, so the caller may pass a temporary. The returned node is the one
// in the tree, and that one, not the argument, has to go on the stack. Null when there is no
// parent or the insertion fails.
TiXmlNode* SimXMLDocument::appendCopy(TiXmlNode* parent, const TiXmlNode& node)
{
   return parent ? parent->InsertEndChild(node) : nullptr;
}

// --- the document --------------------------------------------------------------------------------

bool SimXMLDocument::refuse(const char* method, const char* source, const String& problem)
{
   // Drops whatever was read, so that a refused text leaves an empty document rather than part of
   // one. mDocument must not be null here; the callers check it first.
   clearContents();
   // TinyXML keeps the first error it is given, so the old one has to be cleared before a new one
   // is set. The code set is only the general one; the actual reason is kept in mErrorText, which
   // getErrorDesc prefers.
   mDocument->ClearError();
   mDocument->SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
   mErrorText = problem;
   Con::errorPrintf("SimXMLDocument::%s - %s: %s", method, source, problem.chars());
   return false;
}

// Shared by loadFile and parse, which empty the document and check mDocument beforehand. The
// checks on the text come first and the checks on the resulting tree after the parse; each refusal
// goes through refuse and leaves the document empty.
bool SimXMLDocument::parseWhole(const char* method, const char* source, const std::string& text)
{
   mErrorText = String();
   // The reader takes a C string and would stop at a zero byte, silently dropping what follows.
   if (text.find('\0') != std::string::npos)
      return refuse(method, source, "the text holds a zero byte");
   // The reader recurses once per level: deeper text would exhaust the stack.
   if (!XMLText::nestsWithin(text.c_str(), XMLText::MaxDepth))
      return refuse(method, source, String::formatted("elements nest more than %u deep", XMLText::MaxDepth));
   // The reader reads no internal subset of a document type: it is skipped, and the entities it
   // declares stay unknown, so a document that uses one cannot be read as meant.
   std::string padded(text);
   // Filled with the entity names the skipped subset declares, so that the text can then be
   // searched for references to them. A subset whose entities are never used does not stop the
   // document from loading.
   std::vector<std::string> entities;
   std::string problem;
   if (!XMLFileText::blankInternalSubset(padded, entities, problem))
      return refuse(method, source, problem.c_str());
   const std::string reference = XMLFileText::firstReferenceTo(padded, entities);
   if (!reference.empty())
      return refuse(method, source,
                    String::formatted("the document uses the entity \"%s\" of its document type's internal "
                                      "subset, which is not read",
                                      reference.c_str()));
   // The reader steps over a whole UTF-8 sequence from its lead byte without looking at the bytes
   // it skips, so a sequence cut off by the end of the text stepped past the terminator: zero
   // bytes after the end stop it there.
   padded.append(4, '\0');
   const char* start = padded.c_str();
   // The end pointer points into 'padded', which therefore has to stay unchanged until the last
   // check below.
   const char* end = mDocument->Parse(start, nullptr, TIXML_DEFAULT_ENCODING);
   // Here the parser's own error stands: mErrorText is still empty, so getErrorDesc answers with
   // TinyXML's description.
   if (mDocument->Error())
      return false;
   // Blanks after the last node are no content; anything else left over means the reader stopped
   // early without reporting an error.
   while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r'))
      end++;
   if (hasInternalSubset(*mDocument))
      return refuse(method, source, "a document type with an internal subset cannot be read");
   trimDoctype(*mDocument);
   // The offset is measured in the padded copy but the line is counted in the original text, so
   // the line number is right only as long as blanking the subset leaves the positions of the
   // bytes after it unchanged.
   if (end && *end)
      return refuse(method, source,
                    String::formatted("the document cannot be read whole (reading stopped on line %u)",
                                      lineOf(text, size_t(end - start))));
   return true;
}

bool SimXMLDocument::loadFile(const char* fileName)
{
   // Comes before the file is opened, so a failed load leaves an empty document and not the
   // previous one.
   clearContents();
   mErrorText = String();
   if (!mDocument)
      return false;
   // TinyXML uses a document's value as its file name.
   mDocument->SetValue(fileName);
   std::string text;
   if (!readNativeFile(fileName, text))
   {
      // No text of our own is set, so getErrorDesc gives TinyXML's message for a file that cannot
      // be opened. A read that breaks off midway is reported the same way.
      mDocument->ClearError();
      mDocument->SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
      return false;
   }
   // The reader reads UTF-8, or single bytes taken as they are.
   std::string problem;
   if (!XMLFileText::convertToUtf8(text, problem))
      return refuse("loadFile", fileName, problem.c_str());
   // Has to follow the conversion: in a wider encoding a CR is not a single byte of its own, and
   // the byte-wise pass would damage the text.
   normalizeLineEnds(text);
   return parseWhole("loadFile", fileName, text);
}

bool SimXMLDocument::saveFile(const char* fileName)
{
   if (!mDocument || !fileName || !*fileName)
      return false;
   std::string text;
   std::string problem;
   // Printed to memory first: a tree that cannot be written is refused before any file is touched.
   if (!XMLText::print(*mDocument, text, problem))
   {
      Con::errorPrintf("SimXMLDocument::saveFile - %s was not written: %s", fileName, problem.c_str());
      return false;
   }
   // As the C library opens files: the folder must exist already.
   const Korvex::Path path = Korvex::FS::pathForNativeName(fileName);
   Korvex::Path folder = path;
   // With file name and extension removed, only the folder is left of the copied path.
   folder.setFileNamePart(String());
   folder.setExtensionPart(String());
   ReplacementFileStream stream;
   // Each step runs only when the one before it succeeded, so commit is reached only after all
   // bytes were written, and a failure on the way leaves the existing file in place.
   if (!Korvex::FS::isDirectory(folder) || !stream.openReplacing(path.fullPathString().chars()) ||
       !stream.writeBytes(U32(text.size()), text.data()) || !stream.commit())
   {
      Con::errorPrintf("SimXMLDocument::saveFile - could not write %s; the old file is left as it was",
                       fileName);
      return false;
   }
   return true;
}

void SimXMLDocument::parse(const char* xmlString)
{
   clearContents();
   mErrorText = String();
   // A null string is parsed as empty text, which TinyXML reports as an empty document. There is
   // no return value; a caller learns of a failure from getErrorDesc.
   if (mDocument)
      parseWhole("parse", "the text", xmlString ? xmlString : "");
}

void SimXMLDocument::clear()
{
   // Leaves the last error description readable; clearError or the next load or parse removes it.
   clearContents();
}

const char* SimXMLDocument::getErrorDesc() const
{
   if (!mDocument)
      return "No document";
   // The class's own message wins because the tree then holds only a general error code. The
   // pointer belongs to the object and lasts only until the error next changes.
   return mErrorText.hasNoChars() ? mDocument->ErrorDesc() : mErrorText.chars();
}

void SimXMLDocument::clearError()
{
   mErrorText = String();
   if (mDocument)
      mDocument->ClearError();
}

// --- the element stack ---------------------------------------------------------------------------

bool SimXMLDocument::pushFirstChildElement(const char* name)
{
   // The cursor belongs to the element being left. It is dropped even when no child is found and
   // the current element stays the same.
   mCursor = nullptr;
   TiXmlNode* parent = parentNode();
   TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
   if (!child)
      return false;
   mStack.push_back(child);
   return true;
}

// Counts elements only, from 0, passing over text and comments: index 2 takes two steps and pushes
// the third child element. An index below 0 takes the first, and one past the last pushes nothing
// and answers false.
bool SimXMLDocument::pushChildElement(S32 index)
{
   mCursor = nullptr;
   TiXmlNode* parent = parentNode();
   TiXmlElement* child = parent ? parent->FirstChildElement() : nullptr;
   for (S32 step = 0; child && step < index; step++)
      child = child->NextSiblingElement();
   if (!child)
      return false;
   mStack.push_back(child);
   return true;
}

// Replaces the top entry instead of pushing, so the depth stays the same and one popElement ends a
// walk over siblings, whether it ran to the end or stopped early.
bool SimXMLDocument::nextSiblingElement(const char* name)
{
   mCursor = nullptr;
   TiXmlElement* element = currentElement();
   if (!element)
      return false;
   // A failure leaves a null top entry; the caller pops it to get back to the parent.
   mStack.last() = element->NextSiblingElement(name);
   return mStack.last() != nullptr;
}

void SimXMLDocument::popElement()
{
   // Popping an empty stack is allowed and does nothing. The element stays in the tree; only the
   // position changes.
   if (!mStack.empty())
      mStack.pop_back();
}

void SimXMLDocument::pushNewElement(const char* name)
{
   // The same limit that parseWhole puts on text, so elements pushed one inside another cannot
   // nest deeper than the reader would accept back.
   if (mStack.size() >= XMLText::MaxDepth)
   {
      Con::errorPrintf("SimXMLDocument::pushNewElement - elements nest at most %u deep", XMLText::MaxDepth);
      return;
   }
   // On an empty stack the element becomes a child of the document. With a null top entry there is
   // no parent, and nothing is added or pushed.
   TiXmlNode* added = appendCopy(parentNode(), TiXmlElement(name));
   if (added)
      mStack.push_back(added->ToElement());
}

void SimXMLDocument::addNewElement(const char* name)
{
   if (mStack.size() < 2)
   {
      TiXmlNode* added = appendCopy(mDocument, TiXmlElement(name));
      if (added)
         mStack.push_back(added->ToElement());
      return;
   }
   // The new element becomes a sibling of the current one and takes its place on the stack. With
   // a, b on the stack, adding c puts c under a and leaves a, c, so a following popElement returns
   // to a.
   TiXmlNode* added = appendCopy(mStack[mStack.size() - 2], TiXmlElement(name));
   if (added)
      mStack.last() = added->ToElement();
}

// For an element TinyXML's value is its tag name, not its text. The pointer leads into the tree
// and dies with the node.
const char* SimXMLDocument::elementValue() const
{
   TiXmlElement* element = currentElement();
   return element ? element->Value() : "";
}

// --- attributes ----------------------------------------------------------------------------------

const char* SimXMLDocument::attribute(const char* attributeName) const
{
   TiXmlElement* element = currentElement();
   const char* value = element ? element->Attribute(attributeName) : nullptr;
   return value ? value : "";
}

bool SimXMLDocument::attributeExists(const char* attributeName) const
{
   TiXmlElement* element = currentElement();
   return element && element->Attribute(attributeName);
}

// Reads the number at the start of the text and ignores the rest: "1.5px" gives 1.5. A missing
// attribute or text without a number gives 0.
F32 SimXMLDocument::attributeF32(const char* attributeName) const
{
   return std::strtof(attribute(attributeName), nullptr);
}

// Decimal only, up to the first character that is no digit: "12.9" gives 12 and "0x10" gives 0, as
// does a missing attribute.
S32 SimXMLDocument::attributeS32(const char* attributeName) const
{
   return S32(std::strtol(attribute(attributeName), nullptr, 10));
}

void SimXMLDocument::setAttribute(const char* attributeName, const char* value)
{
   // An attribute of this name that is already there gets the new value; without a current element
   // nothing happens.
   if (TiXmlElement* element = currentElement())
      element->SetAttribute(attributeName, value);
}

// Puts the cursor on the first or last attribute of the current element. An element without
// attributes leaves the cursor null, so the steps that follow answer "".
const char* SimXMLDocument::startCursor(bool fromLast)
{
   TiXmlElement* element = currentElement();
   if (!element)
      return "";
   mCursor = fromLast ? element->LastAttribute() : element->FirstAttribute();
   return nameOf(mCursor);
}

const char* SimXMLDocument::stepCursor(bool forward)
{
   if (!mCursor)
      return "";
   // Stepping past either end makes the cursor null, and it stays so: a step back from there
   // answers "" as well, until firstAttribute or lastAttribute sets it again.
   mCursor = forward ? mCursor->Next() : mCursor->Previous();
   return nameOf(mCursor);
}

const char* SimXMLDocument::firstAttribute()
{
   return startCursor(false);
}

const char* SimXMLDocument::lastAttribute()
{
   return startCursor(true);
}

const char* SimXMLDocument::nextAttribute()
{
   return stepCursor(true);
}

const char* SimXMLDocument::prevAttribute()
{
   return stepCursor(false);
}

// Writes the object's name as an attribute of the current element and its fields as child elements
// named "Property", one for each field that passes the tests below. Calling it twice on one
// element adds the properties twice.
void SimXMLDocument::setObjectAttributes(const char* objectID)
{
   if (!objectID || !*objectID || mStack.empty())
      return;
   SimObject* object = Sim::lookupObject(objectID);
   TiXmlElement* element = currentElement();
   if (!object || !element)
      return;

   // An object without a name still gets the attribute, with an empty value.
   element->SetAttribute("Name", object->getName() ? object->getName() : "");
   for (const ConsoleField& field : object->getFieldList())
   {
      // Group and array boundaries and deprecated entries have negative types.
      if (field.type < 0 || field.elementCount != 1)
         continue;
      // The field table gives each field's byte offset within the object. Arrays were passed over
      // above, so the value is formatted as element 0.
      void* address = reinterpret_cast<U8*>(object) + field.offset;
      const char* text = Con::formatTypedValue(field.type, address, 0, field.table, field.flags);
      if (!text || !*text || !object->shouldWriteField(field.name, text))
         continue;
      // The field is offered to shouldWriteField with the plain text and again with the escaped
      // text; the object can keep it out at either point. The escaped form is what gets stored.
      const String escaped = escapedScriptText(text);
      if (!object->shouldWriteField(field.name, escaped.chars()))
         continue;

      const ConsoleBaseType* type = ConsoleBaseType::lookupById(field.type);
      TiXmlElement property("Property");
      property.SetAttribute("name", field.name);
      property.SetAttribute("type", type ? type->typeName() : "TypeString");
      property.SetAttribute("data", escaped.chars());
      // Inserts a copy, so the local element can go out of scope at the end of the turn.
      element->InsertEndChild(property);
   }
}

// --- text, comments and the declaration ----------------------------------------------------------

void SimXMLDocument::addText(const char* text)
{
   // Uses currentElement rather than parentNode, so with an empty stack the text is dropped
   // instead of being put at the document's top level.
   appendCopy(currentElement(), TiXmlText(text));
}

namespace
{
/// A CDATA section after a CDATA section: the writer splits one section around "]]>".
bool continuesSection(const TiXmlNode* node)
{
   // 'node' must be a text node, since ToText is used without a test; getText and removeText check
   // that first.
   const TiXmlNode* next = node->NextSibling();
   return node->ToText()->CDATA() && next && next->ToText() && next->ToText()->CDATA();
}
} // namespace

// Only a text node that is the element's first child counts: text that follows a child element or
// a comment gives "".
const char* SimXMLDocument::getText() const
{
   TiXmlElement* element = currentElement();
   TiXmlNode* first = element ? element->FirstChild() : nullptr;
   if (!first || !first->ToText())
      return "";
   if (!continuesSection(first))
      return first->Value();
   std::string joined = first->Value();
   // Joins the run of adjacent CDATA sections, undoing the split: sections "a]]" and ">b" give
   // "a]]>b". Ordinary text ends the run.
   for (TiXmlNode* node = first; continuesSection(node);)
   {
      node = node->NextSibling();
      joined += node->Value();
   }
   // Kept in a member because the caller gets a bare pointer; the next joined text replaces it.
   // Text in a single node is instead returned straight from the tree.
   mJoinedText = joined.c_str();
   return mJoinedText.chars();
}

// Removes just what getText would return: the leading text node with the CDATA sections that
// continue it. Later text in the element stays.
void SimXMLDocument::removeText()
{
   TiXmlElement* element = currentElement();
   TiXmlNode* first = element ? element->FirstChild() : nullptr;
   if (!first || !first->ToText())
      return;
   // The followers go first, because the first node is what the run is found from; removing it
   // deletes it.
   while (continuesSection(first))
      element->RemoveChild(first->NextSibling());
   element->RemoveChild(first);
}

// Appended after whatever the document already holds, so it has to be called before anything else
// is added for the declaration to stand first, where XML requires it.
void SimXMLDocument::addHeader()
{
   appendCopy(mDocument, TiXmlDeclaration("1.0", "utf-8", "yes"));
}

// Goes to the end of the document whatever element is current.
void SimXMLDocument::addComment(const char* comment)
{
   TiXmlComment node;
   node.SetValue(comment);
   appendCopy(mDocument, node);
}

// The index counts child nodes of every kind, not just comments: in a document made of a
// declaration, a comment and a root element, index 1 gives the comment and 0 and 2 give "".
const char* SimXMLDocument::readComment(S32 index)
{
   mCursor = nullptr;
   TiXmlNode* parent = parentNode();
   TiXmlNode* node = parent ? parent->FirstChild() : nullptr;
   for (S32 step = 0; node && step < index; step++)
      node = node->NextSibling();
   return node && node->ToComment() ? node->Value() : "";
}

// --- script methods and exports ------------------------------------------------------------------

// clang-format off
DefineSimMethod(SimXMLDocument, addComment, void, ( const char* comment ), , 3, 3,
                "Add the given comment as a child of the document.")
{
   object->addComment(comment);
}

DefineSimMethod(SimXMLDocument, addData, void, ( const char* text ), , 3, 3,
                "Add the given text as a child of current Element.")
{
   object->addData(text);
}

DefineSimMethod(SimXMLDocument, addHeader, void, (), , 0, 0, "Add a XML header to a document.")
{
   object->addHeader();
}

DefineSimMethod(SimXMLDocument, addNewElement, void, ( const char* name ), , 3, 3,
                "Create a new element with the given name as child of current Element's parent and push "
                "it onto the Element stack making it the current one.")
{
   object->addNewElement(name);
}

DefineSimMethod(SimXMLDocument, addText, void, ( const char* text ), , 3, 3,
                "Add the given text as a child of current Element.")
{
   object->addText(text);
}

DefineSimMethod(SimXMLDocument, attribute, const char*, ( const char* attributeName ), , 3, 3,
                "Get a string attribute from the current Element on the stack.")
{
   return object->attribute(attributeName);
}

DefineSimMethod(SimXMLDocument, attributeExists, bool, ( const char* attributeName ), , 3, 3,
                "Tests if the requested attribute exists.")
{
   return object->attributeExists(attributeName);
}

// In this form the arguments arrive as strings, with the script's own first argument at argv[2],
// after the method name and the object.
ConsoleMethod(SimXMLDocument, attributeF32, F32, 3, 3, "")
{
   return object->attributeF32(argv[2]);
}

ConsoleMethod(SimXMLDocument, attributeS32, S32, 3, 3, "")
{
   return object->attributeS32(argv[2]);
}

DefineSimMethod(SimXMLDocument, clear, void, (), , 0, 0, "Set this document to its default state.")
{
   object->clear();
}

DefineSimMethod(SimXMLDocument, clearError, void, (), , 0, 0, "Clear the last error description.")
{
   object->clearError();
}

DefineSimMethod(SimXMLDocument, elementValue, const char*, (), , 0, 0, "Get the Element's value if it exists.")
{
   return object->elementValue();
}

DefineSimMethod(SimXMLDocument, firstAttribute, const char*, (), , 0, 0,
                "Obtain the name of the current Element's first attribute.")
{
   return object->firstAttribute();
}

DefineSimMethod(SimXMLDocument, getData, const char*, (), , 0, 0, "Gets the text from the current Element.")
{
   return object->getData();
}

DefineSimMethod(SimXMLDocument, getErrorDesc, const char*, (), , 0, 0, "Get last error description.")
{
   return object->getErrorDesc();
}

DefineSimMethod(SimXMLDocument, getText, const char*, (), , 0, 0, "Gets the text from the current Element.")
{
   return object->getText();
}

DefineSimMethod(SimXMLDocument, lastAttribute, const char*, (), , 0, 0,
                "Obtain the name of the current Element's last attribute.")
{
   return object->lastAttribute();
}

DefineSimMethod(SimXMLDocument, loadFile, bool, ( const char* fileName ), , 3, 3,
                "Load in given filename and prepare it for use.")
{
   return object->loadFile(fileName);
}

DefineSimMethod(SimXMLDocument, nextAttribute, const char*, (), , 0, 0,
                "Get the name of the next attribute for the current Element after a call to "
                "firstAttribute().")
{
   return object->nextAttribute();
}

// Scripts usually push the first child, work in a loop for as long as this answers true, and then
// call popElement once; the pop is needed after the false answer too.
DefineSimMethod(SimXMLDocument, nextSiblingElement, bool, ( const char* name ), , 3, 3,
                "Put the next sibling Element with the given name on the stack, making it the current "
                "one.")
{
   return object->nextSiblingElement(name);
}

DefineSimMethod(SimXMLDocument, parse, void, ( const char* xmlString ), , 3, 3,
                "Create a document from a XML string.")
{
   object->parse(xmlString);
}

DefineSimMethod(SimXMLDocument, popElement, void, (), , 0, 0, "Pop the last Element off the stack.")
{
   object->popElement();
}

DefineSimMethod(SimXMLDocument, prevAttribute, const char*, (), , 0, 0,
                "Get the name of the previous attribute for the current Element after a call to "
                "lastAttribute().")
{
   return object->prevAttribute();
}

DefineSimMethod(SimXMLDocument, pushChildElement, bool, ( S32 index ), , 3, 3,
                "Push the child Element at the given index onto the stack, making it the current one.")
{
   return object->pushChildElement(index);
}

DefineSimMethod(SimXMLDocument, pushFirstChildElement, bool, ( const char* name ), , 3, 3,
                "Push the first child Element with the given name onto the stack, making it the current "
                "Element.")
{
   return object->pushFirstChildElement(name);
}

DefineSimMethod(SimXMLDocument, pushNewElement, void, ( const char* name ), , 3, 3,
                "Create a new element with the given name as child of current Element and push it onto "
                "the Element stack making it the current one.")
{
   object->pushNewElement(name);
}

DefineSimMethod(SimXMLDocument, readComment, const char*, ( S32 index ), , 3, 3,
                "Gives the comment at the specified index, if any.")
{
   return object->readComment(index);
}

DefineSimMethod(SimXMLDocument, removeText, void, (), , 0, 0, "Remove any text on the current Element.")
{
   object->removeText();
}

DefineSimMethod(SimXMLDocument, reset, void, (), , 0, 0, "Set this document to its default state.")
{
   object->reset();
}

DefineSimMethod(SimXMLDocument, saveFile, bool, ( const char* fileName ), , 3, 3,
                "Save document to the given file name.")
{
   return object->saveFile(fileName);
}

DefineSimMethod(SimXMLDocument, setAttribute, void, ( const char* attributeName, const char* value ), , 4, 4,
                "Set the attribute of the current Element on the stack to the given value.")
{
   object->setAttribute(attributeName, value);
}

DefineSimMethod(SimXMLDocument, setObjectAttributes, void, ( const char* objectID ), , 3, 3,
                "Add the given SimObject's fields as attributes of the current Element on the stack.")
{
   object->setObjectAttributes(objectID);
}
// clang-format on

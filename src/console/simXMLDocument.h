#pragma once

// SimXMLDocument: a script object holding one XML document (TinyXML) with a stack of current
// elements and a cursor over the current element's attributes. Every operation works relative to
// the top of the stack; with an empty stack the document itself is the parent. The stack borrows
// its elements from the document and may hold a null entry after a failed nextSiblingElement.
// loadFile and saveFile take native paths: they do not pass through the mount system. A document
// is read only when it can be read whole and nests at most XMLText::MaxDepth deep; it is written
// only as well-formed XML, through a file beside the target that replaces it when complete.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

#include <string>

class TiXmlAttribute;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

class SimXMLDocument : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimXMLDocument);

   SimXMLDocument();
   ~SimXMLDocument() override;

   /// Creates the empty document once the object is registered.
   bool onAdd() override;
   void onRemove() override;

   // --- the document -----------------------------------------------------------------------------
   bool loadFile(const char* fileName);
   bool saveFile(const char* fileName);
   void parse(const char* xmlString);
   void clear();
   void reset() { clear(); }
   const char* getErrorDesc() const;
   void clearError();
   /// The document itself; null before registration.
   const TiXmlDocument* document() const { return mDocument; }

   // --- the element stack ------------------------------------------------------------------------
   bool pushFirstChildElement(const char* name);
   bool pushChildElement(S32 index);
   bool nextSiblingElement(const char* name);
   void popElement();
   void pushNewElement(const char* name);
   void addNewElement(const char* name);
   const char* elementValue() const;

   // --- attributes -------------------------------------------------------------------------------
   const char* attribute(const char* attributeName) const;
   bool attributeExists(const char* attributeName) const;
   F32 attributeF32(const char* attributeName) const;
   S32 attributeS32(const char* attributeName) const;
   void setAttribute(const char* attributeName, const char* value);
   const char* firstAttribute();
   const char* lastAttribute();
   const char* nextAttribute();
   const char* prevAttribute();
   /// Appends a "Property" element per written static field of the object (name, type, data).
   void setObjectAttributes(const char* objectID);

   // --- text, comments and the declaration -------------------------------------------------------
   void addText(const char* text);
   void addData(const char* text) { addText(text); }
   const char* getText() const;
   const char* getData() const { return getText(); }
   void removeText();
   void addHeader();
   void addComment(const char* comment);
   const char* readComment(S32 index);

private:
   /// The top of the stack (may be null); null for an empty stack.
   TiXmlElement* currentElement() const;
   /// The current element, or the document when the stack is empty; null when the top is null.
   TiXmlNode* parentNode() const;
   /// Sets the attribute cursor to the current element's first (last) attribute; answers its name.
   const char* startCursor(bool fromLast);
   /// Moves the attribute cursor on (back); answers the name of the attribute reached.
   const char* stepCursor(bool forward);
   /// Removes the document's children, empties the stack and clears the cursor.
   void clearContents();
   /// Appends a copy of 'node' as the last child of 'parent'; the copy inside the document.
   static TiXmlNode* appendCopy(TiXmlNode* parent, const TiXmlNode& node);
   /// Parses 'text' (of 'length' bytes) into the emptied document, refusing what cannot be read
   /// whole; 'method' and 'source' name the call and the text in the error line.
   bool parseWhole(const char* method, const char* source, const std::string& text);
   /// Empties the document and leaves it in an error state described by 'problem', with an error
   /// line; answers false.
   bool refuse(const char* method, const char* source, const String& problem);

   TiXmlDocument* mDocument = nullptr;
   /// The description of an error this object found itself (the library's own are kept by it).
   String mErrorText;
   /// getText's answer when the text is in more than one node.
   mutable String mJoinedText;
   Vector<TiXmlElement*> mStack;
   TiXmlAttribute* mCursor = nullptr;
};

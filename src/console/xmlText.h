#pragma once

// The XML text of SimXMLDocument: what the reader may be given and what the writer produces. The
// reader and the document's own teardown recurse once per level of nesting, so text is measured
// before it is parsed. The writer lays a document out exactly as the XML library prints it, but
// always well-formed: every character is escaped so that it reads back as it was, characters XML
// does not allow are left out, and comments never hold "--".

#include "platform/types.h"

#include <string>

class TiXmlDocument;

namespace XMLText
{
/// How deep elements may nest in a document that is read, built or written.
const U32 MaxDepth = 1000;

/// Whether the elements of 'text' nest at most 'limit' deep, counted as the reader will see them
/// (never fewer).
bool nestsWithin(const char* text, U32 limit);

/// The document as text. False, with 'problem' saying why, when it cannot be written as
/// well-formed XML: a name that is not an XML name, or not exactly one root element.
bool print(const TiXmlDocument& document, std::string& out, std::string& problem);

/// Whether 'name' is an XML name (element and attribute names).
bool isName(const char* name);
} // namespace XMLText

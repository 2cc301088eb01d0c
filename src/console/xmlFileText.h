#pragma once

// What an XML text needs before the XML library reads it, which reads UTF-8 (or single bytes) and
// no document type's internal subset: the bytes of a file converted to UTF-8 as its byte-order
// mark or its declaration says, and the internal subset blanked out, with the names of the
// entities it declares, which are then unknown.

#include <string>
#include <vector>

namespace XMLFileText
{
/// Converts the bytes of an XML file to UTF-8: UTF-16 (told by its byte-order mark, or without
/// one by its first characters "<?") and ISO-8859-1 (told by the declaration) are converted, and
/// the declaration then names UTF-8. UTF-8 and US-ASCII text, and text of another declared
/// encoding that holds only ASCII, stay as they are. False, with 'problem' saying why and naming
/// the encoding, for text in an encoding that cannot be read or not valid in its own.
bool convertToUtf8(std::string& text, std::string& problem);

/// Blanks out the internal subset of the document type declaration, brackets included, keeping
/// its line ends so that lines still count as in the text; 'entities' gets the names of the
/// general entities it declares. False, with 'problem', for a subset that does not end. A text
/// without a document type, or with one without a subset, stays as it is.
bool blankInternalSubset(std::string& text, std::vector<std::string>& entities, std::string& problem);

/// The first reference "&name;" to one of 'entities' in the text and attribute values of the
/// document (comments, CDATA sections and processing instructions do not count); empty when
/// there is none.
std::string firstReferenceTo(const std::string& text, const std::vector<std::string>& entities);
} // namespace XMLFileText

#include "social/requestFormBuilder.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT(RequestFormBuilder);
SIM_REF_TYPE(RequestFormBuilder);
DefineSimCreateExport(RequestFormBuilder);

bool RequestFormBuilder::holdsWholeBody() const
{
   return !mEntries.empty() && mEntries.first().kind >= RequestFormEntry::RawData;
}

void RequestFormBuilder::add(U32 kind, const char* name, const char* data, const char* contentType)
{
   RequestFormEntry entry;
   entry.kind = kind;
   entry.name = name;
   entry.data = data;
   entry.contentType = contentType;
   mEntries.push_back(entry);
}

void RequestFormBuilder::addString(const char* name, const char* value)
{
   if (!holdsWholeBody())
      add(RequestFormEntry::StringField, name, value, "");
}

void RequestFormBuilder::addFile(const char* name, const char* path, const char* contentType)
{
   if (!holdsWholeBody())
      add(RequestFormEntry::FileField, name, path, contentType);
}

void RequestFormBuilder::setData(const char* data, const char* contentType)
{
   reset();
   add(RequestFormEntry::RawData, "", data, contentType);
}

void RequestFormBuilder::setFileData(const char* path, const char* contentType)
{
   reset();
   add(RequestFormEntry::FileData, "", path, contentType);
}

// clang-format off
DefineSimConsoleMethod(RequestFormBuilder, addString, void, ( const char* name, const char* value ), , 4, 4, "")
{
   object->addString(name, value);
}

DefineSimConsoleMethod(RequestFormBuilder, addFile, void, ( const char* name, const char* path, const char* contentType ), , 5, 5, "")
{
   object->addFile(name, path, contentType);
}

DefineSimConsoleMethod(RequestFormBuilder, setData, void, ( const char* data, const char* contentType ), , 4, 4, "")
{
   object->setData(data, contentType);
}

DefineSimConsoleMethod(RequestFormBuilder, setFileData, void, ( const char* path, const char* contentType ), , 4, 4, "")
{
   object->setFileData(path, contentType);
}

DefineSimConsoleMethod(RequestFormBuilder, reset, void, (), , 2, 2, "")
{
   object->reset();
}
// clang-format on

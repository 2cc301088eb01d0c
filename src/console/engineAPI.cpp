/*
 * Exports reference counting and type queries to C callers without making console functions of
 * them, and holds the one String behind text results.
 */
#include "console/engineAPI.h"

// Must come before getTypeKind, whose export needs these traits to return an EngineTypeKind.
DECLARE_ENGINE_ENUM_TRAITS(EngineTypeKind, engineTypeEngineTypeKind);

namespace EngineAPI
{
const UTF16* returnText(const char* text)
{
   // Static, so the returned pointer outlives the call; a second call replaces the text behind the
   // first pointer.
   static String result;
   result = text;
   return result.wideChars();
}
} // namespace EngineAPI

DefineNewEngineMethod(EngineObject, addRef, void, (), , "Increase the reference count of the given object.")
{
   object->incRefCount();
}

DefineNewEngineMethod(
    EngineObject, release, void, (), ,
    "Decrease the reference count of the given object.  If the count drops to zero, the object "
    "will be deleted.")
{
   // The object may be deleted here, so nothing may use it afterwards.
   object->decRefCount();
}

DefineNewEngineMethod(EngineObject, getType, const EngineTypeInfo*, (), ,
                      "Return the type descriptor for the type the object is an instance of.")
{
   // A null object gives a null type.
   return object ? object->getType() : nullptr;
}

DefineNewEngineMethod(EngineTypeInfo, getTypeKind, EngineTypeKind, (), , "Get the kind of the type.")
{
   return object->typeKind();
}

DefineNewEngineMethod(EngineTypeInfo, getSuperType, const EngineTypeInfo*, (), ,
                      "Get the type that this type subtypes from.")
{
   return object->superType();
}

// Unlike the methods above, these exports skip the initialisation check; this one becomes
// fnEngineObject_staticGetType.
DefineEngineStaticGetType(EngineObject);
DefineEngineStaticGetType(StaticEngineObject);
DefineEngineStaticGetType(EngineExport);
DefineEngineStaticGetType(EngineExportScope);
DefineEngineStaticGetType(EngineFunctionInfo);
DefineEngineStaticGetType(EngineTypeInfo);

// The script face of the level display: its class and types, the rendering fields, the wall mesh
// dump and the exports.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/ostrimEncounterObject.h"
#include "math/mathTypes.h"
#include "renderBins/renderPassManager.h"

IMPLEMENT_CO_NETOBJECT_V1(OstrimEncounterObject);
SIM_REF_TYPE(OstrimEncounterObject);
DefineSimCreateExport(OstrimEncounterObject);
ConsoleDocClass(OstrimEncounterObject,
                "@brief The level of the current encounter: walls, lights and ground.");

// The void pointer is first read as a ConsoleObject and then cast down, which lets the compiler
// adjust the address for the derived class. The value is a bin name, which setOutlineRenderType
// takes in place of a number.
bool OstrimEncounterObject::setOutlineRenderTypeField(void* object, void*, const char*, const char* value)
{
   static_cast<OstrimEncounterObject*>(static_cast<ConsoleObject*>(object))->setOutlineRenderType(value);
   return false;
}

const char* OstrimEncounterObject::getOutlineRenderTypeField(void* object, void*, const char*)
{
   const OstrimEncounterObject* self =
       static_cast<OstrimEncounterObject*>(static_cast<ConsoleObject*>(object));
   // Type 0 stands for no chosen bin and reads back as empty text, without a name lookup.
   if (self->mOutlineRenderType == 0)
      return "";
   const char* name = RenderPassManager::customBinName(self->mOutlineRenderType);
   // A type whose bin has no name also reads as empty text, so the result is never null.
   return name ? name : "";
}

void OstrimEncounterObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimEncounterObject);
   Parent::initPersistFields();
   beginFieldGroup("Rendering");
   registerField("debrisMaterial", TypeMaterialName, Offset(mDebrisMaterial, OstrimEncounterObject),
                 "Material for debris");
   registerField("lightMaterial", TypeMaterialName, Offset(mLightMaterial, OstrimEncounterObject),
                 "Material for lights");
   // The member is a U8 but scripts see text, so the offset names a scratch text field and the two
   // accessors do the real work on mOutlineRenderType.
   registerFieldWithAccessors("outlineRenderType", TypeString,
                              Offset(mTextFieldScratch, OstrimEncounterObject), setOutlineRenderTypeField,
                              getOutlineRenderTypeField, "Render bin to use for outline (0 if default)");
   registerField("coordOffset", TypePoint3F, Offset(coordOffset, OstrimEncounterObject),
                 "Coordinate system offset");
   registerField("coordScale", TypePoint3F, Offset(coordScale, OstrimEncounterObject),
                 "Coordinate system scale");
   endFieldGroup("Rendering");
}

// The counts 3, 3 include the method name and the object, so exactly one argument is accepted: the
// path, in argv[2]. Scripts get no value back.
ConsoleMethod(OstrimEncounterObject, dumpWallGeometry, void, 3, 3, "")
{
   object->dumpWallGeometry(argv[2]);
}

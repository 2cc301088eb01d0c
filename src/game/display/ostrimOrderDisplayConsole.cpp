// The script face of the order icons: the class and its types, the rendering fields and the
// exports.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/ostrimOrderDisplay.h"

IMPLEMENT_CO_NETOBJECT_V1(OstrimOrderDisplay);
SIM_REF_TYPE(OstrimOrderDisplay);
DefineSimCreateExport(OstrimOrderDisplay);
ConsoleDocClass(OstrimOrderDisplay, "@brief A flat square showing one cell of a texture atlas.");

void OstrimOrderDisplay::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimOrderDisplay);
   beginFieldGroup("Rendering");
   // Offset binds a field to the member's place in the object, so the type named here has to fit
   // the member's C++ type: textureAtlas is a StringTableEntry, while textureMat below is a
   // String.
   registerField("textureAtlas", TypeString, Offset(textureAtlas, OstrimOrderDisplay), "");
   // Scripts reach the private mTextureName directly under this name, without passing through
   // setTextureName.
   registerField("textureName", TypeString, Offset(mTextureName, OstrimOrderDisplay), "");
   registerField("textureMat", TypeMaterialName, Offset(textureMat, OstrimOrderDisplay),
                 "Material for rendering atlas");
   endFieldGroup("Rendering");
   Parent::initPersistFields();
}

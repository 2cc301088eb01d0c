#include "gui/core/guiTypes.h"

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/enumConsoleType.h"
#include "console/sim.h"
#include "console/simObject.h"
#include "platform/platform.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

// --- engine-API records ---------------------------------------------------------------------------------

EngineExportScope* engineGuiScope()
{
   static EngineExportScope scope("Gui", engineApiGlobalScope(), "");
   return &scope;
}

namespace
{
const EngineEnumTable::Value kHorizontalValues[] = {
    {horizResizeRight, "right", ""},       {horizResizeWidth, "width", ""},
    {horizResizeLeft, "left", ""},         {horizResizeCenter, "center", ""},
    {horizResizeRelative, "relative", ""}, {horizResizeWindowRelative, "windowRelative", ""},
};
const EngineEnumTable kHorizontalTable = {6, kHorizontalValues};

const EngineEnumTable::Value kVerticalValues[] = {
    {vertResizeBottom, "bottom", ""},     {vertResizeHeight, "height", ""},
    {vertResizeTop, "top", ""},           {vertResizeCenter, "center", ""},
    {vertResizeRelative, "relative", ""}, {vertResizeWindowRelative, "windowRelative", ""},
};
const EngineEnumTable kVerticalTable = {6, kVerticalValues};

// Listed in this order although "Right" is 1 and "Center" 2.
const EngineEnumTable::Value kAlignmentValues[] = {
    {LeftJustify, "Left", ""}, {CenterJustify, "Center", ""}, {RightJustify, "Right", ""},
    {TopJustify, "Top", ""},   {BottomJustify, "Bottom", ""},
};
const EngineEnumTable kAlignmentTable = {5, kAlignmentValues};

const EngineEnumTable::Value kCharsetValues[] = {
    {0, "ANSI", ""},     {1, "SYMBOL", ""},      {2, "SHIFTJIS", ""},    {3, "HANGEUL", ""},
    {4, "HANGUL", ""},   {5, "GB2312", ""},      {6, "CHINESEBIG5", ""}, {7, "OEM", ""},
    {8, "JOHAB", ""},    {9, "HEBREW", ""},      {10, "ARABIC", ""},     {11, "GREEK", ""},
    {12, "TURKISH", ""}, {13, "VIETNAMESE", ""}, {14, "THAI", ""},       {15, "EASTEUROPE", ""},
    {16, "RUSSIAN", ""}, {17, "MAC", ""},        {18, "BALTIC", ""},
};
const EngineEnumTable kCharsetTable = {19, kCharsetValues};

const EngineFieldTable::Field kSpacingFields[] = {
    {"leftPadding", "", 1, engineTypeInt(), U32(offsetof(RectSpacingI, left))},
    {"topPadding", "", 1, engineTypeInt(), U32(offsetof(RectSpacingI, top))},
    {"bottomPadding", "", 1, engineTypeInt(), U32(offsetof(RectSpacingI, bottom))},
    {"rightPadding", "", 1, engineTypeInt(), U32(offsetof(RectSpacingI, right))},
};
const EngineFieldTable kSpacingFieldTable = {4, kSpacingFields};
} // namespace

const EngineTypeInfo* engineTypeGuiHorizontalSizing()
{
   static EngineZeroedTypeInfo type("GuiHorizontalSizing", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32),
                                    "Horizontal sizing behavior of a GuiControl.\n\n@ingroup GuiCore",
                                    EngineTypeInstantiable, nullptr, &kHorizontalTable);
   return &type;
}

const EngineTypeInfo* engineTypeGuiVerticalSizing()
{
   static EngineZeroedTypeInfo type("GuiVerticalSizing", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32),
                                    "Vertical sizing behavior of a GuiControl.\n\n@ingroup GuiCore",
                                    EngineTypeInstantiable, nullptr, &kVerticalTable);
   return &type;
}

const EngineTypeInfo* engineTypeGuiAlignmentType()
{
   static EngineZeroedTypeInfo type("GuiAlignmentType", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "\n\n@ingroup GuiCore", EngineTypeInstantiable, nullptr,
                                    &kAlignmentTable);
   return &type;
}

const EngineTypeInfo* engineTypeGuiFontCharset()
{
   static EngineZeroedTypeInfo type("GuiFontCharset", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "\n\n@ingroup GuiCore", EngineTypeInstantiable, nullptr, &kCharsetTable);
   return &type;
}

const EngineTypeInfo* engineTypeRectSpacingI()
{
   static EngineZeroedTypeInfo type("RectSpacingI", engineApiGlobalScope(), EngineTypeKindStruct,
                                    sizeof(RectSpacingI), "", EngineTypeInstantiable, &kSpacingFieldTable);
   return &type;
}

S32 TypeGuiHorizontalSizing = -1;
S32 TypeGuiVerticalSizing = -1;
S32 TypeGuiAlignmentType = -1;
S32 TypeGuiFontCharset = -1;

namespace
{
EnumConsoleType<S32> sHorizontalType(&TypeGuiHorizontalSizing, "TypeGuiHorizontalSizing",
                                     engineTypeGuiHorizontalSizing());
EnumConsoleType<S32> sVerticalType(&TypeGuiVerticalSizing, "TypeGuiVerticalSizing",
                                   engineTypeGuiVerticalSizing());
EnumConsoleType<S32> sAlignmentType(&TypeGuiAlignmentType, "TypeGuiAlignmentType",
                                    engineTypeGuiAlignmentType());
EnumConsoleType<S32> sCharsetType(&TypeGuiFontCharset, "TypeGuiFontCharset", engineTypeGuiFontCharset());
} // namespace

// --- RectSpacingI ----------------------------------------------------------------------------------------

void GuiTypes::parseRectSpacing(RectSpacingI& value, S32 argc, const char** argv)
{
   if (argc == 1)
      std::sscanf(argv[0], "%d %d %d %d", &value.top, &value.bottom, &value.left, &value.right);
   else if (argc == 4)
   {
      value.top = S32(std::strtol(argv[0], nullptr, 10));
      value.bottom = S32(std::strtol(argv[1], nullptr, 10));
      value.left = S32(std::strtol(argv[2], nullptr, 10));
      value.right = S32(std::strtol(argv[3], nullptr, 10));
   }
   else
      Con::normalPrintf("RectSpacingI must be set as { t, b, l, r } or \"t b l r\"");
}

String GuiTypes::formatRectSpacing(const RectSpacingI& value)
{
   return String::formatted("%d %d %d %d", value.top, value.bottom, value.left, value.right);
}

ConsoleType(RectSpacingI, TypeRectSpacingI, RectSpacingI, engineTypeRectSpacingI());
ConsoleGetType(TypeRectSpacingI)
{
   return Con::cstringToReturnBuffer(GuiTypes::formatRectSpacing(*static_cast<RectSpacingI*>(dptr)).chars());
}
ConsoleSetType(TypeRectSpacingI)
{
   GuiTypes::parseRectSpacing(*static_cast<RectSpacingI*>(dptr), argc, argv);
}

RectSpacingI EngineConsoleValue<RectSpacingI>::fromText(const char* text)
{
   RectSpacingI value;
   GuiTypes::parseRectSpacing(value, 1, &text);
   return value;
}

const char* EngineConsoleValue<RectSpacingI>::toText(const RectSpacingI& value)
{
   return Con::cstringToReturnBuffer(GuiTypes::formatRectSpacing(value).chars());
}

// --- object names -----------------------------------------------------------------------------------------

bool validateObjectName(const char* name, const SimObject* object)
{
   if (!name || !*name)
      return true;
   bool identifier = std::isalpha(U8(name[0])) || name[0] == '_';
   for (const char* c = name; *c && identifier; c++)
      identifier = std::isalnum(U8(*c)) || *c == '_';
   if (!identifier)
   {
      Platform::showInfoAlert(
          "Invalid Object Name",
          String::formatted(
              "'%s' is not a valid object name.  Please choose a name that begins with a letter "
              "or underscore and is otherwise comprised exclusively of letters, digits, and/or "
              "underscores.",
              name)
              .chars());
      return false;
   }
   SimObject* other = Sim::lookupObject(name);
   if (other && other != object)
   {
      const char* file =
          other->getFileName() && *other->getFileName() ? other->getFileName() : "an unknown file";
      Platform::showInfoAlert(
          "Invalid Object Name",
          String::formatted("Object names must be unique, and there is an existing %s object with the name "
                            "'%s' (defined in %s).  Please choose another name.",
                            other->getClassName(), name, file)
              .chars());
      return false;
   }
   if (AbstractClassRep::findByName(name))
   {
      Platform::showInfoAlert(
          "Invalid Object Name",
          String::formatted(
              "'%s' is the name of an existing KorvexScript class.  Please choose another name.", name)
              .chars());
      return false;
   }
   return true;
}

/*
 * Ties a script object to a shape path: when that shape loads, the object adds configured
 * sequences and runs onLoad, and it can write recorded edits back as script. The load signal and
 * the unload function find the object by path in one shared group, then bindShape or unbindShape
 * sets or clears the shape pointer. onAdd also binds a shape that is already loaded.
 * writeChangeSet puts the recorded edits into the onLoad function of the script beside the shape,
 * so that running onLoad at a later binding can replay them.
 */
#include "ts/tsShapeConstructor.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/fileObject.h"
#include "core/resourceManager.h"
#include "core/stream/memStream.h"
#include "core/stream/replacementFileStream.h"
#include "platform/moduleApi.h"
#include "ts/tsShape.h"

IMPLEMENT_CONOBJECT(TSShapeConstructor);
SIM_REF_TYPE(TSShapeConstructor);
DefineSimCreateExport(TSShapeConstructor);

// clang-format off
typedef void (*ConstructorCallbackHost)(SimObject* object);
DefineSimCallbackSlot(TSShapeConstructor, onLoad, ConstructorCallbackHost, (),
                      "Called after the shape has loaded and the constructor is bound to it.");
DefineSimCallbackSlot(TSShapeConstructor, onUnload, ConstructorCallbackHost, (),
                      "Called before the shape is released.");
// clang-format on

namespace
{
const char* const GroupName = "TSShapeConstructorGroup";

const EngineEnumTable::Value kUpAxisValues[] = {
    {0, "X_AXIS", ""},
    {1, "Y_AXIS", ""},
    {2, "Z_AXIS", ""},
    {3, "DEFAULT", ""},
};
const EngineEnumTable kUpAxisTable = {4, kUpAxisValues};
const EngineEnumTable::Value kLodTypeValues[] = {
    {ColladaUtils::ImportOptions::DetectDTS, "DetectDTS", ""},
    {ColladaUtils::ImportOptions::SingleSize, "SingleSize", ""},
    {ColladaUtils::ImportOptions::TrailingNumber, "TrailingNumber", ""},
};
const EngineEnumTable kLodTypeTable = {3, kLodTypeValues};

const EngineTypeInfo* engineTypeUpAxis()
{
   // A function-local static is built at the first call, so it is ready for the console type
   // objects below, which ask for it while the program's statics are still being set up.
   static EngineZeroedTypeInfo type("TSShapeConstructorUpAxis", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "The up axis of a COLLADA file.", EngineTypeInstantiable,
                                    nullptr, &kUpAxisTable);
   return &type;
}
const EngineTypeInfo* engineTypeLodType()
{
   static EngineZeroedTypeInfo type("TSShapeConstructorLodType", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "How COLLADA geometry names map to detail levels.",
                                    EngineTypeInstantiable, nullptr, &kLodTypeTable);
   return &type;
}

// These are defaults: consoleInit binds the strings to preference variables, so a script can point
// them elsewhere, and the path getters then answer the new value.
String gCapsuleShapePath = "core/art/shapes/unit_capsule.dts";
String gCubeShapePath = "core/art/shapes/unit_cube.dts";
String gSphereShapePath = "core/art/shapes/unit_sphere.dts";
} // namespace

S32 TypeTSShapeConstructorUpAxis = -1;
S32 TypeTSShapeConstructorLodType = -1;
namespace
{
EnumConsoleType<S32> sUpAxisType(&TypeTSShapeConstructorUpAxis, "TypeTSShapeConstructorUpAxis",
                                 engineTypeUpAxis());
EnumConsoleType<S32> sLodTypeType(&TypeTSShapeConstructorLodType, "TypeTSShapeConstructorLodType",
                                  engineTypeLodType());

/// Every non-empty value given to the 'sequence' field is appended; the field itself stores nothing.
bool appendSequenceEntry(void* object, void*, const char*, const char* value)
{
   if (value && value[0])
   {
      String expanded;
      Con::parseTypedValue(TypeStringFilename, &expanded, 0, 1, &value, nullptr, 0);
      static_cast<TSShapeConstructor*>(object)->sequenceEntries.push_back(expanded);
   }
   return false;
}

/// The loaded-resource signal binds the constructor of a shape's path once the signal exists.
const bool sLoadHookInstalled =
    (Resource<TSShape>::postLoadSignal().insertByOrder(TSShapeConstructor::handleShapeLoaded, 0.5f), true);
} // namespace

// The lambda captures nothing, so it converts to a plain function pointer. It passes the object
// pointer along with the path so that the handler can tell which shape is going away.
template<> ResourceBase::UnloadFn Resource<TSShape>::unloadFunction()
{
   return [](const Korvex::Path& path, void* object)
   { TSShapeConstructor::handleShapeUnloaded(path.fullPathString(), static_cast<TSShape*>(object)); };
}

// --- the object -------------------------------------------------------------------------------------------

TSShapeConstructor::TSShapeConstructor()
{
   importOptions.reset();
   setForceLinkName(true);
}

TSShapeConstructor::~TSShapeConstructor() = default;

void TSShapeConstructor::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TSShapeConstructor);
   beginFieldGroup("Media");
   registerField("baseShape", TypeStringFilename, Offset(baseShape, TSShapeConstructor),
                 "Shape file this object operates on.");
   endFieldGroup("Media");

   beginFieldGroup("Collada");
   registerField("upAxis", TypeTSShapeConstructorUpAxis, Offset(importOptions.upAxis, TSShapeConstructor),
                 "Overrides the up axis of a COLLADA file.");
   registerField("unit", TypeF32, Offset(importOptions.unit, TSShapeConstructor),
                 "Overrides the unit scale of a COLLADA file; -1 keeps the file's value.");
   registerField("lodType", TypeTSShapeConstructorLodType, Offset(importOptions.lodType, TSShapeConstructor),
                 "How geometry names map to detail levels.");
   registerField("singleDetailSize", TypeS32, Offset(importOptions.singleDetailSize, TSShapeConstructor),
                 "Detail size used when lodType is SingleSize.");
   registerField("matNamePrefix", TypeRealString, Offset(importOptions.matNamePrefix, TSShapeConstructor),
                 "Prefix put before every material name of the file.");
   registerField("alwaysImport", TypeRealString, Offset(importOptions.alwaysImport, TSShapeConstructor),
                 "TAB-separated node name patterns imported even when neverImport matches.");
   registerField("neverImport", TypeRealString, Offset(importOptions.neverImport, TSShapeConstructor),
                 "TAB-separated node name patterns not imported.");
   registerField("alwaysImportMesh", TypeRealString,
                 Offset(importOptions.alwaysImportMesh, TSShapeConstructor),
                 "TAB-separated mesh name patterns imported even when neverImportMesh matches.");
   registerField("neverImportMesh", TypeRealString, Offset(importOptions.neverImportMesh, TSShapeConstructor),
                 "TAB-separated mesh name patterns not imported.");
   registerField("ignoreNodeScale", TypeBool, Offset(importOptions.ignoreNodeScale, TSShapeConstructor),
                 "Ignore scale elements of nodes.");
   registerField("adjustCenter", TypeBool, Offset(importOptions.adjustCenter, TSShapeConstructor),
                 "Move the model so the origin is at its centre.");
   registerField("adjustFloor", TypeBool, Offset(importOptions.adjustFloor, TSShapeConstructor),
                 "Move the model so the origin is at its lowest Z.");
   registerField("forceUpdateMaterials", TypeBool,
                 Offset(importOptions.forceUpdateMaterials, TSShapeConstructor),
                 "Rewrite the material script beside the file even for materials that exist.");
   endFieldGroup("Collada");

   beginFieldGroup("Sequences");
   registerFieldWithAccessors("sequence", TypeStringFilename, 0, appendSequenceEntry, emptyFieldGetFn,
                              "An animation file and the name the new sequence gets.");
   endFieldGroup("Sequences");

   beginFieldGroup("Data reserve sizes");
   // These are minimum capacities for reserveTables. Zero and negative values reserve nothing, and
   // warnReserveSizes compares them with what the shape really needed.
   registerField("nodeRotationsReserveSize", TypeS32, Offset(nodeRotationsReserveSize, TSShapeConstructor));
   registerField("nodeTranslationReserveSize", TypeS32,
                 Offset(nodeTranslationReserveSize, TSShapeConstructor));
   registerField("nodeAlignedScalesReserveSize", TypeS32,
                 Offset(nodeAlignedScalesReserveSize, TSShapeConstructor));
   registerField("groundRotationReserveSize", TypeS32, Offset(groundRotationReserveSize, TSShapeConstructor));
   registerField("groundTranslationReserveSize", TypeS32,
                 Offset(groundTranslationReserveSize, TSShapeConstructor));
   registerField("nameReserveSize", TypeS32, Offset(nameReserveSize, TSShapeConstructor));
   endFieldGroup("Data reserve sizes");

   Parent::initPersistFields();
}

void TSShapeConstructor::consoleInit()
{
   Con::bindTypedVariable("$pref::TSShapeConstructor::CapsuleShapePath", TypeRealString, &gCapsuleShapePath,
                          "The unit capsule shape fitted capsules are copied from.");
   Con::bindTypedVariable("$pref::TSShapeConstructor::CubeShapePath", TypeRealString, &gCubeShapePath,
                          "The unit cube shape fitted boxes are copied from.");
   Con::bindTypedVariable("$pref::TSShapeConstructor::SphereShapePath", TypeRealString, &gSphereShapePath,
                          "The unit sphere shape fitted spheres are copied from.");
}

const String& TSShapeConstructor::cubeShapePath()
{
   return gCubeShapePath;
}

const String& TSShapeConstructor::sphereShapePath()
{
   return gSphereShapePath;
}

const String& TSShapeConstructor::capsuleShapePath()
{
   return gCapsuleShapePath;
}

// Scans the group in order and ignores case, so "Art/Rock.dae" finds the object of "art/rock.dae".
// If the group does not exist yet the answer is null.
KORVEX_MODULE_API TSShapeConstructor* TSShapeConstructor::findForShapePath(const String& path)
{
   SimGroup* group = Sim::lookupObjectOf<SimGroup>(GroupName);
   if (!group)
      return nullptr;
   for (U32 i = 0; i < group->size(); i++)
   {
      TSShapeConstructor* constructor = dynamic_cast<TSShapeConstructor*>(group->at(i));
      if (constructor && constructor->baseShape.equalsWithMode(path, String::IgnoreCase))
         return constructor;
   }
   return nullptr;
}

void TSShapeConstructor::handleShapeLoaded(Resource<TSShape>& resource)
{
   if (TSShapeConstructor* constructor = findForShapePath(resource.path().fullPathString()))
      constructor->bindShape(resource.getPointer());
}

void TSShapeConstructor::handleShapeUnloaded(const String& path, TSShape* shape)
{
   TSShapeConstructor* constructor = findForShapePath(path);
   // The path alone is not enough: the object may already be bound to another shape loaded under
   // the same path, and that binding must survive the release of the older one.
   if (constructor && constructor->shape == shape)
      constructor->unbindShape();
}

bool TSShapeConstructor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The search comes before this object joins the group, otherwise it would find itself and
   // refuse to register. findForShapePath stops at the first match, so it depends on there being
   // one object per path.
   if (TSShapeConstructor* other = findForShapePath(baseShape))
   {
      Con::errorPrintf("TSShapeConstructor::onAdd failed: %s is already referenced by another "
                       "TSShapeConstructor object (%s - %d)",
                       baseShape.chars(), other->getName() ? other->getName() : "", S32(other->getId()));
      return false;
   }
   SimGroup* group = Sim::lookupObjectOf<SimGroup>(GroupName);
   if (!group)
   {
      // The first constructor object creates the shared group. If registration fails, nothing else
      // has taken the group over, so it is deleted here.
      group = new SimGroup();
      if (!group->registerWithSimNamed(GroupName))
      {
         delete group;
         Con::errorPrintf("TSShapeConstructor::onAdd failed: Could not register TSShapeConstructorGroup");
         return false;
      }
      Sim::rootGroup()->addObject(group);
   }
   group->addObject(this);

   // The numbered form is read only when the sequence field supplied nothing. It covers sequence0
   // to sequence126 and stops at the first gap, so with sequence0, sequence1 and sequence3 set,
   // only the first two are taken.
   if (sequenceEntries.empty() && getFieldDictionary())
   {
      for (S32 i = 0; i < 127; i++)
      {
         const char* value =
             getFieldDictionary()->valueOf(TSShape::internName(String::formatted("sequence%d", i).chars()));
         if (!value || !value[0])
            break;
         String expanded;
         Con::parseTypedValue(TypeStringFilename, &expanded, 0, 1, &value, nullptr, 0);
         sequenceEntries.push_back(expanded);
      }
   }

   // The load of a shape that is already held went by before this object could be found, so the
   // shape is bound here. This has to follow the reading of the sequence entries, because
   // bindShape applies them.
   ResourceBase held = ResourceManager::instance().findResource(Korvex::Path(baseShape));
   if (held.header() && !held.header()->isBlank())
   {
      Resource<TSShape> resource = held;
      if (TSShape* loaded = resource.getPointer())
         bindShape(loaded);
   }
   return true;
}

bool TSShapeConstructor::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   const String name = fieldName;
   // The prefix test covers both the sequence field and the numbered sequence0, sequence1 and so
   // on, so none of them are written out.
   if (name.startsWithNoCase("sequence"))
      return false;
   if (name.startsWithNoCase("baseShape"))
   {
      // The value is rewritten in place: only the file name, relative to the script beside it.
      char* text = const_cast<char*>(value);
      const S32 slash = text ? S32(String(text).findChar('/', 0, String::FromEnd)) : -1;
      // "art/shapes/rock.dae" has its last slash at 10, so rest is "/rock.dae" and the text
      // becomes "./rock.dae". With the slash at 1 or later the result is never longer than the
      // original and fits the same buffer. Other paths stay as they are.
      if (slash > 0)
      {
         const String rest = String(text + slash);
         text[0] = '.';
         std::memmove(text + 1, rest.chars(), rest.byteLength() + 1);
      }
      return true;
   }
   return Parent::shouldWriteField(fieldName, value);
}

// --- binding ----------------------------------------------------------------------------------------------

void TSShapeConstructor::splitSequenceEntry(const String& entry, String& source, String& name)
{
   const char* text = entry.chars();
   S32 split = -1;
   // The search runs from the end so that blanks inside the file path survive: "art/my walk.dae
   // stroll" gives the source "art/my walk.dae" and the name "stroll".
   for (S32 i = S32(entry.byteLength()) - 1; i >= 0 && split < 0; i--)
      if (text[i] == ' ' || text[i] == '\t')
         split = i;
   if (split < 0)
   {
      source = entry;
      name = String();
      return;
   }
   source = String(text, U32(split));
   const char* after = text + split + 1;
   while (*after == ' ' || *after == '\t')
      after++;
   name = after;
}

// Needs a bound shape. Capacity is only ever raised, so a table that already has more room keeps
// it. bindShape calls this before adding sequences, so that what they append can go into space
// already set aside.
void TSShapeConstructor::reserveTables()
{
   auto atLeast = [](auto& list, S32 size)
   {
      if (size > 0 && list.capacity() < U32(size))
         list.reserve(U32(size));
   };
   atLeast(shape->keyRotations(), nodeRotationsReserveSize);
   atLeast(shape->keyTranslations(), nodeTranslationReserveSize);
   atLeast(shape->keyAlignedScales(), nodeAlignedScalesReserveSize);
   atLeast(shape->groundRotations(), groundRotationReserveSize);
   atLeast(shape->groundTranslations(), groundTranslationReserveSize);
   atLeast(shape->names, nameReserveSize);
}

void TSShapeConstructor::warnReserveSizes() const
{
   // A negative reserve counts as none.
   auto warn = [this](U32 count, S32 reserve, const char* table)
   {
      // Both sides are widened to 64 bits so that the unsigned count and the signed reserve
      // compare properly. With 1200 entries, a reserve of 1000 warns and suggests 1200, while a
      // reserve of 1200 is silent. A reserve of zero warns for any table that is not empty.
      if (S64(count) > S64(reserve < 0 ? 0 : reserve))
         Con::warnPrintf("Potential performance optimization by increasing shape %s reserve size to %i in %s",
                         table, S32(count), baseShape.chars());
   };
   warn(shape->keyTranslations().size(), nodeTranslationReserveSize, "node translation");
   warn(shape->keyRotations().size(), nodeRotationsReserveSize, "node rotations");
   warn(shape->keyAlignedScales().size(), nodeAlignedScalesReserveSize, "node aligned scales");
   warn(shape->groundRotations().size(), groundRotationReserveSize, "ground rotations");
   warn(shape->groundTranslations().size(), groundTranslationReserveSize, "ground translations");
   warn(shape->names.size(), nameReserveSize, "name");
}

// Releases the previous shape first, while onUnload can still see it, then empties the change set
// so that edits recorded for the old shape are not written for the new one. A null shape leaves
// the object unbound.
void TSShapeConstructor::bindShape(TSShape* newShape)
{
   if (shape)
      unbindShape();
   shape = newShape;
   changeSet.clear();
   if (!shape)
      return;
   reserveTables();

   // The loop walks a copy, so it stays valid even if a console call inside changes
   // sequenceEntries.
   for (const String& entry : Vector<String>(sequenceEntries))
   {
      if (entry.hasNoChars())
         continue;
      String source, name;
      splitSequenceEntry(entry, source, name);
      const char* argv[] = {"addSequence", "", source.chars(), name.chars(), "0", "-1", "1", "0"};
      Con::execute(this, 8, argv);
      // Script code run by the call may have unbound the shape, and the remaining entries then
      // have nothing to work on. The test after onLoad is there for the same reason.
      if (!shape)
         return;
   }
   onLoad();
   if (shape)
      warnReserveSizes();
}

void TSShapeConstructor::unbindShape()
{
   // The callback runs while the pointer is still set, so it can read the shape one last time. The
   // shape itself is not deleted here; only the link is dropped.
   onUnload();
   shape = nullptr;
}

void TSShapeConstructor::onLoad()
{
   // A callback installed by the host takes the place of the script method, so the two never both
   // run. The script method also needs the object to be properly added. onUnload follows the same
   // rule.
   if (cbTSShapeConstructor_onLoad)
      cbTSShapeConstructor_onLoad(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onLoad");
}

void TSShapeConstructor::onUnload()
{
   if (cbTSShapeConstructor_onUnload)
      cbTSShapeConstructor_onUnload(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onUnload");
}

bool TSShapeConstructor::checkShape(const char* method) const
{
   if (shape)
      return true;
   Con::errorPrintf("TSShapeConstructor::%s - shape not loaded", method);
   return false;
}

void TSShapeConstructor::notifyShapeChanged()
{
   ResourceManager::instance().changedSignal().raise(Korvex::Path(baseShape));
}

// --- writing the change set -------------------------------------------------------------------------------

namespace
{
/// The old lines of a script file: lines end at CR, LF or CR LF.
void readLines(const String& path, Vector<String>& lines)
{
   FileObject file;
   // A script that cannot be opened, such as one that does not exist yet, leaves the list empty,
   // and spliceOnLoad treats that as a file without an onLoad function.
   if (!file.openForRead(path.chars()))
      return;
   while (!file.isEOF())
      lines.push_back(String(file.readLine()));
}

bool writeText(Stream& stream, const String& text)
{
   return text.hasNoChars() || stream.writeBytes(text.byteLength(), text.chars());
}
} // namespace

// Builds the new text without touching any file. The header must match a whole line; that function
// is then replaced where it stands, and the lines copied around it get CR LF endings. Without a
// match the function is added at the end after an empty line. The closed flag is false only when
// an old function was found but not its closing line.
String TSShapeConstructor::spliceOnLoad(const Vector<String>& lines, const String& header, const String& body,
                                        bool& closed)
{
   String out;
   U32 line = 0;
   while (line < lines.size() && lines[line] != header)
      out += lines[line++] + "\r\n";
   const bool found = line < lines.size();
   if (!found)
      out += "\r\n";
   // The body has to end with a line break of its own, or the closing brace would share its last
   // line and a later run would not recognise it.
   out += header + "\r\n{\r\n" + body + "}\r\n";

   closed = true;
   if (found)
   {
      // The old function ends at its closing line: the first later line that is "}" once blanks
      // around it are dropped. Without one, nothing after the header is dropped.
      U32 close = line + 1;
      while (close < lines.size() && lines[close].trimmed() != "}")
         close++;
      closed = close < lines.size();
      line = closed ? close + 1 : line + 1;
      while (line < lines.size())
         out += lines[line++] + "\r\n";
   }
   return out;
}

void TSShapeConstructor::writeChangeSet()
{
   // The script lies beside the shape: "art/rock.dae" gives "art/rock.cs".
   Korvex::Path scriptPath(baseShape);
   scriptPath.setExtensionPart("cs");
   const String script = scriptPath.fullPathString();
   const String saveDirectory = scriptPath.rootAndPath();

   const char* name = getName();
   if (!name || !name[0])
   {
      // onLoad is found through the object's name; without one the replay could never run.
      Con::errorPrintf("Failed to write TSShapeConstructor change set to %s", script.chars());
      return;
   }

   Vector<String> lines;
   // The old lines are read before the replacement is opened, since the new text is built from
   // them.
   readLines(script, lines);

   ReplacementFileStream stream;
   if (!stream.openReplacing(script.chars()))
   {
      Con::errorPrintf("Failed to write TSShapeConstructor change set to %s", script.chars());
      return;
   }

   // The edits go to memory first because spliceOnLoad needs the body as one string. Its length
   // comes from the stream position, so the buffer need not end in a zero.
   MemStream body(4096, true, true);
   changeSet.write(shape, body, saveDirectory);
   const String bodyText(reinterpret_cast<const char*>(body.getBuffer()), body.tell());
   // The doubled percent sign prints one, so an object named Rock gives "function
   // Rock::onLoad(%this)". The old function is recognised by this exact text, so after the object
   // is renamed a second function is added and the old one stays.
   const String header = String::formatted("function %s::onLoad(%%this)", name);
   bool closed = true;
   writeText(stream, spliceOnLoad(lines, header, bodyText, closed));
   if (!closed)
      Con::warnPrintf("TSShapeConstructor::writeChangeSet: the old onLoad function in %s has no closing "
                      "line; its lines are kept after the new one",
                      script.chars());

   // Success is known only after the commit, so a failure here is reported with the same message
   // as the earlier ones.
   if (!stream.commit())
      Con::errorPrintf("Failed to write TSShapeConstructor change set to %s", script.chars());
}

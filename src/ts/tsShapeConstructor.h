#pragma once

// TSShapeConstructor: the script object bound by path to one shape file. It carries the file's
// COLLADA import options and extra sequences, binds itself to every fresh load of the shape, runs
// the script's onLoad edits on it and records every successful edit in a change set, which
// writeChangeSet writes back into the shape's script file as the body of onLoad.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class Stream;
class TSShape;
template<class T> class Resource;
struct TransformF;

namespace ColladaUtils
{
/// The options the COLLADA importer reads for one file.
struct ImportOptions
{
   enum eLodType
   {
      DetectDTS = 0,
      SingleSize = 1,
      TrailingNumber = 2,
   };

   S32 upAxis = 3;
   eLodType lodType = DetectDTS;
   S32 singleDetailSize = 2;
   String matNamePrefix;
   String alwaysImport;
   String neverImport;
   String alwaysImportMesh;
   String neverImportMesh;
   bool ignoreNodeScale = false;
   bool adjustCenter = false;
   bool adjustFloor = false;
   bool forceUpdateMaterials = false;
   bool nameByDiffuseMap = false;
   F32 unit = -1.0f;

   void reset() { *this = ImportOptions(); }
};
} // namespace ColladaUtils

/// The recorded edits of one constructor, compacted as they arrive.
class ChangeSet
{
public:
   enum CommandType
   {
      AddNode,
      RemoveNode,
      RenameNode,
      SetNodeTransform,
      SetNodeParent,
      AddMesh,
      AddPrimitive,
      RemoveMesh,
      SetMeshSize,
      SetMeshType,
      SetMeshMaterial,
      RemoveObject,
      RenameObject,
      SetObjectNode,
      SetBounds,
      RenameDetailLevel,
      RemoveDetailLevel,
      SetDetailLevelSize,
      AddImposter,
      RemoveImposter,
      AddCollisionDetail,
      AddSequence,
      RemoveSequence,
      RenameSequence,
      SetSequenceCyclic,
      SetSequenceBlend,
      SetSequencePriority,
      SetSequenceGroundSpeed,
      AddTrigger,
      RemoveTrigger,
      Invalid,
   };

   static constexpr S32 MaxArgs = 10;

   struct Command
   {
      CommandType type = Invalid;
      StringTableEntry name = nullptr;
      String argv[MaxArgs];
      S32 argc = 0;

      Command() = default;
      explicit Command(const char* commandName);
      /// Appends one argument (ignored past MaxArgs).
      void addArgs(const char* text);
   };

   static CommandType typeOf(const char* name);

   void add(Command command);
   void clear() { mCommands.clear(); }
   /// Writes the set as the lines of an onLoad body; the set itself is not changed.
   void write(const TSShape* shape, Stream& stream, const String& saveDirectory) const;

   U32 size() const { return mCommands.size(); }
   const Command& operator[](U32 index) const { return mCommands[index]; }

private:
   Vector<Command> mCommands;
};

class TSShapeConstructor : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(TSShapeConstructor);

   TSShapeConstructor();
   ~TSShapeConstructor() override;

   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;

   virtual void onLoad();
   virtual void onUnload();
   virtual void bindShape(TSShape* shape);
   virtual void unbindShape();

   static TSShapeConstructor* findForShapePath(const String& path);
   /// Binds the constructor of the loaded resource's path to its shape.
   static void handleShapeLoaded(Resource<TSShape>& resource);
   static void handleShapeUnloaded(const String& path, TSShape* shape);

   /// The source and the sequence name of a "path name" entry, split at its last space or TAB.
   static void splitSequenceEntry(const String& entry, String& source, String& name);

   /// Prints the not-loaded error of a method and answers false when no shape is bound.
   bool checkShape(const char* method) const;
   /// Records a successful edit.
   void recordChange(const ChangeSet::Command& command) { changeSet.add(command); }
   void writeChangeSet();
   /// The script file's new text: the old lines with this constructor's onLoad function ('header'
   /// line, braces, 'body') in place of the old one, or appended after an empty line. Every line
   /// outside the old function is kept; 'closed' is false when the old function has no closing line,
   /// and then every old line after its header is kept.
   static String spliceOnLoad(const Vector<String>& lines, const String& header, const String& body,
                              bool& closed);
   void notifyShapeChanged();

   /// The edits other methods make through the constructor itself, recorded when they succeed.
   bool addNode(const char* name, const char* parentName, const TransformF& txfm, bool isWorld);
   bool setNodeTransform(const char* name, const TransformF& txfm, bool isWorld);
   bool setObjectNode(const char* objName, const char* nodeName);

   /// The unit shapes fitted boxes, spheres and capsules are copied from (preferences).
   static const String& cubeShapePath();
   static const String& sphereShapePath();
   static const String& capsuleShapePath();

   TSShape* getShape() const { return shape; }
   const ChangeSet& getChangeSet() const { return changeSet; }

   String baseShape;
   Vector<String> sequenceEntries;
   ChangeSet changeSet;
   S32 nodeRotationsReserveSize = 0;
   S32 nodeTranslationReserveSize = 0;
   S32 nodeAlignedScalesReserveSize = 0;
   S32 groundRotationReserveSize = 0;
   S32 groundTranslationReserveSize = 0;
   S32 nameReserveSize = 0;
   TSShape* shape = nullptr;
   ColladaUtils::ImportOptions importOptions;

private:
   void warnReserveSizes() const;
   void reserveTables();
};

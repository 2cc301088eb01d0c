#pragma once

// Prefab: a scene object whose child group holds the objects of a prefab. The effect pools clone its
// children; "isPlanOverlay" tells what type bits the cloned shapes take, and its dynamic fields carry
// settings such as "duration". The child group is made when the prefab is added and deleted with it.
// With a prefab file ("filename") the group is the one the file declares in $ThisPrefab: each
// child keeps its place from the file relative to the prefab and follows the prefab's moves and
// scale. The file runs only when it is one such declaration of plain values. The server's prefab
// is ghosted to clients only while the editors run; its ghost carries the box, placement and file
// name, never children of its own.

#include "console/simObject.h"
#include "console/simSet.h"
#include "core/util/str.h"
#include "scene/sceneObject.h"

#include <unordered_map>
#include <vector>

namespace Korvex
{
class Path;
}

class Prefab : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(Prefab);
   static void initPersistFields();

   /// Update bits after SceneObject's.
   enum PrefabMasks : U32
   {
      TransformMask = NextFreeMask,
      FileNameMask = NextFreeMask << 1,
   };

   Prefab();
   bool onAdd() override;
   void onRemove() override;
   void setUseRenderScale(bool use) override;

   /// On the server: the prefab joins the scene and is ghosted to every client while editing.
   void enterEditMode() override;
   void leaveEditMode() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// The group of the prefab's objects; null before the prefab is added.
   SimGroup* childGroup() const { return mChildGroup; }
   U32 childCount() const;
   SimObject* childAt(U32 index) const;
   /// Puts an object into the child group; false before the prefab is added.
   bool addChild(SimObject* object);

   bool isPlanOverlay() const { return mIsPlanOverlay; }
   bool usesRenderScale() const { return mUseRenderScale; }

   void setTransform(const MatrixF& matrix) override;
   void setScale(const Point3F& scale) override;

   /// Stores the file; an added prefab unloads its children and loads the file again.
   void setFile(const String& fileName);
   const String& getFile() const { return mFileName; }
   /// Hands the children to the mission group as ordinary objects; the group, or null.
   SimGroup* explode();
   /// The prefab whose file made the object, or null.
   static Prefab* getPrefabByChild(SimObject* child)
   {
      // Walks ask this of every object of a level, which mostly holds no prefab.
      return sMappedChildren != 0 ? findPrefabByChild(child) : nullptr;
   }
   /// Whether the object may be part of a prefab; refusals print a warning when asked.
   static bool acceptsAsChild(SimObject* object, bool warn);
   /// Whether the script text is one "$ThisPrefab = new ..." declaration of plain values and
   /// nested declarations of registered classes; 'line' receives where it is not.
   static bool isPrefabDeclaration(const char* text, const char* fileName, S32& line);
   /// The objects such a declaration makes (itself and every nested one); 0 when it is not one.
   static U32 declarationCount(const char* text, const char* fileName, S32& line);
   /// The scene objects of the set and its subsets, members before their sets.
   static void collectSceneChildren(SimSet* set, std::vector<SceneObject*>& out);

   /// Raises "onLoad" with the child group ("0" for none); fired after each load of the file.
   virtual void invokeScriptOnLoad(SimGroup* children);

private:
   static Prefab* findPrefabByChild(SimObject* child);
   /// Enters the child in the map of child ids to prefab ids, or takes it out.
   static void mapChild(SimObjectId child, SimObjectId prefab);
   static void unmapChild(SimObjectId child);
   /// The children in that map.
   static inline U32 sMappedChildren = 0;

   struct Placement
   {
      MatrixF transform;
      Point3F scale;
   };
   /// With 'watch', the file's changes reload the prefab from then on.
   bool loadFile(bool watch = true);
   /// The file changed on disk: the children are made again from it.
   void onFileChanged(const Korvex::Path& path);
   friend class PrefabFileWatch;
   /// Prefab files nested inside one another at most, and loaded at most within one outermost
   /// prefab's load: a few small files naming each other must not make millions of prefabs.
   static constexpr U32 MaxNesting = 16;
   static constexpr U32 MaxNestedLoads = 4096;
   /// The empty child group of a prefab without a file (or whose file did not load).
   bool onAdd_makeEmptyGroup();
   static bool setFileField(void* object, void* address, const char* index, const char* value);
   /// With 'unwatch', changes of the file no longer reach the prefab.
   void unloadFile(bool unwatch = true);
   void updateChildTransform(SceneObject* child);
   void updateChildren();
   /// After a load: places the children, then raises "onLoad". False when the callback deleted
   /// the prefab.
   bool finishLoad();

   SimObjectPtr<SimGroup> mChildGroup;
   String mFileName;
   std::unordered_map<SimObjectId, Placement> mPlacements;
   std::vector<SimObjectPtr<SceneObject>> mChildren;
   /// The group came from the file.
   bool mLoaded = false;
   /// The file name whose changes reach the prefab; empty when none.
   String mWatched;
   bool mIsPlanOverlay = false;
   bool mUseRenderScale = false;
};

// Prefab files: the check that a file is one plain "$ThisPrefab = new ..." declaration, loading
// its group as the prefab's children with their places, following the prefab's moves, the global
// child-to-prefab map, exploding and the admission of objects.

#include "gameObjects/world/prefab.h"

#include "console/ast.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/scriptEval.h"
#include "console/scriptGrammar.h"
#include "console/scriptLexer.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gameObjects/physics/physicsShape.h"
#include "gameObjects/tsStatic.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
/// Child id to prefab id; an id is entered once.
std::unordered_map<SimObjectId, SimObjectId>& childMap()
{
   static std::unordered_map<SimObjectId, SimObjectId> map;
   return map;
}

/// Prefab files loaded, nested, since the outermost load now under way began.
U32 gNestedLoads = 0;
} // namespace

/// The prefabs watching one file: one change notification for the file, however many prefabs use
/// it, so that watching and unwatching cost the same for the hundred-thousandth prefab as for the
/// first. A change reaches the prefabs in the order of their ids.
class PrefabFileWatch
{
public:
   explicit PrefabFileWatch(const String& file) : mFile(file) {}

   static void watch(Prefab* prefab, const String& file)
   {
      // For a file not watched yet, operator[] enters a null pointer, and the reference lets the
      // new watch fill that same entry.
      PrefabFileWatch*& watch = watches()[std::string(file.chars())];
      if (!watch)
      {
         watch = new PrefabFileWatch(file);
         // The notification holds a raw pointer to the watch, so the watch has to stay alive until
         // drop has removed it.
         Korvex::FS::addChangeNotification(Korvex::Path(file.chars()), {watch, &PrefabFileWatch::changed});
      }
      watch->mPrefabs.insert(prefab->getId());
   }
   static void unwatch(Prefab* prefab, const String& file)
   {
      auto found = watches().find(std::string(file.chars()));
      if (found == watches().end())
         return;
      PrefabFileWatch* watch = found->second;
      watch->mPrefabs.erase(prefab->getId());
      // During a dispatch the watch must outlive its last prefab, because changed is still running
      // on it; changed then does this cleanup itself once its loop ends.
      if (!watch->mPrefabs.empty() || watch->mDispatching)
         return;
      watches().erase(found);
      watch->drop();
   }

private:
   static std::map<std::string, PrefabFileWatch*>& watches()
   {
      static std::map<std::string, PrefabFileWatch*> map;
      return map;
   }

   void changed(const Korvex::Path& path)
   {
      // A reload may load, watch or delete other prefabs: the ids are taken first, and each is
      // reached only while it still watches.
      mDispatching++;
      // A prefab that an earlier reload stopped from watching is gone from mPrefabs, so the count
      // test skips it although its id is still in this copy.
      const std::vector<SimObjectId> ids(mPrefabs.begin(), mPrefabs.end());
      for (SimObjectId id : ids)
         if (mPrefabs.count(id))
            if (Prefab* prefab = dynamic_cast<Prefab*>(Sim::objectById(id)))
               prefab->onFileChanged(path);
      mDispatching--;
      // A nested dispatch leaves the cleanup to the outermost one, which still uses the members.
      if (mDispatching || !mPrefabs.empty())
         return;
      auto found = watches().find(std::string(mFile.chars()));
      if (found != watches().end() && found->second == this)
         watches().erase(found);
      drop();
   }
   void drop()
   {
      // The path and the delegate must equal those given in watch. The object is gone after this
      // call, so callers touch no member afterwards.
      Korvex::FS::removeChangeNotification(Korvex::Path(mFile.chars()), {this, &PrefabFileWatch::changed});
      delete this;
   }

   String mFile;
   std::set<SimObjectId> mPrefabs;
   U32 mDispatching = 0;
};

namespace
{
/// The prefab files being loaded right now.
std::vector<String>& loadingList()
{
   static std::vector<String> list;
   return list;
}

// Whether the expression is a literal that runs no code. A null node gives false, which also
// refuses list entries that are not expressions at all.
bool isPlainValue(const ExprNode* node)
{
   if (const auto* text = dynamic_cast<const StrConstNode*>(node))
      return !text->tagged;
   if (dynamic_cast<const IntNode*>(node) || dynamic_cast<const FloatNode*>(node) ||
       dynamic_cast<const ConstantNode*>(node))
      return true;
   // A negative number.
   if (const auto* negative = dynamic_cast<const FloatUnaryExprNode*>(node))
      return negative->op == '-' && (dynamic_cast<const IntNode*>(negative->operand) ||
                                     dynamic_cast<const FloatNode*>(negative->operand));
   // Only a literal may follow the minus: -5 passes, while -(2 + 3) does not, because its operand
   // is another expression.
   if (const auto* negative = dynamic_cast<const IntUnaryExprNode*>(node))
      return negative->op == '-' && dynamic_cast<const IntNode*>(negative->operand);
   return false;
}

// The text of a quoted or bare name, or null for a tagged or computed one, so that a class name is
// known without running anything.
const char* plainName(const ExprNode* node)
{
   if (const auto* text = dynamic_cast<const StrConstNode*>(node))
      return text->tagged ? nullptr : text->text;
   if (const auto* constant = dynamic_cast<const ConstantNode*>(node))
      return constant->text;
   return nullptr;
}

/// A new-declaration of a registered class whose name, fields and members are plain values and
/// nested plain declarations.
bool isPlainDeclaration(const ObjectDeclNode* node, S32& line)
{
   // The line moves along with the walk, so that after a refusal it tells the declaration or field
   // looked at last.
   line = node->line;
   if (node->isDatablock || node->isSingleton || node->arguments)
      return false;
   const char* className = plainName(node->className);
   if (!className || !AbstractClassRep::findByName(className))
      return false;
   if (node->objectName && !isPlainValue(node->objectName))
      return false;
   for (const StmtNode* field = node->fields; field; field = field->next)
   {
      const auto* slot = dynamic_cast<const SlotAssignNode*>(field);
      line = field->line;
      // A slot with an object of its own would assign to something other than the object being
      // declared, so it is refused; an index such as the 0 in field[0] may stay if it is a plain
      // value.
      if (!slot || slot->object || (slot->index && !isPlainValue(slot->index)))
         return false;
      for (const StmtNode* value = slot->value; value; value = value->next)
         if (!isPlainValue(dynamic_cast<const ExprNode*>(value)))
            return false;
   }
   for (const StmtNode* member = node->subObjects; member; member = member->next)
   {
      const auto* nested = dynamic_cast<const ObjectDeclNode*>(member);
      if (!nested || !isPlainDeclaration(nested, line))
         return false;
   }
   return true;
}

// Counts the node and everything nested in it: a group with one shape and a subgroup of two shapes
// gives 1 + 1 + 3 = 5. The static_cast relies on isPlainDeclaration having accepted the tree
// first.
U32 declaredObjects(const ObjectDeclNode* node)
{
   U32 count = 1;
   for (const StmtNode* member = node->subObjects; member; member = member->next)
      count += declaredObjects(static_cast<const ObjectDeclNode*>(member));
   return count;
}

// The live counterpart of declaredObjects, counting the set itself too. loadFile compares the two
// numbers, so both must count in the same way.
U32 objectsIn(SimSet* set)
{
   U32 count = 1;
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* member = set->at(i);
      if (SimSet* inner = dynamic_cast<SimSet*>(member))
         count += objectsIn(inner);
      else
         count++;
   }
   return count;
}

// Compares names up the class chain, ignoring case, so an object of a derived class matches its
// base's name as well.
bool isOfClass(SimObject* object, const char* className)
{
   for (AbstractClassRep* rep = object->getOwnClassRep(); rep; rep = rep->getParentClass())
      if (strcasecmp(rep->getClassName(), className) == 0)
         return true;
   return false;
}
} // namespace

bool Prefab::isPrefabDeclaration(const char* text, const char* fileName, S32& line)
{
   return declarationCount(text, fileName, line) > 0;
}

// Parses the text without running it. The lexer, the parser and the node memory are global, so
// this must not be called while another parse result is still in use.
U32 Prefab::declarationCount(const char* text, const char* fileName, S32& line)
{
   line = 0;
   Compiler::resetNodeMemory();
   ScriptGrammar::clearStatementList();
   ScriptLexer::setScanBuffer(text, fileName);
   ScriptLexer::restart();
   ScriptGrammar::parse();
   U32 count = 0;
   // A syntax error leaves the list null, and with it the count and the line at 0.
   const StmtNode* list = ScriptLexer::syntaxError ? nullptr : ScriptGrammar::statementList();
   if (list)
   {
      line = list->line;
      const auto* assign = dynamic_cast<const AssignExprNode*>(list);
      const auto* declaration = assign ? dynamic_cast<const ObjectDeclNode*>(assign->value) : nullptr;
      // The assignment must be the only statement: a second one, before or after it, would run
      // along with the declaration when loadFile executes the file.
      if (!list->next && assign && !assign->index && assign->variable &&
          strcasecmp(assign->variable, "$ThisPrefab") == 0 && declaration &&
          isPlainDeclaration(declaration, line))
         count = declaredObjects(declaration);
   }
   // The tree is counted before this point, since its nodes do not outlast the reset; only plain
   // numbers leave the function.
   ScriptGrammar::clearStatementList();
   Compiler::resetNodeMemory();
   return count;
}

// Goes depth first, and the set itself comes last if it is a scene object too. Members that are
// neither sets nor scene objects are left out.
void Prefab::collectSceneChildren(SimSet* set, std::vector<SceneObject*>& out)
{
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* member = set->at(i);
      if (SimSet* inner = dynamic_cast<SimSet*>(member))
         collectSceneChildren(inner, out);
      else if (SceneObject* object = dynamic_cast<SceneObject*>(member))
         out.push_back(object);
   }
   if (SceneObject* object = dynamic_cast<SceneObject*>(set))
      out.push_back(object);
}

void Prefab::setFile(const String& fileName)
{
   // Before registration the name is only stored; onAdd loads the file later.
   if (!isProperlyAdded())
   {
      mFileName = fileName;
      return;
   }
   if (isClientObject())
   {
      Con::errorPrintf("Prefab::setFile( %s ) - Should not be called on a client-side Prefab.",
                       fileName.chars());
      return;
   }
   // The old children go before the name changes. If the new file does not load, the prefab keeps
   // the new name and gets an empty group, so that addChild still has somewhere to put objects.
   unloadFile();
   mFileName = fileName;
   if (loadFile())
      finishLoad();
   else
      onAdd_makeEmptyGroup();
}

bool Prefab::loadFile(bool watch)
{
   if (mFileName.byteLength() == 0)
      return false;
   const char* name = mFileName.chars();
   // The name goes into a script line: one that could end the quoted text is never run.
   for (const char* at = name; *at; at++)
      if (*at == '"' || *at == '\\' || U8(*at) < 0x20)
      {
         // Bytes from 0x80 up, as in UTF-8 names, get through: the U8 cast stops them from
         // comparing as negative numbers.
         Con::errorPrintf("Prefab::_loadFile() - file %s was not found.", name);
         return false;
      }
   if (!Korvex::FS::fileExists(Korvex::Path(name)))
   {
      Con::errorPrintf("Prefab::_loadFile() - file %s was not found.", name);
      return false;
   }
   // Holds the chain of files being executed, outermost first. If A holds a prefab of B and B one
   // of A, the second load of A finds itself here and stops the recursion.
   std::vector<String>& loading = loadingList();
   if (std::find(loading.begin(), loading.end(), mFileName) != loading.end())
   {
      Con::errorPrintf(
          "Prefab::_loadFile - failed loading prefab file (%s). \nFile was referenced recursively by "
          "both a Parent and Child prefab.",
          name);
      return false;
   }
   // The list's size is the nesting depth: with 16 files under way, a 17th is refused.
   // gNestedLoads limits the breadth instead; it starts again at 0 with each outermost load, which
   // is itself not counted, so the 4097th nested load is refused.
   if (loading.empty())
      gNestedLoads = 0;
   else if (loading.size() >= MaxNesting)
   {
      Con::errorPrintf("Prefab::_loadFile() - file %s: prefab files nest more than %u deep.", name,
                       MaxNesting);
      return false;
   }
   else if (++gNestedLoads > MaxNestedLoads)
   {
      Con::errorPrintf("Prefab::_loadFile() - file %s: more than %u prefab files load within one prefab.",
                       name, MaxNestedLoads);
      return false;
   }
   void* bytes = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(Korvex::Path(name), bytes, size, true))
   {
      Con::errorPrintf("Prefab::_loadFile() - file %s was not found.", name);
      return false;
   }
   S32 line = 0;
   // An empty file may leave bytes null; it is then parsed as empty text and counts as no
   // declaration.
   const U32 declared = declarationCount(bytes ? static_cast<const char*>(bytes) : "", name, line);
   delete[] static_cast<char*>(bytes);
   if (declared == 0)
   {
      Con::errorPrintf("Prefab::_loadFile() - file %s is not a prefab declaration (line %d).", name, line);
      return false;
   }

   // The name is listed only while the script runs, which is when nested prefabs load. A return
   // between here and the erase would leave the file refused as recursive from then on.
   loading.push_back(mFileName);
   // A file that does not assign the variable must not pick up an earlier load's group.
   Con::writeVariable("$ThisPrefab", "");
   char script[4200];
   std::snprintf(script, sizeof(script), "exec( \"%s\" );", name);
   Con::evaluateScript(script);
   loading.erase(std::find(loading.begin(), loading.end(), mFileName));

   // A nested prefab's load writes the same variable, but the outer assignment happens only after
   // its whole declaration is built, so the outer group is the one read here.
   SimGroup* group = dynamic_cast<SimGroup*>(Sim::lookupObject(Con::readVariable("$ThisPrefab")));
   // The declaration may name any registered class, so whether it made a group shows only now.
   if (!group)
   {
      Con::errorPrintf("Prefab::_loadFile() - file %s did not create $ThisPrefab.", name);
      return false;
   }
   if (objectsIn(group) != declared)
   {
      // Some declared object failed to register: nothing of the file stays.
      Con::errorPrintf("Prefab::_loadFile() - file %s is not a prefab declaration (line %d).", name, line);
      group->deleteObject();
      return false;
   }
   // Watching starts only after a successful load, and once: a reload passes false because the
   // prefab is still entered.
   if (watch && mWatched.byteLength() == 0)
   {
      PrefabFileWatch::watch(this, mFileName);
      mWatched = mFileName;
   }
   mChildGroup = group;
   mLoaded = true;
   std::vector<SceneObject*> children;
   collectSceneChildren(group, children);
   if (!children.empty())
   {
      // The inverted box makes the first extend take the child's corner as it is; starting from
      // zero would always draw the origin into the bounds.
      Box3F bounds(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
      for (SceneObject* child : children)
      {
         if (mIsPlanOverlay)
            if (TSStatic* shape = dynamic_cast<TSStatic*>(child))
               shape->setPlanOverlay(true);
         // The placement is taken before updateChildTransform moves the child, while its transform
         // is still the file's, relative to the prefab. Taken afterwards, it would have the
         // prefab's own transform applied twice.
         mPlacements[child->getId()] = Placement{child->transformRef(), child->getScale()};
         mChildren.push_back(child);
         mapChild(child->getId(), getId());
         updateChildTransform(child);
         // The child already stands at its final place, so its world box is the one the prefab has
         // to enclose.
         bounds.extend(child->getWorldBox().minExtents);
         bounds.extend(child->getWorldBox().maxExtents);
      }
      mWorldBox = bounds;
      // The children's bounds are known in world space, so the object box is derived from the
      // world box here, the reverse of updateWorldBounds.
      deriveObjectBoxFromWorldBox();
   }
   return true;
}

// Brings the prefab back to its state before a load, with no child group; a caller that keeps the
// prefab in use has to load or make a group next.
void Prefab::unloadFile(bool unwatch)
{
   if (unwatch && mWatched.byteLength() > 0)
   {
      PrefabFileWatch::unwatch(this, mWatched);
      mWatched = String();
   }
   mPlacements.clear();
   mChildren.clear();
   if (SimGroup* group = mChildGroup.get())
   {
      std::vector<SceneObject*> children;
      collectSceneChildren(group, children);
      // The ids are unmapped while the children still exist. Objects put in by addChild may have
      // no entry, and erasing a missing id does nothing.
      for (SceneObject* child : children)
         unmapChild(child->getId());
      group->deleteObject();
   }
   mChildGroup = nullptr;
   mLoaded = false;
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
}

void Prefab::onFileChanged(const Korvex::Path&)
{
   // Keeping the watch lets a later change load the file again even if this attempt fails, and
   // loadFile(false) then does not register a second time.
   unloadFile(false);
   // The ghosts of an edited prefab take the new box and name.
   markDirtyBits(0xFFFFFFFF);
   if (loadFile(false))
      finishLoad();
   else
      onAdd_makeEmptyGroup();
}

bool Prefab::finishLoad()
{
   // The callback may delete the prefab: the hold keeps the memory until this returns, and the
   // caller does nothing more with it.
   SimObjectHold hold(this);
   // Places the children and their local ghosts before the callback, so that the script finds them
   // where they belong.
   updateChildren();
   invokeScriptOnLoad(mChildGroup.get());
   return !isDeleted();
}

void Prefab::updateChildTransform(SceneObject* child)
{
   // Objects added by hand have no placement from the file and stay where they are.
   auto found = mPlacements.find(child->getId());
   if (found == mPlacements.end())
      return;
   const Point3F& scale = getScale();
   // Starts from the stored placement and not from the child's current transform, so repeated
   // calls do not add up. With the prefab unrotated at x = 10 and scaled by 3, a child stored at x
   // = 2 with scale 2 lands at 10 + 2 * 3 = 16 with scale 6.
   MatrixF local = found->second.transform;
   Point3F at = local.getPosition();
   local.setPosition(Point3F(at.x * scale.x, at.y * scale.y, at.z * scale.z));
   MatrixF world = mObjToWorld;
   // The prefab's matrix stands on the left, so its rotation turns the child's offset as well as
   // its orientation.
   world.mul(local);
   child->setTransform(world);
   const Point3F& stored = found->second.scale;
   child->setScale(Point3F(stored.x * scale.x, stored.y * scale.y, stored.z * scale.z));
   // A physics reset brings the shape back to where the prefab put it last.
   if (PhysicsShape* shape = dynamic_cast<PhysicsShape*>(child))
      shape->storeResetTransform();
}

void Prefab::updateChildren()
{
   // Only a group that came from the file follows the prefab; the empty group made without one
   // does not.
   if (!mLoaded || !mChildGroup)
      return;
   std::vector<SceneObject*> children;
   collectSceneChildren(mChildGroup.get(), children);
   for (SceneObject* child : children)
   {
      updateChildTransform(child);
      // The local client's ghost follows at once rather than with the next update.
      if (SceneObject* ghost = dynamic_cast<SceneObject*>(child->clientObject()))
      {
         ghost->setTransform(child->transformRef());
         ghost->setScale(child->getScale());
         ghost->setUseRenderScale(mUseRenderScale);
      }
   }
}

void Prefab::setTransform(const MatrixF& matrix)
{
   // The parent goes first, because updateChildTransform reads the new mObjToWorld. On a client
   // only the ghost itself moves, as it has no children.
   Parent::setTransform(matrix);
   if (isServerObject())
   {
      markDirtyBits(TransformMask);
      updateChildren();
   }
}

void Prefab::setScale(const Point3F& scale)
{
   // As in setTransform, the new scale must be in place before the children are computed from it.
   Parent::setScale(scale);
   if (isServerObject())
   {
      markDirtyBits(TransformMask);
      updateChildren();
   }
}

SimGroup* Prefab::explode()
{
   SimGroup* mission = dynamic_cast<SimGroup*>(Sim::lookupObject("MissionGroup"));
   if (!mission)
   {
      Con::errorPrintf("Prefab::explode, MissionGroup was not found.");
      return nullptr;
   }
   SimGroup* group = mChildGroup.get();
   if (!group)
      return nullptr;
   std::vector<SceneObject*> children;
   collectSceneChildren(group, children);
   // With no scene object inside there is nothing to hand over, and the prefab keeps its group.
   if (children.empty())
      return nullptr;
   for (SceneObject* child : children)
   {
      // Needs the placements, which are cleared further down; from here on the children keep these
      // world transforms on their own.
      updateChildTransform(child);
      unmapChild(child->getId());
   }
   mission->addObject(group);
   // Letting go of the group keeps unloadFile from deleting objects that now belong to the
   // mission. Until another load, childCount is 0 and addChild returns false.
   mChildGroup = nullptr;
   mLoaded = false;
   mPlacements.clear();
   mChildren.clear();
   return group;
}

void Prefab::mapChild(SimObjectId child, SimObjectId prefab)
{
   // emplace leaves an existing entry alone, so a child stays with the prefab that entered it
   // first.
   childMap().emplace(child, prefab);
   // The size is copied so that getPrefabByChild can answer from the header without a lookup while
   // the map is empty.
   sMappedChildren = U32(childMap().size());
}

void Prefab::unmapChild(SimObjectId child)
{
   childMap().erase(child);
   sMappedChildren = U32(childMap().size());
}

Prefab* Prefab::findPrefabByChild(SimObject* child)
{
   if (!child)
      return nullptr;
   auto found = childMap().find(child->getId());
   if (found == childMap().end())
      return nullptr;
   // The map holds ids, not pointers, so an entry whose prefab is gone resolves to null and is
   // reported.
   Prefab* prefab = dynamic_cast<Prefab*>(Sim::objectById(found->second));
   if (!prefab)
      Con::errorPrintf("Prefab::getPrefabByChild - child object mapped to a prefab that no longer exists.");
   return prefab;
}

bool Prefab::acceptsAsChild(SimObject* object, bool warn)
{
   // Gives false whether or not it prints, so each rule below can return it directly.
   auto refuse = [warn](const char* why)
   {
      if (warn)
         Con::warnPrintf("%s", why);
      return false;
   };
   if (!object)
      return false;
   if (object->getName() && strcasecmp(object->getName(), "MissionGroup") == 0)
      return refuse("MissionGroup is not valid within a Prefab.");
   if (isOfClass(object, "LevelInfo"))
      return refuse("LevelInfo objects are not valid within a Prefab");
   if (isOfClass(object, "TimeOfDay"))
      return refuse("TimeOfDay objects are not valid within a Prefab");
   SceneObject* scene = dynamic_cast<SceneObject*>(object);
   // An object with global bounds has no extent of its own from which loadFile could build the
   // prefab's box.
   if (scene && scene->isGlobalBounds())
      return refuse("SceneObject's with global bounds are not valid within a Prefab.");
   if (isOfClass(object, "TerrainBlock"))
      return refuse("TerrainBlock objects are not valid within a Prefab");
   if (isOfClass(object, "Player"))
      return refuse("Player objects are not valid within a Prefab");
   if (isOfClass(object, "DecalRoad"))
      return refuse("DecalRoad objects are not valid within a Prefab");
   // An object that is not a scene object is refused without a warning, even when warnings are
   // asked for.
   return scene != nullptr;
}

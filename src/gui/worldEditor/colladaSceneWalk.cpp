// What the editors take from a COLLADA document besides its shape (loadColladaLights and
// enumColladaForImport, colladaSceneImport.cpp): the document's lights placed in the level as
// PointLight and SpotLight objects, and the document's nodes, meshes, lights, materials and animations
// listed in the import dialog's tree view. Both read the document through the loader's one database.
// Part of the COLLADA importer's module (ts/collada/colladaLibrary.h), whose entry points it registers.

#include "gui/worldEditor/colladaSceneWalk.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "core/volume.h"
#include "gameObjects/world/pointLight.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaLibrary.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"
#include "ts/tsShape.h"

#include <dae.h>
#include <dae/daeElement.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

using ColladaUtils::childrenNamed;
using ColladaUtils::elementName;
using ColladaUtils::named;

namespace
{
StringTableEntry internName(const char* text)
{
   InternTable::createGlobal();
   return gInternTable->intern(text);
}

/// The first number of an element's text, 0 when it has none or it is not finite.
F32 firstNumber(daeElement* element, F32 missing)
{
   const std::vector<double> values = ColladaUtils::numbersOf(element);
   if (values.empty())
      return missing;
   return std::isfinite(values[0]) ? F32(values[0]) : 0.0f;
}

/// The light kinds in the order they are looked for, with the class each becomes.
struct LightKind
{
   const char* element;
   bool spot;
   bool attenuated;
};
const LightKind kLightKinds[] = {
    {"ambient", false, false},
    {"directional", true, false},
    {"point", false, true},
    {"spot", true, true},
};

/// The lights of one node's <instance_light> elements, placed with the node's transform.
void addLightsOfNode(ColladaAppNode* node, const MatrixF& base, SimGroup* group)
{
   for (daeElement* instance : childrenNamed(node->sceneNode, "instance_light"))
   {
      const std::string url = instance->getAttribute("url");
      daeElement* light = ColladaUtils::resolveUrl(instance, url.c_str());
      if (!named(light, "light"))
      {
         Con::warnPrintf("Failed to find light for URL \"%s\"", url.c_str());
         continue;
      }
      const String objectName = Sim::getUniqueName(elementName(node->sceneNode).chars());
      daeElement* common = light->getChild("technique_common");
      if (!common)
      {
         Con::warnPrintf("No <technique_common> for light \"%s\"", objectName.chars());
         continue;
      }
      const LightKind* kind = nullptr;
      daeElement* kindElement = nullptr;
      for (const LightKind& candidate : kLightKinds)
         if ((kindElement = common->getChild(candidate.element)) != nullptr)
         {
            kind = &candidate;
            break;
         }
      if (!kind)
         continue;

      F32 color[3] = {1.0f, 1.0f, 1.0f};
      const std::vector<double> values = ColladaUtils::numbersOf(kindElement->getChild("color"));
      for (size_t i = 0; i < 3 && i < values.size(); i++)
         color[i] = std::isfinite(values[i]) ? F32(values[i]) : 0.0f;
      Point3F attenuation(0.0f, 1.0f, 1.0f);
      if (kind->attenuated)
      {
         attenuation.x = firstNumber(kindElement->getChild("constant_attenuation"), attenuation.x);
         attenuation.y = firstNumber(kindElement->getChild("linear_attenuation"), attenuation.y);
         attenuation.z = firstNumber(kindElement->getChild("quadratic_attenuation"), attenuation.z);
      }

      LightBase* object = kind->spot ? static_cast<LightBase*>(new SpotLight()) : new PointLight();
      Con::normalPrintf("Adding <%s> light \"%s\" as a %s", kind->element, objectName.chars(),
                        object->getClassName());
      const MatrixF transform = base * node->nodeTransformAt(TSShapeLoader::DefaultTime);
      object->storeFieldValue(internName("color"), nullptr,
                              String::formatted("%f %f %f %f", color[0], color[1], color[2], 1.0f).chars());
      object->storeFieldValue(
          internName("attenuationRatio"), nullptr,
          String::formatted("%f %f %f", attenuation.x, attenuation.y, attenuation.z).chars());
      object->setTransform(transform);
      if (!object->registerWithSimNamed(objectName.chars()))
      {
         Con::errorPrintf("Failed to register light for \"%s\"", objectName.chars());
         object->deleteObject();
         continue;
      }
      if (group)
         group->addObject(object);
   }
}

/// The node and every node below it (children and instanced nodes), depth first in document order.
/// The walk keeps its own stack: a long chain of instances does not run out of call stack.
void addNodeLights(ColladaAppNode* root, const MatrixF& base, SimGroup* group)
{
   std::vector<ColladaAppNode*> pending(1, root);
   while (!pending.empty())
   {
      ColladaAppNode* node = pending.back();
      pending.pop_back();
      // Parents come first: each node's transform then builds on its parent's kept one.
      node->transformAt(TSShapeLoader::DefaultTime);
      addLightsOfNode(node, base, group);
      node->collectChildren();
      for (S32 i = node->childCount() - 1; i >= 0; i--)
         pending.push_back(static_cast<ColladaAppNode*>(node->childAt(i)));
   }
}

// --- the import dialog's summary --------------------------------------------------------------------

struct ColladaSceneStats
{
   S32 nodeCount = 0;
   S32 meshCount = 0;
   S32 polygonCount = 0;
   S32 materialCount = 0;
   S32 lightCount = 0;
   S32 animCount = 0;
};

/// Fills the tree; stops adding items (with one warning) once the document has given this many.
class ColladaSceneLister
{
public:
   static constexpr U32 MaxItems = ColladaAppNode::MaxNodesPerDocument;

   explicit ColladaSceneLister(GuiTreeViewCtrl* tree) : mTree(tree) {}

   S32 add(S32 parent, const char* text, const char* value)
   {
      if (full())
         return -1;
      mItems++;
      return mTree->insertItem(parent, text, value, "", 0, 0);
   }
   /// True (after one warning) once no more items are taken.
   bool full()
   {
      if (mItems < MaxItems)
         return false;
      if (!mWarned)
         Con::warnPrintf("Collada document has more than %u items; the rest are not listed", MaxItems);
      mWarned = true;
      return true;
   }
   void listNodeTree(daeElement* top, S32 parentItem);

   ColladaSceneStats stats;

private:
   void listNodeContents(daeElement* node, S32 item);

   GuiTreeViewCtrl* mTree;
   U32 mItems = 0;
   bool mWarned = false;
};

/// The geometry an instance shows: an <instance_geometry>'s geometry, or the source geometry of an
/// <instance_controller>'s skin (else morph); null for anything else.
daeElement* instancedGeometry(daeElement* child)
{
   daeElement* target = nullptr;
   if (named(child, "instance_geometry"))
      target = ColladaUtils::resolveUrl(child, child->getAttribute("url").c_str());
   else if (named(child, "instance_controller"))
   {
      daeElement* controller = ColladaUtils::resolveUrl(child, child->getAttribute("url").c_str());
      if (!named(controller, "controller"))
         return nullptr;
      daeElement* body = controller->getChild("skin");
      if (!body)
         body = controller->getChild("morph");
      if (body)
         target = ColladaUtils::resolveUrl(body, body->getAttribute("source").c_str());
   }
   return named(target, "geometry") ? target : nullptr;
}

/// The mesh item's text: the node's name, or its parent node's for a node named "null" or "...PIVOT".
String meshItemText(daeElement* node)
{
   const String name = elementName(node);
   const U32 length = name.byteLength();
   const bool pivot = length >= 5 && strcasecmp(name.chars() + length - 5, "PIVOT") == 0;
   if (!pivot && !name.equalsWithMode(String("null"), 0))
      return name;
   daeElement* parent = node->getParentElement();
   return named(parent, "node") ? elementName(parent) : String("null");
}

S32 countAttribute(daeElement* element)
{
   const std::string text = element->getAttribute("count");
   const long value = std::strtol(text.c_str(), nullptr, 10);
   return value > 0 && value < 0x7FFFFFFF ? S32(value) : 0;
}

void ColladaSceneLister::listNodeContents(daeElement* node, S32 item)
{
   daeTArray<daeElementRef> children = node->getChildren();
   for (size_t i = 0; i < children.getCount(); i++)
   {
      daeElement* child = children[i];
      if (named(child, "instance_light"))
      {
         stats.lightCount++;
         add(item, elementName(node).chars(), "light");
         continue;
      }
      daeElement* geometry = instancedGeometry(child);
      daeElement* mesh = geometry ? geometry->getChild("mesh") : nullptr;
      if (!mesh)
         continue;
      stats.meshCount++;
      add(item, meshItemText(node).chars(), "mesh");
      for (const char* kind : {"triangles", "tristrips", "trifans", "polygons", "polylist"})
         for (daeElement* primitive : childrenNamed(mesh, kind))
         {
            // Saturates: a document's counts do not wrap the total.
            const S64 total = S64(stats.polygonCount) + countAttribute(primitive);
            stats.polygonCount = S32(total < 0x7FFFFFFF ? total : 0x7FFFFFFF);
         }
   }
}

void ColladaSceneLister::listNodeTree(daeElement* top, S32 parentItem)
{
   // Each visit keeps the visit it lies in: an instance of a node on the path back to the top would
   // repeat the tree without end, so such instances are refused.
   struct Visit
   {
      daeElement* node;
      S32 outer;
   };
   struct Pending
   {
      daeElement* node;
      S32 outer;
      S32 parentItem;
   };
   std::vector<Visit> visits;
   std::vector<Pending> pending{{top, -1, parentItem}};
   // The visits from the top to the one being listed, and their nodes.
   std::vector<S32> path;
   std::unordered_map<daeElement*, U32> onPath;
   while (!pending.empty())
   {
      if (full())
         break;
      const Pending next = pending.back();
      pending.pop_back();
      while (!path.empty() && path.back() != next.outer)
      {
         if (--onPath[visits[path.back()].node] == 0)
            onPath.erase(visits[path.back()].node);
         path.pop_back();
      }
      stats.nodeCount++;
      const S32 item = add(next.parentItem, elementName(next.node).chars(), "node");
      listNodeContents(next.node, item);
      const S32 visit = S32(visits.size());
      visits.push_back({next.node, next.outer});
      path.push_back(visit);
      onPath[next.node]++;

      // Pushed in reverse: child nodes are listed first, in order, then instanced nodes.
      std::vector<daeElement*> inner = childrenNamed(next.node, "node");
      for (daeElement* instance : childrenNamed(next.node, "instance_node"))
      {
         const std::string url = instance->getAttribute("url");
         daeElement* target = ColladaUtils::resolveUrl(instance, url.c_str());
         if (!named(target, "node"))
            continue;
         if (onPath.count(target) != 0)
         {
            Con::warnPrintf("Failed to resolve instance_node with url=%s", url.c_str());
            continue;
         }
         inner.push_back(target);
      }
      for (size_t i = inner.size(); i-- > 0;)
         pending.push_back({inner[i], visit, item});
   }
}

void setCountField(GuiTreeViewCtrl* tree, const char* field, S32 value)
{
   tree->storeFieldValue(internName(field), nullptr, String::formatted("%d", value).chars());
}
} // namespace

bool placeColladaLights(const char* path, SimGroup* group, const MatrixF& base)
{
   daeElement* root = readColladaDocument(Korvex::Path(path));
   if (!root)
   {
      TSShapeLoader::reportLoadProgress(11, "Load complete");
      return false;
   }
   ColladaUtils::ImportOptions& options = ColladaUtils::importOptions();
   ColladaUtils::readDocumentUnits(root, options.unit, options.upAxis);

   ColladaAppNode::resetNodeCount();
   for (daeElement* library : childrenNamed(root, "library_visual_scenes"))
      for (daeElement* scene : childrenNamed(library, "visual_scene"))
         for (daeElement* top : childrenNamed(scene, "node"))
         {
            ColladaAppNode* node = new ColladaAppNode(top, nullptr);
            addNodeLights(node, base, group);
            delete node;
         }
   TSShapeLoader::reportLoadProgress(11, "Load complete");
   return true;
}

bool listColladaScene(const char* fileName, GuiTreeViewCtrl* tree)
{
   const Korvex::Path path(fileName);

   String mountPoint;
   Korvex::Path document;
   const bool mounted = mountKmzArchive(path, mountPoint, document);
   daeElement* root = document.fullPathString().byteLength() != 0 ? readColladaDocument(document) : nullptr;
   if (mounted)
      Korvex::FS::unmount(mountPoint);
   if (!root)
   {
      TSShapeLoader::reportLoadProgress(11, "Load complete");
      return false;
   }

   tree->removeItem(0, false);
   ColladaSceneLister lister(tree);
   const S32 shapeRoot = lister.add(0, "Shape", "");
   const S32 materialsRoot = lister.add(0, "Materials", "");
   const S32 animationsRoot = lister.add(0, "Animations", "");
   ColladaSceneStats& stats = lister.stats;

   for (daeElement* library : childrenNamed(root, "library_visual_scenes"))
      for (daeElement* scene : childrenNamed(library, "visual_scene"))
         for (daeElement* top : childrenNamed(scene, "node"))
            lister.listNodeTree(top, shapeRoot);
   for (daeElement* library : childrenNamed(root, "library_materials"))
      for (daeElement* material : childrenNamed(library, "material"))
      {
         const String name = elementName(material);
         lister.add(materialsRoot, name.chars(), name.chars());
         stats.materialCount++;
      }
   for (daeElement* library : childrenNamed(root, "library_animation_clips"))
      for (daeElement* clip : childrenNamed(library, "animation_clip"))
      {
         lister.add(animationsRoot, elementName(clip).chars(), "animation");
         stats.animCount++;
      }
   if (stats.animCount == 0)
   {
      bool animated = false;
      for (daeElement* library : childrenNamed(root, "library_animations"))
         animated = animated || !childrenNamed(library, "animation").empty();
      if (animated)
      {
         stats.animCount = 1;
         lister.add(animationsRoot, "ambient", "animation");
      }
   }
   F32 unit = 1.0f;
   S32 upAxis = 2;
   ColladaUtils::readDocumentUnits(root, unit, upAxis);
   // The database must not keep a document whose archive is gone.
   if (mounted)
      clearColladaDatabase();

   TSShapeLoader::reportLoadProgress(11, "Load complete");
   setCountField(tree, "_nodeCount", stats.nodeCount);
   setCountField(tree, "_meshCount", stats.meshCount);
   setCountField(tree, "_polygonCount", stats.polygonCount);
   setCountField(tree, "_materialCount", stats.materialCount);
   setCountField(tree, "_lightCount", stats.lightCount);
   setCountField(tree, "_animCount", stats.animCount);
   tree->storeFieldValue(internName("_unit"), nullptr, String::formatted("%g", unit).chars());
   static const char* const axes[] = {"X_AXIS", "Y_AXIS", "Z_AXIS"};
   tree->storeFieldValue(internName("_upAxis"), nullptr, axes[upAxis]);
   return true;
}

namespace
{
const ColladaLibrary kLibrary = {&importColladaDocument, &placeColladaLights, &listColladaScene,
                                 &freeColladaDatabase};
/// Registered as the importer's objects are loaded, in the module or in a program that links them.
const bool sRegistered = (registerColladaLibrary(&kLibrary), true);
} // namespace

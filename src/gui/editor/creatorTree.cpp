#include "gui/editor/creatorTree.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(CreatorTree, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "The creator tree of the old editor; not used by the current editor.");
DefineSimCreateExport(CreatorTree);
SIM_REF_TYPE(CreatorTree);

namespace
{
/// The height of a row.
const S32 kRowHeight = 11;

template<class Visit>
CreatorTree::Node* findDepthFirst(CreatorTree::Node* node, bool groupsOnly, Visit&& visit)
{
   if (visit(node))
      return node;
   if (groupsOnly && !node->isGroup())
      return nullptr;
   for (const std::unique_ptr<CreatorTree::Node>& child : node->children)
      if (CreatorTree::Node* found = findDepthFirst(child.get(), groupsOnly, visit))
         return found;
   return nullptr;
}
} // namespace

bool CreatorTree::Node::isLastChild() const
{
   return !parent || parent->children.empty() || parent->children.back().get() == this;
}

bool CreatorTree::Node::containsItems() const
{
   for (const std::unique_ptr<Node>& child : children)
      if (!child->isGroup() || child->containsItems())
         return true;
   return false;
}

CreatorTree::CreatorTree()
{
   removeAllObjects();
}

void CreatorTree::removeAllObjects()
{
   mVisible.clear();
   mRoot.reset(new Node());
   mNextId = 0;
   mRoot->id = mNextId++;
   mRoot->flags = GroupFlag | ExpandedFlag | RootFlag;
   setGridSize(Point2I(1, 0));
}

void CreatorTree::onRemove()
{
   if (!empty())
      Parent::removeAllObjects();
   Parent::onRemove();
}

CreatorTree::Node* CreatorTree::findNode(S32 id) const
{
   return findDepthFirst(mRoot.get(), true, [id](Node* node) { return node->id == id; });
}

CreatorTree::Node* CreatorTree::getSelected() const
{
   return findDepthFirst(mRoot.get(), false, [](Node* node) { return node->isSelected(); });
}

S32 CreatorTree::addGroup(S32 parentId, const char* name)
{
   Node* parent = findNode(parentId);
   if (!parent || !parent->isGroup())
      return -1;
   const StringTableEntry interned = gInternTable->intern(name ? name : "");
   for (const std::unique_ptr<Node>& child : parent->children)
      if (child->name && strcasecmp(child->name, interned) == 0)
         return child->id;
   std::unique_ptr<Node> node(new Node());
   node->flags = GroupFlag;
   node->id = mNextId++;
   node->parent = parent;
   node->name = interned;
   const S32 id = node->id;
   parent->children.push_back(std::move(node));
   buildVisibleTree();
   return id;
}

S32 CreatorTree::addItem(S32 parentId, const char* name, const char* value)
{
   Node* parent = findNode(parentId);
   if (!parent || !parent->isGroup())
      return -1;
   std::unique_ptr<Node> node(new Node());
   node->id = mNextId++;
   node->parent = parent;
   node->name = gInternTable->intern(name ? name : "");
   node->value = gInternTable->intern(value ? value : "");
   const S32 id = node->id;
   parent->children.push_back(std::move(node));
   buildVisibleTree();
   return id;
}

void CreatorTree::setExpanded(Node* node, bool open)
{
   if (open)
   {
      if (node->parent)
         setExpanded(node->parent, true);
      node->flags |= ExpandedFlag;
      return;
   }
   if (node->flags & RootFlag)
      return;
   if (node->isGroup())
      for (const std::unique_ptr<Node>& child : node->children)
         setExpanded(child.get(), false);
   node->flags &= ~(ExpandedFlag | SelectedFlag);
}

void CreatorTree::addVisible(Node* node, S32 depth)
{
   if (!node->isExpanded())
      return;
   GFont* font = mProfile ? mProfile->font() : nullptr;
   for (const std::unique_ptr<Node>& child : node->children)
   {
      child->tab = depth;
      child->flags &= ~SelectedFlag;
      mVisible.push_back(child.get());
      if (font && child->name)
         mMaxWidth =
             std::max(mMaxWidth, S32(font->textWidth(child->name)) + mTabSize * (depth + 1) + mTextOffset);
      if (child->isGroup())
         addVisible(child.get(), depth + 1);
   }
}

void CreatorTree::buildVisibleTree()
{
   mMaxWidth = 0;
   mVisible.clear();
   addVisible(mRoot.get(), 0);
   setCellSize(Point2I(mMaxWidth + 1, kRowHeight));
   setGridSize(Point2I(1, S32(mVisible.size())));
}

bool CreatorTree::fileNameMatch(const char* first, const char* second, const char* fileName)
{
   if (!first || !second || !fileName)
      return false;
   const size_t length = std::strlen(fileName);
   const size_t secondLength = std::strlen(second);
   if (length <= secondLength)
      return false;
   if (std::toupper(static_cast<unsigned char>(fileName[0])) !=
       std::toupper(static_cast<unsigned char>(first[0])))
      return false;
   return strncasecmp(fileName + 1, second, secondLength) == 0;
}

// --- GUI ------------------------------------------------------------------------------------------------

bool CreatorTree::onWake()
{
   if (!Parent::onWake())
      return false;
   mTabSize = 11;
   buildVisibleTree();
   return true;
}

void CreatorTree::onMouseDown(const GuiInputEvent& event)
{
   const Point2I p = toLocalPoint(event.mousePoint);
   if (p.x < 0)
      return;
   const S32 row = p.y < 0 ? -1 : p.y / kRowHeight;
   const S32 column = mCellSize.x > 0 ? p.x / mCellSize.x : -1;
   if (row < 0 || row >= S32(mVisible.size()) || column < 0 || column >= mGridSize.x)
      return;
   Node* node = mVisible[size_t(row)];
   const S32 indent = mTabSize * node->tab;
   bool twice = event.mouseClickCount > 1;
   if (node->isGroup() && !node->children.empty())
   {
      if (p.x < indent)
         return;
      if (p.x <= indent + mTabSize)
      {
         setExpanded(node, !node->isExpanded());
         buildVisibleTree();
         twice = false;
      }
   }
   if (p.x < indent)
      return;
   if (twice)
      setExpanded(node, !node->isExpanded());
   buildVisibleTree();
   node->flags |= SelectedFlag;
}

void CreatorTree::onMouseUp(const GuiInputEvent& event)
{
   onAction();
}

void CreatorTree::renderCell(Point2I offset, Point2I cell, bool, bool)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw || !mProfile || cell.y < 0 || cell.y >= S32(mVisible.size()))
      return;
   const Node* node = mVisible[size_t(cell.y)];
   const S32 x0 = offset.x + node->tab * mTabSize + 2;
   const S32 y0 = offset.y + 1;
   const ColorI& line = mProfile->fontColor();
   if (node->isGroup())
   {
      draw->drawFilledRect(RectI(x0, y0, 9, 9), mProfile->mFillColor);
      draw->drawRectOutline(Point2I(x0, y0), Point2I(x0 + 8, y0 + 8), line);
      draw->drawLine2I(Point2I(x0 + 2, y0 + 4), Point2I(x0 + 7, y0 + 4), line);
      if (!node->isExpanded())
         draw->drawLine2I(Point2I(x0 + 4, y0 + 2), Point2I(x0 + 4, y0 + 7), line);
   }
   else
   {
      draw->drawLine2I(Point2I(x0 + 4, y0 + 4), Point2I(x0 + 9, y0 + 4), line);
      draw->drawLine2I(Point2I(x0 + 4, y0 - (node->isLastChild() ? 2 : 6)),
                       Point2I(x0 + 4, y0 + (node->isLastChild() ? 4 : 10)), line);
   }
   for (const Node* ancestor = node->parent; ancestor && !(ancestor->flags & RootFlag);
        ancestor = ancestor->parent)
      if (!ancestor->isLastChild())
      {
         const S32 x = offset.x + ancestor->tab * mTabSize + 6;
         draw->drawLine2I(Point2I(x, offset.y - 2), Point2I(x, offset.y + 11), line);
      }
   ColorI color;
   if (node->isSelected())
      color = mProfile->mFontColors[1];
   else if (!node->isGroup())
      color = ColorI(0, 0, 128, 255);
   else if (node->containsItems())
      color = ColorI(128, 0, 0, 255);
   else
      color = line;
   GFont* font = mProfile->font();
   if (font && node->name)
   {
      draw->setModulationColor(color);
      draw->drawTextString(font, Point2I(offset.x + (node->tab + 1) * mTabSize + mTextOffset, offset.y),
                           node->name);
      draw->resetModulationColor();
   }
}

// clang-format off
ConsoleMethod(CreatorTree, addGroup, S32, 4, 4, "")
{
   const std::string name = argv[3];
   return object->addGroup(S32(std::strtol(argv[2], nullptr, 10)), name.c_str());
}

ConsoleMethod(CreatorTree, addItem, S32, 5, 5, "")
{
   const std::string name = argv[3];
   const std::string value = argv[4];
   return object->addItem(S32(std::strtol(argv[2], nullptr, 10)), name.c_str(), value.c_str());
}

ConsoleMethod(CreatorTree, clear, void, 2, 2, "")
{
   object->removeAllObjects();
}

ConsoleMethod(CreatorTree, getName, const char*, 3, 3, "")
{
   CreatorTree::Node* node = object->findNode(S32(std::strtol(argv[2], nullptr, 10)));
   return node && node->name ? node->name : "";
}

ConsoleMethod(CreatorTree, getValue, const char*, 3, 3, "")
{
   CreatorTree::Node* node = object->findNode(S32(std::strtol(argv[2], nullptr, 10)));
   return node && node->value ? node->value : "";
}

ConsoleMethod(CreatorTree, getParent, S32, 3, 3, "")
{
   CreatorTree::Node* node = object->findNode(S32(std::strtol(argv[2], nullptr, 10)));
   return node && node->parent ? node->parent->id : -1;
}

ConsoleMethod(CreatorTree, isGroup, bool, 3, 3, "")
{
   CreatorTree::Node* node = object->findNode(S32(std::strtol(argv[2], nullptr, 10)));
   return node && node->isGroup();
}

ConsoleMethod(CreatorTree, getSelected, S32, 2, 2, "")
{
   CreatorTree::Node* node = object->getSelected();
   return node ? node->id : -1;
}

ConsoleMethod(CreatorTree, fileNameMatch, bool, 5, 5, "")
{
   return CreatorTree::fileNameMatch(argv[2], argv[3], argv[4]);
}
// clang-format on

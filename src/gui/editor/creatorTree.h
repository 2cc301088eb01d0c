#pragma once

// CreatorTree: the old editor's tree list of named groups and items (each item carrying a value),
// drawn one node per 11-pixel row with plus/minus boxes and guide lines. The user opens groups and
// selects a node; the control's command runs when the mouse button is released.

#include "gui/core/guiArrayCtrl.h"

#include <memory>
#include <vector>

class CreatorTree : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   DECLARE_CONOBJECT(CreatorTree);

   enum NodeFlags : U32
   {
      GroupFlag = 0x1,
      ExpandedFlag = 0x2,
      SelectedFlag = 0x4,
      RootFlag = 0x8,
   };

   struct Node
   {
      U32 flags = 0;
      S32 id = 0;
      S32 tab = 0;
      Node* parent = nullptr;
      std::vector<std::unique_ptr<Node>> children;
      StringTableEntry name = nullptr;
      StringTableEntry value = nullptr;

      bool isGroup() const { return flags & GroupFlag; }
      bool isExpanded() const { return flags & ExpandedFlag; }
      bool isSelected() const { return flags & SelectedFlag; }
      bool isLastChild() const;
      /// Whether an item lies anywhere below.
      bool containsItems() const;
   };

   CreatorTree();

   bool onWake() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override {}
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   /// Deletes every node and makes a fresh root; child controls are not touched.
   void removeAllObjects() override;
   /// Child controls still go with the control, though clearing the tree keeps them.
   void onRemove() override;

   S32 addGroup(S32 parentId, const char* name);
   S32 addItem(S32 parentId, const char* name, const char* value);
   /// The node of that id, searched depth first through the groups; null when there is none.
   Node* findNode(S32 id) const;
   /// The first selected node depth first over the whole tree, closed groups included.
   Node* getSelected() const;
   void setExpanded(Node* node, bool open);
   void buildVisibleTree();

   static bool fileNameMatch(const char* first, const char* second, const char* fileName);

   const std::vector<Node*>& visibleNodes() const { return mVisible; }
   S32 getTabSize() const { return mTabSize; }

protected:
   void addVisible(Node* node, S32 depth);

   S32 mNextId = 0;
   std::unique_ptr<Node> mRoot;
   std::vector<Node*> mVisible;
   S32 mTabSize = 11;
   S32 mMaxWidth = 0;
   S32 mTextOffset = 5;
};

#pragma once

// The file-name rows of the inspector: the path as text with the path as its tooltip and a "..."
// button that opens the editors' file dialog with a filter for the kind of file. Paths chosen or
// typed are stored relative to the main script folder. The image row previews the picture as its
// tooltip; the shape row adds a button that opens the shape editor.

#include "console/simObject.h"
#include "gui/editor/inspector/guiInspectorField.h"

class GuiInspectorTypeFileName : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeFileName);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   void updateValue() override;
   bool updateRects() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;

   /// Stores the path relative to the main script folder (an empty path as it is), callbacks on.
   void applyPath(const char* path);

   GuiControl* getBrowseButton() const { return mBrowseButton.get(); }
   const RectI& getBrowseRect() const { return mBrowseRect; }

protected:
   /// Points the browse button's dialog at a filter; nothing without the button.
   void setBrowseFilter(const char* filter);

   SimObjectPtr<GuiControl> mBrowseButton;
   RectI mBrowseRect;
};

class GuiInspectorTypeImageFileName : public GuiInspectorTypeFileName
{
   typedef GuiInspectorTypeFileName Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeImageFileName);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   /// Draws the picture of the row's path, 150 wide, beside the pointer; false when none loads.
   bool renderTooltip(const Point2I& hoverPoint, const Point2I& cursorPoint, const char* text);

   /// The browse filter of every registered image extension plus dds.
   static String imageFilter();
   /// Where the preview of a picture goes for a pointer in a window: (x, y, 150, h).
   static RectI previewRect(const Point2I& hoverPoint, const Point2I& windowExtent, U32 width, U32 height);
};

class GuiInspectorTypePrefabFilename : public GuiInspectorTypeFileName
{
   typedef GuiInspectorTypeFileName Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypePrefabFilename);
   static void consoleInit();

   GuiControl* constructEditControl() override;
};

class GuiInspectorTypeShapeFilename : public GuiInspectorTypeFileName
{
   typedef GuiInspectorTypeFileName Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeShapeFilename);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   bool updateRects() override;

   GuiControl* getShapeEditorButton() const { return mShapeEditorButton; }

protected:
   GuiControl* mShapeEditorButton = nullptr;
};

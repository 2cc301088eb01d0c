// The convex editor's console methods.

#include "console/console.h"
#include "console/sim.h"
#include "gui/worldEditor/guiConvexShapeEditorCtrl.h"

// The limits 2, 2 count the method name and the object itself, so a script passes no argument of
// its own. The casts to void only mark argc and argv as deliberately unused.
ConsoleMethod(GuiConvexEditorCtrl, hasSelection, bool, 2, 2, "")
{
   (void)argc;
   (void)argv;
   return object->hasSelection();
}

ConsoleMethod(GuiConvexEditorCtrl, handleDelete, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->handleDelete();
}

ConsoleMethod(GuiConvexEditorCtrl, handleDeselect, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->handleDeselect();
}

ConsoleMethod(GuiConvexEditorCtrl, hollowSelection, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->hollowSelection();
}

ConsoleMethod(GuiConvexEditorCtrl, recenterSelection, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->recenterSelection();
}

ConsoleMethod(GuiConvexEditorCtrl, dropSelectionAtScreenCenter, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->dropSelectionAtScreenCenter();
}

// The limits 3, 3 leave room for one script argument, which arrives as argv[2] after the method
// name and the object. Face -1 names no face, so the shape is selected as a whole.
ConsoleMethod(GuiConvexEditorCtrl, selectConvex, void, 3, 3, "")
{
   (void)argc;
   // Anything but a ConvexShape leaves the selection as it is.
   if (ConvexShape* shape = Sim::lookupObjectOf<ConvexShape>(argv[2]))
      object->changeSelection(shape, -1);
}

ConsoleMethod(GuiConvexEditorCtrl, splitSelectedFace, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->splitSelectedFace();
}

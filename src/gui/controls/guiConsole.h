#pragma once

// GuiConsole: the console log as a one-column cell grid, one row per log entry. It grows as the log
// grows (widening only for the entries added since it last grew), colours each line by its level,
// keeps the last line in view while its scroll control sits at the bottom, and tells the script
// which line was clicked.

#include "gui/core/guiArrayCtrl.h"

class GuiConsole : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiConsole);

   GuiConsole();
   ~GuiConsole() override;

   /// Raises onMessageSelected with the level's name and the line.
   virtual void raiseMessageSelected(S32 level, const char* message);

   /// The widest text of the log entries first..last (font pixels plus 6); 0 for a range outside
   /// the log.
   S32 widestEntry(S32 first, S32 last);

   // The grid base's wake already takes the profile's font into its font handle.
   void onPreRender() override;
   void onCellChosen(Point2I cell) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

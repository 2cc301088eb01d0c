// Tree view at scale: opening a group of 10,000 objects (filling the items and building the rows)
// and the rebuild after one more member joins, beside a plain walk of the same group that formats
// and measures the same labels; medians of 5 runs, goal at most 3 times the walk. It also prints
// one frame's mirroring of a list box that follows a set of 2,000 objects (quadratic by design).

#include "guiBenchStart.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gFont.h"
#include "gui/controls/guiListBoxCtrl.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "platform/platformFont.h"
#include "platformPOSIX/posixVolume.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
const int kRuns = 5;

/// An object's row as the tree shows it: id, class and name, the class alone when unnamed.
void walkLabel(SimObject* object, char* label, size_t size)
{
   if (object->getName() && *object->getName())
      std::snprintf(label, size, "%d: %s - %s", S32(object->getId()), object->getClassName(),
                    object->getName());
   else
      std::snprintf(label, size, "%d: %s", S32(object->getId()), object->getClassName());
}

template<class Work> double medianMs(Work work)
{
   std::vector<double> times;
   for (int i = 0; i < kRuns; i++)
   {
      const auto start = Clock::now();
      work();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
   }
   std::sort(times.begin(), times.end());
   return times[kRuns / 2];
}
} // namespace

int main()
{
   if (!GuiBench::startConsoleWithFonts("treeScale"))
      return 1;
   new GFXNullDevice;
   Con::evaluateScript(
       "new GuiControlProfile(GuiDefaultProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(BenchTree) { fontType = \"Arial\"; fontSize = 14; };"
       "new SimGroup(Big); for (%i = 0; %i < 10000; %i++) Big.add(new ScriptObject(\"Thing\" @ %i));"
       "new SimSet(Mirrored); for (%i = 0; %i < 2000; %i++) Mirrored.add(new ScriptObject());");
   GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("BenchTree");
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("Big");
   GuiTreeViewCtrl* tree = new GuiTreeViewCtrl();
   if (!profile || !group || !tree->registerWithSim())
   {
      std::fprintf(stderr, "treeScale: the tree, its profile or the group was not made\n");
      return 1;
   }
   tree->setProfile(profile);
   profile->incLoadCount();
   GFont* font = profile->font();

   const double open = medianMs(
       [&]
       {
          tree->open("Big");
          group->setFlag(SimObject::expanded, true);
          tree->buildVisibleTree(false);
       });
   const size_t rows = tree->visibleItems().size();
   const U32 opened = group->size();
   const double rebuild = medianMs(
       [&]
       {
          Con::evaluateScript("Big.add(new ScriptObject());");
          tree->buildVisibleTree(false);
       });
   volatile U32 sink = 0;
   const double walk = medianMs(
       [&]
       {
          char label[256];
          for (U32 i = 0; i < group->size(); i++)
          {
             walkLabel(group->at(i), label, sizeof(label));
             sink = sink + (font ? font->textWidth(label) : 0);
          }
       });

   // The walk must format what the tree shows: every member's row, its text the walk's label, checked
   // outside the times.
   U32 sameRows = 0;
   for (const GuiTreeViewCtrl::TreeItem* item : tree->visibleItems())
   {
      SimObject* object = item ? item->getObject() : nullptr;
      if (!object || object->getGroup() != group)
         continue;
      char shown[256], label[256];
      tree->getDisplayText(item, sizeof(shown), shown);
      walkLabel(object, label, sizeof(label));
      sameRows += std::strcmp(shown, label) == 0 ? 1 : 0;
   }

   GuiListBoxCtrl* list = new GuiListBoxCtrl();
   list->registerWithSim();
   list->setProfile(profile);
   Con::evaluateScript(String::formatted("%d.mirrorSet = Mirrored;", S32(list->getId())).chars());
   list->doMirror();
   const double mirror = medianMs([&] { list->doMirror(); });

   std::printf("tree open of %u objects (%zu rows): %.2f ms\n", opened, rows, open);
   std::printf("rebuild after one insertion: %.2f ms\n", rebuild);
   std::printf("plain walk formatting and measuring the labels: %.2f ms\n", walk);
   const bool same = sameRows == group->size();
   if (same)
      std::printf("open / walk: %.2f (goal <= 3), rebuild / walk: %.2f (goal <= 3)\n", open / walk,
                  rebuild / walk);
   else
      std::printf("no ratio: %u of %u members' rows show the walk's label, not the same work\n", sameRows,
                  group->size());
   std::printf("list box mirroring 2,000 objects, one frame: %.2f ms (%d items)\n", mirror,
               list->itemCount());
   profile->decLoadCount();
   return same ? 0 : 1;
}

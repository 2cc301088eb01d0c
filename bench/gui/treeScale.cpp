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
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
const int kRuns = 5;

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
             SimObject* object = group->at(i);
             std::snprintf(label, sizeof(label), "%d: %s - %s", S32(object->getId()), object->getClassName(),
                           object->getName() ? object->getName() : "");
             sink = sink + (font ? font->textWidth(label) : 0);
          }
       });

   GuiListBoxCtrl* list = new GuiListBoxCtrl();
   list->registerWithSim();
   list->setProfile(profile);
   Con::evaluateScript(String::formatted("%d.mirrorSet = Mirrored;", S32(list->getId())).chars());
   list->doMirror();
   const double mirror = medianMs([&] { list->doMirror(); });

   std::printf("tree open of %u objects (%zu rows): %.2f ms\n", opened, rows, open);
   std::printf("rebuild after one insertion: %.2f ms\n", rebuild);
   std::printf("plain walk formatting and measuring the labels: %.2f ms\n", walk);
   std::printf("open / walk: %.2f (goal <= 3), rebuild / walk: %.2f (goal <= 3)\n", open / walk,
               rebuild / walk);
   std::printf("list box mirroring 2,000 objects, one frame: %.2f ms (%d items)\n", mirror,
               list->itemCount());
   profile->decLoadCount();
   return 0;
}

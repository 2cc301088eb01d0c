// The inspector at work: inspecting an object of 100 fields (building its groups and rows) and
// drawing the first frame, beside building and drawing 100 plain text rows of the same names and
// values in a stack; OpenGL on SDL's offscreen driver, medians of 5 runs with glFinish after each
// frame. Goals: at most 3 times the plain rows, and under one 16 ms frame.

#include "plainGLFrame.h"

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const S32 kFields = 100;
const int kRuns = 5;

// 100 numbers, one field each.
class InspectorBenchThing : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(InspectorBenchThing);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      for (S32 i = 0; i < kFields; i++)
      {
         const std::string name = "value" + std::to_string(i);
         registerField(gInternTable->intern(name.c_str()), TypeF32,
                       U32(Offset(mValues, InspectorBenchThing) + sizeof(F32) * U32(i)));
      }
   }
   F32 mValues[kFields] = {};
};
IMPLEMENT_CONOBJECT_FULL(InspectorBenchThing, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

double median(std::vector<double> times)
{
   std::sort(times.begin(), times.end());
   return times[times.size() / 2];
}

double timedMs(GuiCanvas* canvas, const char* build)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   Con::evaluateScript(build);
   canvas->renderFrame(false, true);
   gGL.glFinish();
   return GLBench::secondsSince(start) * 1000.0;
}
} // namespace

int main()
{
   GuiCanvas* canvas = PlainFrame::startCanvas(
       "inspectorRebuild", 1280, 720,
       "new GuiControlProfile(GuiInspectorFieldProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(GuiInspectorGroupProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(GuiInspectorStackProfile) { modal = false; };"
       "new GuiControlProfile(GuiInspectorRolloutProfile0) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(RowText) { fontType = \"Arial\"; fontSize = 14; };");
   if (!canvas)
      return 1;
   Con::evaluateScript("new InspectorBenchThing(BenchThing);"
                       "new GuiInspector(Insp) { extent = \"400 20\"; showCustomFields = false; };"
                       "Screen.add(Insp);");
   if (!Sim::lookupObject("Insp") || !Sim::lookupObject("BenchThing"))
   {
      std::fprintf(stderr, "inspectorRebuild: the inspector or its object was not made\n");
      return 1;
   }
   std::string plain =
       "if (isObject(Rows)) Rows.delete(); new GuiStackControl(Rows) { extent = \"400 20\"; };";
   plain += "Screen.add(Rows); for (%i = 0; %i < " + std::to_string(kFields) +
            "; %i++) { Rows.add(new GuiTextCtrl() { profile = RowText; extent = \"140 18\"; text = \"value\" "
            "@ %i; });"
            " Rows.add(new GuiTextCtrl() { profile = RowText; extent = \"260 18\"; text = \"0\"; }); }";

   std::vector<double> inspectorRuns, plainRuns;
   for (int run = 0; run < kRuns; run++)
   {
      inspectorRuns.push_back(timedMs(canvas, "Insp.inspect(0); Insp.inspect(BenchThing);"));
      Con::evaluateScript("Insp.inspect(0);");
      plainRuns.push_back(timedMs(canvas, plain.c_str()));
      Con::evaluateScript("Rows.delete();");
   }
   const double inspector = median(inspectorRuns);
   const double rows = median(plainRuns);
   // Both must show the 100 fields: the inspector a row for each "valueN", the stack a name and a value
   // text for each, counted once more outside the times.
   Con::evaluateScript("Insp.inspect(BenchThing);");
   U32 fieldRows = 0;
   if (GuiInspector* shown = Sim::lookupObjectOf<GuiInspector>("Insp"))
      for (GuiInspectorGroup* group : shown->getGroups())
         for (const SimObjectPtr<GuiInspectorField>& row : group->getRows())
            fieldRows += row && row->getField() && std::strncmp(row->getField()->name, "value", 5) == 0;
   Con::evaluateScript("Insp.inspect(0);");
   Con::evaluateScript(plain.c_str());
   const U32 textRows = U32(std::atoi(Con::evaluateScript("return Rows.getCount();")));
   Con::evaluateScript("Rows.delete();");
   std::printf("inspect %d fields and draw the first frame: %.2f ms (goal < 16)\n", kFields, inspector);
   std::printf("build and draw %d plain text rows: %.2f ms\n", kFields, rows);
   if (fieldRows == U32(kFields) && textRows == U32(2 * kFields))
      std::printf("inspector / plain rows: %.2f (goal <= 3)\n", rows > 0 ? inspector / rows : 0.0);
   else
   {
      std::printf("no ratio: the inspector shows %u field rows, the stack %u texts, not the same work\n",
                  fieldRows, textRows);
      return 1;
   }
   return 0;
}

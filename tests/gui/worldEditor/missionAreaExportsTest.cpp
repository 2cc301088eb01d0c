// The mission-area editor's two controls as hosts see them: the map's two methods and the 3D view's
// class are engine exports with their prototypes.

#include "gui/worldEditor/guiMissionAreaCtrl.h"
#include "gui/worldEditor/guiMissionAreaEditorCtrl.h"

#include "console/engineExports.h"
#include "console/scriptObjectTestSupport.h"
#include "gui/guiTestSupport.h"

namespace
{
class MissionAreaExports : public GuiTest::GuiFixture
{
};
} // namespace

TEST_F(MissionAreaExports, TheMapsMethodsAndTheViewsClassAreExported)
{
   const struct
   {
      const char* binding;
      const char* prototype;
   } rows[] = {
       {"fnGuiMissionAreaCtrl_setMissionArea", "virtual void setMissionArea( MissionArea* area )"},
       {"fnGuiMissionAreaCtrl_updateTerrain", "virtual void updateTerrain( )"},
       {"fnGuiMissionAreaEditorCtrl_create", "GuiMissionAreaEditorCtrl* create()"},
   };
   for (const auto& row : rows)
      EXPECT_STREQ(ConsoleTest::exportPrototype(row.binding), row.prototype) << row.binding;
   EXPECT_NE(ConsoleTest::findExport("fnGuiMissionAreaEditorCtrl_staticGetType"), nullptr);
}

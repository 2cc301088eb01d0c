// The convex and decal editors' view classes as hosts see them: engine exports with their
// prototypes, and their console types.

#include "gui/worldEditor/guiConvexShapeEditorCtrl.h"
#include "gui/worldEditor/guiDecalEditorCtrl.h"

#include "console/engineExports.h"
#include "console/scriptObjectTestSupport.h"
#include "gui/guiTestSupport.h"

namespace
{
class EditorViewExports : public GuiTest::GuiFixture
{
};
} // namespace

TEST_F(EditorViewExports, TheConvexAndDecalViewsAreExported)
{
   const struct
   {
      const char* binding;
      const char* prototype;
   } rows[] = {
       {"fnGuiConvexEditorCtrl_create", "GuiConvexEditorCtrl* create()"},
       {"fnGuiDecalEditorCtrl_create", "GuiDecalEditorCtrl* create()"},
   };
   for (const auto& row : rows)
      EXPECT_STREQ(ConsoleTest::exportPrototype(row.binding), row.prototype) << row.binding;
   EXPECT_NE(ConsoleTest::findExport("fnGuiConvexEditorCtrl_staticGetType"), nullptr);
   EXPECT_NE(ConsoleTest::findExport("fnGuiDecalEditorCtrl_staticGetType"), nullptr);
   EXPECT_GE(TypeGuiConvexEditorCtrl, 0);
   EXPECT_GE(TypeGuiDecalEditorCtrl, 0);
}

#pragma once

// The fixture of the level editor tools' tests: the console with fonts (a gizmo profile loads one), a
// match manager running an empty turn state, a gizmo profile named "TestGizmoProfile", and the
// DebugDrawer's queue counted by kind and colour.

#include "game/levelgen/editors/levelElementEditor.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/guiTestSupport.h"
#include "gui/worldEditor/gizmoProfile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace EditorTest
{
class EditorBase : public GuiTest::GuiFixture
{
protected:
   void SetUp() override
   {
      GuiTest::GuiFixture::SetUp();
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      state = new TurnState();
      manager->setTurnState(state);
      profile = new GizmoProfile();
      ASSERT_TRUE(profile->registerWithSimNamed("TestGizmoProfile"));
   }
   void TearDown() override
   {
      LevelElementEditor::setActiveEditor(nullptr);
      for (SimObjectPtr<LevelElementEditor>& editor : editors)
         if (editor)
            editor->deleteObject();
      if (profile)
         profile->deleteObject();
      manager->setTurnState(nullptr);
      state = nullptr;
      manager->deleteObject();
      GuiTest::GuiFixture::TearDown();
   }

   /// A registered editor of class T with the test's profile, deleted at the end.
   template<class T> T* makeEditorOf(const char* name)
   {
      T* editor = new T();
      editor->gizmoProfile = profile;
      EXPECT_TRUE(editor->registerWithSimNamed(name));
      editors.push_back(editor);
      return editor;
   }

   DedavudeZozoroz* manager = nullptr;
   StrongRefPtr<TurnState> state;
   SimObjectPtr<GizmoProfile> profile;
   std::vector<SimObjectPtr<LevelElementEditor>> editors;
   std::vector<std::string> log;
};

/// What the DebugDrawer holds: a count for each kind and colour (channels as bytes).
typedef std::map<std::tuple<S32, S32, S32, S32, S32>, S32> QueueCount;

inline QueueCount countQueue()
{
   QueueCount counts;
   for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p; p = p->next)
      counts[std::make_tuple(S32(p->kind), S32(p->color.red * 255.0f + 0.5f),
                             S32(p->color.green * 255.0f + 0.5f), S32(p->color.blue * 255.0f + 0.5f),
                             S32(p->color.alpha * 255.0f + 0.5f))]++;
   return counts;
}

/// What was queued since 'before', by kind and colour.
inline QueueCount queuedSince(const QueueCount& before)
{
   QueueCount added;
   for (const auto& entry : countQueue())
   {
      auto found = before.find(entry.first);
      const S32 more = entry.second - (found == before.end() ? 0 : found->second);
      if (more != 0)
         added[entry.first] = more;
   }
   return added;
}

inline std::tuple<S32, S32, S32, S32, S32> prim(DebugDrawer::PrimitiveKind kind, S32 r, S32 g, S32 b,
                                                S32 a = 255)
{
   return std::make_tuple(S32(kind), r, g, b, a);
}
} // namespace EditorTest

#pragma once

// LevelLightEditor: the level editor tool for the encounter's flat lights (the light list of the
// running turn state's terrain). In the plan view the designer picks the smallest light under the
// cursor, moves it, drags the knob on its top edge to change its range, and opens the right-click
// menu; scripts create, duplicate and delete lights and read and set the selected light's colour,
// brightness, shadows, hard edge and material. Scripts hear "onLightSelected" with the light's index
// in the list (-1 for none). The selection is checked against the current list before every use, so
// a light deleted or rewound away is simply no longer selected. Main thread only.

#include "game/levelgen/editors/levelElementEditor.h"

class GameTerrain;
struct EncounterLight;

class LevelLightEditor : public LevelElementEditor
{
   typedef LevelElementEditor Parent;

public:
   DECLARE_CONOBJECT(LevelLightEditor);

   /// The knob on the top edge that resizes the range.
   static constexpr S32 kRangeKnob = HandleTop;

   void onActivated() override;
   void onDeactivated() override;
   void render(ObjectRenderInst* instance, SceneRenderState* state, MatInstance* overrideMaterial) override;
   S32 hitTestHandle(const Point2F& point) override;
   void setElementRect(RectF& rect) override;
   void onMouseDown(S32 button, const Point2F& point) override;
   void onMouseUp(S32 button, const Point2F& point) override;
   void onMouseDragged(S32 button, const Point2F& point, const Point2F& step) override;

   // --- what the script methods do ------------------------------------------------------------------
   void createNewLight(F32 x, F32 y, F32 w, F32 h);
   void deleteSelectedLight();
   void duplicateObjects();
   /// The selected light, or null when none is selected or it left the light list.
   EncounterLight* getSelectedLight();
   /// The light's index in the running terrain's light list; -1 for null or a light not listed.
   static S32 lightIndex(const EncounterLight* light);
   /// The running turn state's terrain, or null.
   static GameTerrain* currentTerrain();
   /// (x - range, y - range, 2 range, 2 range) of the light.
   static RectF lightSquare(const EncounterLight& light);

   EncounterLight* selectedLight = nullptr;

private:
   /// Selects the light (null for none) and tells the scripts; false when the callback deleted the
   /// editor.
   bool selectLight(EncounterLight* light);
};

DefineConsoleType(TypeLevelLightEditor, LevelLightEditor*);
extern S32 TypeLevelLightEditorRef;

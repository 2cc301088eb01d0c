// Material list edits of the terrain editor (renumbered layer maps, undo and redo, saved files)
// and the whole-block smoothing action against hand-computed heights.

#include "gui/worldEditor/terrainSmoothAction.h"
#include "terrain/terrMaterial.h"
#include "terrain/terrainBlock.h"
#include "terrainEditorTestSupport.h"

using namespace TerrainEditorTest;

namespace
{
/// Records the callback the control raises on its script object.
class CountingEditor : public TerrainEditorData
{
public:
   // Raised by the edit itself as well as by its undo: the reorder test counts 1 after
   // reorderMaterial and 2 after the undo that follows.
   void onMaterialUndo() override { mMaterialUndos++; }
   U32 mMaterialUndos = 0;
};

// The tests read results on two paths: names() asks the editor, which answers for the block
// attached last, while layerAt() reads the file of the block threeMaterials() made last. They
// agree only while that block is the active one.
class TerrainMaterialEditTest : public Fixture
{
protected:
   void SetUp() override
   {
      Fixture::SetUp();
      // MatA to MatC fill the block of threeMaterials(); the others come in later, MatD by an add,
      // MatE by an update and MatZ in a second block.
      for (const char* name : {"MatA", "MatB", "MatC", "MatD", "MatE", "MatZ"})
         eval((std::string("new TerrainMaterial() { internalName = \"") + name + "\"; };").c_str());
   }
   /// Layers by column: x mod 3 (0 = A, 1 = B, 2 = C), a hole at (1, 1).
   TerrainBlock* threeMaterials(const char* name = "Painted")
   {
      // Row 0 of the 8 x 8 grid reads 0 1 2 0 1 2 0 1, so its first three columns show one point
      // of each material. The hole is stored as 255 in the same map and replaces what would be a
      // 1.
      mBlock = block(name, makeFile(
                               8, [](U32, U32) { return 1.0f; },
                               [](U32 x, U32 y) { return U8(x == 1 && y == 1 ? 255 : x % 3); },
                               {"MatA", "MatB", "MatC"}));
      // A failed block stays unattached and comes back as null, for the caller's ASSERT to stop
      // the test.
      if (mBlock)
         mEditor.attachBlock(mBlock);
      return mBlock;
   }
   std::vector<std::string> names() const
   {
      std::vector<std::string> out;
      for (U32 i = 0; i < mEditor.getMaterialCount(); i++)
         out.push_back(mEditor.getMaterialName(S32(i)));
      return out;
   }
   // Needs a successful threeMaterials() first, since mBlock is null until then.
   U8 layerAt(U32 x, U32 y) const { return mBlock->file()->getLayerIndex(x, y); }

   TerrainBlock* mBlock = nullptr;
   CountingEditor mEditor;
};
} // namespace

TEST_F(TerrainMaterialEditTest, ReorderRenumbersTheLayersAndUndoes)
{
   ASSERT_NE(nullptr, threeMaterials());
   UndoManager* manager = undoManager();
   const struct
   {
      S32 from, to;
      std::vector<std::string> order;
      // Where the material of old column x ends up. Moving 0 to 2 turns A, B, C into B, C, A, so
      // column 0 (A) now holds 2, column 1 (B) 0 and column 2 (C) 1.
      U8 newIndex[3];
   } rows[] = {{0, 2, {"MatB", "MatC", "MatA"}, {2, 0, 1}}, {2, 0, {"MatC", "MatA", "MatB"}, {1, 2, 0}}};
   for (const auto& row : rows)
   {
      const std::vector<U8> before = layers(mBlock);
      mEditor.mMaterialUndos = 0;
      mEditor.reorderMaterial(row.from, row.to);
      EXPECT_EQ(row.order, names()) << row.from << " " << row.to;
      for (U32 x = 0; x < 3; x++)
         EXPECT_EQ(row.newIndex[x], layerAt(x, 0)) << row.from << " " << row.to << " column " << x;
      // 255 marks a hole and is no index into the list, so renumbering has to pass it over.
      EXPECT_EQ(255, layerAt(1, 1));
      EXPECT_EQ(1u, mEditor.mMaterialUndos);
      EXPECT_TRUE(mEditor.mIsDirty);
      EXPECT_TRUE(mEditor.mNeedsMaterialUpdate);
      ASSERT_EQ(1u, manager->undoStack().size());
      // The label names the material that moved, which now stands at the target index: order[2] is
      // MatA in the first row, order[0] is MatC in the second.
      EXPECT_EQ(String::formatted("Reordered %s Material", row.order[row.to].c_str()),
                manager->undoStack()[0]->actionName());

      // Kept so that redo is held to the very same layer map, not just to the same order of names.
      const std::vector<U8> after = layers(mBlock);
      manager->undo();
      EXPECT_EQ((std::vector<std::string>{"MatA", "MatB", "MatC"}), names());
      EXPECT_EQ(before, layers(mBlock));
      EXPECT_EQ(2u, mEditor.mMaterialUndos);
      manager->redo();
      EXPECT_EQ(row.order, names());
      EXPECT_EQ(after, layers(mBlock));
      // Both rows take A, B, C as their starting order, so the redone edit is undone once more
      // before the record is dropped.
      manager->undo();
      EXPECT_EQ(before, layers(mBlock));
      manager->clearAll();
   }
}

TEST_F(TerrainMaterialEditTest, OutOfRangeAndSingleMaterialEditsAreRefused)
{
   ASSERT_NE(nullptr, threeMaterials());
   UndoManager* manager = undoManager();
   const std::vector<U8> before = layers(mBlock);
   const struct
   {
      // With three materials the valid indices are 0 to 2. Each pair has one bad index, below or
      // above the range, on the source side or the target side, so both arguments have to be
      // checked.
      S32 from, to;
   } reorders[] = {{-1, 0}, {0, 3}, {3, 0}, {0, -2}};
   for (const auto& row : reorders)
   {
      mEditor.reorderMaterial(row.from, row.to);
      EXPECT_TRUE(printed("TerrainEditor::reorderMaterial - index out of range!"))
          << row.from << " " << row.to;
   }
   mEditor.removeMaterial(5);
   EXPECT_TRUE(printed("TerrainEditor::removeMaterial - index out of range!"));
   EXPECT_EQ(nullptr, mEditor.getMaterialName(3));
   EXPECT_TRUE(printed("TerrainEditor::getMaterialName - index out of range!"));
   EXPECT_FALSE(mEditor.updateMaterial(3, "MatD"));
   // A refused edit must leave no record behind, or the next undo would appear to do nothing.
   EXPECT_TRUE(manager->undoStack().empty());
   EXPECT_EQ(before, layers(mBlock));

   // Without a list of names the file still has one material. Index 0 is therefore in range, and
   // the refusal below comes from the count, not from the range check.
   TerrainBlock* lone = block("Lone", makeFile(4, [](U32, U32) { return 0.0f; }));
   ASSERT_NE(nullptr, lone);
   mEditor.attachBlock(lone);
   mEditor.removeMaterial(0);
   EXPECT_TRUE(printed("TerrainEditor::removeMaterial - cannot remove material, there is only one!"));
   EXPECT_EQ(1u, mEditor.getMaterialCount());
   EXPECT_TRUE(manager->undoStack().empty());
}

TEST_F(TerrainMaterialEditTest, RemoveAddAndUpdateAreUndone)
{
   ASSERT_NE(nullptr, threeMaterials());
   UndoManager* manager = undoManager();
   const std::vector<U8> before = layers(mBlock);

   // Taking out index 1 moves MatC down to 1 and changes the layer map as well as the list, so the
   // undo is checked against both.
   mEditor.removeMaterial(1);
   EXPECT_EQ((std::vector<std::string>{"MatA", "MatC"}), names());
   ASSERT_EQ(1u, manager->undoStack().size());
   EXPECT_EQ(String("Remove TerrainMaterial MatB"), manager->undoStack()[0]->actionName());
   manager->undo();
   EXPECT_EQ((std::vector<std::string>{"MatA", "MatB", "MatC"}), names());
   EXPECT_EQ(before, layers(mBlock));

   EXPECT_TRUE(mEditor.addMaterial("MatD"));
   // An added material goes to the end of the list, here index 3, and the lookup by name ignores
   // case.
   EXPECT_EQ(3, mEditor.getMaterialIndex("matd"));
   EXPECT_TRUE(mEditor.updateMaterial(0, "MatE"));
   EXPECT_EQ(String("MatE\nMatB\nMatC\nMatD\n"), mEditor.getMaterials());
   ASSERT_EQ(2u, manager->undoStack().size());
   EXPECT_EQ(String("Add TerrainMaterial MatD"), manager->undoStack()[0]->actionName());
   EXPECT_EQ(String("Update TerrainMaterial MatE"), manager->undoStack()[1]->actionName());
   // Undo runs backwards: the first call turns MatE back into MatA, the second takes MatD off. The
   // single redo then replays the add alone, so MatA stays first.
   manager->undo();
   EXPECT_EQ(String("MatA\nMatB\nMatC\nMatD\n"), mEditor.getMaterials());
   manager->undo();
   EXPECT_EQ(String("MatA\nMatB\nMatC\n"), mEditor.getMaterials());
   manager->redo();
   EXPECT_EQ(String("MatA\nMatB\nMatC\nMatD\n"), mEditor.getMaterials());
   EXPECT_EQ(-1, mEditor.getMaterialIndex("nothing"));
}

TEST_F(TerrainMaterialEditTest, ListsAcrossBlocksAndWithoutATerrain)
{
   EXPECT_EQ(0u, mEditor.getMaterialCount());
   EXPECT_EQ(String(""), mEditor.getMaterials());
   EXPECT_EQ(-1, mEditor.getMaterialIndex("MatA"));
   EXPECT_FALSE(mEditor.addMaterial("MatA"));
   // Unlike the queries above, this one also prints a message when no terrain is attached.
   EXPECT_EQ(0, mEditor.getNumTextures());
   EXPECT_TRUE(printed("TerrainEditor::getNumTextures: not attached to a terrain block!"));

   ASSERT_NE(nullptr, threeMaterials());
   TerrainBlock* second =
       block("Second", makeFile(4, [](U32, U32) { return 0.0f; }, nullptr, {"MatC", "MatZ"}));
   ASSERT_NE(nullptr, second);
   mEditor.attachBlock(second);
   // The texture count adds up the blocks, 3 + 2 = 5, so MatC counts twice; the combined name list
   // below holds it once.
   EXPECT_EQ(5, mEditor.getNumTextures());
   EXPECT_EQ(String("MatA\nMatB\nMatC\nMatZ\n"), mEditor.getTerrainBlocksMaterialList());
   // Material edits without the undo manager still happen.
   mEditor.reorderMaterial(0, 1);
   EXPECT_TRUE(printed("TerrainEditor::submitMaterialUndo() - EUndoManager not found!"));
   // Only the block attached last is reordered, and getMaterials() lists that block alone.
   EXPECT_EQ(String("MatZ\nMatC\n"), mEditor.getMaterials());
}

TEST_F(TerrainMaterialEditTest, ReorderedMaterialsSurviveSavingAndLoading)
{
   ASSERT_NE(nullptr, threeMaterials());
   undoManager();
   mEditor.reorderMaterial(0, 2);
   const std::string path = mFolder.file("reordered.ter");
   ASSERT_TRUE(mBlock->file()->save(path.c_str()));
   TerrainFile* loaded = TerrainFile::create(Korvex::Path(path.c_str()));
   ASSERT_NE(nullptr, loaded);
   ASSERT_EQ(3u, loaded->materialCount());
   EXPECT_STREQ("MatB", loaded->materialNameAt(0));
   EXPECT_STREQ("MatA", loaded->materialNameAt(2));
   EXPECT_EQ(layers(mBlock), std::vector<U8>(loaded->layerMap().begin(), loaded->layerMap().end()));
   // Column 0 was painted with MatA, which the move put at index 2; the saved map must carry the
   // new number along with the new order of names.
   EXPECT_EQ(2, loaded->getLayerIndex(0, 0));
   // The loaded file belongs to the test, no block having taken it over.
   delete loaded;
}

TEST_F(TerrainMaterialEditTest, UndoOntoAResizedTerrainChangesNothing)
{
   ASSERT_NE(nullptr, threeMaterials());
   UndoManager* manager = undoManager();
   mEditor.reorderMaterial(0, 2);
   // The record holds the layers of an 8 x 8 grid, 64 entries, while the terrain now has 256.
   mBlock->file()->resizeAndClear(16);
   const std::vector<U8> resized = layers(mBlock);
   // Drops the lines printed so far, so that the message checked next comes from the undo.
   takeLines();
   manager->undo();
   EXPECT_TRUE(printed("recorded for a terrain of another size"));
   EXPECT_EQ(resized, layers(mBlock));
   // The names keep their reordered state too: an undo that cannot restore the layers must not
   // restore the list alone, or indices and names would no longer match.
   EXPECT_EQ((std::vector<std::string>{"MatB", "MatC", "MatA"}), names());
}

TEST_F(TerrainMaterialEditTest, MaterialUndoOutlivesTheEditorAndSkipsAGoneBlock)
{
   UndoManager* manager = undoManager();
   {
      CountingEditor editor;
      TerrainBlock* b = block("Short", makeFile(4, [](U32, U32) { return 0.0f; }, nullptr, {"MatA", "MatB"}));
      ASSERT_NE(nullptr, b);
      editor.attachBlock(b);
      editor.reorderMaterial(0, 1);
      manager->undo();
      EXPECT_STREQ("MatA", b->materialNameAt(0));
      // Leaves the block reordered when the editor goes out of scope, so the undo after it has
      // something to change.
      manager->redo();
      EXPECT_STREQ("MatB", b->materialNameAt(0));
   }
   // The editor is gone: the record still restores the terrain.
   TerrainBlock* b = Sim::lookupObjectOf<TerrainBlock>("Short");
   manager->undo();
   EXPECT_STREQ("MatA", b->materialNameAt(0));
   b->deleteObject();
   // With the block deleted there is nothing left to compare; both calls only have to return
   // without touching it.
   manager->redo();
   manager->undo();
}

// --- smoothing -----------------------------------------------------------------------------------

class TerrainSmoothActionTest : public Fixture
{
protected:
   /// A 4 x 4 block, flat at 0 but for a spike of 1000 units of 1/32 at (1, 1).
   TerrainBlock* spike()
   {
      CurrentFile file(4);
      // Index 5 in row order. The spike lies one point in from the low edges, so all eight of its
      // neighbours are on the grid.
      file.heights[1 + 1 * 4] = 1000;
      file.names = {"Grass"};
      return block("Spiky", file);
   }
};

TEST_F(TerrainSmoothActionTest, SmoothsAgainstHandComputedHeightsAndUndoes)
{
   TerrainBlock* b = spike();
   ASSERT_NE(nullptr, b);
   eval("$smooth = new TerrainSmoothAction(); $smooth.smooth(Spiky, 1, 1);");
   TerrainSmoothAction* action = Sim::lookupObjectOf<TerrainSmoothAction>(eval("return $smooth;").c_str());
   ASSERT_NE(nullptr, action);
   EXPECT_EQ(String("Terrain Smoothing"), action->actionName());
   // Factor 1: each point becomes its edge neighbours / 6 plus its corner neighbours / 12, rounded
   // up; outside the grid a point stands in for its missing neighbours.
   const U16 expected[16] = {84, 167, 84, 0, 167, 0, 167, 0, 84, 167, 84, 0, 0, 0, 0, 0};
   EXPECT_EQ(std::vector<U16>(expected, expected + 16), heights(b));

   eval("$smooth.undo();");
   std::vector<U16> flat(16, 0);
   // Averaging cannot be reversed by calculation, so undo has to bring back the saved heights
   // exactly, spike included.
   flat[5] = 1000;
   EXPECT_EQ(flat, heights(b));
   eval("$smooth.redo();");
   EXPECT_EQ(std::vector<U16>(expected, expected + 16), heights(b));
   eval("$smooth.undo();");
   EXPECT_EQ(flat, heights(b));
}

TEST_F(TerrainSmoothActionTest, StepsAreClampedAndOtherObjectsIgnored)
{
   TerrainBlock* b = spike();
   ASSERT_NE(nullptr, b);
   const struct
   {
      const char* steps;
      // Step counts are held to 1 through 13: 0 and -3 rise to 1, 50 falls to 13, and 5 passes
      // unchanged.
      S32 stored;
   } rows[] = {{"0", 1}, {"-3", 1}, {"5", 5}, {"50", 13}};
   for (const auto& row : rows)
   {
      eval((std::string("$s = new TerrainSmoothAction(); $s.smooth(Spiky, 0.5, \"") + row.steps + "\");")
               .c_str());
      TerrainSmoothAction* action = Sim::lookupObjectOf<TerrainSmoothAction>(eval("return $s;").c_str());
      ASSERT_NE(nullptr, action);
      EXPECT_EQ(row.stored, action->getSteps()) << row.steps;
      // Returns the block to the spike, so that each row smooths the same heights.
      eval("$s.undo();");
   }
   const std::vector<U16> before = heights(b);
   eval("new ScriptObject(NotATerrain); $s = new TerrainSmoothAction(); $s.smooth(NotATerrain, 1, 1);");
   TerrainSmoothAction* idle = Sim::lookupObjectOf<TerrainSmoothAction>(eval("return $s;").c_str());
   ASSERT_NE(nullptr, idle);
   EXPECT_EQ(1, idle->getSteps());
   // The action took no terrain, so neither call may change the one that exists.
   eval("$s.undo(); $s.redo();");
   EXPECT_EQ(before, heights(b));
}

TEST_F(TerrainSmoothActionTest, GoneOrResizedBlocksAreLeftAlone)
{
   TerrainBlock* b = spike();
   ASSERT_NE(nullptr, b);
   eval("$s = new TerrainSmoothAction(); $s.smooth(Spiky, 1, 2);");
   // Sixteen saved heights now face a grid of 64, so the undo must refuse and say so.
   b->file()->resizeAndClear(8);
   const std::vector<U16> resized = heights(b);
   takeLines();
   eval("$s.undo();");
   EXPECT_TRUE(printed("TerrainSmoothAction::undo - the saved heights do not fit"));
   EXPECT_EQ(resized, heights(b));
   b->deleteObject();
   // The block no longer exists; the calls pass by simply returning.
   eval("$s.undo(); $s.redo();");
}

// Without the editors' undo manager an edit is not recorded, says so, and still happens.
TEST_F(TerrainMaterialEditTest, EditsWithoutTheUndoManagerStillHappen)
{
   const struct
   {
      const char* what;
      // Lambdas without captures convert to plain function pointers, which lets the table hold the
      // edit itself.
      void (*edit)(TerrainEditorData&);
      std::vector<std::string> after;
      // The layer index expected at (0, 0), painted with MatA. After the removal it is 0, which
      // now means MatB; after the reorder it is 2, still MatA.
      U8 columnZero;
   } rows[] = {
       {"remove", [](TerrainEditorData& e) { e.removeMaterial(0); }, {"MatB", "MatC"}, 0},
       {"reorder", [](TerrainEditorData& e) { e.reorderMaterial(0, 2); }, {"MatB", "MatC", "MatA"}, 2},
   };
   for (const auto& row : rows)
   {
      // Each row gets a block of its own, named after the row. Being attached last it becomes the
      // active one, so the edit of the row before does not show in names().
      ASSERT_NE(nullptr, threeMaterials(row.what));
      row.edit(mEditor);
      EXPECT_TRUE(printed("TerrainEditor::submitMaterialUndo() - EUndoManager not found!")) << row.what;
      EXPECT_EQ(row.after, names()) << row.what;
      EXPECT_EQ(row.columnZero, layerAt(0, 0)) << row.what;
   }
}

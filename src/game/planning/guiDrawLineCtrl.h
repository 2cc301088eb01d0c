#pragma once

// GuiDrawLineCtrl: a control that draws one segment between two canvas points over its own profile
// drawing: through a line shader that widens the segment into a band, else as a texture laid along
// the segment, else as a white line, doubled one pixel aside when asked.

#include "core/util/refBase.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GFXShader;
class GFXShaderConstBuffer;
class GFXStateBlock;

class GuiDrawLineCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiDrawLineCtrl);
   GuiDrawLineCtrl();
   ~GuiDrawLineCtrl() override;
   static void initPersistFields();

   bool onAdd() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;

   /// Loads the texture named by 'texName'; an empty or unloadable name leaves none.
   void loadTexture();
   /// The state block and the compiled line shader (none when 'shader' names no usable ShaderData).
   void buildShader();

   bool hasShader() const { return mShader != nullptr; }
   bool hasTexture() const { return static_cast<bool>(mTexture); }

   Point2F lineStart = Point2F(0.0f, 0.0f);
   Point2F lineEnd = Point2F(0.0f, 0.0f);
   bool drawThick = false;
   String texName;
   String shaderName = "BasicLineShader";

private:
   static bool setTexNameField(void* object, void* index, const char* field, const char* value);
   static bool setShaderField(void* object, void* index, const char* field, const char* value);
   void renderWithShader();
   void renderPlain();

   GFXTexHandle mTexture;
   StrongRefPtr<GFXStateBlock> mStateBlock;
   StrongRefPtr<GFXShader> mShader;
   StrongRefPtr<GFXShaderConstBuffer> mConstants;
};

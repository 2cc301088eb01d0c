/*
 * Draws into framebuffer objects, made of textures and cube faces for one kind of target and of a
 * window's own frame for the other. Attaching only records the slot and marks the target changed;
 * activate() then specifies the attachments, and deactivate() makes mip levels from what was
 * drawn. The window target makes its frame on first activation; presenting blits it to framebuffer
 * 0, swaps, and rebuilds it when the size no longer fits. Copies borrow the read and draw bindings
 * and put back what they found. A framebuffer name of zero means that it must be made before use.
 */
#include "gfx/gl/gfxGLTarget.h"

#include "console/console.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "gfx/gl/glFunctions.h"
#include "platformPOSIX/sdlLibrary.h"
#include "windowManager/platformWindow.h"

#include <algorithm>

// The target kinds of these two profiles matter to the texture manager's makeStorage, which keeps
// the exact size of render and depth targets instead of rounding the sides up to powers of two.
GFX_ImplementTextureProfile(BackBufferDepthProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoMipmap | GFXTexProfile::ZTarget | GFXTexProfile::Pooled | 0x1,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(PostFxTargetProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoMipmap | GFXTexProfile::RenderTarget | GFXTexProfile::Pooled,
                            GFXTexProfile::NONE);

namespace
{
/// Binds framebuffer 0 when the framebuffer is bound for reading or drawing.
void unbindIfBound(GFXGLDevice* device, GLuint framebuffer)
{
   // The change goes through the device, so that its readFramebuffer() and drawFramebuffer(),
   // which the copies below save and restore, do not go on naming a framebuffer about to be
   // deleted. Name 0 means that there is nothing to unbind.
   if (framebuffer && (device->readFramebuffer() == framebuffer || device->drawFramebuffer() == framebuffer))
      device->bindFramebuffer(0);
}
} // namespace

// --- GFXGLTextureTarget ------------------------------------------------------------------------------

GFXGLTextureTarget::GFXGLTextureTarget(GFXGLDevice* device) : mDevice(device)
{
   gGL.glGenFramebuffers(1, &mFramebuffer);
   // The signal holds a pointer to this target, so the destructor must take the delegate out
   // again.
   GFXTextureManager::eventSignal().insertByOrder(this, &GFXGLTextureTarget::onTextureEvent, 0.5f);
}

GFXGLTextureTarget::~GFXGLTextureTarget()
{
   GFXTextureManager::eventSignal().removeDelegate(this, &GFXGLTextureTarget::onTextureEvent);
   releaseForReset();
}

void GFXGLTextureTarget::onTextureEvent(GFXTexCallbackCode code)
{
   // Every event code counts as a change: a texture object can get a new GL name while its pointer
   // stays the same, which attachTexture would not notice. The next activate() then attaches all
   // slots again by their present names.
   markChanged();
}

Point2I GFXGLTextureTarget::targetSize() const
{
   // The first filled colour slot decides, and its mip level counts: a 256 x 128 texture attached
   // at level 3 gives 32 x 16. A shift that reaches zero is raised to 1.
   for (U32 slot = Color0; slot < SlotCount; slot++)
      if (mCubeAttachments[slot])
         return Point2I(S32(mCubeAttachments[slot]->getSize()), S32(mCubeAttachments[slot]->getSize()));
      else if (mAttachments[slot])
         return Point2I(std::max(1, S32(mAttachments[slot]->getWidth() >> mMipLevels[slot])),
                        std::max(1, S32(mAttachments[slot]->getHeight() >> mMipLevels[slot])));
   // With depth alone the full size of the texture is given; with nothing attached the size is 0 x
   // 0.
   if (mAttachments[DepthStencil])
      return Point2I(mAttachments[DepthStencil]->getWidth(), mAttachments[DepthStencil]->getHeight());
   return Point2I(0, 0);
}

GFXFormat GFXGLTextureTarget::targetFormat() const
{
   if (mCubeAttachments[Color0])
      return mCubeAttachments[Color0]->getFormat();
   return mAttachments[Color0] ? mAttachments[Color0]->getFormat() : GFXFormatR8G8B8A8;
}

void GFXGLTextureTarget::attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel, U32 zOffset)
{
   // The unsigned cast turns a negative slot into a huge number, so one comparison covers both
   // ends of the range.
   if (U32(slot) >= SlotCount)
      return;
   // The default depth-stencil texture stands for the window's own one. It is replaced before the
   // comparisons below, so they and the stored handle deal with the real texture.
   if (isDefaultDepthStencil(texture))
      texture = mDevice->windowDepthStencilTexture();
   // Clearing an empty slot changes nothing, and so does not cost a new round of attaching.
   if (!texture && !mAttachments[slot] && !mCubeAttachments[slot])
      return;
   // Another level or slice of the attached texture is a change: it must be attached again.
   if (texture && mAttachments[slot].get() == texture && mMipLevels[slot] == mipLevel &&
       mZOffsets[slot] == zOffset)
      return;
   markChanged();
   mAttachments[slot] = texture;
   mMipLevels[slot] = mipLevel;
   mZOffsets[slot] = zOffset;
   // The cube face must go, because activate() looks at cube attachments first and would prefer it
   // to the new texture.
   mCubeAttachments[slot] = nullptr;
}

String GFXGLTextureTarget::describe() const
{
   auto name = [this](S32 slot)
   {
      // Only textures are looked up, so a slot that holds a cube face prints 0 like an empty one.
      const GFXGLTextureObject* texture = static_cast<const GFXGLTextureObject*>(mAttachments[slot].get());
      return texture ? S32(texture->glName()) : 0;
   };
   return String::formatted("   Color0 Attachment: %i", name(Color0)) +
          String::formatted("   Depth Attachment: %i", name(DepthStencil));
}

void GFXGLTextureTarget::attachCubeFace(RenderSlot slot, GFXCubemap* cubemap, U32 face)
{
   // Cube faces are colour attachments only; the depth-stencil slot keeps what it holds.
   if (slot == DepthStencil || U32(slot) >= SlotCount || face >= 6)
      return;
   // The same face counts as unchanged only while no texture holds the slot.
   if (mCubeAttachments[slot].get() == cubemap && mCubeFaces[slot] == face && !mAttachments[slot])
      return;
   markChanged();
   mAttachments[slot] = nullptr;
   mMipLevels[slot] = 0;
   mCubeAttachments[slot] = cubemap;
   mCubeFaces[slot] = face;
}

void GFXGLTextureTarget::activate()
{
   // The name is zero after releaseForReset(), so a target that lived through a reset gets its new
   // framebuffer here.
   if (!mFramebuffer)
      gGL.glGenFramebuffers(1, &mFramebuffer);
   mDevice->bindFramebuffer(mFramebuffer);
   // The framebuffer object remembers its attachments, so binding it is enough when none has
   // changed.
   if (!changedSinceApplied())
      return;
   markApplied();
   GLenum drawBuffers[SlotCount - 1];
   U32 drawCount = 0;
   // Slot 0 is depth-stencil and slot n is colour attachment n - 1. Empty slots are visited as
   // well, because what an earlier activation attached there has to be taken off.
   for (U32 slot = 0; slot < SlotCount; slot++)
   {
      GLenum attachment;
      if (slot == DepthStencil)
      {
         // D24S8 holds depth and stencil in one image and needs the combined attachment point; any
         // other depth format goes to the depth point alone.
         const GFXTextureObject* depth = mAttachments[slot];
         attachment = depth && depth->getFormat() == GFXFormatD24S8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                    : GL_DEPTH_ATTACHMENT;
         if (!depth)
         {
            // Name 0 at the combined point detaches depth and stencil together.
            gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            continue;
         }
      }
      else
      {
         // Colour attachments past the device's target count are never attached.
         if (slot - 1 >= mDevice->renderTargetCount())
            continue;
         attachment = GL_COLOR_ATTACHMENT0 + (slot - 1);
      }
      if (GFXGLCubemap* cube = static_cast<GFXGLCubemap*>(mCubeAttachments[slot].get()))
      {
         gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GFXGLCubeFaces[mCubeFaces[slot]],
                                    cube->glName(), 0);
         if (slot != DepthStencil)
            drawBuffers[drawCount++] = attachment;
         continue;
      }
      GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(mAttachments[slot].get());
      // A depth above zero marks a volume texture, of which one slice is attached; a flat texture
      // has depth 0.
      if (texture && texture->getDepth() > 0)
         gGL.glFramebufferTexture3D(GL_FRAMEBUFFER, attachment, texture->glTarget(), texture->glName(),
                                    mMipLevels[slot], mZOffsets[slot]);
      else
         gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D,
                                    texture ? texture->glName() : 0, mMipLevels[slot]);
      if (slot != DepthStencil && texture)
         drawBuffers[drawCount++] = attachment;
   }
   // Entry i of the list receives fragment output i, and the list has no gaps: with colour slots 0
   // and 2 filled, output 1 goes to colour attachment 2.
   if (drawCount)
      gGL.glDrawBuffers(drawCount, drawBuffers);
   gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

void GFXGLTextureTarget::deactivate()
{
   // Once left, nothing more is drawn into the attached textures; a target left while another is
   // bound (clearing its attachments) leaves that one bound.
   unbindIfBound(mDevice, mFramebuffer);
   // Drawing fills just the attached level, so the others are made from level 0 again. Textures
   // with a single level, and cube faces, need nothing.
   for (U32 slot = Color0; slot < SlotCount && slot - 1 < mDevice->renderTargetCount(); slot++)
   {
      GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(mAttachments[slot].get());
      if (texture && texture->getMipLevels() > 1)
      {
         mDevice->bindTextureForUpdate(texture->glTarget(), texture->glName());
         gGL.glGenerateMipmap(texture->glTarget());
      }
   }
}

void GFXGLTextureTarget::resolveTo(GFXTextureObject* destination)
{
   if (!mAttachments[Color0] || !destination)
   {
      Con::errorPrintf("GFXGLTextureTarget::resolveTo - needs a colour attachment and a destination");
      return;
   }
   copyColourTo(static_cast<GFXGLTextureObject*>(destination));
}

void GFXGLTextureTarget::copyToTarget(GFXTarget* other, bool srgbOff)
{
   GFXTextureObject* destination = nullptr;
   // The dynamic type decides where the copy goes. A window target has no back buffer until its
   // first activation, and then nothing is copied.
   if (auto* window = dynamic_cast<GFXGLWindowTarget*>(other))
      destination = window->backBuffer();
   else if (auto* texture = dynamic_cast<GFXGLTextureTarget*>(other))
      destination = texture->mAttachments[Color0].get();
   if (!destination || !mAttachments[Color0])
      return;
   // The copy always runs with sRGB writes off ('srgbOff' asks for no more than that).
   copyColourTo(static_cast<GFXGLTextureObject*>(destination));
}

void GFXGLTextureTarget::copyColourTo(GFXGLTextureObject* target)
{
   GFXGLTextureObject* source = static_cast<GFXGLTextureObject*>(mAttachments[Color0].get());
   // With conversion on, a blit into an sRGB texture could encode the values again; off, they are
   // copied as they are stored.
   gGL.glDisable(GL_FRAMEBUFFER_SRGB);
   // Both bindings are saved because the copy may run in the middle of drawing to another target.
   const GLuint read = mDevice->readFramebuffer();
   const GLuint draw = mDevice->drawFramebuffer();
   // Both names are made together, so testing the first is enough. Number 0 is for drawing and
   // number 1 for reading; the target's own framebuffer and its attachments are left alone.
   if (!mCopyFramebuffers[0])
      gGL.glGenFramebuffers(2, mCopyFramebuffers);
   mDevice->bindDrawFramebuffer(mCopyFramebuffers[0]);
   gGL.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->glName(), 0);
   mDevice->bindReadFramebuffer(mCopyFramebuffers[1]);
   gGL.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source->glName(), 0);
   // The source is stretched over the whole destination without averaging: going from 512 x 512 to
   // 256 x 256 keeps one texel of every four.
   gGL.glBlitFramebuffer(0, 0, source->getWidth(), source->getHeight(), 0, 0, target->getWidth(),
                         target->getHeight(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
   mDevice->bindReadFramebuffer(read);
   mDevice->bindDrawFramebuffer(draw);
   // Conversion is switched on without asking what it was before; presentFrame() does the same, so
   // on is the state both leave behind.
   gGL.glEnable(GL_FRAMEBUFFER_SRGB);
}

void GFXGLTextureTarget::releaseForReset()
{
   // With no current device no GL call can be made, so the names are left alone.
   if (!GFXGLDevice::current())
      return;
   if (mFramebuffer)
   {
      unbindIfBound(mDevice, mFramebuffer);
      gGL.glDeleteFramebuffers(1, &mFramebuffer);
   }
   if (mCopyFramebuffers[0])
      gGL.glDeleteFramebuffers(2, mCopyFramebuffers);
   // Zero names make activate() and copyColourTo() generate framebuffers again, and the change
   // mark makes activate() attach every slot to the new one.
   mFramebuffer = 0;
   mCopyFramebuffers[0] = mCopyFramebuffers[1] = 0;
   markChanged();
}

void GFXGLTextureTarget::resurrect()
{
   // No GL work is done here: the next activate() makes the framebuffer and attaches whatever the
   // slots hold by then.
   markChanged();
}

// --- GFXGLWindowTarget -------------------------------------------------------------------------------

GFXGLWindowTarget::GFXGLWindowTarget(PlatformWindow* window, GFXGLDevice* device)
    : GFXWindowTarget(window), mDevice(device)
{
   // Remembered so that resetMode() can tell a real switch between full screen and windowed from a
   // call that changes nothing.
   mFullscreen = window && window->isFullscreen();
}

GFXGLWindowTarget::~GFXGLWindowTarget()
{
   releaseForReset();
   // releaseForReset() keeps this framebuffer, so it is deleted only here.
   if (mResolveFramebuffer && GFXGLDevice::current())
      gGL.glDeleteFramebuffers(1, &mResolveFramebuffer);
   // The device must not keep a pointer to a target that is gone. The first test makes sure that
   // the device itself is still the current one before it is touched.
   if (GFXGLDevice::current() == mDevice && mDevice->mWindowTarget == this)
      mDevice->mWindowTarget = nullptr;
}

Point2I GFXGLWindowTarget::targetSize() const
{
   if (!mWindow)
      return Point2I(0, 0);
   // The drawable size is in pixels and can exceed the client size on a high-density display: a
   // 1280 x 720 window at double scale gives 2560 x 1440.
   int width = 0, height = 0;
   SDL_Window* window = static_cast<SDL_Window*>(mWindow->nativeHandle());
   if (window)
      sdl().SDL_GL_GetDrawableSize(window, &width, &height);
   // Without a native window, or with an empty answer, the client size is used instead.
   if (width <= 0 || height <= 0)
      return mWindow->clientExtent();
   return Point2I(width, height);
}

// Gives the framebuffer a colour and a depth-stencil texture of the window's present size. The
// caller must have generated mFramebuffer, since the attachments go to whatever is bound here.
void GFXGLWindowTarget::setupAttachments()
{
   mDevice->beginDebugEvent(ColorI(255, 0, 0), "GFXGLWindowTarget_setupAttachments");
   mDevice->mWindowTarget = this;
   mDevice->bindFramebuffer(mFramebuffer);
   const Point2I size = targetSize();
   // A minimised window can report zero, and a texture side must be at least 1.
   const U32 width = std::max(1, size.x);
   const U32 height = std::max(1, size.y);
   mBackBuffer.assignNew(width, height, GFXFormatR8G8B8A8, &PostFxTargetProfile, "backBuffer");
   mDepthStencil.assignNew(width, height, GFXFormatD24S8, &BackBufferDepthProfile, "backBufferDepthStencil");
   GFXGLTextureObject* color = static_cast<GFXGLTextureObject*>(mBackBuffer.get());
   GFXGLTextureObject* depth = static_cast<GFXGLTextureObject*>(mDepthStencil.get());
   gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                              color ? color->glName() : 0, 0);
   gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                              depth ? depth->glName() : 0, 0);
   gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER);
   // A fresh frame is opaque red until something clears it.
   gGL.glClearColor(1, 0, 0, 1);
   gGL.glClear(GL_COLOR_BUFFER_BIT);
   // The clear colour is context state shared by all targets, so the device's own value has to
   // come back.
   mDevice->restoreClearColor();
   mDevice->endDebugEvent();
}

void GFXGLWindowTarget::activate()
{
   if (!mDevice->isInitialized())
      return;
   mDevice->markDebugEvent(ColorI(255, 0, 0), "GFXGLWindowTarget_makeActive");
   // The frame is made on first use and again after a release, which leaves the name at zero.
   if (!mFramebuffer)
   {
      gGL.glGenFramebuffers(1, &mFramebuffer);
      setupAttachments();
   }
   mDevice->bindFramebuffer(mFramebuffer);
}

bool GFXGLWindowTarget::presentFrame()
{
   // Before the first activation there is no frame to show, and that counts as success.
   if (!mDevice->isInitialized() || !mFramebuffer)
      return true;
   mDevice->markDebugEvent(ColorI(255, 0, 0), "GFXGLWindowTarget_present");
   gGL.glDisable(GL_FRAMEBUFFER_SRGB);
   const GLuint read = mDevice->readFramebuffer();
   const GLuint draw = mDevice->drawFramebuffer();
   // The frame's size and the window's size are taken separately: just after a resize they differ,
   // and this one frame is stretched to fit.
   const Point2I source =
       mBackBuffer ? Point2I(mBackBuffer->getWidth(), mBackBuffer->getHeight()) : Point2I(0, 0);
   const Point2I destination = targetSize();
   mDevice->bindDrawFramebuffer(0);
   mDevice->bindReadFramebuffer(mFramebuffer);
   gGL.glBlitFramebuffer(0, 0, source.x, source.y, 0, 0, destination.x, destination.y, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
   sdl().SDL_GL_SwapWindow(static_cast<SDL_Window*>(mWindow->nativeHandle()));

   // Colour and depth must both match the window. If either differs, or the depth texture is
   // missing, the frame is rebuilt below.
   if (destination.x == source.x && destination.y == source.y && mDepthStencil &&
       S32(mDepthStencil->getWidth()) == destination.x && S32(mDepthStencil->getHeight()) == destination.y)
   {
      mDevice->bindReadFramebuffer(read);
      mDevice->bindDrawFramebuffer(draw);
      gGL.glEnable(GL_FRAMEBUFFER_SRGB);
      return true;
   }
   // The window was resized: build the frame again at the new size.
   const GLuint old = mFramebuffer;
   // The release unbinds the old framebuffer and drops both textures; setupAttachments() then
   // makes new ones at the window's size and binds the new framebuffer.
   releaseForReset();
   gGL.glGenFramebuffers(1, &mFramebuffer);
   setupAttachments();
   // A saved binding that named the old framebuffer must follow to the new one, because the old
   // name has been deleted. Other saved names are put back as they were.
   mDevice->bindReadFramebuffer(read == old ? mFramebuffer : read);
   mDevice->bindDrawFramebuffer(draw == old ? mFramebuffer : draw);
   gGL.glEnable(GL_FRAMEBUFFER_SRGB);
   return true;
}

void GFXGLWindowTarget::resetMode()
{
   const bool fullscreen = mWindow && mWindow->isFullscreen();
   // A plain change of size is no business of this method: presentFrame() finds it by comparing
   // sizes.
   if (fullscreen == mFullscreen)
      return;
   mFullscreen = fullscreen;
   // The window's frame goes first; the window becomes the target the forced pass below rebuilds
   // it for, and every texture and target is made again before the whole state is sent anew.
   releaseForReset();
   mDevice->bindRenderTarget(this);
   mDevice->releaseTexturesAndTargets();
   mDevice->resurrectTexturesAndTargets();
   markChanged();
   mDevice->applyPendingStates(true);
}

void GFXGLWindowTarget::resolveTo(GFXTextureObject* destination)
{
   GFXGLTextureObject* color = static_cast<GFXGLTextureObject*>(mBackBuffer.get());
   GFXGLTextureObject* target = static_cast<GFXGLTextureObject*>(destination);
   if (!color || !target)
      return;
   // An image copy can neither scale nor convert, so size and format must be equal. Both the entry
   // point and the extension are asked for, and if anything fails the blit below does the work.
   if (gGL.glCopyImageSubData && mDevice->hasExtension("GL_ARB_copy_image") &&
       color->getWidth() == target->getWidth() && color->getHeight() == target->getHeight() &&
       color->getFormat() == target->getFormat())
   {
      mDevice->markDebugEvent(ColorI(255, 0, 0), "GFXGLWindowTarget_resolveTo");
      gGL.glCopyImageSubData(color->glName(), GL_TEXTURE_2D, 0, 0, 0, 0, target->glName(), GL_TEXTURE_2D, 0,
                             0, 0, 0, color->getWidth(), color->getHeight(), 1);
      return;
   }
   const GLuint read = mDevice->readFramebuffer();
   const GLuint draw = mDevice->drawFramebuffer();
   if (!mResolveFramebuffer)
      gGL.glGenFramebuffers(1, &mResolveFramebuffer);
   mDevice->bindDrawFramebuffer(mResolveFramebuffer);
   gGL.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->glName(), 0);
   // The frame's own framebuffer serves as the source, so only the destination needs a helper
   // framebuffer.
   mDevice->bindReadFramebuffer(mFramebuffer);
   gGL.glBlitFramebuffer(0, 0, color->getWidth(), color->getHeight(), 0, 0, target->getWidth(),
                         target->getHeight(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
   mDevice->bindReadFramebuffer(read);
   mDevice->bindDrawFramebuffer(draw);
}

void GFXGLWindowTarget::releaseForReset()
{
   if (mFramebuffer && GFXGLDevice::current())
   {
      unbindIfBound(mDevice, mFramebuffer);
      gGL.glDeleteFramebuffers(1, &mFramebuffer);
   }
   // The name and both textures are dropped even when no device is current. Until the next
   // activate() presenting shows nothing and resolveTo() copies nothing.
   mFramebuffer = 0;
   mBackBuffer = nullptr;
   mDepthStencil = nullptr;
}

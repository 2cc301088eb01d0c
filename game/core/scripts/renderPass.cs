// The diffuse render pass and its bins, in the order they draw: sky, terrain, objects (with the
// foliage, lightning and precipitation drawn through delegates as "Foliage"), meshes and
// imposters, decals, occlusion queries, the glow, lens-flare and velocity targets read by their post
// effects, particles, then translucent geometry back to front, overlays, and the editors' drawing on
// top. The advanced light manager adds its pre-pass and light bins in front; the particle bin then
// moves behind them.
// The velocity bin joins only once the motion-blur effects exist (run after postFx.cs).

function initRenderPass()
{
   if (isObject(DiffuseRenderPassManager))
      return;
   new RenderPassManager(DiffuseRenderPassManager);

   DiffuseRenderPassManager.addManager(new RenderObjectMgr(SkyBin) { binType = "Sky"; renderOrder = 0.1; processAddOrder = 0.1; });
   DiffuseRenderPassManager.addManager(new RenderTerrainMgr(TerrainBin) { renderOrder = 0.4; processAddOrder = 0.4; });
   DiffuseRenderPassManager.addManager(new RenderObjectMgr(ObjectBin) { binType = "Object"; otherBinTypes = "Foliage"; renderOrder = 0.5; processAddOrder = 0.5; });
   DiffuseRenderPassManager.addManager(new RenderMeshMgr(MeshBin) { binType = "Mesh"; renderOrder = 0.5; processAddOrder = 0.5; });
   DiffuseRenderPassManager.addManager(new RenderMeshMgr(DecalBin) { binType = "Decal"; renderOrder = 0.7; processAddOrder = 0.7; });
   DiffuseRenderPassManager.addManager(new RenderImposterMgr(ImposterBin) { renderOrder = 0.56; processAddOrder = 0.56; });
   DiffuseRenderPassManager.addManager(new RenderOcclusionMgr(OccluderBin) { binType = "Occluder"; renderOrder = 1.0; processAddOrder = 1.0; });
   DiffuseRenderPassManager.addManager(new RenderGlowMgr(GlowBin) { renderOrder = 1.1; processAddOrder = 1.1; });
   DiffuseRenderPassManager.addManager(new RenderLensFlareMgr(LensFlareBin) { renderOrder = 1.2; processAddOrder = 1.2; });
   if (isObject(MotionBlurCameraFX))
      DiffuseRenderPassManager.addManager(new RenderMotionBlurMgr() { renderOrder = 1.3; processAddOrder = 1.3; });
   DiffuseRenderPassManager.addManager(new RenderParticleMgr(ParticleBin) { renderOrder = 1.4; processAddOrder = 1.4; });
   DiffuseRenderPassManager.addManager(new RenderTranslucentMgr(TranslucentBin) { otherBinTypes = "ObjectTranslucent Particle"; renderOrder = 1.5; processAddOrder = 1.5; });
   DiffuseRenderPassManager.addManager(new RenderTranslucentOverlayMgr(OverlayBin) { renderOrder = 1.6; processAddOrder = 1.6; });
   // What the editors draw over the scene: a level tool's overlay, a selected light's reach.
   DiffuseRenderPassManager.addManager(new RenderObjectMgr(EditorBin) { binType = "Editor"; renderOrder = 1.7; processAddOrder = 1.7; });
}

// The pass a basic-lighting projected shadow draws its caster into: the caster's meshes and objects.
function initProjectedShadowPass()
{
   if (isObject(BL_ProjectedShadowRPM))
      return;
   new RenderPassManager(BL_ProjectedShadowRPM);
   BL_ProjectedShadowRPM.addManager(new RenderMeshMgr() { binType = "Mesh"; renderOrder = 0.3; processAddOrder = 0.3; });
   BL_ProjectedShadowRPM.addManager(new RenderMeshMgr() { binType = "Interior"; renderOrder = 0.4; processAddOrder = 0.4; });
   BL_ProjectedShadowRPM.addManager(new RenderObjectMgr() { binType = "Object"; renderOrder = 0.5; processAddOrder = 0.5; });
}

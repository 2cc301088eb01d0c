// The diffuse render pass and its bins, in the order they draw: sky, terrain, objects and meshes,
// decals, occlusion queries, then translucent geometry back to front and overlays on top.

function initRenderPass()
{
   if (isObject(DiffuseRenderPassManager))
      return;
   new RenderPassManager(DiffuseRenderPassManager);

   DiffuseRenderPassManager.addManager(new RenderObjectMgr(SkyBin) { binType = "Sky"; renderOrder = 0.1; processAddOrder = 0.1; });
   DiffuseRenderPassManager.addManager(new RenderTerrainMgr(TerrainBin) { renderOrder = 0.4; processAddOrder = 0.4; });
   DiffuseRenderPassManager.addManager(new RenderObjectMgr(ObjectBin) { binType = "Object"; renderOrder = 0.5; processAddOrder = 0.5; });
   DiffuseRenderPassManager.addManager(new RenderMeshMgr(MeshBin) { binType = "Mesh"; renderOrder = 0.5; processAddOrder = 0.5; });
   DiffuseRenderPassManager.addManager(new RenderMeshMgr(DecalBin) { binType = "Decal"; renderOrder = 0.7; processAddOrder = 0.7; });
   DiffuseRenderPassManager.addManager(new RenderOcclusionMgr(OccluderBin) { binType = "Occluder"; renderOrder = 1.0; processAddOrder = 1.0; });
   DiffuseRenderPassManager.addManager(new RenderTranslucentMgr(TranslucentBin) { otherBinTypes = "ObjectTranslucent Particle"; renderOrder = 1.5; processAddOrder = 1.5; });
   DiffuseRenderPassManager.addManager(new RenderTranslucentOverlayMgr(OverlayBin) { renderOrder = 1.6; processAddOrder = 1.6; });
}

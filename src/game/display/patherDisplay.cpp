// The navigation graph's debug drawing for the level editor's view: each node as a short
// horizontal tick with a line to each neighbour, or each node as a small box on the debug drawer.

#include "game/ai/pather.h"
#include "game/encounter/gameCoordinates.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStructs.h"
#include "gfx/primBuilder.h"
#include "gfx/sim/debugDrawer.h"

void Pather::drawGraph()
{
   GFXDevice* device = GFXDevice::get();
   if (!device || mNodes.empty())
      return;
   // Unculled, over everything, blended; the device keeps the block for the description.
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(false, false);
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   device->applyStateBlock(device->stateBlockFor(desc).get());

   U32 vertices = 0;
   for (const NavNode* node : mNodes)
      vertices += 2 + 2 * node->neighbours.size();
   auto world = [](F32 x, F32 y)
   {
      Point3F point = gameToWorldCoordFrom2D(Point2F(x, y), true);
      point.z = 0.0f;
      return point;
   };
   ImmediatePrim::start(GFXLineList, vertices);
   for (const NavNode* node : mNodes)
   {
      const Point2F at = node->position;
      ImmediatePrim::setColor4f(0.0f, 0.5f, 0.8f, 1.0f);
      ImmediatePrim::addVertex3fv(world(at.x - 5.0f, at.y));
      ImmediatePrim::addVertex3fv(world(at.x + 5.0f, at.y));
      ImmediatePrim::setColor4f(0.0f, 0.8f, 0.2f, 0.9f);
      for (S32 index : node->neighbours)
      {
         // A neighbour index off the list still takes its two vertices, drawn as a point.
         const Point2F to = index >= 0 && index < S32(mNodes.size()) ? mNodes[U32(index)]->position : at;
         ImmediatePrim::addVertex3fv(world(at.x, at.y));
         ImmediatePrim::addVertex3fv(world(to.x, to.y));
      }
   }
   ImmediatePrim::finish();
}

void Pather::drawNodes()
{
   DebugDrawer* drawer = DebugDrawer::instance();
   if (!drawer)
      return;
   for (const NavNode* node : mNodes)
   {
      const Point2F at = node->position;
      drawer->drawBox(gameToWorldCoordFrom2D(Point2F(at.x - 2.5f, at.y - 2.5f), true),
                      gameToWorldCoordFrom2D(Point2F(at.x + 2.5f, at.y + 2.5f), true),
                      ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   }
}

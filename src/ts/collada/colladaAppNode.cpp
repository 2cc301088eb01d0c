// COLLADA scene nodes: names, composed transforms, children and user properties.

#include "ts/collada/colladaAppNode.h"

#include "console/console.h"
#include "math/mAngAxis.h"
#include "ts/collada/colladaAnimation.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"
#include "ts/tsShape.h"

#include <dae.h>
#include <dom/domLookat.h>
#include <dom/domMatrix.h>
#include <dom/domRotate.h>
#include <dom/domScale.h>
#include <dom/domSkew.h>
#include <dom/domTranslate.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

using namespace ColladaDOM141;

namespace
{
// Counts nodes constructed since the last resetNodeCount, not nodes alive: the destructor does not
// lower it. collectChildren compares it with MaxNodesPerDocument.
U32 gNodeCount = 0;
// Running total over all loads; unlike gNodeCount, a reset leaves it alone.
U64 gNodesMade = 0;
bool gNodeLimitWarned = false;

using ColladaUtils::named;

/// The values of a transform element, or false when it is not one.
bool transformValues(daeElement* element, const domListOfFloats*& values, U32& needed)
{
   // The pointer handed back refers to the element's own list, and needed is the count the caller
   // must check before reading. On false neither output is touched.
   if (domMatrix* m = daeSafeCast<domMatrix>(element))
      values = &m->getValue(), needed = 16;
   else if (domTranslate* t = daeSafeCast<domTranslate>(element))
      values = &t->getValue(), needed = 3;
   else if (domScale* s = daeSafeCast<domScale>(element))
      values = &s->getValue(), needed = 3;
   else if (domRotate* r = daeSafeCast<domRotate>(element))
      values = &r->getValue(), needed = 4;
   else if (domLookat* l = daeSafeCast<domLookat>(element))
      values = &l->getValue(), needed = 9;
   else if (domSkew* k = daeSafeCast<domSkew>(element))
      values = &k->getValue(), needed = 7;
   else
      return false;
   return true;
}

// NaN and infinity become 0, since one such number would spread through the matrix products to
// every descendant.
F32 finiteValue(double value)
{
   return std::isfinite(value) ? F32(value) : 0.0f;
}

// A zero or NaN length fails the comparison and gives the Z axis, so nothing is divided by zero.
Point3F normalizedOrUp(Point3F v)
{
   const F32 length = v.len();
   return length > 0.0f ? v / length : Point3F(0, 0, 1);
}

// x must hold the count transformValues reported for this element. Angles come in degrees and are
// negated on the way to radians, so a rotate of 90 is passed on as about -1.571.
MatrixF elementMatrix(daeElement* element, const F32* x)
{
   MatrixF m;
   const char* kind = element->getElementName();
   if (std::strcmp(kind, "matrix") == 0)
      for (U32 i = 0; i < 16; i++)
         m[i] = x[i];
   else if (std::strcmp(kind, "translate") == 0)
      m.setPosition(Point3F(x[0], x[1], x[2]));
   else if (std::strcmp(kind, "scale") == 0)
      m.scale(Point3F(x[0], x[1], x[2]));
   else if (std::strcmp(kind, "rotate") == 0)
      AngAxisF(Point3F(x[0], x[1], x[2]), x[3] * F32(M_PI) / -180.0f).toMatrix(&m);
   else if (std::strcmp(kind, "lookat") == 0)
   {
      // The nine values are eye, the point looked at, and a rough up direction. Eye (0,0,0), point
      // (0,1,0) and up (0,0,1) give side (1,0,0), forward (0,1,0), up (0,0,1): no rotation.
      const Point3F eye(x[0], x[1], x[2]);
      Point3F forward = Point3F(x[3], x[4], x[5]) - eye;
      forward.normalizeGuarded();
      Point3F side = mCross(forward, Point3F(x[6], x[7], x[8]));
      side.normalizeGuarded();
      // Up is rebuilt from the other two axes because the given one need not be perpendicular to
      // forward.
      Point3F up = mCross(side, forward);
      up.normalizeGuarded();
      m.setColumn(0, side);
      m.setColumn(1, forward);
      m.setColumn(2, up);
      m.setColumn(3, eye);
   }
   else if (std::strcmp(kind, "skew") == 0)
   {
      const F32 angle = x[0] * F32(M_PI) / -180.0f;
      const Point3F a(x[1], x[2], x[3]);
      const Point3F t = normalizedOrUp(Point3F(x[4], x[5], x[6]));
      // w is the part of a perpendicular to t, the direction in which points get shifted.
      const Point3F w = normalizedOrUp(a - t * mDot(a, t));
      const F32 e = mDot(a, w), i = mDot(a, t);
      // With angle 45, a = (0,1,0) and t = (1,0,0), e is 1 and i is 0, so f = tan(-45 degrees) =
      // -1. The test on e keeps i / e from dividing by zero.
      const F32 f = e == 0.0f ? 0.0f
                              : (std::cos(angle) * i + std::sin(angle) * e) /
                                        (std::cos(angle) * e - std::sin(angle) * i) -
                                    i / e;
      // Identity plus f times the outer product of w and t: a point moves along w in proportion to
      // its distance along t. In the example above, x = 1 lowers y by 1.
      for (U32 r = 0; r < 3; r++)
         for (U32 c = 0; c < 3; c++)
            m(r, c) = (r == c ? 1.0f : 0.0f) + f * w[r] * t[c];
   }
   return m;
}
} // namespace

// Needed before each new document; otherwise nodes of earlier loads would use up the limit and its
// warning would stay silent.
void ColladaAppNode::resetNodeCount()
{
   gNodeCount = 0;
   gNodeLimitWarned = false;
}

U64 ColladaAppNode::nodesMade()
{
   return gNodesMade;
}

// Children and meshes are not gathered here but by collectChildren and collectMeshes. The parent
// must already have its name, which is read below.
ColladaAppNode::ColladaAppNode(daeElement* node, ColladaAppNode* parent) : sceneNode(node), parentNode(parent)
{
   gNodeCount++;
   gNodesMade++;
   const String name = ColladaUtils::elementName(node);
   setNames(name.chars(), parent ? parent->nodeName() : "ROOT");

   // The FCOLLADA extra first; OpenCOLLADA's fills in what it lacks and its properties win.
   String properties;
   for (const char* profile : {"FCOLLADA", "OpenCOLLADA"})
   {
      daeElement* technique = ColladaExtension::findTechnique(node, profile);
      if (!technique)
         continue;
      if (!mVisibilityElement)
         mVisibilityElement = technique->getChild("visibility");
      // The whole text is replaced, not merged: when both profiles have one, keys found only in
      // the FCOLLADA text are dropped.
      if (daeElement* user = technique->getChild("user_properties"))
         properties = String(user->getCharData().c_str());
   }
   parseUserProperties(properties.chars());
}

ColladaAppNode::~ColladaAppNode() = default;

// Reads key=value pairs parted by white space, with space allowed around the equals sign. "a = 1
// b=2.5" stores a as 1, then resumes at b and stores 2.5. Null text counts as empty.
void ColladaAppNode::parseUserProperties(const char* text)
{
   std::string copy(text ? text : "");
   size_t position = 0;
   auto skipSpace = [&](size_t at)
   {
      while (at < copy.size() && std::isspace(static_cast<unsigned char>(copy[at])))
         at++;
      return at;
   };
   auto wordEnd = [&](size_t at)
   {
      while (at < copy.size() && !std::isspace(static_cast<unsigned char>(copy[at])) && copy[at] != '\0')
         at++;
      return at;
   };
   while (position < copy.size())
   {
      const size_t equals = copy.find('=', position);
      if (equals == std::string::npos)
         break;
      // The zero byte makes wordEnd stop here, so in "a=1" the key ends before the equals sign.
      copy[equals] = '\0';
      const size_t keyStart = skipSpace(position);
      const size_t keyEnd = std::min(wordEnd(keyStart), equals);
      const std::string key = copy.substr(keyStart, keyEnd - keyStart);
      const size_t valueStart = skipSpace(equals + 1);
      const size_t valueEnd = wordEnd(valueStart);
      // Text that does not begin with a number yields 0.
      const F32 value = std::strtof(copy.substr(valueStart, valueEnd - valueStart).c_str(), nullptr);
      // The first definition of a key wins.
      mUserProperties.emplace(TSShape::internName(key.c_str()), value);
      // This may land one past the end of the text, which the loop condition handles.
      position = valueEnd + 1;
   }
}

// Compares document elements from this node up to the root. Only ancestors count, so siblings may
// instance the same element twice.
bool ColladaAppNode::isOnPath(daeElement* node) const
{
   for (const ColladaAppNode* at = this; at; at = at->parentNode)
      if (at->sceneNode == node)
         return true;
   return false;
}

// Makes one level only; each new child must have its own collectChildren called to go deeper.
void ColladaAppNode::collectChildren()
{
   daeTArray<daeElementRef> children = sceneNode->getChildren();
   for (size_t i = 0; i < children.getCount(); i++)
   {
      daeElement* child = children[i];
      daeElement* node = nullptr;
      if (named(child, "node"))
         node = child;
      else if (named(child, "instance_node"))
      {
         const std::string url = child->getAttribute("url");
         node = ColladaUtils::resolveUrl(child, url.c_str());
         // An instance of a node on the path to here would repeat the tree without end.
         if (!named(node, "node") || isOnPath(node))
         {
            Con::warnPrintf("Failed to resolve instance_node with url=%s", url.c_str());
            continue;
         }
      }
      else
         continue;
      // The limit spans the whole tree. It is needed even without cycles: 20 levels that each
      // instance the next one twice would already give over a million nodes.
      if (gNodeCount >= MaxNodesPerDocument)
      {
         if (!gNodeLimitWarned)
            Con::warnPrintf("Collada document has more than %u nodes; the rest are not imported",
                            MaxNodesPerDocument);
         gNodeLimitWarned = true;
         return;
      }
      mChildren.push_back(new ColladaAppNode(node, this));
   }
}

void ColladaAppNode::collectMeshes()
{
   daeTArray<daeElementRef> children = sceneNode->getChildren();
   for (size_t i = 0; i < children.getCount(); i++)
   {
      daeElement* child = children[i];
      if (named(child, "instance_controller"))
         mMeshes.push_back(new ColladaAppMesh(child, this));
      else if (named(child, "instance_geometry"))
      {
         daeElement* geometry = ColladaUtils::resolveUrl(child, child->getAttribute("url").c_str());
         if (named(geometry, "geometry") && geometry->getChild("mesh"))
            mMeshes.push_back(new ColladaAppMesh(child, this));
      }
   }
}

// Composes from the root down by recursion and remembers the result for one time only. A negative
// time ignores the curves and uses the values stored in the document.
MatrixF ColladaAppNode::transformAt(F32 time)
{
   // Switching a clip's curves on or off changes what a time means.
   if (time == mLastTransformTime && mLastTransformEpoch == colladaAnimationEpoch())
      return mLastTransform;
   MatrixF base;
   if (parentNode)
      base = parentNode->transformAt(time);
   else
   {
      // Only the root applies the unit and up axis; descendants inherit them through base. A
      // bounds node skips the up-axis step.
      const F32 unit = ColladaUtils::importOptions().unit;
      base.scale(Point3F(unit, unit, unit));
      if (!isBounds())
         ColladaUtils::applyUpAxis(base);
   }
   daeTArray<daeElementRef> children = sceneNode->getChildren();
   for (size_t i = 0; i < children.getCount(); i++)
   {
      const domListOfFloats* values = nullptr;
      U32 needed = 0;
      if (!transformValues(children[i], values, needed))
         continue;
      if (values->getCount() < needed)
      {
         Con::warnPrintf("Collada <%s> of node %s has too few values; it is skipped",
                         children[i]->getElementName(), nodeName());
         continue;
      }
      F32 x[16];
      // Works on a copy, so that curves can overwrite single values without altering the document.
      for (U32 k = 0; k < needed; k++)
         x[k] = finiteValue((*values)[k]);
      // A curve replaces only the slots it targets: offset 3 with count 1 on a rotate changes just
      // the angle. Slots outside the element's values are ignored, and where curves overlap the
      // later one wins.
      if (ColladaCurveList* list = time >= 0.0f ? curvesOf(children[i]) : nullptr)
         for (const ColladaAnimCurve* curve : list->curves)
            if (curve->enabled)
               for (S32 k = 0; k < curve->targetCount; k++)
                  if (curve->targetOffset + k >= 0 && U32(curve->targetOffset + k) < needed)
                     x[curve->targetOffset + k] = finiteValue(curve->evaluate(time, k));
      MatrixF element = elementMatrix(children[i], x);
      // Scale is stripped from each element, not from base, so the root's unit scale survives.
      if (ColladaUtils::importOptions().ignoreNodeScale)
         element = removeMatrixScale(element);
      // Elements multiply in document order, so the last acts on points first: translate 10
      // followed by scale 2 takes x = 1 to 12.
      base = base * element;
   }
   mLastTransform = base;
   mLastTransformTime = time;
   mLastTransformEpoch = colladaAnimationEpoch();
   return base;
}

// Returns the transform without mirroring. A scale of (1,1,-1) has determinant -1; negating the
// third column undoes it and invertMeshes records the flip. transformAt's stored matrix stays
// mirrored, so children still compose from the unaltered one.
MatrixF ColladaAppNode::nodeTransformAt(F32 time)
{
   if (time == TSShapeLoader::DefaultTime && mDefaultTransformValid)
      return mDefaultTransform;
   MatrixF m = transformAt(time);
   const F32 determinant = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
   if (determinant < 0.0f)
   {
      m.setColumn(2, -m.getColumn(2));
      invertMeshes = true;
   }
   if (time == TSShapeLoader::DefaultTime)
   {
      mDefaultTransform = m;
      mDefaultTransformValid = true;
   }
   return m;
}

// Compares document elements, not objects, because several instances can wrap one element. Null or
// another node type gives false.
bool ColladaAppNode::isSameNode(AppNode* other)
{
   ColladaAppNode* node = dynamic_cast<ColladaAppNode*>(other);
   return node && node->sceneNode == sceneNode;
}

F32 ColladaAppNode::visibilityAt(F32 time)
{
   const F32 value = F32(ColladaAnimatedFloat{mVisibilityElement, 1.0}.valueAt(time));
   return std::isfinite(value) ? value : 0.0f;
}

bool ColladaAppNode::visibilityIsAnimated() const
{
   return ColladaAnimatedFloat{mVisibilityElement, 1.0}.isAnimated();
}

// The answer arrives through value, which keeps the caller's default when the key is absent; the
// return is false in both cases. The name is interned just as parseUserProperties interned its
// keys.
bool ColladaAppNode::floatProperty(const char* name, F32& value)
{
   auto found = mUserProperties.find(TSShape::internName(name));
   if (found != mUserProperties.end())
      value = found->second;
   return false;
}

// Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
bool ColladaAppNode::intProperty(const char* name, S32& value)
{
   F32 number = F32(value);
   floatProperty(name, number);
   value = S32(number);
   return false;
}

// The default travels as 1 or 0, and any nonzero property, such as 0.5, reads as true.
bool ColladaAppNode::boolProperty(const char* name, bool& value)
{
   F32 number = value ? 1.0f : 0.0f;
   floatProperty(name, number);
   value = number != 0.0f;
   return false;
}

// The importer node's own answers: the name conventions and the lazily built child and mesh lists.

#include "ts/loader/appNode.h"

#include "ts/loader/appMesh.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Answers a node's name questions by comparing prefixes with case ignored, and fills its mesh and
// child lists through the importer's collect methods when they are first asked for. The lists and
// name copies belong to the node, so deleting a root deletes its whole collected tree.
bool startsWith(const char* name, const char* prefix)
{
   return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// The copy comes from malloc, so it is released with free; null gives null.
char* copyText(const char* text)
{
   if (!text)
      return nullptr;
   const size_t length = std::strlen(text);
   char* copy = static_cast<char*>(std::malloc(length + 1));
   std::memcpy(copy, text, length + 1);
   return copy;
}
} // namespace

bool AppNames::isBillboardZAxis(const char* name)
{
   return startsWith(name, "BBZ::") || startsWith(name, "BBZ_");
}

bool AppNames::isBillboard(const char* name)
{
   // "BBZ_x" fails both BB tests, its third letter being Z, so the last test lets it in.
   return startsWith(name, "BB::") || startsWith(name, "BB_") || isBillboardZAxis(name);
}

AppNode::~AppNode()
{
   std::free(mName);
   std::free(mParentName);
   for (AppNode* child : mChildren)
      delete child;
   for (AppMesh* mesh : mMeshes)
      delete mesh;
}

void AppNode::setNames(const char* name, const char* parentName)
{
   // The arguments must not point into the current names, which are freed before copying.
   std::free(mName);
   std::free(mParentName);
   mName = copyText(name);
   mParentName = copyText(parentName);
}

bool AppNode::isBillboard()
{
   return AppNames::isBillboard(nodeName());
}

bool AppNode::isBillboardZAxis()
{
   return AppNames::isBillboardZAxis(nodeName());
}

bool AppNode::isDummy()
{
   return startsWith(nodeName(), "dummy");
}

bool AppNode::isBounds()
{
   return strcasecmp(nodeName(), "bounds") == 0;
}

bool AppNode::isSequenceNode()
{
   return startsWith(nodeName(), "Sequence");
}

S32 AppNode::meshCount()
{
   // An empty list counts as not yet collected, so a node without meshes asks the importer again
   // on each call.
   if (mMeshes.empty())
      collectMeshes();
   return S32(mMeshes.size());
}

AppMesh* AppNode::meshAt(S32 index)
{
   const S32 count = meshCount();
   return index >= 0 && index < count ? mMeshes[index] : nullptr;
}

S32 AppNode::childCount()
{
   if (mChildren.empty())
      collectChildren();
   return S32(mChildren.size());
}

AppNode* AppNode::childAt(S32 index)
{
   const S32 count = childCount();
   return index >= 0 && index < count ? mChildren[index] : nullptr;
}

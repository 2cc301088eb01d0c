#pragma once

// The importer node for one COLLADA <node>: its name, its transform in shape space (unit, up axis and
// the transform elements composed root first), its children (<node> and <instance_node>), its meshes
// and its user properties.

#include "ts/loader/appNode.h"

#include <unordered_map>

class daeElement;

class ColladaAppNode : public AppNode
{
public:
   /// At most this many importer nodes are made for one document; more are refused with a warning.
   static constexpr U32 MaxNodesPerDocument = 65536;

   ColladaAppNode(daeElement* node, ColladaAppNode* parent);
   ~ColladaAppNode() override;

   void collectMeshes() override;
   void collectChildren() override;
   MatrixF nodeTransformAt(F32 time) override;
   bool isSameNode(AppNode* other) override;
   bool animatesTransformIn(AppSequence*) override { return false; }
   bool floatProperty(const char* name, F32& value) override;
   bool intProperty(const char* name, S32& value) override;
   bool boolProperty(const char* name, bool& value) override;
   bool isTopLevel() override { return parentNode == nullptr; }

   /// The composed transform at a time, cached for the last time asked.
   MatrixF transformAt(F32 time);
   /// The node's visibility at a time (the FCOLLADA, else OpenCOLLADA extra's "visibility", with
   /// the curves of the active clip), 1 without one.
   F32 visibilityAt(F32 time);
   /// Whether curves drive the node's visibility.
   bool visibilityIsAnimated() const;
   /// Starts the count of importer nodes for a new document.
   static void resetNodeCount();
   /// Importer nodes made since start, over all documents: a document's import makes a few for
   /// each node its shape keeps, however many its instances would repeat.
   static U64 nodesMade();

   daeElement* sceneNode;
   ColladaAppNode* parentNode;
   bool invertMeshes = false;

private:
   void parseUserProperties(const char* text);
   bool isOnPath(daeElement* node) const;

   std::unordered_map<const char*, F32> mUserProperties;
   daeElement* mVisibilityElement = nullptr;
   F32 mLastTransformTime = -2.0f;
   U32 mLastTransformEpoch = 0;
   MatrixF mLastTransform;
   bool mDefaultTransformValid = false;
   MatrixF mDefaultTransform;
};

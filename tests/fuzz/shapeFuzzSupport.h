#pragma once

// What the shape-object fuzz targets start before their first input: the net engine, a memory
// volume "game" (the working path) holding shapes/box.dts and shapes/itemBox.dts as the shape
// tests' builder makes them, and the datablocks of tests/fixtures/gameObjects (shapeBase.cs and
// item.cs) declared by their scripts as a server declares them.
//
// The targets also write their own seed corpus from fixture objects: run with
// VL2_FUZZ_WRITE_SEEDS=<folder> and no inputs, a target writes its seeds there and exits.

#include "console/scriptEval.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBaseData.h"
#include "netFuzzSupport.h"
#include "sim/netConnection.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

inline void writeFuzzShape(const char* path, TSShape& shape)
{
   const std::string bytes = TSShapeTest::writeShape(shape);
   if (!writeFuzzFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
      std::abort();
}

/// Declares (again) the datablocks of the fixture scripts, as a server declares them.
inline void declareShapeFixtures()
{
   VL2Test::ConsoleCapture capture;
   // Read here and evaluated: the targets mount no volume that reaches the source tree.
   for (const char* file : {"shapeBase.cs", "item.cs"})
   {
      const std::string path = VL2Test::fixturePath("/gameObjects/") + file;
      std::ifstream in(path, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Con::evaluateScript(text.c_str(), false, path.c_str());
   }
   // Each class's fixtures must have loaded with their shapes, or the targets test nothing.
   for (const char* name : {"BoxData", "CrateData", "DeadItem", "FastItem"})
   {
      ShapeBaseData* block = Sim::lookupObjectOf<ShapeBaseData>(name);
      if (!block || !block->shape())
      {
         std::fprintf(stderr, "fixture datablock %s is missing or has no shape\n", name);
         for (const std::string& line : capture.lines())
            std::fprintf(stderr, "%s\n", line.c_str());
         std::abort();
      }
   }
}

inline void startShapeEngineForFuzzing()
{
   startNetEngineForFuzzing();
   mountFuzzVolume("game");
   Korvex::FS::setWorkingPath(Korvex::Path("game:/"));
   writeFuzzShape("game:/shapes/box.dts", *TSShapeTest::makeShapeBox());
   writeFuzzShape("game:/shapes/itemBox.dts", *TSShapeTest::makeItemBox());
   declareShapeFixtures();
}

/// The folder named by VL2_FUZZ_WRITE_SEEDS, or null for a normal run.
inline const char* fuzzSeedFolder()
{
   const char* folder = std::getenv("VL2_FUZZ_WRITE_SEEDS");
   return folder && *folder ? folder : nullptr;
}

inline void writeFuzzSeed(const char* name, const std::string& bytes)
{
   const std::string path = std::string(fuzzSeedFolder()) + "/" + name;
   FILE* file = std::fopen(path.c_str(), "wb");
   if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
      std::abort();
   std::fclose(file);
}

/// A client's end that reads ghost updates: connected to a server, translating net strings.
inline GameConnection* makeReceivingConnection()
{
   GameConnection* connection = new GameConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableStringTranslation(true);
   connection->enableGhostingFrom(true);
   return connection;
}

/// The datablock targets' step: a datablock made by the input's first byte reads the rest as its
/// stream. A refused stream must say "Invalid packet" and the block is deleted (false); otherwise
/// the block registers and preloads as a client's does, and the preload's answer is in 'preloaded'.
template<class Block, class Make>
bool readFuzzedDataBlock(const uint8_t* data, size_t size, Make make, Block*& block, bool& preloaded,
                         String& errorText)
{
   std::vector<U8> bytes(data + 1, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   NetConnection::recordPacketError("%s", "");
   block = make(data[0]);
   block->unpackData(&stream);
   if (NetConnection::hasPacketError())
   {
      if (strncasecmp(NetConnection::lastPacketError(), "Invalid packet", 14) != 0)
         std::abort();
      NetConnection::recordPacketError("%s", "");
      block->deleteObject();
      block = nullptr;
      return false;
   }
   if (!block->registerWithSim())
      std::abort();
   preloaded = block->preload(false, errorText);
   return true;
}

#pragma once

// The stand-in's designer project files: a small JSON document naming the project, its groups
// (nested), their events with parameters, properties, an instance limit and a sound file each.
//
//   { "name": "weapons", "index": 0,
//     "groups": [ { "name": "guns",
//                   "events": [ { "name": "shot", "sound": "shot.wav", "maxInstances": 4,
//                                 "parameters": [ { "name": "distance", "min": 0, "max": 100,
//                                                   "value": 10 } ],
//                                 "properties": { "1": 0.8, "14": 16, "36": 250 } } ],
//                   "groups": [ ... ] } ] }
//
// Every member is optional except the names. Property keys are the event property indices the
// stand-in knows (volume 1, pitch 3, mode 14, 3D distances 17 and 18, cone 20 to 22, fades 36 and
// 37); others are refused, as are values of the wrong kind and groups nested too deeply.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct StandinFmodParameterDef
{
   std::string name;
   float minimum = 0.0f;
   float maximum = 1.0f;
   float value = 0.0f;
};

struct StandinFmodEventDef
{
   std::string name;
   /// A sound file played by the event's instances, relative to the media path; may be empty.
   std::string sound;
   /// Instances that may play at once; 0 for no limit.
   int maxInstances = 0;
   std::vector<StandinFmodParameterDef> parameters;
   std::map<int, double> properties;
};

struct StandinFmodGroupDef
{
   std::string name;
   std::vector<StandinFmodEventDef> events;
   std::vector<StandinFmodGroupDef> groups;
};

struct StandinFmodProjectDef
{
   std::string name;
   int index = 0;
   std::vector<StandinFmodGroupDef> groups;
};

/// Deepest nesting of groups a project may have.
constexpr int StandinFmodMaxGroupDepth = 16;

/// True for the event property indices the stand-in keeps.
bool standinFmodIsKnownProperty(int index);
/// True for the properties held as integers (mode and the fade times); the others are floats.
bool standinFmodIsIntegerProperty(int index);

/// Reads a project from 'size' bytes; false with a reason in 'error' when they are not one.
bool standinFmodParseProject(const unsigned char* bytes, size_t size, StandinFmodProjectDef& project,
                             std::string& error);

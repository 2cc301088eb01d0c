#include "fmodProjectReader.h"

#include <jansson.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
struct JsonDeleter
{
   void operator()(json_t* value) const { json_decref(value); }
};

bool readName(json_t* object, const char* what, std::string& name, std::string& error)
{
   json_t* value = json_object_get(object, "name");
   if (!json_is_string(value) || json_string_length(value) == 0)
   {
      error = std::string(what) + " without a name";
      return false;
   }
   // Names travel as C strings: an embedded NUL would cut them short.
   if (std::strlen(json_string_value(value)) != json_string_length(value))
   {
      error = std::string(what) + " name holds a NUL";
      return false;
   }
   name = json_string_value(value);
   return true;
}

bool readFloat(json_t* object, const char* key, float& value, std::string& error)
{
   json_t* member = json_object_get(object, key);
   if (!member)
      return true;
   if (!json_is_number(member) || !std::isfinite(json_number_value(member)))
   {
      error = std::string("'") + key + "' is not a finite number";
      return false;
   }
   double number = json_number_value(member);
   if (std::fabs(number) > 3.0e38)
   {
      error = std::string("'") + key + "' is out of range";
      return false;
   }
   value = float(number);
   return true;
}

bool readInt(json_t* object, const char* key, int& value, std::string& error)
{
   json_t* member = json_object_get(object, key);
   if (!member)
      return true;
   if (!json_is_integer(member) || json_integer_value(member) < 0 || json_integer_value(member) > 1000000)
   {
      error = std::string("'") + key + "' is not a count";
      return false;
   }
   value = int(json_integer_value(member));
   return true;
}

bool readEvent(json_t* object, StandinFmodEventDef& event, std::string& error)
{
   if (!json_is_object(object))
   {
      error = "an event is not an object";
      return false;
   }
   if (!readName(object, "an event", event.name, error) ||
       !readInt(object, "maxInstances", event.maxInstances, error))
      return false;
   if (json_t* sound = json_object_get(object, "sound"))
   {
      if (!json_is_string(sound) || std::strlen(json_string_value(sound)) != json_string_length(sound))
      {
         error = "'sound' is not a file name";
         return false;
      }
      event.sound = json_string_value(sound);
   }
   if (json_t* parameters = json_object_get(object, "parameters"))
   {
      if (!json_is_array(parameters))
      {
         error = "'parameters' is not an array";
         return false;
      }
      size_t index;
      json_t* entry;
      json_array_foreach(parameters, index, entry)
      {
         StandinFmodParameterDef parameter;
         if (!json_is_object(entry))
         {
            error = "a parameter is not an object";
            return false;
         }
         if (!readName(entry, "a parameter", parameter.name, error) ||
             !readFloat(entry, "min", parameter.minimum, error) ||
             !readFloat(entry, "max", parameter.maximum, error) ||
             !readFloat(entry, "value", parameter.value, error))
            return false;
         event.parameters.push_back(parameter);
      }
   }
   if (json_t* properties = json_object_get(object, "properties"))
   {
      if (!json_is_object(properties))
      {
         error = "'properties' is not an object";
         return false;
      }
      const char* key;
      json_t* value;
      json_object_foreach(properties, key, value)
      {
         char* end = nullptr;
         long index = std::strtol(key, &end, 10);
         if (!key[0] || *end || !standinFmodIsKnownProperty(int(index)))
         {
            error = std::string("unknown property '") + key + "'";
            return false;
         }
         bool integer = standinFmodIsIntegerProperty(int(index));
         if ((integer && !json_is_integer(value)) || !json_is_number(value) ||
             !std::isfinite(json_number_value(value)) || std::fabs(json_number_value(value)) > 2.0e9)
         {
            error = std::string("property '") + key + "' has a value of the wrong kind";
            return false;
         }
         event.properties[int(index)] = json_number_value(value);
      }
   }
   return true;
}

bool readGroup(json_t* object, StandinFmodGroupDef& group, int depth, std::string& error)
{
   if (depth > StandinFmodMaxGroupDepth)
   {
      error = "groups are nested too deeply";
      return false;
   }
   if (!json_is_object(object))
   {
      error = "a group is not an object";
      return false;
   }
   if (!readName(object, "a group", group.name, error))
      return false;
   if (json_t* events = json_object_get(object, "events"))
   {
      if (!json_is_array(events))
      {
         error = "'events' is not an array";
         return false;
      }
      group.events.resize(json_array_size(events));
      for (size_t i = 0; i < group.events.size(); ++i)
         if (!readEvent(json_array_get(events, i), group.events[i], error))
            return false;
   }
   if (json_t* groups = json_object_get(object, "groups"))
   {
      if (!json_is_array(groups))
      {
         error = "'groups' is not an array";
         return false;
      }
      group.groups.resize(json_array_size(groups));
      for (size_t i = 0; i < group.groups.size(); ++i)
         if (!readGroup(json_array_get(groups, i), group.groups[i], depth + 1, error))
            return false;
   }
   return true;
}
} // namespace

bool standinFmodIsKnownProperty(int index)
{
   switch (index)
   {
   case 1:
   case 3:
   case 14:
   case 17:
   case 18:
   case 20:
   case 21:
   case 22:
   case 36:
   case 37:
      return true;
   default:
      return false;
   }
}

bool standinFmodIsIntegerProperty(int index)
{
   return index == 14 || index == 36 || index == 37;
}

bool standinFmodParseProject(const unsigned char* bytes, size_t size, StandinFmodProjectDef& project,
                             std::string& error)
{
   project = StandinFmodProjectDef();
   json_error_t jsonError;
   std::unique_ptr<json_t, JsonDeleter> root(
       json_loadb(reinterpret_cast<const char*>(bytes), size, JSON_REJECT_DUPLICATES, &jsonError));
   if (!root)
   {
      error = jsonError.text;
      return false;
   }
   if (!json_is_object(root.get()))
   {
      error = "the project is not an object";
      return false;
   }
   if (!readName(root.get(), "the project", project.name, error) ||
       !readInt(root.get(), "index", project.index, error))
      return false;
   if (json_t* groups = json_object_get(root.get(), "groups"))
   {
      if (!json_is_array(groups))
      {
         error = "'groups' is not an array";
         return false;
      }
      project.groups.resize(json_array_size(groups));
      for (size_t i = 0; i < project.groups.size(); ++i)
         if (!readGroup(json_array_get(groups, i), project.groups[i], 1, error))
            return false;
   }
   return true;
}

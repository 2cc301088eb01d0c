#pragma once

// Jansson, opened at the first JSON value made or parsed: a run that handles no JSON never loads
// it. Including this header instead of <jansson.h> sends every call the engine makes through the
// table: the functions by their own names, and the header's inline reference counting and setters
// through versions of their own, so that nothing refers to the library directly.

#include "platform/platformDlibrary.h"

#include <jansson.h>

/// The functions the engine calls (json_delete behind json_decref), by their Jansson names.
#define KORVEX_JANSSON_FUNCTIONS(X)                                                                          \
   X(json_array)                                                                                             \
   X(json_array_append_new)                                                                                  \
   X(json_array_clear)                                                                                       \
   X(json_array_get)                                                                                         \
   X(json_array_size)                                                                                        \
   X(json_delete)                                                                                            \
   X(json_dumps)                                                                                             \
   X(json_false)                                                                                             \
   X(json_integer)                                                                                           \
   X(json_integer_value)                                                                                     \
   X(json_loads)                                                                                             \
   X(json_number_value)                                                                                      \
   X(json_object)                                                                                            \
   X(json_object_del)                                                                                        \
   X(json_object_get)                                                                                        \
   X(json_object_iter)                                                                                       \
   X(json_object_iter_key)                                                                                   \
   X(json_object_iter_next)                                                                                  \
   X(json_object_iter_value)                                                                                 \
   X(json_object_key_to_iter)                                                                                \
   X(json_object_set_new)                                                                                    \
   X(json_real)                                                                                              \
   X(json_real_value)                                                                                        \
   X(json_string)                                                                                            \
   X(json_string_value)                                                                                      \
   X(json_true)

KORVEX_LIBRARY_TABLE(JanssonLibrary, KORVEX_JANSSON_FUNCTIONS)

/// The library, opened on the first call from any thread.
inline KORVEX_REQUIRED_LIBRARY(JanssonLibrary, KORVEX_JANSSON_FUNCTIONS, janssonLibrary, "libjansson.so.4")

    /// json_incref and json_decref of the header, freeing through the table.
    inline json_t* korvexJsonIncref(json_t* json)
{
   if (json && json->refcount != size_t(-1))
      JSON_INTERNAL_INCREF(json);
   return json;
}
inline void korvexJsonDecref(json_t* json)
{
   if (json && json->refcount != size_t(-1) && JSON_INTERNAL_DECREF(json) == 0)
      janssonLibrary().json_delete(json);
}

// From here on the names are the table's (json_object_foreach and the other macros of the header
// expand to them too).
#define json_array janssonLibrary().json_array
#define json_array_append_new janssonLibrary().json_array_append_new
#define json_array_clear janssonLibrary().json_array_clear
#define json_array_get janssonLibrary().json_array_get
#define json_array_size janssonLibrary().json_array_size
#define json_dumps janssonLibrary().json_dumps
#define json_false janssonLibrary().json_false
#define json_integer janssonLibrary().json_integer
#define json_integer_value janssonLibrary().json_integer_value
#define json_loads janssonLibrary().json_loads
#define json_number_value janssonLibrary().json_number_value
#define json_object janssonLibrary().json_object
#define json_object_del janssonLibrary().json_object_del
#define json_object_get janssonLibrary().json_object_get
#define json_object_iter janssonLibrary().json_object_iter
#define json_object_iter_key janssonLibrary().json_object_iter_key
#define json_object_iter_next janssonLibrary().json_object_iter_next
#define json_object_iter_value janssonLibrary().json_object_iter_value
#define json_object_key_to_iter janssonLibrary().json_object_key_to_iter
#define json_object_set_new janssonLibrary().json_object_set_new
#define json_real janssonLibrary().json_real
#define json_real_value janssonLibrary().json_real_value
#define json_string janssonLibrary().json_string
#define json_string_value janssonLibrary().json_string_value
#define json_true janssonLibrary().json_true
#define json_incref korvexJsonIncref
#define json_decref korvexJsonDecref
#define json_object_set(object, key, value) json_object_set_new((object), (key), json_incref(value))
#define json_array_append(array, value) json_array_append_new((array), json_incref(value))

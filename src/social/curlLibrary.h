#pragma once

// libcurl, opened on the first web request or escape rather than linked: a process that makes none
// never loads it nor the two dozen libraries it brings (TLS, Kerberos, LDAP, ...), whose loading and
// symbol binding took most of every start-up.

#include <curl/curl.h>

/// The functions the engine calls: the member that holds each, and its name in the library.
#define KORVEX_CURL_FUNCTIONS(X)                                                                             \
   X(globalInit, curl_global_init)                                                                           \
   X(globalCleanup, curl_global_cleanup)                                                                     \
   X(easyInit, curl_easy_init)                                                                               \
   X(easySetopt, curl_easy_setopt)                                                                           \
   X(easyPerform, curl_easy_perform)                                                                         \
   X(easyGetinfo, curl_easy_getinfo)                                                                         \
   X(easyStrerror, curl_easy_strerror)                                                                       \
   X(easyCleanup, curl_easy_cleanup)                                                                         \
   X(easyEscape, curl_easy_escape)                                                                           \
   X(easyUnescape, curl_easy_unescape)                                                                       \
   X(free, curl_free)                                                                                        \
   X(slistAppend, curl_slist_append)                                                                         \
   X(slistFreeAll, curl_slist_free_all)                                                                      \
   X(mimeInit, curl_mime_init)                                                                               \
   X(mimeAddpart, curl_mime_addpart)                                                                         \
   X(mimeName, curl_mime_name)                                                                               \
   X(mimeData, curl_mime_data)                                                                               \
   X(mimeFiledata, curl_mime_filedata)                                                                       \
   X(mimeType, curl_mime_type)                                                                               \
   X(mimeFree, curl_mime_free)

struct CurlLibrary
{
#define KORVEX_CURL_MEMBER(member, function) decltype(&::function) member;
   KORVEX_CURL_FUNCTIONS(KORVEX_CURL_MEMBER)
#undef KORVEX_CURL_MEMBER
};

/// The library with its global initialisation done, opened on the first call; null when it cannot
/// be opened (reported once on the console) or started (reported at each attempt). Any thread.
const CurlLibrary* curlLibrary();
/// Ends the library's global state when it was opened (after the last transfer).
void closeCurlLibrary();

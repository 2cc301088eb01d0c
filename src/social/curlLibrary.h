#pragma once

// libcurl, opened on the first web request or escape rather than linked: a process that makes none
// never loads it nor the two dozen libraries it brings (TLS, Kerberos, LDAP, ...), whose loading and
// symbol binding took most of every start-up.

#include <curl/curl.h>

struct CurlLibrary
{
   decltype(&::curl_global_init) globalInit;
   decltype(&::curl_global_cleanup) globalCleanup;
   decltype(&::curl_easy_init) easyInit;
   decltype(&::curl_easy_setopt) easySetopt;
   decltype(&::curl_easy_perform) easyPerform;
   decltype(&::curl_easy_getinfo) easyGetinfo;
   decltype(&::curl_easy_strerror) easyStrerror;
   decltype(&::curl_easy_cleanup) easyCleanup;
   decltype(&::curl_easy_escape) easyEscape;
   decltype(&::curl_easy_unescape) easyUnescape;
   decltype(&::curl_free) free;
   decltype(&::curl_slist_append) slistAppend;
   decltype(&::curl_slist_free_all) slistFreeAll;
   decltype(&::curl_mime_init) mimeInit;
   decltype(&::curl_mime_addpart) mimeAddpart;
   decltype(&::curl_mime_name) mimeName;
   decltype(&::curl_mime_data) mimeData;
   decltype(&::curl_mime_filedata) mimeFiledata;
   decltype(&::curl_mime_type) mimeType;
   decltype(&::curl_mime_free) mimeFree;
};

/// The library with its global initialisation done, opened on the first call; null when it cannot
/// be opened or started (reported once on the console). Any thread.
const CurlLibrary* curlLibrary();
/// Ends the library's global state when it was opened (after the last transfer).
void closeCurlLibrary();

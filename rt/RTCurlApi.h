// libcurl's functions as the program calls them. On Linux the library is opened at the first
// call, on the calling thread (the first fetch's worker, which starts as the window is shown and
// loads it beside the first paint): libcurl and its tree of TLS, LDAP, SSH and Kerberos
// libraries stay out of the program's start, where loading them and running their constructors
// cost about 8 ms before anything else. The static Windows build points the table at the linked
// functions.
//
//   const TCurlApi& curl = RTCurl();       // raises when libcurl cannot be opened
//   curl.easy_setopt(h, CURLOPT_URL, url.c_str());
#pragma once
#include <curl/curl.h>

struct TCurlApi {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_cleanup) multi_cleanup;
};

// The table, filled once per process (thread-safe), with libcurl's global set-up done. Raises
// std::runtime_error naming the library and the loader's message when libcurl cannot be opened,
// lacks a function or cannot set itself up (every caller then fails its transfer with that
// message); a later call tries again.
const TCurlApi& RTCurl();

#if !defined(_WIN32)
// Opens the library of that name (RTCurl: "libcurl.so.4") and fills a table from it, with
// libcurl's global set-up done; raises as RTCurl does. The library stays open.
TCurlApi RTOpenCurl(const char* library);
#endif

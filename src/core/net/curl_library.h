// libcurl, opened the first time the network is used: a command or a start of the program that
// never goes on the network does not load it and the twenty-odd libraries it needs.
#pragma once

#include <curl/curl.h>

#include <string>

namespace rv {

// The libcurl functions the network client calls.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  CURLcode (*easy_pause)(CURL* handle, int bitmask);
  void (*easy_cleanup)(CURL* handle);
  const char* (*easy_strerror)(CURLcode code);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready);
  CURLMcode (*multi_wakeup)(CURLM* multi);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
  CURLMcode (*multi_cleanup)(CURLM* multi);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU* handle);
  CURLUcode (*url_get)(const CURLU* handle, CURLUPart part, char** text, unsigned flags);
  CURLUcode (*url_set)(CURLU* handle, CURLUPart part, const char* text, unsigned flags);
  void (*free)(void* p);
};

// Loads libcurl and initialises it once; nullptr when it cannot be used, with the reason in
// Finnish in `error` when given.
const CurlLibrary* LoadCurl(std::string* error = nullptr);

}  // namespace rv

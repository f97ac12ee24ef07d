/*
 * Opens libcurl.so.4 at run time and fills one process-wide table of function pointers. The table
 * is then handed to every caller. BindCurl looks up each listed symbol into g_curl and then runs
 * curl_global_init. LoadCurl gives callers that table only when the library's Load with BindCurl
 * succeeds. Otherwise it gives nullptr and a reason.
 */
#include "core/net/curl_library.h"

#include "core/base/shared_library.h"

namespace rv {

namespace {

// Null pointers until BindCurl fills them. Callers reach it only through a successful LoadCurl.
CurlLibrary g_curl{};

bool BindCurl(SharedLibrary& lib) {
  CurlLibrary& c = g_curl;
  // The && chain stops at the first symbol not found. Later pointers stay null and the whole bind
  // fails.
  const bool bound =
      lib.Bind(c.global_init, "curl_global_init") && lib.Bind(c.easy_init, "curl_easy_init") &&
      lib.Bind(c.easy_setopt, "curl_easy_setopt") && lib.Bind(c.easy_getinfo, "curl_easy_getinfo") &&
      lib.Bind(c.easy_pause, "curl_easy_pause") && lib.Bind(c.easy_cleanup, "curl_easy_cleanup") &&
      lib.Bind(c.easy_strerror, "curl_easy_strerror") && lib.Bind(c.multi_init, "curl_multi_init") &&
      lib.Bind(c.multi_add_handle, "curl_multi_add_handle") &&
      lib.Bind(c.multi_remove_handle, "curl_multi_remove_handle") &&
      lib.Bind(c.multi_perform, "curl_multi_perform") && lib.Bind(c.multi_poll, "curl_multi_poll") &&
      lib.Bind(c.multi_wakeup, "curl_multi_wakeup") && lib.Bind(c.multi_info_read, "curl_multi_info_read") &&
      lib.Bind(c.multi_cleanup, "curl_multi_cleanup") && lib.Bind(c.slist_append, "curl_slist_append") &&
      lib.Bind(c.slist_free_all, "curl_slist_free_all") && lib.Bind(c.url, "curl_url") &&
      lib.Bind(c.url_cleanup, "curl_url_cleanup") && lib.Bind(c.url_get, "curl_url_get") &&
      lib.Bind(c.url_set, "curl_url_set") && lib.Bind(c.free, "curl_free");
  // Once, before any other thread can use it: curl_global_init is not thread-safe.
  return bound && c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string* error) {
  // Never closed: libcurl keeps global state until the process ends.
  static SharedLibrary* const library = new SharedLibrary("libcurl.so.4");
  if (library->Load(BindCurl)) return &g_curl;
  // A fixed Finnish text stands in when the library reports no reason of its own.
  if (error) *error = library->LastError().empty() ? "libcurl ei käynnistynyt." : library->LastError();
  return nullptr;
}

}  // namespace rv

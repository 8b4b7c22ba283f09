#include "rt/RTCurlApi.h"

#include <mutex>
#include <stdexcept>
#include <string>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)

TCurlApi Linked() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    throw std::runtime_error("Error Message curl_global_init");
  return {&::curl_easy_init,        &::curl_easy_setopt,         &::curl_easy_perform,
          &::curl_easy_getinfo,     &::curl_easy_cleanup,        &::curl_easy_strerror,
          &::curl_slist_append,     &::curl_slist_free_all,      &::curl_multi_init,
          &::curl_multi_add_handle, &::curl_multi_remove_handle, &::curl_multi_perform,
          &::curl_multi_poll,       &::curl_multi_wakeup,        &::curl_multi_info_read,
          &::curl_multi_cleanup};
}

#else

// The soname of Debian's libcurl4 (the OpenSSL build the program is compiled against).
constexpr const char* kLibrary = "libcurl.so.4";

template <class F>
void Resolve(void* lib, const char* library, F& fn, const char* name) {
  void* p = dlsym(lib, name);
  if (p == nullptr)
    throw std::runtime_error(std::string("Error Message ") + library + " has no " + name);
  fn = reinterpret_cast<F>(p);
}

#endif

}  // namespace

#if !defined(_WIN32)

// The library stays open for the rest of the process: its handles may live until the end.
TCurlApi RTOpenCurl(const char* library) {
  void* lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = dlerror();
    throw std::runtime_error(std::string("Error Message cannot load ") + library + ": " +
                             (why != nullptr ? why : "unknown error"));
  }
  decltype(&::curl_global_init) globalInit = nullptr;
  Resolve(lib, library, globalInit, "curl_global_init");
  TCurlApi api{};
  Resolve(lib, library, api.easy_init, "curl_easy_init");
  Resolve(lib, library, api.easy_setopt, "curl_easy_setopt");
  Resolve(lib, library, api.easy_perform, "curl_easy_perform");
  Resolve(lib, library, api.easy_getinfo, "curl_easy_getinfo");
  Resolve(lib, library, api.easy_cleanup, "curl_easy_cleanup");
  Resolve(lib, library, api.easy_strerror, "curl_easy_strerror");
  Resolve(lib, library, api.slist_append, "curl_slist_append");
  Resolve(lib, library, api.slist_free_all, "curl_slist_free_all");
  Resolve(lib, library, api.multi_init, "curl_multi_init");
  Resolve(lib, library, api.multi_add_handle, "curl_multi_add_handle");
  Resolve(lib, library, api.multi_remove_handle, "curl_multi_remove_handle");
  Resolve(lib, library, api.multi_perform, "curl_multi_perform");
  Resolve(lib, library, api.multi_poll, "curl_multi_poll");
  Resolve(lib, library, api.multi_wakeup, "curl_multi_wakeup");
  Resolve(lib, library, api.multi_info_read, "curl_multi_info_read");
  Resolve(lib, library, api.multi_cleanup, "curl_multi_cleanup");
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    throw std::runtime_error(std::string("Error Message curl_global_init of ") + library);
  return api;
}

#endif

const TCurlApi& RTCurl() {
  static std::mutex lock;
  static TCurlApi api{};
  static bool ready = false;
  std::lock_guard<std::mutex> guard(lock);
  if (!ready) {
#if defined(_WIN32)
    api = Linked();
#else
    api = RTOpenCurl(kLibrary);  // raises; the next call tries again
#endif
    ready = true;
  }
  return api;
}

// libcurl, loaded when the first transfer needs it: the libcurl functions the
// transport calls are defined here and forward to the library opened with
// dlopen on first use. The program is not linked against libcurl, so its
// start maps none of libcurl's two dozen libraries and runs none of their
// initialisers (the TLS library's is the costly one) before the window is up.
// Without a loadable libcurl every call fails the way libcurl reports a
// failure (a null handle, an error code); nothing throws.
#include "web/curl/curl_loader.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <thread>

namespace {

// The library's run-time name: the soname the development files link to.
constexpr char kLibrary[] = "libcurl.so.4";

struct Api {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_global_cleanup) global_cleanup;
  decltype(&::curl_version) version;
  decltype(&::curl_free) free;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_duphandle) easy_duphandle;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_pause) easy_pause;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_escape) easy_escape;
  decltype(&::curl_easy_unescape) easy_unescape;
  decltype(&::curl_easy_recv) easy_recv;
  decltype(&::curl_easy_send) easy_send;
  decltype(&::curl_share_init) share_init;
  decltype(&::curl_share_setopt) share_setopt;
  decltype(&::curl_share_cleanup) share_cleanup;
  decltype(&::curl_share_strerror) share_strerror;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_setopt) multi_setopt;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_wait) multi_wait;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_timeout) multi_timeout;
  decltype(&::curl_multi_fdset) multi_fdset;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_strerror) multi_strerror;
  decltype(&::curl_url) url;
  decltype(&::curl_url_dup) url_dup;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_strerror) url_strerror;
};

template <typename F>
bool Resolve(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

bool Load(Api& a) {
  // Kept open to the end of the process, like a linked library. Bound lazily:
  // binding up front every function of two dozen libraries, most of which a
  // search never calls, costs a command-line search some 0.5 ms; a missing
  // library still fails here.
  void* l = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (!l) return false;
  const bool all =
      Resolve(l, "curl_global_init", a.global_init) &&
      Resolve(l, "curl_global_cleanup", a.global_cleanup) &&
      Resolve(l, "curl_version", a.version) && Resolve(l, "curl_free", a.free) &&
      Resolve(l, "curl_slist_append", a.slist_append) &&
      Resolve(l, "curl_slist_free_all", a.slist_free_all) &&
      Resolve(l, "curl_easy_init", a.easy_init) && Resolve(l, "curl_easy_setopt", a.easy_setopt) &&
      Resolve(l, "curl_easy_perform", a.easy_perform) &&
      Resolve(l, "curl_easy_cleanup", a.easy_cleanup) &&
      Resolve(l, "curl_easy_getinfo", a.easy_getinfo) &&
      Resolve(l, "curl_easy_duphandle", a.easy_duphandle) &&
      Resolve(l, "curl_easy_reset", a.easy_reset) && Resolve(l, "curl_easy_pause", a.easy_pause) &&
      Resolve(l, "curl_easy_strerror", a.easy_strerror) &&
      Resolve(l, "curl_easy_escape", a.easy_escape) &&
      Resolve(l, "curl_easy_unescape", a.easy_unescape) &&
      Resolve(l, "curl_easy_recv", a.easy_recv) && Resolve(l, "curl_easy_send", a.easy_send) &&
      Resolve(l, "curl_share_init", a.share_init) &&
      Resolve(l, "curl_share_setopt", a.share_setopt) &&
      Resolve(l, "curl_share_cleanup", a.share_cleanup) &&
      Resolve(l, "curl_share_strerror", a.share_strerror) &&
      Resolve(l, "curl_multi_init", a.multi_init) &&
      Resolve(l, "curl_multi_setopt", a.multi_setopt) &&
      Resolve(l, "curl_multi_add_handle", a.multi_add_handle) &&
      Resolve(l, "curl_multi_remove_handle", a.multi_remove_handle) &&
      Resolve(l, "curl_multi_perform", a.multi_perform) &&
      Resolve(l, "curl_multi_wait", a.multi_wait) && Resolve(l, "curl_multi_poll", a.multi_poll) &&
      Resolve(l, "curl_multi_wakeup", a.multi_wakeup) &&
      Resolve(l, "curl_multi_timeout", a.multi_timeout) &&
      Resolve(l, "curl_multi_fdset", a.multi_fdset) &&
      Resolve(l, "curl_multi_info_read", a.multi_info_read) &&
      Resolve(l, "curl_multi_cleanup", a.multi_cleanup) &&
      Resolve(l, "curl_multi_strerror", a.multi_strerror) && Resolve(l, "curl_url", a.url) &&
      Resolve(l, "curl_url_dup", a.url_dup) && Resolve(l, "curl_url_get", a.url_get) &&
      Resolve(l, "curl_url_set", a.url_set) && Resolve(l, "curl_url_cleanup", a.url_cleanup) &&
      Resolve(l, "curl_url_strerror", a.url_strerror);
  return all;
}

// The library's functions, or null when it cannot be loaded (then never
// tried again).
const Api* Curl() {
  static Api api{};
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = Load(api); });
  return loaded ? &api : nullptr;
}

// The options of the setopt calls take a long, a pointer (data or function),
// a curl_off_t or a blob pointer, told apart by the option's number.
template <typename F, typename Handle, typename Option>
auto ForwardOption(F f, Handle h, Option option, va_list args) {
  const long n = static_cast<long>(option);
  if (n < CURLOPTTYPE_OBJECTPOINT) return f(h, option, va_arg(args, long));
  if (n < CURLOPTTYPE_OFF_T) return f(h, option, va_arg(args, void*));
  if (n < CURLOPTTYPE_BLOB) return f(h, option, va_arg(args, curl_off_t));
  return f(h, option, va_arg(args, void*));
}

}  // namespace

void ktv::PreloadCurl() {
  std::thread([] { Curl(); }).detach();
}

// Each definition has the signature its declaration in the curl headers has;
// the names are parenthesised where those headers define a checking macro.
// Those signatures end an enum before the "..."; the enums' values all fit an
// int, so the promotion clang warns of there leaves them as they are.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int) &&
              sizeof(CURLSHoption) == sizeof(int) && sizeof(CURLMoption) == sizeof(int));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvarargs"
extern "C" {

CURLcode curl_global_init(long flags) {
  const Api* a = Curl();
  return a ? a->global_init(flags) : CURLE_FAILED_INIT;
}
void curl_global_cleanup(void) {
  if (const Api* a = Curl()) a->global_cleanup();
}
char* curl_version(void) {
  const Api* a = Curl();
  return a ? a->version() : nullptr;
}
void curl_free(void* p) {
  if (const Api* a = Curl()) a->free(p);
}
curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  const Api* a = Curl();
  return a ? a->slist_append(list, text) : nullptr;
}
void curl_slist_free_all(curl_slist* list) {
  if (const Api* a = Curl()) a->slist_free_all(list);
}

CURL* curl_easy_init(void) {
  const Api* a = Curl();
  return a ? a->easy_init() : nullptr;
}
CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...) {
  const Api* a = Curl();
  if (!a) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  const CURLcode code = ForwardOption(a->easy_setopt, curl, option, args);
  va_end(args);
  return code;
}
CURLcode curl_easy_perform(CURL* curl) {
  const Api* a = Curl();
  return a ? a->easy_perform(curl) : CURLE_FAILED_INIT;
}
void curl_easy_cleanup(CURL* curl) {
  if (const Api* a = Curl()) a->easy_cleanup(curl);
}
CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...) {
  const Api* a = Curl();
  if (!a) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* out = va_arg(args, void*);  // every query writes through a pointer
  va_end(args);
  return a->easy_getinfo(curl, info, out);
}
CURL* curl_easy_duphandle(CURL* curl) {
  const Api* a = Curl();
  return a ? a->easy_duphandle(curl) : nullptr;
}
void curl_easy_reset(CURL* curl) {
  if (const Api* a = Curl()) a->easy_reset(curl);
}
CURLcode curl_easy_pause(CURL* handle, int bitmask) {
  const Api* a = Curl();
  return a ? a->easy_pause(handle, bitmask) : CURLE_FAILED_INIT;
}
const char* curl_easy_strerror(CURLcode code) {
  const Api* a = Curl();
  return a ? a->easy_strerror(code) : "libcurl could not be loaded";
}
char* curl_easy_escape(CURL* handle, const char* text, int length) {
  const Api* a = Curl();
  return a ? a->easy_escape(handle, text, length) : nullptr;
}
char* curl_easy_unescape(CURL* handle, const char* text, int length, int* outLength) {
  const Api* a = Curl();
  return a ? a->easy_unescape(handle, text, length, outLength) : nullptr;
}
CURLcode curl_easy_recv(CURL* curl, void* buffer, size_t length, size_t* got) {
  const Api* a = Curl();
  return a ? a->easy_recv(curl, buffer, length, got) : CURLE_FAILED_INIT;
}
CURLcode curl_easy_send(CURL* curl, const void* buffer, size_t length, size_t* sent) {
  const Api* a = Curl();
  return a ? a->easy_send(curl, buffer, length, sent) : CURLE_FAILED_INIT;
}

CURLSH* curl_share_init(void) {
  const Api* a = Curl();
  return a ? a->share_init() : nullptr;
}
CURLSHcode(curl_share_setopt)(CURLSH* share, CURLSHoption option, ...) {
  const Api* a = Curl();
  if (!a) return CURLSHE_NOT_BUILT_IN;
  va_list args;
  va_start(args, option);
  CURLSHcode code;
  if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE) {
    code = a->share_setopt(share, option, va_arg(args, int));  // a curl_lock_data
  } else {
    code = a->share_setopt(share, option, va_arg(args, void*));  // a function or user data
  }
  va_end(args);
  return code;
}
CURLSHcode curl_share_cleanup(CURLSH* share) {
  const Api* a = Curl();
  return a ? a->share_cleanup(share) : CURLSHE_INVALID;
}
const char* curl_share_strerror(CURLSHcode code) {
  const Api* a = Curl();
  return a ? a->share_strerror(code) : "libcurl could not be loaded";
}

CURLM* curl_multi_init(void) {
  const Api* a = Curl();
  return a ? a->multi_init() : nullptr;
}
CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, ...) {
  const Api* a = Curl();
  if (!a) return CURLM_BAD_HANDLE;
  va_list args;
  va_start(args, option);
  const CURLMcode code = ForwardOption(a->multi_setopt, multi, option, args);
  va_end(args);
  return code;
}
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
  const Api* a = Curl();
  return a ? a->multi_add_handle(multi, curl) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
  const Api* a = Curl();
  return a ? a->multi_remove_handle(multi, curl) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  const Api* a = Curl();
  return a ? a->multi_perform(multi, running) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_wait(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready) {
  const Api* a = Curl();
  return a ? a->multi_wait(multi, extra, count, timeoutMs, ready) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready) {
  const Api* a = Curl();
  return a ? a->multi_poll(multi, extra, count, timeoutMs, ready) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_wakeup(CURLM* multi) {
  const Api* a = Curl();
  return a ? a->multi_wakeup(multi) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_timeout(CURLM* multi, long* timeoutMs) {
  const Api* a = Curl();
  return a ? a->multi_timeout(multi, timeoutMs) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_fdset(CURLM* multi, fd_set* read, fd_set* write, fd_set* except, int* most) {
  const Api* a = Curl();
  return a ? a->multi_fdset(multi, read, write, except, most) : CURLM_BAD_HANDLE;
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  const Api* a = Curl();
  return a ? a->multi_info_read(multi, left) : nullptr;
}
CURLMcode curl_multi_cleanup(CURLM* multi) {
  const Api* a = Curl();
  return a ? a->multi_cleanup(multi) : CURLM_BAD_HANDLE;
}
const char* curl_multi_strerror(CURLMcode code) {
  const Api* a = Curl();
  return a ? a->multi_strerror(code) : "libcurl could not be loaded";
}

CURLU* curl_url(void) {
  const Api* a = Curl();
  return a ? a->url() : nullptr;
}
CURLU* curl_url_dup(CURLU* in) {
  const Api* a = Curl();
  return a ? a->url_dup(in) : nullptr;
}
CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
  const Api* a = Curl();
  return a ? a->url_get(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}
CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
  const Api* a = Curl();
  return a ? a->url_set(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}
void curl_url_cleanup(CURLU* handle) {
  if (const Api* a = Curl()) a->url_cleanup(handle);
}
const char* curl_url_strerror(CURLUcode code) {
  const Api* a = Curl();
  return a ? a->url_strerror(code) : "libcurl could not be loaded";
}

}  // extern "C"
#pragma GCC diagnostic pop

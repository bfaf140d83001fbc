/*
 * Opens libcurl at run time and fills a table with its entry points. curl() runs load() once;
 * load() opens the library, has bind() look up each symbol, and calls libcurl's global initialiser
 * last. The outcome holds for the rest of the process, so a failed load is not tried again.
 * curlLoaded() reads a separate flag, which lets it answer without starting a load.
 */
#include "engine/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "engine/Log.h"

#ifndef ARENA_CURL_SONAME
#define ARENA_CURL_SONAME "libcurl.so.4"
#endif

namespace engine {

namespace {

std::atomic<bool> gLoaded{false};

// The type of `out` decides what dlsym's untyped pointer is cast to, so `name` must be the symbol
// that the table field was declared from.
template <class Function>
bool bind(void* handle, const char* name, Function* out) {
    *out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!*out) log("HttpClient: %s has no %s", ARENA_CURL_SONAME, name);
    return *out != nullptr;
}

bool load(CurlLibrary* c) {
    // Kept open for the life of the process, like a library linked at start.
    void* h = dlopen(ARENA_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        log("HttpClient: libcurl could not be loaded: %s", why ? why : "unknown error");
        return false;
    }
    // Joined with &= rather than &&, so that one run logs each missing symbol instead of stopping
    // at the first.
    bool ok = bind(h, "curl_url", &c->url);
    ok &= bind(h, "curl_url_set", &c->urlSet);
    ok &= bind(h, "curl_url_get", &c->urlGet);
    ok &= bind(h, "curl_url_cleanup", &c->urlCleanup);
    ok &= bind(h, "curl_free", &c->free);
    ok &= bind(h, "curl_multi_init", &c->multiInit);
    ok &= bind(h, "curl_multi_cleanup", &c->multiCleanup);
    ok &= bind(h, "curl_multi_add_handle", &c->multiAddHandle);
    ok &= bind(h, "curl_multi_remove_handle", &c->multiRemoveHandle);
    ok &= bind(h, "curl_multi_perform", &c->multiPerform);
    ok &= bind(h, "curl_multi_info_read", &c->multiInfoRead);
    ok &= bind(h, "curl_multi_poll", &c->multiPoll);
    ok &= bind(h, "curl_multi_strerror", &c->multiStrerror);
    ok &= bind(h, "curl_easy_init", &c->easyInit);
    ok &= bind(h, "curl_easy_cleanup", &c->easyCleanup);
    ok &= bind(h, "curl_easy_setopt", &c->easySetopt);
    ok &= bind(h, "curl_easy_getinfo", &c->easyGetinfo);
    ok &= bind(h, "curl_easy_strerror", &c->easyStrerror);
    ok &= bind(h, "curl_slist_append", &c->slistAppend);
    ok &= bind(h, "curl_slist_free_all", &c->slistFreeAll);
    decltype(&curl_global_init) globalInit = nullptr;
    ok &= bind(h, "curl_global_init", &globalInit);
    if (!ok) return false;
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        log("HttpClient: libcurl could not be initialised");
        return false;
    }
    gLoaded = true;
    return true;
}

}  // namespace

const CurlLibrary* curl() {
    static CurlLibrary library;
    static std::once_flag once;
    static bool ready = false;
    // Concurrent first callers wait here until the load ends, so `ready` and the table are
    // complete before they are read.
    std::call_once(once, [] { ready = load(&library); });
    return ready ? &library : nullptr;
}

bool curlLoaded() { return gLoaded; }

}  // namespace engine

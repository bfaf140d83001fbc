// libcurl, loaded when the first network transfer needs it rather than with
// the engine: a process whose requests are all answered in-process (see
// HttpClient::setLocalService) never maps curl and the TLS, compression and
// name-lookup libraries behind it.
//
// curl() loads the library and initialises it once per process (thread-safe)
// and answers null, with a log line the first time, when it cannot be
// loaded; the table's functions are libcurl's own.
#pragma once

#include <curl/curl.h>

namespace engine {

struct CurlLibrary {
    decltype(&curl_url) url;
    decltype(&curl_url_set) urlSet;
    decltype(&curl_url_get) urlGet;
    decltype(&curl_url_cleanup) urlCleanup;
    decltype(&curl_free) free;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_strerror) multiStrerror;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

const CurlLibrary* curl();

// Whether this process has loaded libcurl through curl() (tests).
bool curlLoaded();

}  // namespace engine

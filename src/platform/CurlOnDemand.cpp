// libcurl's functions, as the HTTPS client calls them, forwarded to libcurl once it is loaded on the
// first request. libcurl and the twenty libraries it brings took a third of the window's start.
// The process links no libcurl of its own, so these definitions are the only ones.
#define CURL_DISABLE_TYPECHECK // the checking macros would rename the definitions below
#include "platform/LibraryOnDemand.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

qel::TLibraryOnDemand& fCurl() {
    static qel::TLibraryOnDemand library("libcurl.so.4");
    return library;
}

// Each forwarding function looks up its target once.
#define QEL_CURL_TARGET(name) static auto* const target = fCurl().fFunction<decltype(name)>(#name)

} // namespace

// libcurl declares the option and the information as enums before the "...". Both are int-sized, so
// default promotion leaves them as they are; clang warns about every enum there.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int));

extern "C" {

CURLcode curl_global_init(long flags) {
    QEL_CURL_TARGET(curl_global_init);
    return target ? target(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    QEL_CURL_TARGET(curl_easy_init);
    return target ? target() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
    QEL_CURL_TARGET(curl_easy_cleanup);
    if (target) target(handle);
}

// The value's type follows from the option's number, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    QEL_CURL_TARGET(curl_easy_setopt);
    if (!target) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = target(handle, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = target(handle, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = target(handle, option, va_arg(values, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = target(handle, option, va_arg(values, curl_off_t));
    else
        result = target(handle, option, va_arg(values, void*));
    va_end(values);
    return result;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    QEL_CURL_TARGET(curl_easy_getinfo);
    if (!target) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, info);
    const CURLcode result = target(handle, info, va_arg(values, void*));
    va_end(values);
    return result;
}

const char* curl_easy_strerror(CURLcode code) {
    QEL_CURL_TARGET(curl_easy_strerror);
    return target ? target(code) : "The HTTPS library (libcurl.so.4) cannot be loaded";
}

CURLM* curl_multi_init() {
    QEL_CURL_TARGET(curl_multi_init);
    return target ? target() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    QEL_CURL_TARGET(curl_multi_cleanup);
    return target ? target(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    QEL_CURL_TARGET(curl_multi_add_handle);
    return target ? target(multi, handle) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    QEL_CURL_TARGET(curl_multi_remove_handle);
    return target ? target(multi, handle) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    QEL_CURL_TARGET(curl_multi_perform);
    return target ? target(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready) {
    QEL_CURL_TARGET(curl_multi_poll);
    return target ? target(multi, extra, count, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    QEL_CURL_TARGET(curl_multi_wakeup);
    return target ? target(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    QEL_CURL_TARGET(curl_multi_info_read);
    return target ? target(multi, left) : nullptr;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    QEL_CURL_TARGET(curl_slist_append);
    return target ? target(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    QEL_CURL_TARGET(curl_slist_free_all);
    if (target) target(list);
}

} // extern "C"

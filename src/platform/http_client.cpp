#include "platform/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace plexor::platform {

namespace {

struct Transfer {
    std::string body;
    std::size_t max_body_bytes = 0;
    bool too_long = false;
    std::stop_token stop;

    // The transfer's open sockets. curl looks at the stop only at its progress
    // calls, up to a second apart while a server is silent; a stop shuts the
    // sockets down so that the wait on them ends at once (closing the program
    // waits for a version check still under way).
    std::mutex sockets_mutex;
    std::vector<curl_socket_t> sockets;
    bool stopped = false;

    void stop_now() {
        const std::lock_guard lock(sockets_mutex);
        stopped = true;
        for (const curl_socket_t socket : sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
};

curl_socket_t on_open_socket(void* user, curlsocktype, curl_sockaddr* address) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::lock_guard lock(transfer.sockets_mutex);
    if (transfer.stopped)
        return CURL_SOCKET_BAD;
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        transfer.sockets.push_back(socket);
    return socket;
}

// Closed under the lock, so that a stop never shuts down a descriptor that
// has been closed and handed out again.
int on_close_socket(void* user, curl_socket_t socket) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::lock_guard lock(transfer.sockets_mutex);
    std::erase(transfer.sockets, socket);
    return ::close(socket);
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.max_body_bytes) {
        transfer.too_long = true;
        return 0;  // anything but `bytes` ends the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

// The functions of libcurl that a transfer uses, found in the library once
// it is loaded. The library stays loaded until the process ends.
struct Curl {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// The package's libcurl, by its soname: the one the headers describe.
constexpr const char* kCurlLibrary = "libcurl.so.4";

template <class Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loads and initialises libcurl on the first call, from whichever thread;
// later calls return the same. Nothing, with `why` set, when it cannot be
// loaded.
const Curl* loaded_curl(std::string& why) {
    static std::once_flag once;
    static std::optional<Curl> curl;
    static std::string failure;
    std::call_once(once, [] {
        void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = dlerror();
            failure = std::string("the HTTP library cannot be loaded: ") +
                      (error != nullptr ? error : kCurlLibrary);
            return;
        }
        Curl found{};
        const bool complete = find(library, "curl_global_init", found.global_init) &&
                              find(library, "curl_easy_init", found.easy_init) &&
                              find(library, "curl_easy_setopt", found.easy_setopt) &&
                              find(library, "curl_easy_perform", found.easy_perform) &&
                              find(library, "curl_easy_getinfo", found.easy_getinfo) &&
                              find(library, "curl_easy_strerror", found.easy_strerror) &&
                              find(library, "curl_easy_cleanup", found.easy_cleanup) &&
                              find(library, "curl_slist_append", found.slist_append) &&
                              find(library, "curl_slist_free_all", found.slist_free_all);
        if (!complete) {
            failure = std::string("the HTTP library lacks a function: ") + kCurlLibrary;
            return;
        }
        // Once per process, before any transfer.
        if (found.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = "the HTTP library could not be initialised";
            return;
        }
        curl = found;
    });
    if (!curl) {
        why = failure;
        return nullptr;
    }
    return &*curl;
}

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {}

HttpResult CurlHttpClient::get(const HttpRequest& request, std::stop_token stop) {
    HttpResult result;
    const Curl* curl = loaded_curl(result.error);
    if (curl == nullptr)
        return result;
    // Made before the handle: cleaning the handle up closes its sockets
    // through the transfer.
    Transfer transfer;
    transfer.max_body_bytes = limits_.max_body_bytes;
    transfer.stop = stop;
    const auto easy_cleanup = [curl](CURL* easy) { curl->easy_cleanup(easy); };
    const auto list_free = [curl](curl_slist* list) { curl->slist_free_all(list); };
    // The options below are set through the loaded library's function under
    // the usual name (curl's header may wrap that name in a type-checking
    // macro, which then calls this one).
    const auto curl_easy_setopt = curl->easy_setopt;
    const std::unique_ptr<CURL, decltype(easy_cleanup)> easy(curl->easy_init(), easy_cleanup);
    if (!easy) {
        result.error = "the HTTP library could not start a transfer";
        return result;
    }
    std::unique_ptr<curl_slist, decltype(list_free)> headers(nullptr, list_free);
    for (const HttpHeader& header : request.headers) {
        const std::string line = header.name + ": " + header.value;
        curl_slist* longer = curl->slist_append(headers.get(), line.c_str());
        if (longer == nullptr) {
            result.error = "out of memory for the request headers";
            return result;
        }
        (void)headers.release();
        headers.reset(longer);
    }

    char error_text[CURL_ERROR_SIZE] = {};

    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_timeout_ms);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, limits_.total_timeout_ms);
    // Signals cannot time out a transfer on a worker thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (!limits_.environment_proxy)
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, on_close_socket);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, &transfer);

    const std::stop_callback on_stop(stop, [&transfer] { transfer.stop_now(); });
    const CURLcode code = curl->easy_perform(handle);
    curl->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    if (transfer.too_long) {
        result.error =
            "the answer is longer than " + std::to_string(limits_.max_body_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = error_text[0] != '\0' ? error_text : curl->easy_strerror(code);
    } else if (result.status < 200 || result.status > 299) {
        result.error = "the server answered with status " + std::to_string(result.status);
    } else {
        result.ok = true;
        result.body = std::move(transfer.body);
    }
    return result;
}

}  // namespace plexor::platform

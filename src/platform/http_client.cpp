#include "platform/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace plexor::platform {

namespace {

struct Transfer {
    std::string body;
    std::size_t max_body_bytes = 0;
    bool too_long = false;
    std::stop_token stop;
};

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

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {
    // Once per process, before any transfer and any thread that makes one.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult CurlHttpClient::get(const HttpRequest& request, std::stop_token stop) {
    HttpResult result;
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        result.error = "the HTTP library could not start a transfer";
        return result;
    }
    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const HttpHeader& header : request.headers) {
        const std::string line = header.name + ": " + header.value;
        curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
        if (longer == nullptr) {
            result.error = "out of memory for the request headers";
            return result;
        }
        (void)headers.release();
        headers.reset(longer);
    }

    Transfer transfer;
    transfer.max_body_bytes = limits_.max_body_bytes;
    transfer.stop = stop;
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

    const CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    if (transfer.too_long) {
        result.error =
            "the answer is longer than " + std::to_string(limits_.max_body_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    } else if (result.status < 200 || result.status > 299) {
        result.error = "the server answered with status " + std::to_string(result.status);
    } else {
        result.ok = true;
        result.body = std::move(transfer.body);
    }
    return result;
}

}  // namespace plexor::platform

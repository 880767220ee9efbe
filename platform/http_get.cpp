#include "platform/http_get.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace platform {
namespace {

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// libcurl's global set-up is not safe to race with itself.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// What the callbacks share with the request.
struct Transfer {
    const HttpLimits& limits;
    const std::atomic<bool>* stop;
    std::string body;
    size_t headerBytes = 0;
    bool bodyTooLarge = false;
    bool headersTooLarge = false;
    bool stopped = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->limits.maxBodyBytes) {
        t->bodyTooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->body.append(data, n);
    return n;
}

size_t OnHeader(char* /*data*/, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A new answer (after a redirect) starts its own count.
    t->headerBytes += n;
    if (t->headerBytes > t->limits.maxHeaderBytes) {
        t->headersTooLarge = true;
        return 0;
    }
    if (n == 2) t->headerBytes = 0;  // the empty line ends one answer's headers
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->stop && t->stop->load()) {
        t->stopped = true;
        return 1;
    }
    return 0;
}

}  // namespace

std::string WhyNotFetchable(std::string_view url) {
    if (url.size() > kMaxUrlLength) return fmt::format("the URL is longer than {} characters", kMaxUrlLength);
    if (!StartsWithIgnoreCase(url, "http://") && !StartsWithIgnoreCase(url, "https://"))
        return "only http:// and https:// URLs can be fetched";
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7f)
            return "the URL has spaces or control characters";
    GlobalInit();
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return "no memory to read the URL";
    const std::string text(url);
    if (CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK) {
        if (rc == CURLUE_BAD_PORT_NUMBER) return "the URL's port is not a number from 1 to 65535";
        if (rc == CURLUE_NO_HOST) return "the URL has no host";
        return fmt::format("the URL is malformed: {}", curl_url_strerror(rc));
    }
    auto part = [&](CURLUPart which) {
        char* value = nullptr;
        std::string out;
        if (curl_url_get(parsed.get(), which, &value, 0) == CURLUE_OK && value) out = value;
        curl_free(value);
        return out;
    };
    if (!part(CURLUPART_USER).empty() || !part(CURLUPART_PASSWORD).empty())
        return "user names in URLs are not accepted";
    if (part(CURLUPART_HOST).empty()) return "the URL has no host";
    const std::string port = part(CURLUPART_PORT);
    if (!port.empty() && (port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535))
        return "the URL's port is not a number from 1 to 65535";
    return {};
}

std::string UrlForLog(std::string_view url) {
    std::string out(url);
    if (const size_t scheme = out.find("://"); scheme != std::string::npos) {
        const size_t host = scheme + 3;
        const size_t end = std::min(out.find_first_of("/?#", host), out.size());
        if (const size_t at = out.rfind('@', end - 1); at != std::string::npos && at >= host && at < end)
            out.replace(host, at - host, "***");
    }
    constexpr size_t kShown = 120;
    if (out.size() > kShown) out = out.substr(0, kShown) + "...";
    return out;
}

HttpResult HttpGet(std::string_view url, const HttpLimits& limits, const std::atomic<bool>* stop) {
    HttpResult result;
    if (std::string why = WhyNotFetchable(url); !why.empty()) {
        result.error = std::move(why);
        return result;
    }
    GlobalInit();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = "libcurl could not start a request";
        return result;
    }
    Transfer transfer{limits, stop, {}};
    char errors[CURL_ERROR_SIZE] = {};
    const std::string address(url);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeoutMs));
    // Signals would reach the game's own threads; libcurl's threaded
    // resolver keeps the time bound without them.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Rubout");
    if (!limits.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, limits.caFile.c_str());

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    if (rc == CURLE_OK && status == 200) {
        result.ok = true;
        result.body = std::move(transfer.body);
        return result;
    }
    if (rc == CURLE_OK)
        result.error = fmt::format("the server answered with status {}", status);
    else if (transfer.stopped)
        result.error = "the request was stopped";
    else if (transfer.bodyTooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        result.error = fmt::format("the body is larger than {} bytes", limits.maxBodyBytes);
    else if (transfer.headersTooLarge)
        result.error = fmt::format("the headers are larger than {} bytes", limits.maxHeaderBytes);
    else if (rc == CURLE_OPERATION_TIMEDOUT)
        result.error = fmt::format("no answer within {} ms", limits.timeoutMs);
    else if (rc == CURLE_TOO_MANY_REDIRECTS)
        result.error = fmt::format("more than {} redirects", limits.maxRedirects);
    else
        result.error = errors[0] ? std::string(errors) : std::string(curl_easy_strerror(rc));
    return result;
}

}  // namespace platform

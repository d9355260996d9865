#include "install/NotesFetch.h"

#include "common/CaseFold.h"
#include "install/HtmlDecode.h"
#include "platform/HttpsClient.h"

#include <optional>
#include <stdexcept>
#include <string_view>

namespace qel {

namespace {

// The charset the Content-Type header of the response names; empty when none.
std::string fResponseCharset(const std::vector<std::string>& headerLines) {
    for (const std::string& line : headerLines) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string_view name(line.data(), colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        if (fSameIgnoringCase(name, "content-type")) return fCharsetInContentType(line.substr(colon + 1));
    }
    return {};
}

// The whole body of a 2xx answer; nothing otherwise (also when the request could not be made).
std::optional<THttpsResponse> fGet(THttpsClient& client, const std::string& url, std::int64_t cap) {
    THttpsRequest request;
    request.url = url;
    request.redirects = THttpsRedirects::UpToFive;
    request.memoryCap = cap;
    try {
        THttpsResponse response = client.fSend(request);
        if (!response.complete || response.status < 200 || response.status > 299) return std::nullopt;
        return response;
    } catch (const std::runtime_error&) {
        return std::nullopt; // the CA file of the settings cannot be used
    }
}

} // namespace

TNotesFetched fNotesFetch(THttpsClient& client, const std::string& url) {
    TNotesFetched fetched;
    const std::optional<THttpsResponse> response = fGet(client, url, kNotesPageCap);
    if (!response) return fetched;
    fetched.document = TNotesDocument::fParse(response->body, fResponseCharset(response->headerLines));
    fetched.loaded = !fetched.document.fRefused();
    return fetched;
}

std::map<std::string, std::string> fImagesFetch(THttpsClient& client, const std::vector<std::string>& urls) {
    std::map<std::string, std::string> images;
    for (const std::string& url : urls) {
        if (images.contains(url)) continue;
        if (std::optional<THttpsResponse> response = fGet(client, url, kNotesImageCap))
            images.emplace(url, std::move(response->body));
    }
    return images;
}

} // namespace qel

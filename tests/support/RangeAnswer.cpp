/*
 * Turns a request's range headers into a status, a start offset and a Content-Range value, then
 * builds the HTTP response from them. fRangeAnswer is pure calculation; pAnswerRanged passes it
 * the headers and body size, and sends the whole body, its tail, no body at all, or a deliberately
 * shortened one.
 */
#include "support/RangeAnswer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace qel::test {

TRangeAnswer fRangeAnswer(const std::string& range, const std::string& ifRange, const std::string& etag,
                          std::int64_t size) {
    constexpr std::string_view kUnit = "bytes=";
    const std::string_view text(range);
    if (!text.starts_with(kUnit) || !text.ends_with('-') || (!ifRange.empty() && ifRange != etag)) return {};
    // For "bytes=100-" this takes 10 - 6 - 1 = 3 characters, "100". For "bytes=-" it is empty,
    // which the check below turns into the whole file.
    const std::string_view digits = text.substr(kUnit.size(), text.size() - kUnit.size() - 1);
    std::int64_t first = 0;
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), first);
    // The parse must use up every character: "10-20-" stops at the first dash, and a number too
    // large for 64 bits sets fault. Both get the whole file.
    if (digits.empty() || fault != std::errc() || end != digits.data() + digits.size()) return {};
    const std::string whole = "/" + std::to_string(size);
    if (first >= size) return {416, 0, "bytes */" + std::to_string(size)};
    // The end position is inclusive: start 100 of 500 bytes gives "bytes 100-499/500".
    return {206, first, "bytes " + std::to_string(first) + "-" + std::to_string(size - 1) + whole};
}

} // namespace qel::test

namespace qel::test {

void pAnswerRanged(const httplib::Request& request, httplib::Response& response, const std::string& bytes,
                   const std::string& etag, const std::string& contentType, std::int64_t cutAfter,
                   std::function<void()> hold) {
    // The library would apply the ranges once more to what is answered here, whatever its status.
    const_cast<httplib::Request&>(request).ranges.clear();
    const TRangeAnswer answer =
        fRangeAnswer(request.get_header_value("Range"), request.get_header_value("If-Range"), etag,
                     static_cast<std::int64_t>(bytes.size()));
    response.status = answer.status;
    response.set_header("ETag", etag);
    response.set_header("Accept-Ranges", "bytes");
    if (!answer.contentRange.empty()) response.set_header("Content-Range", answer.contentRange);
    if (answer.status == 416) return;
    std::string body = bytes.substr(static_cast<std::size_t>(answer.first));
    if (cutAfter < 0) {
        response.set_content(std::move(body), contentType);
        return;
    }
    // Taken before the cut, so the client is promised more than it gets: 400 bytes left with
    // cutAfter 50 announces 400 and sends 50.
    const std::size_t announced = body.size();
    body.resize(std::min(body.size(), static_cast<std::size_t>(cutAfter)));
    // The library calls the provider after this function has returned, hence body and hold are
    // captured by copy.
    response.set_content_provider(announced, contentType,
                                  [body, hold](std::size_t, std::size_t, httplib::DataSink& sink) {
                                      sink.write(body.data(), body.size());
                                      if (hold) hold();
                                      return false; // the connection ends here
                                  });
}

} // namespace qel::test

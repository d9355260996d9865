#pragma once
// How a server of the tests and the demo answers a request for part of a file: by its "Range" and
// "If-Range" headers against the file's size and entity tag.
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace qel::test {

struct TRangeAnswer {
    int status = 200;         // 200 the whole file, 206 the rest from first, 416 nothing
    std::int64_t first = 0;   // where the body starts in the file
    std::string contentRange; // the "Content-Range" value for 206 and 416, else empty
};

// range and ifRange: the request's header values, empty when absent. Only "bytes=<first>-" is
// understood; another form gets the whole file, as does an If-Range other than etag.
TRangeAnswer fRangeAnswer(const std::string& range, const std::string& ifRange, const std::string& etag,
                          std::int64_t size);

// Answers request with bytes and their entity tag by fRangeAnswer. cutAfter >= 0: the whole size of
// the answer is announced, but after so many bytes of its body hold runs (when given) and the
// connection ends.
void pAnswerRanged(const httplib::Request& request, httplib::Response& response, const std::string& bytes,
                   const std::string& etag, const std::string& contentType, std::int64_t cutAfter = -1,
                   std::function<void()> hold = {});

} // namespace qel::test

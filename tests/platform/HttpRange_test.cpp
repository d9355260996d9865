// The range of a partial answer and the validator of a file, read from the answer's header lines.
#include "platform/HttpRange.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qel {
namespace {

// The tests hand header lines to fContentRange and fResponseValidator and compare the results,
// then check the request lines that fRangeRequestHeaders builds to go on from an offset. A range
// comes back only when its numbers fit and agree with each other; otherwise the result is empty.
TEST(HttpRange, ContentRangeIsTakenOnlyWhenItAddsUp) {
    struct TCase {
        std::string line;
        std::optional<std::int64_t> first; // nothing: no usable range
    };
    const std::vector<TCase> cases{
        {"Content-Range: bytes 5-9/10", 5},
        {"content-range:bytes 0-0/1", 0},
        {"Content-Range: bytes 3000000000-5999999999/6000000000", 3000000000LL}, // past 4 GiB
        {"Content-Range: bytes */10", std::nullopt},                             // the 416 form
        {"Content-Range: bytes 5-9/*", std::nullopt},                            // whole unknown
        {"Content-Range: bytes 5-10/10", std::nullopt},                          // past the end
        {"Content-Range: bytes 9-5/10", std::nullopt},
        {"Content-Range: bytes -5-9/10", std::nullopt},
        {"Content-Range: bytes 5 -9/10", std::nullopt},
        {"Content-Range: items 5-9/10", std::nullopt},
        {"Content-Range: bytes 99999999999999999999-5/10", std::nullopt},
        {"X-Content-Range: bytes 5-9/10", std::nullopt},
    };
    for (const TCase& c : cases) {
        // The status line in front shows that lines of another kind are passed over.
        const auto range = fContentRange({"HTTP/1.1 206 Partial Content", c.line});
        ASSERT_EQ(range.has_value(), c.first.has_value()) << c.line;
        if (range) {
            EXPECT_EQ(range->first, *c.first) << c.line;
        }
    }
    const auto range = fContentRange({"Content-Range: bytes 5-9/10"});
    ASSERT_TRUE(range);
    // Positions count from 0 and the last one is included: 5-9/10 is the final five of ten bytes,
    // which is why 5-10/10 is refused above.
    EXPECT_EQ(range->last, 9);
    EXPECT_EQ(range->total, 10);
}

TEST(HttpRange, TheEntityTagComesBeforeTheDate) {
    // The tag wins although it comes second, its name matches in any case, and the weak mark W/
    // stays.
    EXPECT_EQ(fResponseValidator({"Last-Modified: Tue, 15 Sep 2026 08:00:00 GMT", "etag: W/\"v1\""}),
              "W/\"v1\"");
    EXPECT_EQ(fResponseValidator({"Last-Modified: Tue, 15 Sep 2026 08:00:00 GMT"}),
              "Tue, 15 Sep 2026 08:00:00 GMT");
    EXPECT_EQ(fResponseValidator({"ETag:  ", "Content-Length: 5"}), "");
    // Offset 42 means that bytes 0 to 41 are already there.
    EXPECT_EQ(fRangeRequestHeaders(42, "\"v1\""),
              (std::vector<std::string>{"Range: bytes=42-", "If-Range: \"v1\""}));
}

} // namespace
} // namespace qel

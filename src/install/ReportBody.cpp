/*
 * Builds the installation report as one form body: fReportBodyText joins the fields in UTF-8,
 * fCrLfLines evens out the line breaks, and fReportBody encodes the result. The encoding comes
 * last because the earlier steps work on UTF-8 text.
 */
#include "install/ReportBody.h"

#include "common/Windows1250.h"
#include "install/SimpleCrypt.h"

#include <charconv>
#include <stdexcept>

namespace qel {

namespace {

constexpr int kReinstallVerdict = 30;

} // namespace

std::string fUdaLetter(std::string_view xExc) {
    int verdict = 0;
    const char* end = xExc.data() + xExc.size();
    const auto [stop, error] = std::from_chars(xExc.data(), end, verdict);
    // For "30x" the parser has already stored 30 when it stops at the x, so the value must be
    // reset; such a code gives "I".
    if (error != std::errc() || stop != end) verdict = 0;
    return verdict == kReinstallVerdict ? "P" : "I";
}

std::string fReportBodyText(const TReportInputs& in, std::string_view odoKey, std::string_view scrambleKey) {
    // Must stay ahead of the lambda, which dereferences the result of fScramble without testing
    // it.
    if (scrambleKey.empty()) throw std::invalid_argument("The report's scrambling key is empty");
    const auto scrambled = [scrambleKey](std::string_view value) { return *fScramble(value, scrambleKey); };
    std::string body;
    body.append("key=").append(odoKey);
    body.append("&Ico=").append(scrambled(in.OrgIde));
    body.append("&Obc=").append(scrambled(in.OrgNam));
    body.append("&Com=").append(scrambled(in.Com));
    body.append("&Age=").append(in.xAge);
    body.append("&Ide=").append(in.xIde);
    body.append("&Ver=").append(in.xVer);
    body.append("&Dat=").append(in.xDat);
    body.append("&Uda=").append(fUdaLetter(in.xExc));
    body.append("&Nav=").append(in.Nav);
    body.append("&Win=").append(scrambled(in.Win));
    body.append("&Res=").append(in.Res);
    body.append("&Cpu=").append(in.Cpu);
    body.append("&Ram=").append(in.Ram);
    body.append("&Raf=").append(in.Raf);
    return body;
}

std::string fCrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out.push_back(c);
            continue;
        }
        // Skips the LF of a pair so that CR LF yields one break; LF followed by CR still yields
        // two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out.append("\r\n");
    }
    // A text that ends with a line break has no further, empty line.
    if (!text.empty() && text.back() != '\r' && text.back() != '\n') out.append("\r\n");
    return out;
}

std::string fReportBody(const TReportInputs& inputs, std::string_view odoKey, std::string_view scrambleKey) {
    // Breaks inside the inserted values are evened out too, since the whole body passes through
    // fCrLfLines.
    return fWindows1250Encode(fCrLfLines(fReportBodyText(inputs, odoKey, scrambleKey)), '?');
}

} // namespace qel

#pragma once
// The form body of the installation report, as the maker's server reads it.
#include "install/ReportInputs.h"

#include <string>
#include <string_view>

namespace qel {

// "P" when the verdict code is the number 30 (a reinstallation), otherwise "I"; a code that is not
// a decimal number counts as 0.
std::string fUdaLetter(std::string_view xExc);

// The fifteen fields "key=…&Ico=…&…&Raf=…" in their order, values inserted as they are: the server
// reads them without percent-decoding. Ico, Obc, Com and Win are scrambled under scrambleKey, which
// must not be empty. UTF-8 text.
std::string fReportBodyText(const TReportInputs& inputs, std::string_view odoKey,
                            std::string_view scrambleKey);

// Every line break (CR, LF or CR LF) made CR LF, and a last line ended with CR LF too.
std::string fCrLfLines(std::string_view text);

// The bytes sent: fReportBodyText with CR LF lines, in windows-1250 (a character the code page
// lacks becomes "?").
std::string fReportBody(const TReportInputs& inputs, std::string_view odoKey, std::string_view scrambleKey);

} // namespace qel

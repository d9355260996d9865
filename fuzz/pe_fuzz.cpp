// Hostile executables for the version-resource reader: it must stay inside the bytes it is given
// and give a value only with status 0.
#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/PeVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* name : {"FileVersion", "FileDatum", "CompanyName"}) {
        std::string value;
        const int status = qel::fPeVersionValue(data, size, name, value);
        if (status < qel::kVersionAll || status > qel::kVersionNoResource) __builtin_trap();
        if (status != qel::kVersionAll && !value.empty()) __builtin_trap();
    }
    return 0;
}

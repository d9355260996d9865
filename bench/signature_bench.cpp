// The signature check of a 200 MB package: the Ed25519 verification over the mapped file, with its
// throughput and the growth of the process's peak resident memory. The file is mapped, not copied:
// its pages count as resident while they are mapped, but they are the page cache, which the system
// may drop at any time, not a heap copy of the package.
#include "install/Base64Decode.h"
#include "platform/Ed25519Verify.h"
#include "support/TempDir.h"
#include "support/TestSigningKey.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t kPackageBytes = 200u << 20;

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long fStatusKilobytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return -1;
}

// Starts the peak resident memory over from the present one (Linux: 5 into clear_refs).
void pPeakReset() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string fRaw(const std::string& base64) {
    const auto bytes = qel::fDecodeBase64(base64);
    if (!bytes) throw std::runtime_error("not Base64");
    return *bytes;
}

void BM_VerifySignedPackage(benchmark::State& state) {
    qel::test::TTempDir dir;
    const std::string file = (dir.path() / "qel_akt.zip").string();
    std::string key, signature;
    {
        std::string package(kPackageBytes, '\0');
        std::mt19937_64 random(23);
        for (std::size_t i = 0; i + 8 <= package.size(); i += 8) {
            const auto word = random();
            package.replace(i, 8, reinterpret_cast<const char*>(&word), 8);
        }
        std::ofstream(file, std::ios::binary) << package;
        const qel::test::TTestSigningKey maker;
        key = fRaw(maker.fSigKey());
        signature = fRaw(maker.fSignature(package));
    }
    pPeakReset();
    const long before = fStatusKilobytes("VmRSS");
    for (auto _ : state)
        if (!qel::fEd25519FileSigned(key, signature, file))
            state.SkipWithError("the signature does not verify");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
    state.counters["peak_rss_growth_MB"] = static_cast<double>(fStatusKilobytes("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_VerifySignedPackage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// Download of a 200 MB package from a local HTTPS server against `curl -o` of the same address,
// side by side in one run; prints curl's time over ours (target at least 0.95) and the peak memory
// of this process, which holds no more than the download itself (target at most 64 MB). Then a
// download cut at half and continued: the bytes the continuing attempt moves against those of a
// whole download (target at most 55 %).
// The server runs in a child process that streams the package from disk, so neither its memory nor
// its work counts against ours.
#include "install/SynapseDownHttp.h"
#include "support/RangeAnswer.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/TestTls.h"

#include "RunTimesReporter.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// Handed to posix_spawnp below, so that curl runs with this process's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Decimal megabytes, the unit of the figures printed at the end. The size is no multiple of
// kBlock: 3051 full blocks make 199,950,336 bytes and leave a last one of 49,664.
constexpr std::int64_t kPackageBytes = 200LL * 1000 * 1000;
// Must stay a multiple of 8, because pWritePackage fills a block in steps of 8 bytes.
constexpr std::size_t kBlock = 64 * 1024;

// Owned by main and filled by pSetUp. The server child gets a copy through fork, so what the
// benchmarks store here later stays in the parent.
struct TSetup {
    qel::test::TTempDir dir;
    std::string caFile;
    std::string url;
    std::string resumeUrl;
    pid_t server = -1;
    // Bytes moved, headers included: by the last whole download, by the last continuing attempt.
    std::int64_t wholeBytes = 0;
    std::int64_t resumedBytes = 0;
};

// Set by main between pSetUp and the first benchmark; the benchmarks use it without a null check.
TSetup* gSetup = nullptr;

void pWritePackage(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // The fixed seed gives the same package on every run, and random content leaves compression
    // nothing to gain.
    std::mt19937_64 random(14016);
    std::string block(kBlock, '\0');
    for (std::int64_t written = 0; written < kPackageBytes; written += static_cast<std::int64_t>(kBlock)) {
        for (std::size_t i = 0; i < block.size(); i += 8) {
            const std::uint64_t value = random();
            block.replace(i, 8, reinterpret_cast<const char*>(&value), 8);
        }
        // The last block is cut to what is left, so the file has exactly kPackageBytes, the size
        // pCheckSize expects.
        out.write(block.data(),
                  static_cast<std::streamsize>(std::min<std::int64_t>(kBlock, kPackageBytes - written)));
    }
    if (!out.flush()) throw std::runtime_error("cannot write the benchmark package");
}

// In the child: serves the package with its size, read from disk block by block.
[[noreturn]] void pServe(const qel::test::TPemPair& identity, const std::string& package, int portPipe) {
    // Declared before the server because the TLS callback holds it by reference.
    qel::test::TOfferedProtocols protocols;
    httplib::SSLServer server(
        [&](SSL_CTX& context) { return qel::test::fSetUpServerTls(context, identity, protocols); });
    server.Get("/rob/qel_akt.zip", [&](const httplib::Request&, httplib::Response& response) {
        // Each request opens its own stream, so requests share no read position. The shared
        // pointer keeps the stream alive after this handler returns and makes the provider
        // copyable, which an ifstream is not.
        auto file = std::make_shared<std::ifstream>(package, std::ios::binary);
        response.set_content_provider(
            static_cast<std::size_t>(kPackageBytes), "application/zip",
            [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // One call sends at most kBlock bytes; httplib calls again with a higher offset
                // until the announced length is out. A read that yields nothing returns false and
                // ends the response early.
                std::vector<char> block(std::min(length, kBlock));
                file->seekg(static_cast<std::streamoff>(offset));
                file->read(block.data(), static_cast<std::streamsize>(block.size()));
                return file->gcount() > 0 &&
                       sink.write(block.data(), static_cast<std::size_t>(file->gcount()));
            });
    });
    // The same package with an entity tag: a request without a range breaks off at half, one with a
    // range gets the rest.
    server.Get("/resume/qel_akt.zip", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string etag = "\"bench\"";
        const std::string range = request.get_header_value("Range");
        const qel::test::TRangeAnswer answer =
            qel::test::fRangeAnswer(range, request.get_header_value("If-Range"), etag, kPackageBytes);
        // httplib would otherwise apply the parsed range itself to a body that already starts at
        // answer.first.
        const_cast<httplib::Request&>(request).ranges.clear();
        response.status = answer.status;
        response.set_header("ETag", etag);
        if (!answer.contentRange.empty()) response.set_header("Content-Range", answer.contentRange);
        const std::int64_t first = answer.first;
        // The cut depends on the Range header alone: without one the body stops at 100,000,000
        // bytes, while any request that carries one is served to the end of the package, wherever
        // its answer starts.
        const std::int64_t end = range.empty() ? kPackageBytes / 2 : kPackageBytes;
        auto file = std::make_shared<std::ifstream>(package, std::ios::binary);
        response.set_content_provider(
            static_cast<std::size_t>(kPackageBytes - first), "application/zip",
            [file, first, end](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                const std::int64_t at = first + static_cast<std::int64_t>(offset);
                if (at >= end) return false; // the cut
                // Never reads past the cut. From first 0 in full blocks, 1525 of them reach
                // 99,942,400, the next is shortened to 57,600, and the call after that finds at ==
                // end and breaks off the announced body.
                std::vector<char> block(
                    std::min<std::size_t>({length, kBlock, static_cast<std::size_t>(end - at)}));
                file->seekg(static_cast<std::streamoff>(at));
                file->read(block.data(), static_cast<std::streamsize>(block.size()));
                return file->gcount() > 0 &&
                       sink.write(block.data(), static_cast<std::size_t>(file->gcount()));
            });
    });
    // The port is bound before its number goes into the pipe, so the parent cannot learn one the
    // server does not hold yet. A failed bind sends a negative number, which pSetUp rejects.
    const int port = server.bind_to_any_port("127.0.0.1");
    (void)!::write(portPipe, &port, sizeof port);
    ::close(portPipe);
    // Blocks while the server runs. The _exit after it skips the destructors of everything fork
    // copied, the temporary folder's included, which belong to the parent.
    server.listen_after_bind();
    ::_exit(0);
}

// The certificates and the package are written before the fork, so the child finds them complete
// and inherits identity and path in memory.
void pSetUp(TSetup& setup) {
    const qel::test::TTestAuthority authority("QelUpd Benchmark Authority");
    const qel::test::TPemPair identity = authority.fServerCertificate({"localhost"});
    setup.caFile = setup.dir.write("ca.pem", authority.fCertificatePem());
    const std::string package = (setup.dir.path() / "served.zip").string();
    pWritePackage(package);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("no pipe for the server's port");
    setup.server = ::fork();
    if (setup.server == 0) {
        ::close(pipeFds[0]);
        // Does not return, so the child never reaches the parent's code below or the benchmarks.
        pServe(identity, package, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // The read waits for the child's number. As the parent has closed its own write end, a child
    // that dies first makes the read return 0 instead of hanging.
    int port = 0;
    if (setup.server < 0 || ::read(pipeFds[0], &port, sizeof port) != sizeof port || port <= 0)
        throw std::runtime_error("the benchmark server did not start");
    ::close(pipeFds[0]);
    // The host is the name in the server's certificate, not the address the server binds to.
    setup.url = "https://localhost:" + std::to_string(port) + "/rob/qel_akt.zip";
    setup.resumeUrl = "https://localhost:" + std::to_string(port) + "/resume/qel_akt.zip";
}

// Called after the loop, so it sees the last iteration's file. When the file is missing, file_size
// returns the largest uintmax_t, which fails the comparison too.
void pCheckSize(benchmark::State& state, const std::string& path) {
    std::error_code ec;
    if (fs::file_size(path, ec) != static_cast<std::uintmax_t>(kPackageBytes))
        state.SkipWithError(("the download is not whole: " + path).c_str());
}

// Gives the timed whole download a listener to notify; the resumed downloads pass none.
class TCountingProgress final : public qel::ISynapseDownHttpProgress {
  public:
    void SynapseDownHttpProgressNotification(const std::string&, std::int64_t current,
                                             std::int64_t) override {
        last = current;
    }
    std::int64_t last = 0;
};

void BM_SynapseDownHttp(benchmark::State& state) {
    const std::string dest = (gSetup->dir.path() / "ours.zip").string();
    for (auto _ : state) {
        // Deleting the previous 200 MB file is kept out of the measured time.
        state.PauseTiming();
        fs::remove(dest);
        state.ResumeTiming();
        // A new object for each iteration, as each curl run is a new process.
        qel::TSynapseDownHttp down({gSetup->caFile, ""});
        TCountingProgress progress;
        std::string EcText, EcHint;
        if (!down.fSynapseDownHttpProgress2(gSetup->url, dest, &progress, EcText, EcHint))
            state.SkipWithError((EcText + " " + EcHint).c_str());
        // Also runs after a failure, since SkipWithError does not leave the loop body.
        gSetup->wholeBytes = down.Bytes;
    }
    pCheckSize(state, dest);
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
// Iterations(3) and UseRealTime become part of the reported name that main looks up, so a change
// here must be repeated there.
BENCHMARK(BM_SynapseDownHttp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Each iteration: an attempt cut at half (not timed), then the attempt that continues it (timed).
void BM_ResumedDownload(benchmark::State& state) {
    const std::string dest = (gSetup->dir.path() / "resumed.zip").string();
    const std::string kept = (gSetup->dir.path() / "resumed.zip.part").string();
    for (auto _ : state) {
        state.PauseTiming();
        // Only dest is removed. A part left in kept could make the first attempt ask for a range,
        // be served to the end and trip the error below.
        fs::remove(dest);
        std::string EcText, EcHint;
        // Both attempts get the same kept path, which is how the second finds what the first
        // received.
        qel::TSynapseDownHttp cut({gSetup->caFile, ""}, {}, kept);
        if (cut.fSynapseDownHttpProgress2(gSetup->resumeUrl, dest, nullptr, EcText, EcHint))
            state.SkipWithError("the first attempt was not cut off");
        std::error_code ec;
        // Measured before the second attempt changes the file. If it cannot be read, the size
        // converts to -1.
        const auto half = static_cast<std::int64_t>(fs::file_size(kept, ec));
        state.ResumeTiming();
        qel::TSynapseDownHttp down({gSetup->caFile, ""}, {}, kept);
        if (!down.fSynapseDownHttpProgress2(gSetup->resumeUrl, dest, nullptr, EcText, EcHint))
            state.SkipWithError((EcText + " " + EcHint).c_str());
        // Takes the kept part off the total: with 100 MB kept and Bytes a little over 200 MB, the
        // attempt counts as a little over 100 MB, about 50 % of a whole download.
        gSetup->resumedBytes = down.Bytes - half;
    }
    pCheckSize(state, dest);
}
BENCHMARK(BM_ResumedDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CurlO(benchmark::State& state) {
    const std::string dest = (gSetup->dir.path() / "curl.zip").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(dest);
        state.ResumeTiming();
        // With --fail an HTTP error gives a non-zero exit status, so an error page is not timed as
        // a download; -s drops the progress meter and -S keeps error messages.
        const char* argv[] = {"curl",   "-s",         "-S",
                              "--fail", "--cacert",   gSetup->caFile.c_str(),
                              "-o",     dest.c_str(), gSetup->url.c_str(),
                              nullptr};
        pid_t pid = 0;
        int status = 0;
        // The wait is part of the measured time and also adds curl to the RUSAGE_CHILDREN figures
        // that main reads. If the spawn fails, nothing is waited for.
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("curl -o failed (is the Debian package curl installed?)");
    }
    pCheckSize(state, dest);
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
// Real time matters here: curl's work happens in another process, which this one's CPU time would
// miss.
BENCHMARK(BM_CurlO)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Linux gives ru_maxrss in KiB: 62,500 becomes 64.0 MB. For RUSAGE_CHILDREN it is the largest
// single child waited for, not a sum.
double fPeakMegabytes(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TSetup setup;
    pSetUp(setup);
    gSetup = &setup;
    qel::bench::TRunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Read before the server is reaped: only the curl runs have been waited for so far.
    const double curlPeak = fPeakMegabytes(RUSAGE_CHILDREN);
    const double ownPeak = fPeakMegabytes(RUSAGE_SELF);
    ::kill(setup.server, SIGTERM);
    ::waitpid(setup.server, nullptr, 0);
    // The full reported names, suffixes included. A benchmark that failed or was filtered out
    // gives nothing, and the ratio line is then left out.
    const auto ours = reporter.fSeconds("BM_SynapseDownHttp/iterations:3/real_time");
    const auto curl = reporter.fSeconds("BM_CurlO/iterations:3/real_time");
    // Curl's time is on top, so above 1 means ours is faster: 800 ms against curl's 760 ms gives
    // 0.95.
    if (ours && curl)
        std::printf("download %.0f ms, curl -o %.0f ms: throughput ratio %.2f (target >= 0.95)\n",
                    *ours * 1000, *curl * 1000, *curl / *ours);
    std::printf("peak memory: this process %.1f MB (target <= 64), curl %.1f MB\n", ownPeak, curlPeak);
    // Printed even when a benchmark did not run; a whole download of 0 bytes then shows 0.0 %
    // instead of dividing by zero.
    std::printf("download cut at half and continued: the continuing attempt moved %.1f MB, a whole "
                "download %.1f MB: %.1f %% (target <= 55 %%)\n",
                static_cast<double>(setup.resumedBytes) / 1e6, static_cast<double>(setup.wholeBytes) / 1e6,
                setup.wholeBytes > 0
                    ? 100.0 * static_cast<double>(setup.resumedBytes) / static_cast<double>(setup.wholeBytes)
                    : 0.0);
    return 0;
}

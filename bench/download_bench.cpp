// Download of a 200 MB package from a local HTTPS server against `curl -o` of the same address,
// side by side in one run; prints curl's time over ours (target at least 0.95) and the peak memory
// of this process, which holds no more than the download itself (target at most 64 MB).
// The server runs in a child process that streams the package from disk, so neither its memory nor
// its work counts against ours.
#include "install/SynapseDownHttp.h"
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

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPackageBytes = 200LL * 1000 * 1000;
constexpr std::size_t kBlock = 64 * 1024;

struct TSetup {
    qel::test::TTempDir dir;
    std::string caFile;
    std::string url;
    pid_t server = -1;
};

TSetup* gSetup = nullptr;

void pWritePackage(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(14016);
    std::string block(kBlock, '\0');
    for (std::int64_t written = 0; written < kPackageBytes; written += static_cast<std::int64_t>(kBlock)) {
        for (std::size_t i = 0; i < block.size(); i += 8) {
            const std::uint64_t value = random();
            block.replace(i, 8, reinterpret_cast<const char*>(&value), 8);
        }
        out.write(block.data(),
                  static_cast<std::streamsize>(std::min<std::int64_t>(kBlock, kPackageBytes - written)));
    }
    if (!out.flush()) throw std::runtime_error("cannot write the benchmark package");
}

// In the child: serves the package with its size, read from disk block by block.
[[noreturn]] void pServe(const qel::test::TPemPair& identity, const std::string& package, int portPipe) {
    qel::test::TOfferedProtocols protocols;
    httplib::SSLServer server(
        [&](SSL_CTX& context) { return qel::test::fSetUpServerTls(context, identity, protocols); });
    server.Get("/rob/qel_akt.zip", [&](const httplib::Request&, httplib::Response& response) {
        auto file = std::make_shared<std::ifstream>(package, std::ios::binary);
        response.set_content_provider(
            static_cast<std::size_t>(kPackageBytes), "application/zip",
            [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                std::vector<char> block(std::min(length, kBlock));
                file->seekg(static_cast<std::streamoff>(offset));
                file->read(block.data(), static_cast<std::streamsize>(block.size()));
                return file->gcount() > 0 &&
                       sink.write(block.data(), static_cast<std::size_t>(file->gcount()));
            });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    (void)!::write(portPipe, &port, sizeof port);
    ::close(portPipe);
    server.listen_after_bind();
    ::_exit(0);
}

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
        pServe(identity, package, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    int port = 0;
    if (setup.server < 0 || ::read(pipeFds[0], &port, sizeof port) != sizeof port || port <= 0)
        throw std::runtime_error("the benchmark server did not start");
    ::close(pipeFds[0]);
    setup.url = "https://localhost:" + std::to_string(port) + "/rob/qel_akt.zip";
}

void pCheckSize(benchmark::State& state, const std::string& path) {
    std::error_code ec;
    if (fs::file_size(path, ec) != static_cast<std::uintmax_t>(kPackageBytes))
        state.SkipWithError(("the download is not whole: " + path).c_str());
}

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
        state.PauseTiming();
        fs::remove(dest);
        state.ResumeTiming();
        qel::TSynapseDownHttp down({gSetup->caFile, ""});
        TCountingProgress progress;
        std::string EcText, EcHint;
        if (!down.fSynapseDownHttpProgress2(gSetup->url, dest, &progress, EcText, EcHint))
            state.SkipWithError((EcText + " " + EcHint).c_str());
    }
    pCheckSize(state, dest);
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
BENCHMARK(BM_SynapseDownHttp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CurlO(benchmark::State& state) {
    const std::string dest = (gSetup->dir.path() / "curl.zip").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(dest);
        state.ResumeTiming();
        const char* argv[] = {"curl",   "-s",         "-S",
                              "--fail", "--cacert",   gSetup->caFile.c_str(),
                              "-o",     dest.c_str(), gSetup->url.c_str(),
                              nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("curl -o failed (is the Debian package curl installed?)");
    }
    pCheckSize(state, dest);
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
BENCHMARK(BM_CurlO)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
    const auto ours = reporter.fSeconds("BM_SynapseDownHttp/iterations:3/real_time");
    const auto curl = reporter.fSeconds("BM_CurlO/iterations:3/real_time");
    if (ours && curl)
        std::printf("download %.0f ms, curl -o %.0f ms: throughput ratio %.2f (target >= 0.95)\n",
                    *ours * 1000, *curl * 1000, *curl / *ours);
    std::printf("peak memory: this process %.1f MB (target <= 64), curl %.1f MB\n", ownPeak, curlPeak);
    return 0;
}

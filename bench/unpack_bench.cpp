// Unpacking of a large update package (2,000 entries, about 200 MB) against `unzip -q` of the
// same archive into a fresh folder, side by side in one run; prints unzip's time over ours (the
// target is at least 0.9).
#include "install/Unpack.h"
#include "support/TempDir.h"

#include "RunTimesReporter.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it hands our environment, PATH included, on to
// unzip.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// 40 * 50 = 2,000 entries of 102,400 bytes each make 204,800,000 bytes unpacked.
constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
constexpr std::size_t kFileSize = 100 * 1024;

// Content that compresses about as well as the programs and libraries of a package: runs of
// random bytes between repeated tables and text.
std::string fFileContent(std::mt19937& random) {
    std::string data;
    data.reserve(kFileSize);
    std::uniform_int_distribution<int> byte(0, 255);
    while (data.size() < kFileSize) {
        // Each 1,024-byte block is half random bytes and half text. In the first block the text
        // begins at size 512 and names row 512; in the second it begins at 1,536, and 1,536 % 977
        // = 559.
        for (int i = 0; i < 512; ++i)
            data += static_cast<char>(byte(random));
        const std::string line = "table row " + std::to_string(data.size() % 977) + " of the agenda; ";
        while (data.size() % 1024 != 0)
            data += line[data.size() % line.size()];
    }
    data.resize(kFileSize);
    return data;
}

// The temporary folder holds the archive and also the output folders of both benchmarks, so it has
// to outlive them. The field bytes counts unpacked content, archiveBytes the finished file.
struct TPackage {
    qel::test::TTempDir dir;
    std::string archive;
    std::uint64_t bytes = 0;
    std::uint64_t archiveBytes = 0;
};

void pBuild(TPackage& p) {
    p.archive = (p.dir.path() / "qel_akt.zip").string();
    int error = 0;
    zip_t* za = zip_open(p.archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) throw std::runtime_error("cannot create the benchmark package");
    std::mt19937 random(12016);
    std::vector<std::string> contents; // libzip reads the buffers only when the archive closes
    // Room for all entries up front means that adding a string never moves the earlier ones, whose
    // buffers libzip already points to.
    contents.reserve(kFolders * kFilesPerFolder);
    for (int f = 0; f < kFolders; ++f) {
        for (int i = 0; i < kFilesPerFolder; ++i) {
            contents.push_back(fFileContent(random));
            // One entry, setup.exe, lies at the top level; the other 1,999 go under Rob-A14016,
            // which matches the agenda and version that BM_ImportDecomp passes.
            const std::string name = f == 0 && i == 0 ? "setup.exe"
                                                      : "Rob-A14016/part" + std::to_string(f) + "/file" +
                                                            std::to_string(i) + ".dll";
            // The last argument, 0, leaves the buffer in our ownership: libzip will not free it.
            zip_source_t* source = zip_source_buffer(za, contents.back().data(), contents.back().size(), 0);
            if (!source || zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
                throw std::runtime_error(zip_strerror(za));
            p.bytes += contents.back().size();
        }
    }
    // Compression and writing happen here, so contents must still be alive, and the file size can
    // be read only afterwards.
    if (zip_close(za) != 0) throw std::runtime_error(zip_strerror(za));
    p.archiveBytes = fs::file_size(p.archive);
}

const TPackage& fPackage() {
    static TPackage package;
    // The comma expression runs pBuild once, on the first call, and fills the package in place. If
    // it throws, the next call tries again.
    static const bool built = (pBuild(package), true);
    (void)built;
    return package;
}

void pCount(benchmark::State& state, const TPackage& package) {
    // Counts unpacked bytes for both benchmarks, so their throughputs compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * package.bytes));
    state.counters["entries"] = kFolders * kFilesPerFolder;
    state.counters["archive_MB"] = static_cast<double>(package.archiveBytes) / 1e6;
}

void pFreshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

void BM_ImportDecomp(benchmark::State& state) {
    const TPackage& package = fPackage();
    const fs::path work = package.dir.path() / "ours";
    for (auto _ : state) {
        // Deleting the 2,000 files of the previous pass is kept out of the measured time.
        state.PauseTiming();
        pFreshFolder(work);
        state.ResumeTiming();
        const qel::TUnpackResult result = qel::fImportDecomp(package.archive, work.string(), "Rob", "14016");
        if (result.code != qel::TUnpackCode::SetupFound) state.SkipWithError(result.text.c_str());
    }
    pCount(state, package);
}
// The iteration count and the real-time setting become part of the run's name, which main looks
// up; change them in both places. Real time also matters for unzip, whose work is done in a child
// process.
BENCHMARK(BM_ImportDecomp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UnzipQuiet(benchmark::State& state) {
    const TPackage& package = fPackage();
    const fs::path work = package.dir.path() / "unzip";
    const std::string folder = work.string();
    for (auto _ : state) {
        state.PauseTiming();
        pFreshFolder(work);
        state.ResumeTiming();
        // The -o option overwrites without asking, so unzip cannot stop at a prompt. The list must
        // end with a null pointer.
        const char* argv[] = {"unzip", "-q", "-o", package.archive.c_str(), "-d", folder.c_str(), nullptr};
        pid_t pid = 0;
        int status = 0;
        // The order matters: waitpid needs the pid of a successful spawn, and the exit status
        // means something only after a normal exit. Any nonzero status counts as failure.
        if (posix_spawnp(&pid, "unzip", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("unzip -q failed (is the Debian package unzip installed?)");
    }
    pCount(state, package);
}
BENCHMARK(BM_UnzipQuiet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qel::bench::TRunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ours = reporter.fSeconds("BM_ImportDecomp/iterations:3/real_time");
    const auto unzip = reporter.fSeconds("BM_UnzipQuiet/iterations:3/real_time");
    // Both times are needed, so a run filtered to one benchmark prints no ratio. With 2,000 ms for
    // ours and 1,800 ms for unzip it is 0.90; the ratio does not affect the exit code.
    if (ours && unzip)
        std::printf("unpacking %.0f ms, unzip -q %.0f ms: speed ratio %.2f (target >= 0.90)\n", *ours * 1000,
                    *unzip * 1000, *unzip / *ours);
    return 0;
}

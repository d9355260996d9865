// Refresh pipeline (catalogue import, installed-version discovery, update list) against catalogue
// size, measured beside libxml2 parsing the same catalogue alone. Half of the agendas are installed,
// alternately at their newest and at their middle version, so the update list holds both current
// versions and long runs of missing updates.
#include "analysis/InstalledVersions.h"
#include "analysis/UpdateList.h"
#include "catalogue/CatalogueImport.h"
#include "support/CatalogueGenerator.h"
#include "support/PeFixtureWriter.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kVersions = 100;

// The dotted form of the v-th version (0 = oldest) that the generator publishes as a compact one.
std::string fDottedVersion(int v) {
    return std::to_string(10 + v / 100) + "." + std::to_string((v / 10) % 10) + "." + std::to_string(v % 10) +
           ".0";
}

class TBenchSuite {
  public:
    explicit TBenchSuite(int agendas) {
        dir_.write("drive_c/QEL/UPD/dat_web.xml", qel::test::fCatalogueGenerate(agendas, kVersions));
        for (int a = 0; a < agendas; a += 2) {
            const std::string code = qel::test::fCatalogueAgendaCode(a);
            const int installed = a % 4 == 0 ? kVersions - 1 : kVersions / 2;
            dir_.write("drive_c/QEL/" + code + "/Qel" + code + ".exe",
                       qel::test::fPeWithVersion(fDottedVersion(installed), "01.06.2026"));
        }
    }

    std::string programFolder() const { return dir_.folder() + "drive_c/QEL/UPD/"; }
    std::string suiteRoot() const { return dir_.folder() + "drive_c/"; }
    std::string catalogue() const { return programFolder() + "dat_web.xml"; }

  private:
    qel::test::TTempDir dir_;
};

// One suite per size for the whole run, so both benchmarks read the same files.
TBenchSuite& fSuite(int agendas) {
    static std::map<int, std::unique_ptr<TBenchSuite>> suites;
    auto& suite = suites[agendas];
    if (!suite) suite = std::make_unique<TBenchSuite>(agendas);
    return *suite;
}

void BM_CatalogueParseOnly(benchmark::State& state) {
    const TBenchSuite& suite = fSuite(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        xmlDoc* doc = xmlReadFile(suite.catalogue().c_str(), nullptr, XML_PARSE_NONET);
        if (!doc) {
            state.SkipWithError("the catalogue does not parse");
            break;
        }
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
}

void BM_Pipeline(benchmark::State& state) {
    const TBenchSuite& suite = fSuite(static_cast<int>(state.range(0)));
    qel::test::TRecordingMessages messages;
    for (auto _ : state) {
        bool srvInfOdo = false;
        const bool ok = qel::fCatalogueImport(suite.programFolder(), srvInfOdo, messages) &&
                        qel::fInstalledVersions(suite.programFolder(), suite.suiteRoot(), messages) &&
                        qel::fUpdateList(suite.programFolder(), messages);
        if (!ok || !messages.messages.empty()) {
            state.SkipWithError("a pipeline step failed");
            break;
        }
    }
}

// The steps one by one, each repeated on what the steps before it left (discovery and the update
// list give the same result when run again), to see where the time of the pipeline goes.
void pPipelinePrepare(const TBenchSuite& suite, int steps, benchmark::State& state) {
    qel::test::TRecordingMessages messages;
    bool srvInfOdo = false;
    bool ok = steps < 1 || qel::fCatalogueImport(suite.programFolder(), srvInfOdo, messages);
    ok = ok && (steps < 2 || qel::fInstalledVersions(suite.programFolder(), suite.suiteRoot(), messages));
    if (!ok) state.SkipWithError("preparing the step failed");
}

void BM_StepImport(benchmark::State& state) {
    const TBenchSuite& suite = fSuite(static_cast<int>(state.range(0)));
    qel::test::TRecordingMessages messages;
    for (auto _ : state) {
        bool srvInfOdo = false;
        if (!qel::fCatalogueImport(suite.programFolder(), srvInfOdo, messages))
            state.SkipWithError("import failed");
    }
}

void BM_StepDiscovery(benchmark::State& state) {
    const TBenchSuite& suite = fSuite(static_cast<int>(state.range(0)));
    pPipelinePrepare(suite, 1, state);
    qel::test::TRecordingMessages messages;
    for (auto _ : state)
        if (!qel::fInstalledVersions(suite.programFolder(), suite.suiteRoot(), messages))
            state.SkipWithError("discovery failed");
}

void BM_StepUpdateList(benchmark::State& state) {
    const TBenchSuite& suite = fSuite(static_cast<int>(state.range(0)));
    pPipelinePrepare(suite, 2, state);
    qel::test::TRecordingMessages messages;
    for (auto _ : state)
        if (!qel::fUpdateList(suite.programFolder(), messages)) state.SkipWithError("update list failed");
}

BENCHMARK(BM_CatalogueParseOnly)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepImport)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepDiscovery)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepUpdateList)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

// A 2 MB version-notes page in the maker's markup: reading it (decoding and parsing) and walking
// it for the sections of an update, the work the installation window does per loaded page; beside
// it the parser alone on the same text, with the system's heap (as the extraction used it before
// the arena) and with the arena.
#include "install/HtmlDecode.h"
#include "install/NotesArena.h"
#include "install/NotesDocument.h"
#include "install/NotesNesting.h"
#include "install/NotesSections.h"

#include "RunTimesReporter.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPageBytes = 2u << 20;

// Sections newest first, each with headings, lists, links and nested wrappers, between the page's
// navigation and scripts, until the page holds kPageBytes.
std::string fNotesPage() {
    std::string page = "<!DOCTYPE html><html lang=sk><head><meta charset=utf-8><title>Robot</title>"
                       "<script>window.dataLayer = window.dataLayer || [];</script>"
                       "<link rel=stylesheet href=/style.css></head><body class=\"page\">"
                       "<div id=Wrapper><div id=Header><nav><ul>";
    for (int i = 0; i < 40; ++i)
        page += "<li class=menu-item><a href=\"/agenda/" + std::to_string(i) + "\">Agenda " +
                std::to_string(i) + "</a></li>";
    page += "</ul></nav></div><div id=Content><div class=content_wrapper>";
    for (int version = 14999; page.size() < kPageBytes; --version) {
        const std::string v = std::to_string(version);
        page += "<div id=\"v" + v +
                "\" class=\"section mcb-section mcb-section full-width\">"
                "<div class=section_wrapper><div class=\"wrap mcb-wrap one\"><div class=column>"
                "<h2>Verzia " +
                v + " zo dňa 15.12.2026</h2><ul>";
        for (int item = 0; item < 8; ++item)
            page += "<li>⦁ Úprava výpočtu položky " + std::to_string(item) +
                    " v module <b>Mzdy<i> a personalistika</b></i><li>Oprava tlače &amp; exportu";
        page += "</ul><p>Viac na <a href=\"#v" + v +
                "\" target=_blank>tejto stránke</a> a v "
                "<a href=\"/files/navod-" +
                v +
                ".pdf\">návode</a>.<p>Poznámka: <img src=/i/n.png alt=n>"
                "</div></div></div></div>\n";
    }
    page += "</div></div></div><script>var loaded = true;</script></body></html>";
    return page;
}

// The figures are the thread's CPU time: on a shared machine the wait for a core is not the work's.
double fThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Times one iteration, whatever its scope releases included.
class TCpuTimed {
  public:
    explicit TCpuTimed(benchmark::State& state) : state_(state), start_(fThreadSeconds()) {}
    ~TCpuTimed() { state_.SetIterationTime(fThreadSeconds() - start_); }
    TCpuTimed(const TCpuTimed&) = delete;
    TCpuTimed& operator=(const TCpuTimed&) = delete;

  private:
    benchmark::State& state_;
    double start_;
};

const std::string& fPage() {
    static const std::string page = fNotesPage();
    return page;
}

qel::TNotesValues fValues(const char* base, const char* offer) {
    qel::TNotesValues v;
    v.webBase = "https://qel.test/";
    v.xWeb = "robot/verzie";
    v.xWeo = "robot/starsie";
    v.xIde = v.xRei = v.xpIde = "ROB10";
    v.xRev = base;
    v.xpVer = base;
    v.xVer = offer;
    v.xExc = "20";
    return v;
}

void BM_NotesPageRead(benchmark::State& state) {
    for (auto _ : state) {
        const TCpuTimed timed(state);
        qel::TNotesDocument document = qel::TNotesDocument::fParse(fPage(), "");
        benchmark::DoNotOptimize(document.fLength());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fPage().size()));
}
BENCHMARK(BM_NotesPageRead)->UseManualTime()->Unit(benchmark::kMillisecond);

// The parser alone, its tree released node by node into the system's heap.
void BM_BareParse(benchmark::State& state) {
    const std::string text = qel::fDecodeAs(fPage(), "UTF-8");
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    for (auto _ : state) {
        const TCpuTimed timed(state);
        GumboOutput* output = gumbo_parse_with_options(&options, text.data(), text.size());
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&options, output);
    }
}
BENCHMARK(BM_BareParse)->UseManualTime()->Unit(benchmark::kMillisecond);

// The parser alone in an arena released at once.
void BM_ArenaParse(benchmark::State& state) {
    const std::string text = qel::fDecodeAs(fPage(), "UTF-8");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TCpuTimed timed(state);
        qel::TNotesArena arena;
        GumboOptions options = kGumboDefaultOptions;
        options.max_errors = 0;
        options.allocator = &qel::TNotesArena::fAllocateFor;
        options.deallocator = &qel::TNotesArena::pDeallocateFor;
        options.userdata = &arena;
        GumboOutput* output = gumbo_parse_with_options(&options, text.data(), text.size());
        benchmark::DoNotOptimize(output->root);
        bytes = arena.fAllocated();
    }
    state.counters["arenaMB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ArenaParse)->UseManualTime()->Unit(benchmark::kMillisecond);

// The work before the parser: the decoding, and the estimate of the nesting that may refuse it.
void BM_Decode(benchmark::State& state) {
    for (auto _ : state) {
        const TCpuTimed timed(state);
        benchmark::DoNotOptimize(qel::fDecodeAs(fPage(), qel::fEncodingSniffed(fPage())));
    }
}
BENCHMARK(BM_Decode)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Nesting(benchmark::State& state) {
    const std::string text = qel::fDecodeAs(fPage(), "UTF-8");
    std::size_t depth = 0;
    for (auto _ : state) {
        const TCpuTimed timed(state);
        benchmark::DoNotOptimize(depth = qel::fNestingDepth(text, qel::kNotesNestingCap));
    }
    state.counters["depth"] = static_cast<double>(depth);
}
BENCHMARK(BM_Nesting)->UseManualTime()->Unit(benchmark::kMillisecond);

// range(0): how many versions the update brings (sections taken out of about 1,000).
void BM_SectionsExtract(benchmark::State& state) {
    const qel::TNotesDocument document = qel::TNotesDocument::fParse(fPage(), "");
    const std::string offer = std::to_string(14999 - 1);
    const std::string base = std::to_string(14999 - 1 - state.range(0));
    const qel::TNotesValues values = fValues(base.c_str(), offer.c_str());
    std::size_t taken = 0;
    for (auto _ : state) {
        const TCpuTimed timed(state);
        std::vector<std::string> buffer;
        qel::TSectionWalk walk(values, 0, buffer);
        walk.pDocumentWalk(document);
        taken = buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["elements"] = static_cast<double>(document.fLength());
    state.counters["sections"] = static_cast<double>(taken);
}
BENCHMARK(BM_SectionsExtract)->Arg(3)->Arg(100)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole work per loaded page for an update of three versions: reading it and taking its sections.
void BM_NotesExtract(benchmark::State& state) {
    const std::string offer = std::to_string(14999 - 1);
    const std::string base = std::to_string(14999 - 1 - 3);
    const qel::TNotesValues values = fValues(base.c_str(), offer.c_str());
    for (auto _ : state) {
        const TCpuTimed timed(state);
        const qel::TNotesDocument document = qel::TNotesDocument::fParse(fPage(), "");
        std::vector<std::string> buffer;
        qel::TSectionWalk walk(values, 0, buffer);
        walk.pDocumentWalk(document);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_NotesExtract)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qel::bench::TRunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto extract = reporter.fSeconds("BM_NotesExtract/manual_time");
    const auto bare = reporter.fSeconds("BM_BareParse/manual_time");
    const auto arena = reporter.fSeconds("BM_ArenaParse/manual_time");
    const auto decode = reporter.fSeconds("BM_Decode/manual_time");
    const auto walk = reporter.fSeconds("BM_SectionsExtract/3/manual_time");
    const double mb = static_cast<double>(fPage().size()) / 1e6;
    if (extract)
        std::printf("notes extraction of a %.1f MB page (read, sections of a 3-version update): %.1f ms "
                    "(target <= 50)\n",
                    mb, *extract * 1000);
    if (bare && decode && walk && extract)
        // The extraction before the arena did the same decoding and walk around the bare parse.
        std::printf(
            "notes extraction before the arena (decoding + bare parse + walk): %.1f ms; after: %.1f ms\n",
            (*decode + *bare + *walk) * 1000, *extract * 1000);
    if (bare && arena)
        std::printf("parse of the same page: system heap %.1f ms, arena %.1f ms\n", *bare * 1000,
                    *arena * 1000);
    if (bare && extract)
        std::printf("notes extraction / bare parse of the same page: %.2f (target <= 1.2)\n",
                    *extract / *bare);
    return 0;
}

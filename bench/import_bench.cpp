// Catalogue import of a large catalogue (500 agendas x 100 versions) against the bare libxml2 parse
// of the same file, side by side in one run: the import should cost a small multiple of the parse.
#include "catalogue/CatalogueImport.h"
#include "support/CatalogueGenerator.h"
#include "support/TempDir.h"

#include <libxml/parser.h>

#include <benchmark/benchmark.h>

namespace {

class TSilentMessages final : public qel::TMessages {
  public:
    qel::TMsgButton fShow(qel::TMsgKind, const std::string& text, qel::TMsgButtons) override {
        last = text;
        return qel::TMsgButton::Ok;
    }
    std::string last;
};

const qel::test::TTempDir& fLargeCatalogueFolder() {
    static const qel::test::TTempDir dir;
    static const bool written = [] {
        dir.write("dat_web.xml", qel::test::fCatalogueGenerate(500, 100));
        return true;
    }();
    (void)written;
    return dir;
}

void BM_BareLibxml2Parse(benchmark::State& state) {
    const auto& dir = fLargeCatalogueFolder();
    for (auto _ : state) {
        const std::string bytes = dir.read("dat_web.xml");
        xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) state.SkipWithError("the generated catalogue does not parse");
        xmlFreeDoc(doc);
    }
    state.counters["records"] = 500 * 100;
}
BENCHMARK(BM_BareLibxml2Parse)->Unit(benchmark::kMillisecond);

void BM_CatalogueImport(benchmark::State& state) {
    const auto& dir = fLargeCatalogueFolder();
    TSilentMessages messages;
    for (auto _ : state) {
        bool srvInfOdo = false;
        if (!qel::fCatalogueImport(dir.folder(), srvInfOdo, messages))
            state.SkipWithError(messages.last.c_str());
    }
    state.counters["records"] = 500 * 100;
}
BENCHMARK(BM_CatalogueImport)->Unit(benchmark::kMillisecond);

} // namespace

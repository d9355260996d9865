// The table engine on a 50,000-row update list: opening, filtering, sorting, repeated Locate on
// one field list (as the refresh's lookups do) and the write-back of a changed table.
#include "catalogue/Table.h"
#include "support/DatapacketTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The constructor numbers rows by i % 500 and i / 500 % 100, so 500 * 100 rows use each pair of
// the two numbers exactly once.
constexpr int kRows = 50000;

std::string fCode(std::mt19937& random, int length) {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string code;
    for (int i = 0; i < length; ++i)
        code += letters[random() % letters.size()];
    return code;
}

// The update list's schema, with rows spread over 500 agendas of 100 versions each.
class TBenchFile {
  public:
    TBenchFile() {
        std::string folder = (std::filesystem::temp_directory_path() / "qel-table-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in the string's own buffer, so folder is a
        // usable path only after this call.
        if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create a temporary folder");
        folder_ = folder;
        path_ = (folder_ / "dat_akt.xml").string();

        std::mt19937 random(42);
        qel::TXmlDoc doc;
        xmlNode* datapacket = nullptr;
        xmlNode* rowdata = nullptr;
        qel::test::pDatapacketAkt(doc, datapacket, rowdata);
        static const char* codes[] = {"0", "10", "20", "29", "30", "31", "40"};
        for (int i = 0; i < kRows; ++i) {
            // Adding 100 and cutting the first digit keeps a leading zero: row 1234 gives 234,
            // then 334, then A34. Its Ide starts with 1234 / 500 = 2.
            const std::string age = "A" + std::to_string(100 + i % 500).substr(1);
            const std::string ide = std::to_string(i / 500 % 100) + fCode(random, 2);
            // Stored in the order of the field list Age;Ide, which the Locate benchmarks pass
            // together with these values.
            keys_.push_back({age, ide});
            // Years 2000 to 2024, months 10 to 12 and days 10 to 28 need no padding, are valid in
            // each of these months and sort as text in date order.
            const std::string dat = std::to_string(2000 + random() % 25) + "-" +
                                    std::to_string(10 + random() % 3) + "-" +
                                    std::to_string(10 + random() % 19);
            qel::test::pRowAppend(rowdata, {{"Dat", dat},
                                            {"Age", age},
                                            {"Por", fCode(random, 1)},
                                            {"Ide", ide},
                                            {"Nam", "Účtovníctvo a mzdy " + std::to_string(i)},
                                            {"Ver", std::to_string(14000 + random() % 999)},
                                            {"Exc", codes[random() % 7]},
                                            {"Ext", "Nainštalujte chýbajúce verzie!"},
                                            {"Fil", "upd/" + age + "/" + ide + ".zip"},
                                            {"Web", "ver/" + age + ".html"},
                                            {"Weo", ""}});
        }
        qel::test::pXmlDocSave(doc.get(), path_);
    }
    // BM_EditAndWriteBack puts its copy in this folder too, so it goes as well. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    ~TBenchFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }
    const std::vector<std::vector<std::string>>& keys() const { return keys_; }

  private:
    std::filesystem::path folder_;
    std::string path_;
    std::vector<std::vector<std::string>> keys_;
};

// Built on the first call, which each benchmark makes before its timed loop, and removed at
// program exit. The benchmarks share the file, so none may change it.
const TBenchFile& fFile() {
    static const TBenchFile file;
    return file;
}

void BM_OpenClose(benchmark::State& state) {
    qel::TTable table(true);
    table.setFileName(fFile().path());
    for (auto _ : state) {
        table.Open();
        benchmark::DoNotOptimize(table.RecordCount());
        table.Close();
    }
    state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OpenClose)->Unit(benchmark::kMillisecond);

void BM_FilterSwitch(benchmark::State& state) {
    qel::TTable table(true);
    table.setFileName(fFile().path());
    // Set once; the loop times one switch on and one switch off. Of the codes the rows draw from,
    // 0, 10, 20 and 29 pass the first condition, while row 1, with age A01, is left out whatever
    // its code.
    table.setFilter(" Exc<='29' AND  Age<>'A01' AND Age<>'A02'");
    table.Open();
    for (auto _ : state) {
        table.setFiltered(true);
        benchmark::DoNotOptimize(table.RecordCount());
        table.setFiltered(false);
    }
}
BENCHMARK(BM_FilterSwitch)->Unit(benchmark::kMillisecond);

void BM_IndexSwitch(benchmark::State& state) {
    qel::TTable table(true);
    table.setFileName(fFile().path());
    table.AddIndex("Index1", "Dat;Por");
    table.Open();
    for (auto _ : state) {
        table.setIndexName("Index1");
        // Returning to the empty name makes the next pass a real change of index again; the figure
        // covers both switches.
        table.setIndexName("");
    }
}
BENCHMARK(BM_IndexSwitch)->Unit(benchmark::kMillisecond);

// Repeated lookups on the same field list: the hash index is built once, then each Locate is a
// hash probe. The figure is per Locate.
void BM_LocateRepeated(benchmark::State& state) {
    qel::TTable table(true);
    table.setFileName(fFile().path());
    table.Open();
    const auto& keys = fFile().keys();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Locate("Age;Ide", keys[i]));
        // 7919 shares no factor with 50,000, so the walk reaches every key once before repeating:
        // 0, 7919 and so on to 47514, then 55433 - 50000 = 5433.
        i = (i + 7919) % keys.size();
    }
}
BENCHMARK(BM_LocateRepeated);

// The first Locate after the view changed pays for building the index: a full scan.
void BM_LocateAfterEachFilterChange(benchmark::State& state) {
    qel::TTable table(true);
    table.setFileName(fFile().path());
    table.setFilter(" Exc<='29'");
    table.Open();
    const auto& keys = fFile().keys();
    for (auto _ : state) {
        // Flipping on each pass makes the figure a mean of the filtered and the full view. Row
        // 25,000 may be hidden in the filtered one, depending on its random Exc.
        table.setFiltered(!table.Filtered());
        benchmark::DoNotOptimize(table.Locate("Age;Ide", keys[kRows / 2]));
    }
}
BENCHMARK(BM_LocateAfterEachFilterChange)->Unit(benchmark::kMillisecond);

void BM_EditAndWriteBack(benchmark::State& state) {
    // The library may call this function several times to settle the iteration count, so a copy
    // from an earlier call can already be there.
    const std::string copy = fFile().path() + ".copy.xml";
    std::filesystem::copy_file(fFile().path(), copy, std::filesystem::copy_options::overwrite_existing);
    qel::TTable table;
    table.setFileName(copy);
    int n = 0;
    for (auto _ : state) {
        // Opening and posting stay outside the timing, so the figure is that of Close alone.
        state.PauseTiming();
        table.Open();
        table.Edit();
        // Counts 0 to 49 and starts over, so a pass never posts the value that the pass before it
        // wrote.
        table.SetFieldByName("Exc", std::to_string(n++ % 50));
        table.Post();
        state.ResumeTiming();
        table.Close();
    }
}
BENCHMARK(BM_EditAndWriteBack)->Unit(benchmark::kMillisecond);

} // namespace

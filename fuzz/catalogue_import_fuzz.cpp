// Imports any bytes as the catalogue document. The import must never crash, must report every
// failure it returns, and every table file it writes after a success must be well-formed XML.
#include "catalogue/CatalogueImport.h"

#include <libxml/parser.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class TCountingMessages final : public qel::TMessages {
  public:
    qel::TMsgButton fShow(qel::TMsgKind, const std::string&, qel::TMsgButtons) override {
        ++count;
        return qel::TMsgButton::Ok;
    }
    int count = 0;
};

// One program folder for the whole run, in memory where the system has such a folder.
class TFuzzFolder {
  public:
    TFuzzFolder() {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "qelupd-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        folder_ = tmpl + "/";
    }
    ~TFuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
};

bool fWellFormed(const std::string& path) {
    xmlDoc* doc =
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TFuzzFolder dir;
    {
        std::ofstream out(dir.folder() + "dat_web.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    TCountingMessages messages;
    bool srvInfOdo = false;
    const bool ok = qel::fCatalogueImport(dir.folder(), srvInfOdo, messages);
    if (ok != (messages.count == 0)) std::abort();
    if (ok)
        for (const char* file : {"dat_upd.xml", "dat_ide.xml", "dat_age.xml"})
            if (!fWellFormed(dir.folder() + file)) std::abort();
    return 0;
}

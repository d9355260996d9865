// Hostile datapacket files for the table engine's loader, on the product's path: the bytes become a
// file read block by block into the row store. It must either refuse them with an error or give
// fields and rows that match the same document parsed whole in memory (when that accepts it too),
// and that the engine's own writer either refuses (a field name no table file can carry) or turns
// into a file that loads back to the same content.
#include "catalogue/DatapacketReader.h"
#include "support/DatapacketTree.h"

#include <libxml/tree.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// One memory-backed file for the whole run: no disk traffic per input.
int fPacketFile() {
    static const int fd = ::memfd_create("dat_fuzz.xml", MFD_CLOEXEC);
    if (fd < 0) __builtin_trap();
    return fd;
}

std::optional<qel::TDatapacketContent> fLoadedAsFile(std::string_view bytes) {
    const int fd = fPacketFile();
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        __builtin_trap();
    qel::TDatapacketTable table;
    try {
        table = qel::fDatapacketTableLoad("/proc/self/fd/" + std::to_string(fd));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    if (table.rows.fFieldCount() != table.fields.size()) __builtin_trap();
    qel::TDatapacketContent content{std::move(table.fields), {}};
    for (std::size_t row = 0; row < table.rows.fSize(); ++row) {
        std::vector<std::string>& values = content.rows.emplace_back();
        for (std::size_t field = 0; field < content.fields.size(); ++field)
            values.emplace_back(table.rows.fValue(row, field));
    }
    return content;
}

std::optional<qel::TDatapacketContent> fParsedWhole(std::string_view bytes) {
    try {
        return qel::fDatapacketParse(bytes, "fuzz.xml");
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::string fWrittenBack(const qel::TDatapacketContent& content) {
    qel::TXmlDoc doc;
    xmlNode* datapacket = nullptr;
    xmlNode* rowdata = nullptr;
    qel::test::pDatapacketBuild(doc, content.fields, datapacket, rowdata);
    for (const auto& row : content.rows) {
        std::vector<std::pair<std::string, std::string>> values;
        for (std::size_t i = 0; i < content.fields.size(); ++i)
            values.emplace_back(content.fields[i].name, row[i]);
        qel::test::pRowAppend(rowdata, values);
    }
    return qel::test::fXmlDocText(doc.get());
}

bool fSame(const qel::TDatapacketContent& a, const qel::TDatapacketContent& b) {
    if (a.fields.size() != b.fields.size() || a.rows != b.rows) return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].name != b.fields[i].name || a.fields[i].width != b.fields[i].width) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<qel::TDatapacketContent> content = fLoadedAsFile(bytes);
    if (!content) return 0;
    // Push parsing and parsing the whole may disagree on whether some broken input is acceptable;
    // where both accept it, they must read the same.
    const std::optional<qel::TDatapacketContent> whole = fParsedWhole(bytes);
    if (whole && !fSame(*content, *whole)) __builtin_trap();
    std::string written;
    try {
        written = fWrittenBack(*content);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::optional<qel::TDatapacketContent> again = fLoadedAsFile(written);
    if (!again || !fSame(*content, *again)) __builtin_trap();
    return 0;
}

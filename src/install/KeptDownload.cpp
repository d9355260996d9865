/*
 * Pairs a broken-off download with a small text record that counts only when it parses completely.
 * An attempt asks fKeptFor how much it can continue, calls pStartOver when the bytes must begin
 * anew, and leaves a stopped part to pKeepOrDiscard. The files on disk decide; record_ is filled
 * only after a match or a successful write.
 */
#include "install/KeptDownload.h"

#include "common/AtomicFile.h"
#include "common/RegularFileRead.h"

#include <charconv>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

namespace {

// An address and a validator, each on its own line, cannot hold a line end themselves.
bool fOneLine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

std::optional<TKeptRecord> fRecordRead(const std::string& path) {
    // Three short lines; anything larger is not one of ours.
    const std::optional<std::string> text = fRegularFileRead(path, 64 << 10);
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    TKeptRecord record;
    std::string total;
    if (!std::getline(lines, record.address) || !std::getline(lines, record.validator) ||
        !std::getline(lines, total))
        return std::nullopt;
    // from_chars stops at the first character that is no digit without reporting a fault, so the
    // end is compared too: "1000" gives 1000, "1000x" is refused.
    const auto [end, fault] = std::from_chars(total.data(), total.data() + total.size(), record.total);
    if (fault != std::errc() || end != total.data() + total.size() || record.total <= 0 ||
        record.validator.empty())
        return std::nullopt;
    return record;
}

// Gives -1 for a missing file, a folder or a symbolic link, which is not followed, so a test for a
// size above 0 refuses these together with an empty file.
std::int64_t fSize(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (ec || !fs::is_regular_file(status)) return -1;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

} // namespace

std::string fKeptRecordFile(const std::string& part) {
    return part + ".resume";
}

TKeptDownload::TKeptDownload(std::string part) : part_(std::move(part)) {}

std::int64_t TKeptDownload::fKeptFor(const std::string& address) {
    const std::optional<TKeptRecord> record = fRecordRead(fKeptRecordFile(part_));
    const std::int64_t size = fSize(part_);
    // With a total of 1000, a part of 400 bytes returns 400, while one of 1000 leaves nothing to
    // request and is discarded.
    if (!record || record->address != address || size <= 0 || size >= record->total) {
        pDiscard();
        return 0;
    }
    record_ = *record;
    return size;
}

void TKeptDownload::pStartOver(const std::string& address, const std::string& validator, std::int64_t total) {
    std::error_code ec;
    // The old record goes before the part is emptied: a stop between the two leaves bytes without
    // a record, which fKeptFor discards.
    fs::remove(fKeptRecordFile(part_), ec);
    record_ = {};
    if (fSize(part_) > 0) fs::resize_file(part_, 0, ec);
    if (validator.empty() || total <= 0 || !fOneLine(address) || !fOneLine(validator)) return;
    try {
        pWriteFileAtomic(fKeptRecordFile(part_),
                         address + "\n" + validator + "\n" + std::to_string(total) + "\n");
        record_ = {address, validator, total};
    } catch (const std::exception&) {
        // Without its record the part is only not kept: the download itself goes on.
    }
}

void TKeptDownload::pKeepOrDiscard() {
    // The address and total are not compared here; fKeptFor does that at the next attempt.
    if (!fRecordRead(fKeptRecordFile(part_)) || fSize(part_) <= 0) pDiscard();
}

void TKeptDownload::pDiscard() {
    std::error_code ec;
    fs::remove(part_, ec);
    fs::remove(fKeptRecordFile(part_), ec);
    record_ = {};
}

void pKeptDownloadExpire(const std::string& part, std::chrono::hours age) {
    // A continued part is written long after its record: the later of the two counts.
    std::optional<fs::file_time_type> latest;
    for (const std::string& path : {part, fKeptRecordFile(part)}) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        const auto written = fs::last_write_time(path, ec);
        if (!ec && (!latest || written > *latest)) latest = written;
    }
    // When neither file exists, latest is empty and nothing happens.
    if (latest && *latest < fs::file_time_type::clock::now() - age) TKeptDownload(part).pDiscard();
}

} // namespace qel

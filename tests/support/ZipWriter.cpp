/*
 * Builds ZIP archives for tests in two ways. fZipArchive assembles the bytes by hand: it writes
 * local headers and data to the output while collecting the matching central directory records in
 * a second string, then appends that string and the end record. Names, host and attributes thus
 * pass through unchecked. fDeflatedZipArchive leaves the format to libzip, writes to a path and
 * throws std::runtime_error on failure.
 */
#include "support/ZipWriter.h"

#include <zip.h>

#include <array>
#include <stdexcept>

namespace qel::test {

namespace {

// CRC-32 in its reflected, byte-wise form; the table is built once, on first use. Empty data gives
// 0, as the start value and the final XOR cancel out.
std::uint32_t fCrc32(const std::string& data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Low byte first, as ZIP wants it: 0x0A0B is written as 0B 0A. Bits above the lowest 16 are
// dropped.
void pPut16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void pPut32(std::string& out, std::uint32_t v) {
    pPut16(out, v & 0xFFFF);
    pPut16(out, v >> 16);
}

// The year counts from 1980 in bits 9 and up, with the month in bits 5 to 8 and the day below, so
// 44 gives 2024.
constexpr std::uint32_t kDosDate = (44u << 9) | (1u << 5) | 2u; // 2024-01-02
constexpr std::uint32_t kDosTime = (3u << 11) | (4u << 5);      // 03:04:00

} // namespace

TZipEntrySpec fZipFile(std::string name, std::string data, std::uint32_t mode) {
    // 0100000 is the regular file type. With mode 0644 the result equals the default of
    // externalAttributes.
    return {std::move(name), std::move(data), false, kZipHostUnix, (0100000u | mode) << 16};
}

TZipEntrySpec fZipSymlink(std::string name, std::string target) {
    // 0120000 is the symbolic link type, here with all permission bits set.
    return {std::move(name), std::move(target), false, kZipHostUnix, 0120777u << 16};
}

std::string fZipArchive(const std::vector<TZipEntrySpec>& entries) {
    std::string out;
    std::string central;
    for (const TZipEntrySpec& e : entries) {
        // Taken before the local header is written, because the central record must point at its
        // start. After a first entry with a 1-byte name and 3 bytes of data, the second offset is
        // 30 + 1 + 3 = 34.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = fCrc32(e.data);
        // Bit 11 declares the name to be UTF-8; the name's bytes are written unchanged either way.
        const std::uint32_t flags = e.utf8Flag ? 0x0800 : 0;
        const auto size = static_cast<std::uint32_t>(e.data.size());
        const auto nameSize = static_cast<std::uint32_t>(e.name.size());

        pPut32(out, 0x04034b50);
        pPut16(out, 10);
        pPut16(out, flags);
        pPut16(out, 0); // stored
        pPut16(out, kDosTime);
        pPut16(out, kDosDate);
        pPut32(out, crc);
        // Compressed and uncompressed size are the same, since the data is stored.
        pPut32(out, size);
        pPut32(out, size);
        pPut16(out, nameSize);
        pPut16(out, 0);
        out += e.name;
        out += e.data;

        pPut32(central, 0x02014b50);
        // The high byte names the host system, which tells a reader how to take the external
        // attributes.
        pPut16(central, (std::uint32_t{e.host} << 8) | 30);
        pPut16(central, 10);
        pPut16(central, flags);
        pPut16(central, 0);
        pPut16(central, kDosTime);
        pPut16(central, kDosDate);
        pPut32(central, crc);
        pPut32(central, size);
        pPut32(central, size);
        pPut16(central, nameSize);
        pPut16(central, 0); // extra
        pPut16(central, 0); // comment
        pPut16(central, 0); // disk
        pPut16(central, 0); // internal attributes
        pPut32(central, e.externalAttributes);
        pPut32(central, offset);
        central += e.name;
    }
    // Must be read before the directory is appended: the end record gives the directory's start.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    pPut32(out, 0x06054b50);
    pPut16(out, 0);
    pPut16(out, 0);
    // The count appears twice, for this disk and for the whole archive, which are the same here.
    pPut16(out, static_cast<std::uint32_t>(entries.size()));
    pPut16(out, static_cast<std::uint32_t>(entries.size()));
    pPut32(out, static_cast<std::uint32_t>(central.size()));
    pPut32(out, centralOffset);
    pPut16(out, 0);
    return out;
}

std::string fDeflatedZipArchive(const std::string& path,
                                const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) throw std::runtime_error("libzip cannot create " + path);
    for (const auto& [name, data] : entries) {
        // The buffers stay alive until zip_close, which is when libzip reads them.
        zip_source_t* source = zip_source_buffer(za, data.data(), data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 ||
            zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0) {
            // libzip owns the source once zip_file_add succeeds, and zip_discard then frees it;
            // freeing it here as well would be a double free.
            if (source && index < 0) zip_source_free(source);
            zip_discard(za);
            throw std::runtime_error("libzip cannot add " + name);
        }
    }
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the handle open, so it still has to be discarded.
        zip_discard(za);
        throw std::runtime_error("libzip cannot write " + path);
    }
    return path;
}

} // namespace qel::test

#pragma once
// The part of a package download that broke off, kept for the next attempt at the same address,
// with what continuing it needs beside it: the address, the validator the server named the file
// with and its whole size. Only one such part exists; it is continued only when all three still fit.
#include <chrono>
#include <cstdint>
#include <string>

namespace qel {

struct TKeptRecord {
    std::string address;
    std::string validator; // ETag, else Last-Modified
    std::int64_t total = 0;
};

class TKeptDownload {
  public:
    // part: the kept bytes; the record lies beside it (fKeptRecordFile).
    explicit TKeptDownload(std::string part);

    const std::string& fPart() const { return part_; }
    const TKeptRecord& fRecord() const { return record_; }

    // How many bytes kept for address a request may continue; 0 when nothing fits (no record,
    // another address, a part that is empty or not shorter than the whole), and what does not fit
    // is removed: one part, for one address.
    std::int64_t fKeptFor(const std::string& address);
    // A new answer starts the part over. The part is emptied before the new record is written, so
    // a kill in between never pairs old bytes with a new validator. Without a validator or a size
    // nothing can be continued: no record is written, and the part goes with the attempt's end.
    void pStartOver(const std::string& address, const std::string& validator, std::int64_t total);
    // After an attempt that did not end whole: the part stays when a record says how to continue
    // it, else it is removed.
    void pKeepOrDiscard();
    // Removes the part and its record.
    void pDiscard();

  private:
    std::string part_;
    TKeptRecord record_;
};

// The record beside a kept part: part + ".resume".
std::string fKeptRecordFile(const std::string& part);

// The start-up clean-up: removes a kept part and its record that nobody has written for age.
void pKeptDownloadExpire(const std::string& part, std::chrono::hours age);

} // namespace qel

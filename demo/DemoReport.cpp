/*
 * Takes a raw report body apart and turns it into readable text for the log. fReportFields splits
 * the body by the fixed key order of kKeys, and fReportText then prints the fields, passing the
 * scrambled ones through fDescramble. Malformed input is reported by an empty optional, or by a
 * note in the text.
 */
#include "DemoReport.h"

#include "install/SimpleCrypt.h"

#include <openssl/evp.h>

#include <array>

namespace qel::demo {

namespace {

constexpr std::array<const char*, 15> kKeys = {"key", "Ico", "Obc", "Com", "Age", "Ide", "Ver", "Dat",
                                               "Uda", "Nav", "Win", "Res", "Cpu", "Ram", "Raf"};

// Line breaks are dropped first because EVP_DecodeBlock takes one unbroken run of groups of four
// characters.
std::optional<std::string> fBase64Decode(const std::string& value) {
    std::string text;
    for (const char c : value)
        if (c != '\r' && c != '\n') text += c;
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    const int size =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (size < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        ++padding;
    bytes.resize(static_cast<std::size_t>(size) - padding);
    return bytes;
}

} // namespace

std::optional<std::vector<TReportField>> fReportFields(std::string_view body) {
    if (body.size() >= 2 && body.substr(body.size() - 2) == "\r\n") body.remove_suffix(2);
    std::vector<TReportField> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const std::string head = (i == 0 ? "" : "&") + std::string(kKeys[i]) + "=";
        if (body.substr(start, head.size()) != head) return std::nullopt;
        start += head.size();
        std::size_t end = body.size();
        if (i + 1 < kKeys.size()) {
            // Only the next expected key ends a value, so other "&" signs stay in it. In
            // "key=K&Ico=..." the first value starts at 4 and ends at 5, where "&Ico=" begins;
            // start then moves to that "&", which belongs to the next head. A missing or misplaced
            // key refuses the whole body.
            end = body.find("&" + std::string(kKeys[i + 1]) + "=", start);
            if (end == std::string_view::npos) return std::nullopt;
        }
        fields.push_back({kKeys[i], std::string(body.substr(start, end - start))});
        start = end;
    }
    return fields;
}

bool fIsScrambled(const std::string& key) {
    return key == "Ico" || key == "Obc" || key == "Com" || key == "Win";
}

std::optional<std::string> fDescramble(const std::string& value, const std::string& scrambleKey) {
    // An empty key would make the modulo below divide by zero.
    if (scrambleKey.empty()) return std::nullopt;
    auto bytes = fBase64Decode(value);
    if (!bytes) return std::nullopt;
    for (std::size_t i = 0; i < bytes->size(); ++i)
        (*bytes)[i] = static_cast<char>((*bytes)[i] ^ scrambleKey[i % scrambleKey.size()]);
    // XOR with the same key undoes itself, but the decoder ignores line breaks, so comparing with
    // the value as sent also catches breaks in other places.
    if (fScramble(*bytes, scrambleKey) != value) return std::nullopt;
    return bytes;
}

std::string fReportText(const std::vector<TReportField>& fields, const std::string& scrambleKey) {
    std::string text;
    for (const TReportField& field : fields) {
        std::string shown = field.value;
        // This text goes to the log, so the access key is replaced. The key is not checked here;
        // the caller must have done that.
        if (field.key == "key")
            shown = "(accepted)";
        else if (fIsScrambled(field.key))
            shown = fDescramble(field.value, scrambleKey)
                        .value_or("(cannot be descrambled: " + field.value + ")");
        // Keys may have at most five characters, or the unsigned subtraction wraps to a huge
        // count. The three-letter ones in kKeys get two blanks.
        text += "  " + field.key + std::string(5 - field.key.size(), ' ') + shown + "\n";
    }
    return text;
}

} // namespace qel::demo

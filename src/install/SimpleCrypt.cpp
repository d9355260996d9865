/*
 * XORs a text with a repeating key and writes the result as Base64 broken into lines. The encoder
 * hands over its characters one at a time to an output object that counts the current line, so
 * padding counts toward the line length like any other character.
 */
#include "install/SimpleCrypt.h"

#include <algorithm>
#include <cstdint>

namespace qel {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

class TBase64Output {
  public:
    explicit TBase64Output(std::size_t inputSize) {
        // Four characters for each started group of three bytes, and two more for each full line:
        // 57 bytes give 76 characters and one CR LF.
        const std::size_t chars = (inputSize + 2) / 3 * 4;
        out_.reserve(chars + chars / kLineLength * 2);
    }
    void pPut(char c) {
        out_.push_back(c);
        if (++onLine_ == kLineLength) {
            out_ += "\r\n";
            onLine_ = 0;
        }
    }
    std::string fText() && { return std::move(out_); }

  private:
    std::string out_;
    std::size_t onLine_ = 0;
};

} // namespace

std::string fEncodeBase64(std::string_view bytes) {
    TBase64Output out(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        // Missing bytes enter as zero bits: the single byte 0x41 gives the group 0x410000 and the
        // text "QQ==".
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < count ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        // count bytes fill count + 1 characters; the rest of the four is padding.
        for (std::size_t k = 0; k < 4; ++k)
            out.pPut(k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return std::move(out).fText();
}

std::optional<std::string> fScramble(std::string_view text, std::string_view key) {
    if (key.empty()) return std::nullopt;
    std::string scrambled(text);
    for (std::size_t i = 0; i < scrambled.size(); ++i)
        scrambled[i] = static_cast<char>(scrambled[i] ^ key[i % key.size()]);
    return fEncodeBase64(scrambled);
}

} // namespace qel

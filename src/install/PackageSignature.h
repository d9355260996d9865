#pragma once
// The maker's signature over a downloaded package, checked with the public key of the settings
// (SigKey) before anything of the package is unpacked: a mirror or a man in the middle that can
// answer for the maker's server still cannot get a package of its own run.
#include "platform/HttpsClient.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qel {

extern const char* const kSigKeyBroken;    // "Kľúč podpisu (SigKey) v qelupd.ini nie je platný!"
extern const char* const kSignatureBroken; // "Podpis inštalačného súboru nie je platný!"

// The signature's answer is Base64 of 64 bytes and a line end; a larger one is not a signature.
inline constexpr std::int64_t kSignatureAnswerCap = 4096;

// The raw Ed25519 public key of a SigKey setting (Base64 of 32 bytes); nothing when it is not one.
std::optional<std::string> fSigKeyBytes(const std::string& SigKey);

// "Podpis inštalačného súboru chýba (" + status + ")!"
std::string fSignatureMissing(int status);

struct TSignatureCheck {
    bool valid = false;
    bool cancelled = false;
    // Not valid and not cancelled: the user's message and its detail (the signature's address, and
    // why it could not be checked when that is known).
    std::string text, hint;
};

class TPackageSignature {
  public:
    // publicKey: the raw key, as fSigKeyBytes gives it.
    TPackageSignature(std::string publicKey, THttpsTrust trust, THttpsLimits limits);

    // On any thread: fetches packageUrl + ".sig" as the package was fetched (no redirects, the same
    // trust and limits) and checks it over the bytes of packageFile. Raises nothing.
    TSignatureCheck fCheck(const std::string& packageUrl, const std::string& packageFile);

    // From any thread: ends a running fetch at once, and one not yet begun before it starts.
    void pCancel() { client_.pCancel(); }

  private:
    std::string publicKey_;
    THttpsLimits limits_;
    THttpsClient client_;
};

} // namespace qel

/*
 * Fetches the signature stored beside a package and checks it over the downloaded file, reporting
 * the outcome as a TSignatureCheck instead of an exception. fCheck passes through fetch, status,
 * completeness, decoding and verification in that order, and the first step that fails decides the
 * message. The key comes from the constructor and is expected to have gone through fSigKeyBytes
 * first.
 */
#include "install/PackageSignature.h"

#include "install/Base64Decode.h"
#include "platform/Ed25519Verify.h"

#include <exception>
#include <utility>

namespace qel {

const char* const kSigKeyBroken = "Kľúč podpisu (SigKey) v qelupd.ini nie je platný!";
const char* const kSignatureBroken = "Podpis inštalačného súboru nie je platný!";

namespace {

// Text that decodes to another length is treated like text that does not decode, so callers get
// exactly size bytes or nothing.
std::optional<std::string> fDecodedOfSize(const std::string& text, std::size_t size) {
    auto bytes = fDecodeBase64(text);
    if (!bytes || bytes->size() != size) return std::nullopt;
    return bytes;
}

TSignatureCheck fRefused(std::string text, const std::string& address, const std::string& reason) {
    // The detail is the address alone, or the address, a blank line and the reason.
    return {false, false, std::move(text), reason.empty() ? address : address + "\r\r" + reason};
}

} // namespace

std::optional<std::string> fSigKeyBytes(const std::string& SigKey) {
    return fDecodedOfSize(SigKey, kEd25519KeyBytes);
}

std::string fSignatureMissing(int status) {
    return "Podpis inštalačného súboru chýba (" + std::to_string(status) + ")!";
}

TPackageSignature::TPackageSignature(std::string publicKey, THttpsTrust trust, THttpsLimits limits)
    : publicKey_(std::move(publicKey)), limits_(limits), client_(std::move(trust)) {}

TSignatureCheck TPackageSignature::fCheck(const std::string& packageUrl, const std::string& packageFile) {
    const std::string address = packageUrl + ".sig";
    THttpsRequest request;
    request.url = address;
    request.redirects = THttpsRedirects::None;
    request.memoryCap = kSignatureAnswerCap;
    request.limits = limits_;
    THttpsResponse response;
    try {
        response = client_.fSend(request);
    } catch (const std::exception& error) {
        // No answer to show a status of: the client's convention for that is 500.
        return fRefused(fSignatureMissing(500), address, error.what());
    }
    // Tested before the status, so that a cancelled fetch is not reported as a missing signature.
    if (response.cancelled) return {false, true, {}, {}};
    if (response.status < 200 || response.status > 299)
        return fRefused(fSignatureMissing(response.status), address, response.error);
    // A body that broke off or ran over the cap is no signature, whatever its status said.
    if (!response.complete) return fRefused(kSignatureBroken, address, response.error);
    // The size test here means the verifier is handed exactly 64 bytes.
    const auto signature = fDecodedOfSize(response.body, kEd25519SignatureBytes);
    if (!signature) return fRefused(kSignatureBroken, address, "not Base64 of 64 bytes");
    try {
        if (fEd25519FileSigned(publicKey_, *signature, packageFile)) return {true, false, {}, {}};
        return fRefused(kSignatureBroken, address, "not made with the key SigKey over this package");
    } catch (const std::exception& error) {
        // A check that could not be carried out ends as a refusal, just like a signature that does
        // not match.
        return fRefused(kSignatureBroken, address, error.what());
    }
}

} // namespace qel

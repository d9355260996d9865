// The signature check over a file's bytes: what verifies, what must not, and the signature that the
// openssl commands of the read-me make (tests/fixtures/signature, made with those commands).
#include "install/Base64Decode.h"
#include "platform/Ed25519Verify.h"
#include "support/TempDir.h"
#include "support/TestSigningKey.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qel {
namespace {

// The tests sign bytes with a test key, write bytes to a file in a temporary folder, and ask
// fEd25519FileSigned about a key, a signature and a path. Keys and signatures arrive as Base64
// text and pass through fRaw first, since the check takes raw bytes. A wrong key, signature or
// content gives false, while a path that cannot be read throws. The last test signs nothing itself
// and takes key, signature and package from fixtures.
std::string fRaw(const std::string& base64) {
    const auto bytes = fDecodeBase64(base64);
    if (!bytes) throw std::invalid_argument("not Base64: " + base64);
    return *bytes;
}

class Ed25519VerifyTest : public ::testing::Test {
  protected:
    test::TTempDir dir;
    // Two signers, so that a test can pair the key of one with the signature of the other.
    test::TTestSigningKey maker, other;
};

TEST_F(Ed25519VerifyTest, OnlyTheMakersSignatureOverTheseBytesVerifies) {
    std::string package(300000, '\0');
    // The bytes run 0, 138, 25 and so on and repeat only after 251, so neighbours differ and
    // dropping the first byte changes what stands at each place.
    for (std::size_t i = 0; i < package.size(); ++i)
        package[i] = static_cast<char>(i * 7919 % 251);
    const std::string file = dir.write("pkg.zip", package);
    const std::string key = fRaw(maker.fSigKey());
    const std::string signature = fRaw(maker.fSignature(package));

    EXPECT_TRUE(fEd25519FileSigned(key, signature, file));
    EXPECT_FALSE(fEd25519FileSigned(fRaw(other.fSigKey()), signature, file)) << "another key";
    EXPECT_FALSE(fEd25519FileSigned(key, fRaw(other.fSignature(package)), file)) << "another signer";

    std::string flipped = package;
    // Only the lowest bit of the last byte changes: a check that stopped before the end of the
    // 300000 bytes would still accept the file.
    flipped[package.size() - 1] ^= 1;
    EXPECT_FALSE(fEd25519FileSigned(key, signature, dir.write("flipped.zip", flipped)))
        << "last byte changed";
    EXPECT_FALSE(fEd25519FileSigned(key, signature, dir.write("short.zip", package.substr(1))))
        << "one byte less";
    std::string damaged = signature;
    damaged[10] ^= 0x40;
    EXPECT_FALSE(fEd25519FileSigned(key, damaged, file)) << "signature changed";
}

TEST_F(Ed25519VerifyTest, WrongSizesAreRefusedAndAnEmptyFileCanBeSigned) {
    const std::string file = dir.write("empty.zip", "");
    const std::string key = fRaw(maker.fSigKey());
    const std::string signature = fRaw(maker.fSignature(""));
    EXPECT_TRUE(fEd25519FileSigned(key, signature, file));
    // A raw Ed25519 key has 32 bytes and a signature 64. These calls pass keys of 31 and 33 bytes,
    // then signatures of 63 and 128. In the longer ones the right value still stands in front, and
    // that must not be enough.
    EXPECT_FALSE(fEd25519FileSigned(key.substr(1), signature, file));
    EXPECT_FALSE(fEd25519FileSigned(key + '\0', signature, file));
    EXPECT_FALSE(fEd25519FileSigned(key, signature.substr(0, 63), file));
    EXPECT_FALSE(fEd25519FileSigned(key, signature + signature, file));
}

TEST_F(Ed25519VerifyTest, AFileThatCannotBeReadThrowsNamingIt) {
    const std::string key = fRaw(maker.fSigKey());
    const std::string signature = fRaw(maker.fSignature(""));
    // A folder can be opened on Linux but not read as a file, so the second path covers a failure
    // after the opening.
    for (const std::string& path : {dir.folder() + "missing.zip", dir.folder()}) {
        try {
            fEd25519FileSigned(key, signature, path);
            ADD_FAILURE() << path << " was read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

// Made by "openssl genpkey", "openssl pkey -pubout -outform DER | tail -c 32 | openssl base64 -A" and
// "openssl pkeyutl -sign -rawin | openssl base64 -A" over the ZIP fixture, as the read-me tells.
TEST_F(Ed25519VerifyTest, SignatureOfTheOpensslCommandsVerifies) {
    const std::string key = fRaw(test::fReadFile(test::fFixturePath("signature/maker-sigkey.txt")));
    const std::string signature =
        fRaw(test::fReadFile(test::fFixturePath("signature/top-level-setup.zip.sig")));
    EXPECT_TRUE(fEd25519FileSigned(key, signature, test::fFixturePath("zip/top-level-setup.zip")));
    EXPECT_FALSE(fEd25519FileSigned(key, signature, test::fFixturePath("zip/flipped-byte.zip")));
}

} // namespace
} // namespace qel

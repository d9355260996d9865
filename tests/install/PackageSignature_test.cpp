// Signed packages on the installation's road, against the test server: a package goes on to its
// setup only with a valid signature of the configured key; every other answer stops with "e23", the
// box and the status line, and leaves no package file. Without SigKey nothing more is asked.
#include "install/InstallSequence.h"
#include "install/PackageSignature.h"
#include "support/CancelBound.h"
#include "support/FakePlatform.h"
#include "support/HttpsTestServer.h"
#include "support/InstallSequenceFixture.h"
#include "support/InstallSequenceProbe.h"
#include "support/RecordingInstallView.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/TestSigningKey.h"
#include "support/TestStepRunners.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace qel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The order of these constants matters: the signature's path, and further down kBoth, are built
// from this one during start-up, and objects in one source file are initialised from top to
// bottom.
const std::string kPackagePath = "/rob/pkg.zip";
const std::string kSignaturePath = kPackagePath + ".sig";

std::string fFixture(const std::string& name) {
    return test::fReadFile(test::fFixturePath(name));
}

// The maker's key and signature of the ZIP fixture, made with the openssl commands of the read-me.
std::string fMakerSigKey() {
    return fFixture("signature/maker-sigkey.txt");
}
// Belongs to zip/top-level-setup.zip alone, so serving it beside another package makes a
// well-formed signature that does not match.
std::string fMakerSignature() {
    return fFixture("signature/top-level-setup.zip.sig");
}

// Adds an HTTPS server to the common installation fixture. The helper serves the package itself,
// while each test decides how the signature's address answers.
class PackageSignatureTest : public test::TInstallSequenceFixture {
  protected:
    // The sequence for the package fixture served at kPackagePath.
    std::unique_ptr<TInstallSequence> fSequence(TStepRunner& runner, const std::string& sigKey,
                                                const std::string& package = "zip/top-level-setup.zip") {
        server.pServe(kPackagePath, 200, fFixture(package));
        TInstallInputs inputs = fInputs(server.fUrl(kPackagePath));
        // The key alone switches the check on; an empty one leaves the installation without a
        // signature request.
        inputs.access.sigKey = sigKey;
        return std::make_unique<TInstallSequence>(std::move(inputs), view,
                                                  TInstallServices{messages, internet, starter, runner}, Nav);
    }
    // The requested paths in the order they reached the server. Tests compare the complete list,
    // so a request too many fails them just like a missing one.
    std::vector<std::string> fTargets() const {
        std::vector<std::string> targets;
        for (const test::TRecordedRequest& request : server.fRequests())
            targets.push_back(request.target);
        return targets;
    }

    // The server belongs to the fixture and a sequence is local to its test, so the sequence is
    // destroyed first and the server outlives it.
    test::THttpsTestServer server{test::fSharedAuthority().fServerCertificate({"localhost"})};
};

TEST_F(PackageSignatureTest, ValidSignatureLetsTheSetupRun) {
    // Blanks and line ends around the signature are not part of it.
    server.pServe(kSignaturePath, 200, " \r\n" + fMakerSignature() + "\r\n");
    // The key is given with blanks around it too, which must be dropped just as they are around
    // the signature.
    auto sequence = fSequence(inPlace, " " + fMakerSigKey() + "\t");

    sequence->bbImportClick();

    EXPECT_EQ(test::TInstallSequenceProbe::fState(*sequence), TInstallState::Closed);
    EXPECT_EQ(Nav, "i");
    // The text after << is evaluated only when the check fails, so the first message is not read
    // from an empty list.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    EXPECT_EQ(starter.paths.size(), 1u);
    EXPECT_EQ(fTargets(), (std::vector<std::string>{kPackagePath, kSignaturePath}));
}

TEST_F(PackageSignatureTest, WithoutSigKeyNoSignatureIsAskedFor) {
    auto sequence = fSequence(inPlace, "");

    sequence->bbImportClick();

    EXPECT_EQ(test::TInstallSequenceProbe::fState(*sequence), TInstallState::Closed);
    EXPECT_EQ(starter.paths.size(), 1u);
    EXPECT_EQ(fTargets(), std::vector<std::string>{kPackagePath});
}

struct TRefusalCase {
    const char* name;
    // Sets up the signature's answer. Left empty where the key itself is broken, because no
    // request is expected there.
    std::function<void(test::THttpsTestServer&)> serveSignature;
    std::string sigKey; // "" stands for the maker's
    std::string text;
    // The requests expected in order; an empty list means that not even the package was
    // downloaded.
    std::vector<std::string> targets;
    // Has a default, so only a case that needs a different package names one.
    std::string package = "zip/top-level-setup.zip";
};

void PrintTo(const TRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class SignatureRefusal : public PackageSignatureTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(SignatureRefusal, StopsWithE23AndLeavesNoPackage) {
    const TRefusalCase& c = GetParam();
    // Calling an empty std::function would throw, hence the test before the call.
    if (c.serveSignature) c.serveSignature(server);
    auto sequence = fSequence(inPlace, c.sigKey.empty() ? fMakerSigKey() : c.sigKey, c.package);

    sequence->bbImportClick();

    EXPECT_EQ(test::TInstallSequenceProbe::fState(*sequence), TInstallState::Idle);
    EXPECT_EQ(Nav, "e23");
    // ASSERT instead of EXPECT, because the next line reads the first message and must not run on
    // an empty list.
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"POZOR !\r" + c.text});
    EXPECT_EQ(messages.messages[0].kind, TMsgKind::Error);
    ASSERT_FALSE(view.statusLines.empty());
    EXPECT_EQ(view.statusLines.back(), c.text);
    EXPECT_TRUE(starter.paths.empty());
    EXPECT_TRUE(view.busyChanges.empty()) << "nothing was unpacked";
    EXPECT_FALSE(fs::exists(fPackage()));
    EXPECT_EQ(fTargets(), c.targets);
}

const std::vector<std::string> kBoth{kPackagePath, kSignaturePath};

// The answers fail at different points: no signature file, text that does not decode, a wrong
// length, or a signature that does not match. A status other than 200 is named in the message,
// while the rest share kSignatureBroken. A broken key is noticed before anything is downloaded, so
// those two cases expect no request.
INSTANTIATE_TEST_SUITE_P(
    Answers, SignatureRefusal,
    ::testing::Values(
        TRefusalCase{"SignedWithAnotherKey",
                     [](test::THttpsTestServer& s) {
                         // A proper signature of the right package, so the key is the only thing
                         // wrong with it.
                         s.pServe(kSignaturePath, 200,
                                  test::TTestSigningKey().fSignature(fFixture("zip/top-level-setup.zip")));
                     },
                     "", kSignatureBroken, kBoth},
        TRefusalCase{"SignatureOfAnotherPackage",
                     [](test::THttpsTestServer& s) { s.pServe(kSignaturePath, 200, fMakerSignature()); }, "",
                     kSignatureBroken, kBoth, "zip/unrelated-folder.zip"},
        TRefusalCase{"SignatureMissing",
                     [](test::THttpsTestServer& s) { s.pServe(kSignaturePath, 404, "<h1>404</h1>"); }, "",
                     "Podpis inštalačného súboru chýba (404)!", kBoth},
        TRefusalCase{"RedirectIsNotFollowed",
                     [](test::THttpsTestServer& s) {
                         // The new address would deliver the valid signature. The case can
                         // therefore pass only if the redirect is left alone, and "/elsewhere.sig"
                         // is missing from the expected requests.
                         s.pRedirect(kSignaturePath, 302, "/elsewhere.sig");
                         s.pServe("/elsewhere.sig", 200, fMakerSignature());
                     },
                     "", "Podpis inštalačného súboru chýba (302)!", kBoth},
        TRefusalCase{"SignatureOf63Bytes",
                     [](test::THttpsTestServer& s) {
                         // The text is correct base64 and decodes to 63 bytes, so the length is
                         // what gets it refused.
                         s.pServe(kSignaturePath, 200, test::fBase64Line(std::string(63, 'x')));
                     },
                     "", kSignatureBroken, kBoth},
        TRefusalCase{"SignatureNotBase64",
                     [](test::THttpsTestServer& s) {
                         std::string text = fMakerSignature();
                         // The asterisk is not in the base64 alphabet, and one such character
                         // spoils the whole signature.
                         text[20] = '*';
                         s.pServe(kSignaturePath, 200, text);
                     },
                     "", kSignatureBroken, kBoth},
        TRefusalCase{"AnswerOverTheCap",
                     [](test::THttpsTestServer& s) {
                         // A valid signature followed by line ends, which would be dropped in a
                         // shorter answer. Only the size above the cap makes it fail.
                         s.pServe(kSignaturePath, 200,
                                  fMakerSignature() + std::string(kSignatureAnswerCap, '\n'));
                     },
                     "", kSignatureBroken, kBoth},
        TRefusalCase{"SigKeyOf31Bytes", {}, test::fBase64Line(std::string(31, 'k')), kSigKeyBroken, {}},
        TRefusalCase{"SigKeyNotBase64", {}, "not a key", kSigKeyBroken, {}}));

TEST_F(PackageSignatureTest, ClosingWhileTheSignatureIsFetchedEndsQuietlyWithoutThePackage) {
    server.pNeverAnswer(kSignaturePath);
    // The work has to run on another thread here: run within the click, it would wait for the
    // silent server and the test could never reach pCancel.
    test::TThreadRunner runner;
    auto sequence = fSequence(runner, fMakerSigKey());

    sequence->bbImportClick();
    // Waits up to ten seconds (2000 times 5 ms) for the second request, so that the cancel arrives
    // while the signature is being fetched and not during the download.
    for (int i = 0; i < 2000 && server.fRequests().size() < 2; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(fTargets(), (std::vector<std::string>{kPackagePath, kSignaturePath}));

    const auto cancelled = std::chrono::steady_clock::now();
    sequence->pCancel();

    // The server never answers, so pCancel can return within the bound only by breaking off the
    // pending request.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, test::kCancelBound);
    EXPECT_EQ(test::TInstallSequenceProbe::fState(*sequence), TInstallState::Cancelled);
    // Cancelling is not a refusal: there is no box and no "e23", yet the package already
    // downloaded must be gone as well.
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(Nav, "");
    EXPECT_TRUE(starter.paths.empty());
    EXPECT_FALSE(fs::exists(fPackage()));
}

} // namespace
} // namespace qel

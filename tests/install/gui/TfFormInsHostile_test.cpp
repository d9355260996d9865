// The installation window against a hostile server, each case with exactly the content that broke
// it: what a notes page names on the disk (a device, a FIFO, a password file, a picture) is never
// read; images stay within their limits of count, bytes and pixels; a slow parse never holds the
// window; a header value in the status bar's hint shows as it is written. After each the window
// still closes with Escape within a second.
#include "install/gui/FormInsDownload.h"
#include "install/gui/NotesFetcher.h"
#include "install/gui/NotesView.h"
#include "install/gui/TfFormIns.h"
#include "support/FakePlatform.h"
#include "support/FifoWatch.h"
#include "support/HttpsTestServer.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/gui/HoverTip.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <sys/resource.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

// AddressSanitizer reserves more address space than any limit would leave.
#if defined(__has_feature)
#define QEL_CLANG_ASAN __has_feature(address_sanitizer)
#else
#define QEL_CLANG_ASAN 0
#endif

namespace qel {

struct TFormInsProbe {
    static QString Nav(const TfFormIns& w) { return QString::fromStdString(w.Nav); }
};

} // namespace qel

using namespace qel;
using P = qel::TFormInsProbe;

namespace {

std::string fSectionPage(const std::string& inner) {
    return "<html><body><div id=\"v14015\" class=\"section mcb-section mcb-section\">" + inner +
           "</div></body></html>";
}

// A PNG of that size in 32-bit colour: small on the disk, width * height * 4 bytes decoded.
std::string fPng(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The resident memory of this process in MB.
long fResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return -1;
}

// An update of ROB10 to 14.0.1.5 with 14.0.1.2 installed, whose notes are one page.
struct TWindowOnServer {
    TWindowOnServer() : server(test::fSharedAuthority().fServerCertificate({"localhost"})) {
        internet.connected = true;
        window = std::make_unique<TfFormIns>(nullptr, TInstallPlatform{&internet, nullptr, &messages});
        TFormInsArgs& a = static_cast<TFormInsWindow&>(*window).x;
        a.xAge = "Rob";
        a.xNam = "Robot";
        a.xWeb = "rob/akt";
        a.xIde = a.xRei = a.xpIde = "ROB10";
        a.xVer = "14015";
        a.xRev = "14010";
        a.xpVer = "14012";
        a.xExc = "20";
        a.xFil = "rob/ROB10_14015.zip";
        window->process.programFolder = dir.folder();
        window->process.webSettings.WebBase = server.fUrl("/base/");
        window->process.webSettings.CaFile = dir.write("ca.pem", test::fSharedAuthority().fCertificatePem());
        window->shellOpener = &shell;
    }
    bool fShowAndWait() {
        window->show();
        return QTest::qWaitFor([this] { return window->bbRefresh->isEnabled(); }, 20000);
    }
    // Escape closes the window, and at once.
    bool fEscapeCloses() {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(window.get(), Qt::Key_Escape);
        return !window->isVisible() && clock.elapsed() < 1000;
    }
    // The view's text without the line breaks around it and the places of images.
    QString fViewText() const {
        return window->WebBrowserFinal->toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed();
    }

    test::TTempDir dir;
    test::THttpsTestServer server;
    test::TFakeShellOpener shell;
    test::TFakeInternet internet;
    test::TRecordingMessages messages;
    std::unique_ptr<TfFormIns> window;
};

// A page work that waits until it is released, as the parse of 200,000 unclosed <div> does.
struct TSlowPage {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    bool ended = false;

    TNotesPageWork fWork() {
        return [this](THttpsClient& client, const std::string& url) {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
            lock.unlock();
            TNotesFetched fetched = fNotesFetch(client, url);
            lock.lock();
            ended = true;
            changed.notify_all();
            return fetched;
        };
    }
    bool fWait(bool& flag) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return flag; });
    }
    void pRelease() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

} // namespace

class TfFormInsHostileTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void localNamesAreNeverRead_data();
    void localNamesAreNeverRead();
    void nestedTablesBeyondTheViewAreAPageNotLoaded_data();
    void nestedTablesBeyondTheViewAreAPageNotLoaded();
    void imagesStayWithinTheirLimits();
    void slowParseNeverHoldsTheWindow();
    void headerValueInTheHintShowsAsWritten();
};

void TfFormInsHostileTest::initTestCase() {
#if !defined(__SANITIZE_ADDRESS__) && !QEL_CLANG_ASAN
    // Should /dev/zero be read after all, the test ends with bad_alloc instead of the machine's memory.
    const rlimit limit{rlim_t{4} << 30, rlim_t{4} << 30};
    QCOMPARE(::setrlimit(RLIMIT_AS, &limit), 0);
#endif
}

void TfFormInsHostileTest::localNamesAreNeverRead_data() {
    // %F: a FIFO beside the notes page; %S: a picture elsewhere on the disk.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("opened"); // where the first link goes; empty: no link
    QTest::addColumn<QString>("tip");    // the tip on the text; empty: none
    QTest::newRow("image of /dev/zero") << "<p>obsah<img src=\"file:///dev/zero\"></p>"
                                        << ""
                                        << "";
    QTest::newRow("image of a FIFO") << "<p>obsah<img src=\"file://%F\"></p>"
                                     << ""
                                     << "";
    QTest::newRow("image of a FIFO beside the page") << "<p>obsah<img src=\"fifo\"></p>"
                                                     << ""
                                                     << "";
    QTest::newRow("image of a picture on the disk") << "<p>obsah<img src=\"file://%S\"></p>"
                                                    << ""
                                                    << "";
    // Qt hides what follows a <link>: the text comes first.
    QTest::newRow("style sheet of a device")
        << "<p>obsah</p><link rel=\"stylesheet\" href=\"file:///dev/zero\">"
        << ""
        << "";
    QTest::newRow("background of a FIFO") << "<p style=\"background-image:url(file://%F)\">obsah</p>"
                                          << ""
                                          << "";
    QTest::newRow("tip in markup") << "<p><span title=\"&lt;img src=%F&gt;\">obsah</span></p>"
                                   << ""
                                   << "<img src=%F>";
    QTest::newRow("link to /dev/zero") << "<p><a href=\"file:///dev/zero\">obsah</a></p>"
                                       << "file:///dev/zero"
                                       << "";
    QTest::newRow("link to a FIFO") << "<p><a href=\"file://%F\">obsah</a></p>"
                                    << "file://%F"
                                    << "";
    QTest::newRow("link to the password file") << "<p><a href=\"file:///etc/passwd\">obsah</a></p>"
                                               << "file:///etc/passwd"
                                               << "";
}

void TfFormInsHostileTest::localNamesAreNeverRead() {
    QFETCH(QString, section);
    QFETCH(QString, opened);
    QFETCH(QString, tip);
    TWindowOnServer w;
    test::TFifoWatch fifo(w.dir.folder() + "fifo");
    test::TTempDir elsewhere;
    const std::string picture = elsewhere.write("picture.png", fPng(8, 8));
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("%F"), QString::fromStdString(fifo.fPath()))
            .replace(QStringLiteral("%S"), QString::fromStdString(picture));
    };
    w.server.pServe("/base/rob/akt", 200, fSectionPage(fill(section).toStdString()));
    QVERIFY(w.fShowAndWait());
    TNotesView& view = *w.window->WebBrowserFinal;
    // Laid out and painted: whatever the page's resources are, they have been asked for now.
    (void)view.grab();
    QVERIFY2(w.fViewText() == QStringLiteral("obsah"), qPrintable(w.fViewText()));
    const QVariant image = view.document()->resource(QTextDocument::ImageResource,
                                                     QUrl::fromLocalFile(QString::fromStdString(picture)));
    QCOMPARE(image.typeId(), QMetaType::QImage);
    QVERIFY2(qvariant_cast<QImage>(image).isNull(), "a picture on the disk is not shown");

    if (!tip.isEmpty()) {
        QTextCursor text(view.document());
        text.setPosition(2);
        QCOMPARE(test::fHoverTip(*view.viewport(), view.cursorRect(text).center()), fill(tip));
    }
    if (!opened.isEmpty()) {
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Tab);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(w.shell.targets, std::vector<std::string>{fill(opened).toStdString()});
        QCOMPARE(w.fViewText(), QStringLiteral("obsah"));
        QCOMPARE(P::Nav(*w.window), QString());
    }
    QVERIFY2(!fifo.fOpened(), "the FIFO is never opened");
    QVERIFY(w.fEscapeCloses());
}

void TfFormInsHostileTest::nestedTablesBeyondTheViewAreAPageNotLoaded_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("shown");
    QTest::newRow("at the limit") << kNotesTablesDepthMax << true;
    // 20 levels took 20 s of layout on the window's thread.
    QTest::newRow("beyond it") << kNotesTablesDepthMax + 1 << false;
    QTest::newRow("20 levels") << 20 << false;
}

void TfFormInsHostileTest::nestedTablesBeyondTheViewAreAPageNotLoaded() {
    QFETCH(int, depth);
    QFETCH(bool, shown);
    TWindowOnServer w;
    std::string tables;
    for (int i = 0; i < depth; ++i)
        tables += "<table><tr><td>";
    w.server.pServe("/base/rob/akt", 200, fSectionPage(tables + "obsah"));
    QVERIFY(w.fShowAndWait());
    (void)w.window->WebBrowserFinal->grab();
    if (shown) {
        QCOMPARE(w.fViewText(), QStringLiteral("obsah"));
        QCOMPARE(P::Nav(*w.window), QString());
    } else {
        QCOMPARE(P::Nav(*w.window), QStringLiteral("e03"));
        QCOMPARE(w.fViewText(), QString::fromStdString("Chyba pri načítaní finálnej stránky " +
                                                       w.dir.folder() + "qel_ver.html ..."));
    }
    QVERIFY(w.fEscapeCloses());
}

void TfFormInsHostileTest::imagesStayWithinTheirLimits() {
    TWindowOnServer w;
    // 5000 x 5000: about 100 KB fetched, 100 MB decoded; 25 of them took 2.5 GB.
    w.server.pServe("/img/big.png", 200, fPng(5000, 5000), {{"Content-Type", "image/png"}});
    w.server.pServe("/img/small.png", 200, fPng(4, 3), {{"Content-Type", "image/png"}});
    std::string images;
    std::vector<QString> big, small;
    for (int i = 0; i < 25; ++i) {
        big.push_back(QString::fromStdString(w.server.fUrl("/img/big.png?n=" + std::to_string(i))));
        images += "<img src=\"" + big.back().toStdString() + "\">";
    }
    for (int i = 0; i < 15; ++i) {
        small.push_back(QString::fromStdString(w.server.fUrl("/img/small.png?n=" + std::to_string(i))));
        images += "<img src=\"" + small.back().toStdString() + "\">";
    }
    w.server.pServe("/base/rob/akt", 200, fSectionPage("<p>obsah" + images + "</p>"));
    const long before = fResidentMb();
    QVERIFY(w.fShowAndWait());
    (void)w.window->WebBrowserFinal->grab();

    const auto shown = [&](const QString& url) {
        return qvariant_cast<QImage>(
                   w.window->WebBrowserFinal->loadResource(QTextDocument::ImageResource, QUrl(url)))
            .size();
    };
    for (const QString& url : big)
        QCOMPARE(shown(url), QSize(0, 0));
    // The first 32 images of the page are fetched: the big ones and 7 small ones.
    for (std::size_t i = 0; i < small.size(); ++i)
        QCOMPARE(shown(small[i]), i < kNotesImagesMax - big.size() ? QSize(4, 3) : QSize(0, 0));
    int fetched = 0;
    for (const auto& request : w.server.fRequests())
        fetched += request.target.rfind("/img/", 0) == 0;
    QCOMPARE(fetched, kNotesImagesMax);
    const long grown = fResidentMb() - before;
    QVERIFY2(grown < 200, qPrintable(QStringLiteral("resident memory grew by %1 MB").arg(grown)));
    QVERIFY(w.fEscapeCloses());
}

void TfFormInsHostileTest::slowParseNeverHoldsTheWindow() {
    TSlowPage slow;
    fNotesPageWork() = slow.fWork();
    TWindowOnServer w;
    w.server.pServe("/base/rob/akt", 200, fSectionPage("<p>obsah</p>"));
    w.window->show();
    QVERIFY(slow.fWait(slow.started));
    fNotesPageWork() = fNotesFetch;

    QVERIFY(w.fEscapeCloses());

    // The abandoned worker ends later; nothing of it reaches the closed window.
    slow.pRelease();
    QVERIFY(slow.fWait(slow.ended));
    QTest::qWait(100);
    QCOMPARE(P::Nav(*w.window), QString());
    QCOMPARE(w.fViewText(), QString());
    QCOMPARE(w.window->StatusBarWeb->text(), QStringLiteral("  Čakajte, prebieha načítanie súborov ..."));
}

void TfFormInsHostileTest::headerValueInTheHintShowsAsWritten() {
    TWindowOnServer w;
    test::TFifoWatch fifo(w.dir.folder() + "fifo");
    static_cast<TFormInsWindow&>(*w.window).x.xWeb.clear();
    w.dir.write("TEMP/.keep", "");
    const std::string value = "<img src=" + fifo.fPath() + "><table><tr><td>";
    // Chunked: no size header of its own comes before this one.
    w.server.pServe("/base/rob/ROB10_14015.zip", 200, "PK", {{"X-Content-Length", value}},
                    test::TBodyForm::Chunked);
    w.window->show();

    w.window->bbImport->click();

    QTRY_COMPARE_WITH_TIMEOUT(w.messages.texts().size(), size_t(1), 20000);
    QCOMPARE(w.messages.texts()[0], std::string("Chyba!\rKritická chyba pri sťahovaní!"));
    QCOMPARE(w.window->StatusBarImpPanels[0]->text(), QStringLiteral("Kritická chyba pri sťahovaní!"));
    // The mouse rests on the status line; its hint is the status bar's.
    const QString tip = test::fHoverTip(*w.window->StatusBarImpPanels[0]);
    QVERIFY2(tip.startsWith(QStringLiteral("Kritická chyba pri sťahovaní!\n\n")), qPrintable(tip));
    QVERIFY2(tip.contains(QString::fromStdString(value)), qPrintable(tip));
    QVERIFY2(!fifo.fOpened(), "the FIFO is never opened");
    QVERIFY(w.fEscapeCloses());
}

QTEST_MAIN(TfFormInsHostileTest)
#include "TfFormInsHostile_test.moc"

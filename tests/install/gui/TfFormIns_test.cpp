// The installation window against a notes server made for the test run: the assembled notes page,
// the error page of pages that could not load, clicked links, remote images, and what closing does
// (the report, the work folder, a fetch still running, a setup still running, an unpacking).
#include "install/gui/FormInsDownload.h"
#include "install/gui/NotesView.h"
#include "install/gui/TfFormIns.h"
#include "support/CancelBound.h"
#include "support/FakePlatform.h"
#include "support/HttpsTestServer.h"
#include "support/InstallSequenceProbe.h"
#include "support/RawTlsServer.h"
#include "support/RecordingMessages.h"
#include "support/ReportSample.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/ZipWriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qel {

// The window's private fields, for the tests.
struct TFormInsProbe {
    // The probe goes through these private members because the tests check the trail and the error
    // texts as the window keeps them, not only as it shows them.
    static QString Nav(const TfFormIns& w) { return QString::fromStdString(w.Nav); }
    // Gives an empty text as long as the window has no notes object, so a test may ask at any
    // time.
    static QString Errors(const TfFormIns& w) {
        return w.notes_ ? QString::fromStdString(w.notes_->fErrors()) : QString();
    }
    // False until the notes object exists and has completed a page, which lets fShowAndWait poll
    // it from the moment the window is shown.
    static bool KoniecStartu(const TfFormIns& w) { return w.notes_ && w.notes_->fKoniecStartu(); }
    // Idle stands in for an installation that has not been created yet. Otherwise the state is
    // read through the sequence's own probe.
    static TInstallState State(const TfFormIns& w) {
        return w.import_ ? test::TInstallSequenceProbe::fStateOf(*w.import_) : TInstallState::Idle;
    }
};

} // namespace qel

using namespace qel;
using qel::test::TFakeShellOpener;
using P = qel::TFormInsProbe;

namespace {

// "2024-05-06 07:08:09 " + what follows.
QRegularExpression fStamped(const QString& rest) {
    // The rest is escaped and the pattern is anchored at both ends, so for "OK" the text
    // "2024-05-06 07:08:09 OK" matches, but not one with more words after it.
    return QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ") +
                              QRegularExpression::escape(rest) + QStringLiteral("$"));
}

// An update of ROB10 from 14.0.1.0 to 14.0.1.5 with 14.0.1.2 installed: it brings 14.0.1.3 to
// 14.0.1.5, the last of them on the older versions' page.
TFormInsArgs fRobotUpdate() {
    // The lower end of the range comes from xpVer, not from xRev: with 14012 installed, a v14012
    // section no longer qualifies, although it is newer than 14010. The tab title of a successful
    // load shows the same range as v14015 .. v14013. xInfOdo is left unset here, so a test that
    // expects a report has to set it.
    TFormInsArgs a;
    a.xAge = "Rob";
    a.xNam = "Robot";
    a.xWeb = "rob/akt";
    a.xWeo = "rob/old";
    a.xIde = "ROB10";
    a.xVer = "14015";
    a.xDat = "2024-03-15";
    a.xFil = "rob/ROB10_14015.zip";
    a.xRei = "ROB10";
    a.xRev = "14010";
    a.xExc = "20";
    a.xpIde = "ROB10";
    a.xpVer = "14012";
    return a;
}

// A section page of the maker's markup: a full page around the given sections.
std::string fNotesPage(const std::string& sections) {
    // The script holds a decoy: the text of a div with id v14014, a version inside the range 14013
    // to 14015. The "nothing to take" row uses this page and expects no section, so markup inside
    // a script must not count as one.
    return "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><script>var v='<div id=\"v14014\">';</script>"
           "</head><body><div id=\"Wrapper\"><nav><a href=\"/\">Úvod</a></nav><div class=\"entry-content\">" +
           sections + "</div></div></body></html>";
}

// The id carries the version in the form the window looks for, such as "v14015"; the inner markup
// goes in unescaped.
std::string fSection(const std::string& id, const std::string& inner) {
    return "<div id=\"" + id + "\" class=\"section mcb-section mcb-section\">" + inner + "</div>";
}

// Puts a window together with everything it talks to: a server, a folder, and fakes for the
// internet state, the messages and the shell. Loading begins when the window is shown, so a test
// changes arguments, settings and served pages after constructing this and before showing the
// window.
struct TWindowOnServer {
    TWindowOnServer() : server(test::fSharedAuthority().fServerCertificate({"localhost"})) {
        internet.connected = true;
        // The window gets plain addresses of the fakes below, so they have to live at least as
        // long as it does.
        window = std::make_unique<TfFormIns>(nullptr, TInstallPlatform{&internet, nullptr, &messages});
        args() = fRobotUpdate();
        window->process.programFolder = dir.folder();
        window->process.webSettings.WebBase = server.fUrl("/base/");
        // The server's certificate is issued by the tests' own authority, which the system does
        // not know. Naming that authority here lets the window's fetches accept the server.
        window->process.webSettings.CaFile = dir.write("ca.pem", test::fSharedAuthority().fCertificatePem());
        // Links that leave the window end up in shell.targets, where tests read them, and no real
        // program is started.
        window->shellOpener = &shell;
    }
    // The input fields (TfFormIns::x is QWidget's position).
    TFormInsArgs& args() const { return static_cast<TFormInsWindow&>(*window).x; }
    // Shows the window and waits until its notes view has completed a page.
    bool fShowAndWait() {
        // Events are processed while waiting, which the loading needs to get on. An error page
        // counts as completed too, so this also returns true after a failed load; false means that
        // nothing was completed within 20 seconds.
        window->show();
        return QTest::qWaitFor([this] { return P::KoniecStartu(*window); }, 20000);
    }
    std::string fNotesFile() const {
        // A missing file gives a text that no notes page equals, so a comparison fails with a
        // readable value.
        return dir.exists("qel_ver.html") ? dir.read("qel_ver.html") : "<none>";
    }
    // The view's text without the line breaks around it.
    QString fViewText() const { return window->WebBrowserFinal->toPlainText().trimmed(); }
    std::vector<std::string> fTargets() const {
        std::vector<std::string> targets;
        // The order is that in which the server recorded the requests, so a test can check
        // sequence and number at once.
        for (const auto& r : server.fRequests())
            targets.push_back(r.target);
        return targets;
    }

    test::TTempDir dir;
    test::THttpsTestServer server;
    TFakeShellOpener shell;
    test::TFakeInternet internet;
    test::TRecordingMessages messages;
    // Declared last and therefore destroyed first, while the server, the folder and the fakes it
    // points to still exist.
    std::unique_ptr<TfFormIns> window;
};

std::string fJoined(const std::vector<std::string>& texts) {
    std::string joined;
    // A blank goes only between texts: "/a" and "/b" give "/a /b", and an empty list gives an
    // empty text.
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : " ") + text;
    return joined;
}

// A closed port: connections to it are refused.
std::string fClosedBase() {
    // The listening socket supplies a port number in port and is closed at once, so the address is
    // well formed but nobody answers there.
    int port = 0;
    ::close(test::fListenLocal(port));
    return "https://localhost:" + std::to_string(port) + "/base/";
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name without it. A new test has to be declared here
// to run.
class TfFormInsTest : public QObject {
    Q_OBJECT
  private slots:
    void notesOfBothPagesInDocumentOrder();
    void pagesThatCannotLoadGiveTheErrorPage_data();
    void pagesThatCannotLoadGiveTheErrorPage();
    void withoutCurrentPageNothingLoads();
    void clickedLinksLeaveTheWindow_data();
    void clickedLinksLeaveTheWindow();
    void localLinksShowInTheView();
    void remoteImagesArriveBeforeThePageShows();
    void refreshWithoutNotesPageSaysSo();
    void closingSendsTheReportAndRemovesTheWorkFolder();
    void closingWithoutPermissionSendsNothing();
    void closingLeavesASilentReportServerToTheReport();
    void closingCutsOffAFetchAtOnce();
    void installationButtonInstallsThenTheWindowClosesWithTheReport();
    void closingWhileTheSetupRunsLeavesTheWorkFolder();
    void closingWhileUnpackingIsRefusedAtOnce();
};

void TfFormInsTest::notesOfBothPagesInDocumentOrder() {
    TWindowOnServer w;
    w.server.pServe("/base/rob/akt", 200, test::fReadFile(test::fFixturePath("notes/current.html")),
                    {{"Content-Type", "text/html"}});
    // This page is served without a Content-Type header, unlike the current one, and its sections
    // are expected all the same.
    w.server.pServe("/base/rob/old", 200, test::fReadFile(test::fFixturePath("notes/older.html")));
    QVERIFY(w.fShowAndWait());

    // Current page first, then the older one; each section one CR LF line in windows-1250.
    const std::string base = w.window->process.webSettings.WebBase;
    // The hex escapes are windows-1250 bytes, for example \x95 for the bullet and \x9A for š. The
    // literal is split after "tla\xE8" because the following e is a hex digit and would otherwise
    // become part of the escape. The link to /files/navod.PDF stays without a host in the file; it
    // is completed only when it is clicked.
    QCOMPARE(
        w.fNotesFile(),
        "<div class=\"section_wrapper mcb-section-inner\"><div class=\"wrap mcb-wrap one\"><h2>Verzia "
        "14.0.1.5</h2><p>\x95 \xDAprava v\xFDpo\xE8tu</p><p>\x95 Oprava tla\xE8"
        "e</p></div></div>\r\n"
        "<div class=\"section_wrapper\"><h2>Verzia 14.0.1.4</h2><p>Pozri <a href=\"" +
            base +
            "rob/akt/#v14013\">star\x9Aie zmeny</a> a <a "
            "href=\"/files/navod.PDF\">n\xE1vod</a>.</p></div>\r\n"
            "<div class=\"section_wrapper\"><h2>Verzia 14.0.1.3 \x96 \xFAprava</h2><ul><li>Mzdy</li><li>Sklad"
            "</li></ul></div>\r\n");
    // One request for each page and no more, the current page before the older one.
    QCOMPARE(QString::fromStdString(fJoined(w.fTargets())), QStringLiteral("/base/rob/akt /base/rob/old"));
    const QString text = w.fViewText();
    QVERIFY(text.indexOf(QStringLiteral("Verzia 14.0.1.5")) <
            text.indexOf(QStringLiteral("Verzia 14.0.1.3")));
    // The file holds single windows-1250 bytes, so finding these letters in the view shows that it
    // was decoded with the same code page it was written in.
    QVERIFY(text.contains(QStringLiteral("• Úprava výpočtu")));

    QTabWidget& tabs = *w.window->PageControl;
    QCOMPARE(tabs.currentWidget(), w.window->tsWebFinal);
    QVERIFY(!tabs.isTabVisible(tabs.indexOf(w.window->tsWebAkt)));
    QVERIFY(!tabs.isTabVisible(tabs.indexOf(w.window->tsWebOld)));
    // The range in the title runs from the offered version down to the oldest one taken, one above
    // the installed 14012.
    QCOMPARE(tabs.tabText(tabs.indexOf(w.window->tsWebFinal)),
             QStringLiteral("Popis - Robot v14015 .. v14013"));
    QCOMPARE(w.window->StatusBarWeb->text(), QStringLiteral("  Načítanie údajov dokončené ..."));
    QVERIFY(w.window->bbRefresh->isEnabled());
    QCOMPARE(w.window->StatusBarImpPanels[1]->text(),
             QStringLiteral("  Inštalačný súbor rob/ROB10_14015.zip"));
    // Pages that load leave nothing in the trail; only failures, followed links and a started
    // setup add to it in these tests.
    QCOMPARE(P::Nav(*w.window), QString());
}

void TfFormInsTest::pagesThatCannotLoadGiveTheErrorPage_data() {
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<int>("aktStatus");
    QTest::addColumn<QString>("aktPage");
    QTest::addColumn<QString>("nav");
    QTest::addColumn<QString>("error"); // %1 stands for the web base address

    QTest::newRow("current page 404") << false << 404 << QString() << "e01"
                                      << "Chyba pri načítaní stránky aktuálnych verzií %1rob/akt ...";
    // The status and the page of this row play no part, because the window is pointed at another
    // address before it is shown.
    QTest::newRow("closed port") << true << 0 << QString() << "e01"
                                 << "Chyba pri načítaní stránky aktuálnych verzií %1rob/akt ...";
    // Only a version newer than the offered one: the older page is asked for, and it is missing.
    QTest::newRow("older page 404") << false << 200
                                    << QString::fromStdString(fNotesPage(fSection("v14016", "<p>Budúca</p>")))
                                    << "e02"
                                    << "Chyba pri načítaní stránky starších verzií %1rob/old ...";
    // Both pages load, yet no section qualifies.
    QTest::newRow("nothing to take") << false << 200
                                     << QString::fromStdString(fNotesPage(fSection("v14012", "<p>Stará</p>")))
                                     << ""
                                     << "Požadovanú stránku sa nepodarilo zobraziť ...";
}

void TfFormInsTest::pagesThatCannotLoadGiveTheErrorPage() {
    QFETCH(bool, closedPort);
    QFETCH(int, aktStatus);
    QFETCH(QString, aktPage);
    QFETCH(QString, nav);
    QFETCH(QString, error);
    TWindowOnServer w;
    if (closedPort) w.window->process.webSettings.WebBase = fClosedBase();
    w.server.pServe("/base/rob/akt", aktStatus, aktPage.toStdString());
    // The older page answers 404 in every row, yet only the row with v14016 expects e02. The last
    // row's page holds v14012, which is already installed, and the missing older page leaves no
    // mark there.
    w.server.pServe("/base/rob/old", 404, "<html><body>Not found</body></html>");
    QVERIFY(w.fShowAndWait());

    // The base address is read after a possible change to the closed port, so the expected text
    // names the address the window really used.
    const std::string text =
        error.replace(QStringLiteral("%1"), QString::fromStdString(w.window->process.webSettings.WebBase))
            .toStdString();
    QCOMPARE(P::Nav(*w.window), nav);
    QCOMPARE(P::Errors(*w.window), QString::fromStdString(text));
    QCOMPARE(w.fViewText(), QString::fromStdString(text));
    // The error page has a file of its own. The notes file must not appear after a failure, since
    // refresh relies on its absence to report it.
    QVERIFY(!w.dir.exists("qel_ver.html"));
    QVERIFY(w.dir.read("qel_ver_err.html").find("    <h4>") != std::string::npos);
    // The error page has completed: it can be loaded again.
    QVERIFY(w.window->bbRefresh->isEnabled());
    // With no section taken there is no range to show, and the title names the offered version
    // alone.
    QCOMPARE(w.window->PageControl->tabText(w.window->PageControl->indexOf(w.window->tsWebFinal)),
             QStringLiteral("Popis - Robot v14015"));
}

void TfFormInsTest::withoutCurrentPageNothingLoads() {
    TWindowOnServer w;
    w.args().xWeb.clear();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    // No page will complete here, so fShowAndWait would only run into its time limit. The short
    // wait gives an unwanted request the time to reach the server.
    QTest::qWait(100);
    QCOMPARE(w.window->StatusBarWeb->text(), QStringLiteral("  Čakajte, prebieha načítanie súborov ..."));
    QCOMPARE(w.fViewText(), QString());
    // Refresh becomes available only once a page has completed, and an error page is enough for
    // that.
    QVERIFY(!w.window->bbRefresh->isEnabled());
    QVERIFY(w.server.fRequests().empty());
    QVERIFY(!w.dir.exists("qel_ver.html"));
}

void TfFormInsTest::clickedLinksLeaveTheWindow_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened"); // %1 stands for the web base address
    QTest::addColumn<QString>("nav");
    // The trail letter follows the file extension without regard to case, while the address is
    // handed on with its capitals.
    QTest::newRow("pdf in capitals") << "https://www.qel.sk/files/navod.PDF"
                                     << "https://www.qel.sk/files/navod.PDF"
                                     << "p";
    QTest::newRow("text file") << "https://www.qel.sk/zmeny.txt"
                               << "https://www.qel.sk/zmeny.txt"
                               << "t";
    QTest::newRow("package") << "https://www.qel.sk/rob.zip"
                             << "https://www.qel.sk/rob.zip"
                             << "z";
    // The address has no file extension, so it is opened without leaving a letter in the trail.
    QTest::newRow("web page") << "https://www.qel.sk/rob/akt/#v14013"
                              << "https://www.qel.sk/rob/akt/#v14013"
                              << "";
    // A link of the maker's site without its host leads there, not to the local disk.
    QTest::newRow("site path") << "/files/navod.PDF"
                               << "%1files/navod.PDF"
                               << "p";
    QTest::newRow("mail") << "mailto:info@qel.sk"
                          << "mailto:info@qel.sk"
                          << "";
}

void TfFormInsTest::clickedLinksLeaveTheWindow() {
    QFETCH(QString, link);
    QFETCH(QString, opened);
    QFETCH(QString, nav);
    TWindowOnServer w;
    // The served page has only v14015, while the range goes down to 14013. With no older page
    // named, the window makes do with this one section and asks for nothing more.
    w.args().xWeo.clear();
    w.server.pServe(
        "/base/rob/akt", 200,
        fNotesPage(fSection("v14015", "<p><a href=\"" + link.toStdString() + "\">odkaz</a></p>")));
    QVERIFY(w.fShowAndWait());
    const QString before = w.fViewText();

    // Tab moves to the link, Enter follows it.
    w.window->WebBrowserFinal->setFocus();
    // Real key presses take the browser's own way of activating a link, so its navigation is
    // tested together with the window's handling.
    QTest::keyClick(w.window->WebBrowserFinal, Qt::Key_Tab);
    QTest::keyClick(w.window->WebBrowserFinal, Qt::Key_Return);

    const QString origin = QUrl(QString::fromStdString(w.window->process.webSettings.WebBase))
                               .resolved(QUrl(QStringLiteral("/")))
                               .toString();
    // Comparing the whole list also shows that the link was opened exactly once.
    QCOMPARE(w.shell.targets,
             std::vector<std::string>{opened.replace(QStringLiteral("%1"), origin).toStdString()});
    QCOMPARE(P::Nav(*w.window), nav);
    // The view must not follow the link itself, which would replace the notes.
    QCOMPARE(w.fViewText(), before);
}

void TfFormInsTest::localLinksShowInTheView() {
    TWindowOnServer w;
    // The page names no charset and its last letter is the single byte \x9A. It reads as š only if
    // the view takes local pages as windows-1250.
    const std::string other =
        w.dir.write("TEMP/TEMP-QEL/zmeny.html", "<html><body><p>Zoznam zmien \x9A</p></body></html>");
    w.args().xWeo.clear();
    w.server.pServe("/base/rob/akt", 200, fNotesPage(fSection("v14015", "<p>Notes</p>")));
    QVERIFY(w.fShowAndWait());
    QTextBrowser& view = *w.window->WebBrowserFinal;

    // The signal is emitted directly, so the handler gets a local address without a notes page
    // that would have to contain it.
    emit view.anchorClicked(QUrl::fromLocalFile(QString::fromStdString(other)));
    QCOMPARE(w.fViewText(), QStringLiteral("Zoznam zmien š"));
    // Once the view has completed a page, a link it cannot show replaces the errors so far.
    const std::string missing = w.dir.folder() + "TEMP/TEMP-QEL/chyba.html";
    emit view.anchorClicked(QUrl::fromLocalFile(QString::fromStdString(missing)));
    QCOMPARE(P::Nav(*w.window), QStringLiteral("e04"));
    QCOMPARE(w.fViewText(), QString::fromStdString("Chyba pri načítaní odkazu " + missing + " ..."));
    // Our own pages show again.
    emit view.anchorClicked(QUrl::fromLocalFile(QString::fromStdString(w.dir.folder() + "qel_ver.html")));
    // The failed link before this one leaves no lasting state: a page that exists is shown again
    // after the error text.
    QCOMPARE(w.fViewText(), QStringLiteral("Notes"));
    QVERIFY(w.shell.targets.empty());
}

void TfFormInsTest::remoteImagesArriveBeforeThePageShows() {
    TWindowOnServer w;
    // The unequal sides make this size easy to tell from an empty or swapped image when it is read
    // back below.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer need not be opened first, as Qt's image writer opens a closed device itself.
    QVERIFY(red.save(&buffer, "PNG"));
    w.server.pServe("/img/red.png", 200, png.toStdString(), {{"Content-Type", "image/png"}});
    const std::string image = w.server.fUrl("/img/red.png");
    w.server.pServe("/img/none.png", 404, "");
    const std::string missing = w.server.fUrl("/img/none.png");
    w.args().xWeo.clear();
    // The same image stands before and after the missing one, so the page has three image tags but
    // only two different addresses.
    w.server.pServe("/base/rob/akt", 200,
                    fNotesPage(fSection("v14015", "<p><img src=\"" + image + "\"><img src=\"" + missing +
                                                      "\"><img src=\"" + image + "\"></p>")));
    QVERIFY(w.fShowAndWait());

    // The repeated image is fetched once. The missing one is asked for as well and does not keep
    // the page from completing.
    QCOMPARE(QString::fromStdString(fJoined(w.fTargets())),
             QStringLiteral("/base/rob/akt /img/red.png /img/none.png"));
    const QVariant shown = w.window->WebBrowserFinal->loadResource(QTextDocument::ImageResource,
                                                                   QUrl(QString::fromStdString(image)));
    QCOMPARE(qvariant_cast<QImage>(shown).size(), QSize(4, 3));
    // A missing image is an empty one: given nothing, the document would look for it on the disk.
    QVERIFY(qvariant_cast<QImage>(w.window->WebBrowserFinal->loadResource(
                                      QTextDocument::ImageResource, QUrl(QString::fromStdString(missing))))
                .isNull());
    // Shown again (refresh), the page asks for no image a second time.
    w.window->bbRefresh->click();
    // The count is still the page and the two images, so a refresh works from the stored file and
    // the images already held, including the one that failed.
    QCOMPARE(w.server.fRequests().size(), 3u);
}

void TfFormInsTest::refreshWithoutNotesPageSaysSo() {
    TWindowOnServer w;
    w.server.pServe("/base/rob/akt", 404, "");
    QVERIFY(w.fShowAndWait());
    // The button is enabled because the error page has completed, but the failed load wrote no
    // qel_ver.html, and that file is what refresh shows.
    w.window->bbRefresh->click();
    QCOMPARE(w.messages.messages.size(), size_t(1));
    QCOMPARE(w.messages.messages[0].kind, TMsgKind::Error);
    QCOMPARE(w.messages.messages[0].buttons, TMsgButtons{TMsgButton::Ok}.mask());
    QCOMPARE(w.messages.messages[0].text, "Súbor " + w.dir.folder() + "qel_ver.html neexistuje!");
}

void TfFormInsTest::closingSendsTheReportAndRemovesTheWorkFolder() {
    TWindowOnServer w;
    // The expected body belongs to this set of inputs and keys, so they are copied over piece by
    // piece, partly into the window's arguments and partly into its process. A sample field added
    // later has to be copied here too.
    const TReportInputs sample = test::fSampleReport();
    TFormInsArgs& x = w.args();
    // This is the permission to send. Without it the close sends nothing, as the next test shows.
    x.xInfOdo = true;
    x.xAge = sample.xAge;
    x.xIde = sample.xIde;
    x.xVer = sample.xVer;
    x.xDat = sample.xDat;
    x.xExc = sample.xExc;
    TFormInsProcess& p = w.window->process;
    p.webSettings.OdoKey = test::kSampleOdoKey;
    p.webSettings.ScrambleKey = test::kSampleScrambleKey;
    p.OrgIde = sample.OrgIde;
    p.OrgNam = sample.OrgNam;
    p.Com = sample.Com;
    p.Win = sample.Win;
    p.Res = sample.Res;
    p.Cpu = sample.Cpu;
    p.Ram = sample.Ram;
    p.Raf = sample.Raf;
    // With a file in it, the work folder can only go if its contents are removed too.
    w.dir.write("TEMP/TEMP-QEL/qel_akt.zip", "PK");
    w.server.pServe("/base/rob/akt", 404, "");
    w.server.pServe("/base/QELWIN/DATA/akt_dat10_record_add.php", 200, "OK");
    QVERIFY(w.fShowAndWait());

    QTest::keyClick(w.window.get(), Qt::Key_Escape);
    QVERIFY(!w.window->isVisible());
    // The report ends after the close.
    QTRY_VERIFY_WITH_TIMEOUT(!w.window->yOdoRes.empty(), 20000);
    const auto requests = w.server.fRequests();
    // The failed notes page and the report, in that order.
    QCOMPARE(requests.size(), 2u);
    QCOMPARE(requests[1].method, std::string("POST"));
    QCOMPARE(requests[1].fHeader("Content-Type"), std::string("application/x-www-form-urlencoded"));
    // The window's trail travels with the report: the current page could not be loaded.
    std::string body = test::kSampleBody;
    // The 14 characters are the length of "&Nav=e01n01d01". The sample's longer trail is cut down
    // to the single e01 that this run produces.
    body.replace(body.find("&Nav=e01n01d01"), 14, "&Nav=e01");
    QCOMPARE(requests[1].body, body);
    QVERIFY(fStamped(QStringLiteral("OK")).match(QString::fromStdString(w.window->yOdoRes)).hasMatch());
    QVERIFY(!w.dir.exists("TEMP/TEMP-QEL"));
    // Only the inner folder belongs to the installation; its parent stays.
    QVERIFY(w.dir.exists("TEMP"));
}

void TfFormInsTest::closingWithoutPermissionSendsNothing() {
    TWindowOnServer w;
    // Without a notes page there is no other request, so an empty list speaks for the report
    // alone.
    w.args().xWeb.clear();
    // The keys and the report address are all in place, which leaves the missing permission as the
    // only reason for not sending.
    w.window->process.webSettings.OdoKey = test::kSampleOdoKey;
    w.window->process.webSettings.ScrambleKey = test::kSampleScrambleKey;
    w.server.pServe("/base/QELWIN/DATA/akt_dat10_record_add.php", 200, "OK");
    w.window->show();
    w.window->bbKoniec->click();
    QVERIFY(!w.window->isVisible());
    QVERIFY(w.server.fRequests().empty());
    QCOMPARE(w.window->yOdoRes, std::string());
}

void TfFormInsTest::closingLeavesASilentReportServerToTheReport() {
    TWindowOnServer w;
    w.args().xInfOdo = true;
    w.args().xWeb.clear();
    w.window->process.webSettings.OdoKey = test::kSampleOdoKey;
    w.window->process.webSettings.ScrambleKey = test::kSampleScrambleKey;
    // A server apart from the fixture's own, because the test has to end it midway to release the
    // held request.
    auto silent =
        std::make_unique<test::THttpsTestServer>(test::fSharedAuthority().fServerCertificate({"localhost"}));
    silent->pNeverAnswer("/base/QELWIN/DATA/akt_dat10_record_add.php");
    w.window->process.webSettings.WebBase = silent->fUrl("/base/");
    std::vector<std::string> outcomes;
    // The outcome is collected outside the window, whose own yOdoRes can no longer be read once
    // the window is destroyed.
    w.window->onReportEnd = [&outcomes](const std::string& yOdoRes) { outcomes.push_back(yOdoRes); };
    w.window->show();

    QElapsedTimer closing;
    closing.start();
    w.window->close();
    const qint64 took = closing.elapsed();
    // The server never answers, so a close that waited for the report would go past this bound.
    QVERIFY2(took < test::kCancelBound.count(), qPrintable(QString::number(took)));
    QVERIFY(!w.window->isVisible());

    // The report goes on without the window, and its outcome still reaches the owner.
    QTRY_VERIFY_WITH_TIMEOUT(!silent->fRequests().empty(), 20000);
    QCOMPARE(silent->fRequests()[0].method, std::string("POST"));
    // The request has reached the server by now, so the window is destroyed while its report is
    // certainly under way.
    w.window.reset();
    // Destroying the window must not end the report early: no outcome may arrive before the server
    // has gone.
    QVERIFY(outcomes.empty());
    silent.reset(); // the server answers at last, as it ends
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), size_t(1), 20000);
    // Whatever the server's end answered, behind the time stamp of the sending.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "))
                 .match(QString::fromStdString(outcomes[0]))
                 .hasMatch(),
             outcomes[0].c_str());
}

void TfFormInsTest::closingCutsOffAFetchAtOnce() {
    TWindowOnServer w;
    w.server.pNeverAnswer("/base/rob/akt");
    w.window->show();
    // Waiting for the request makes sure that the close meets a running fetch and not one that has
    // yet to start.
    QVERIFY(QTest::qWaitFor([&] { return !w.server.fRequests().empty(); }, 10000));
    // Past the timers of the connection's first moments, which would wake the fetch anyway: from
    // here on only the cancel's own wake-up ends it before its one-second poll.
    QTest::qWait(300);
    QElapsedTimer closing;
    closing.start();
    w.window->close();
    QVERIFY(closing.elapsed() < test::kCancelBound.count());
    QVERIFY(!w.window->isVisible());
    // The cut-off fetch is no navigate error, and nothing of it reaches the window.
    QTest::qWait(100);
    QCOMPARE(P::Nav(*w.window), QString());
    QCOMPARE(w.window->StatusBarWeb->text(), QStringLiteral("  Čakajte, prebieha načítanie súborov ..."));
}

void TfFormInsTest::installationButtonInstallsThenTheWindowClosesWithTheReport() {
    TWindowOnServer w;
    w.args().xInfOdo = true;
    w.window->process.webSettings.OdoKey = test::kSampleOdoKey;
    w.window->process.webSettings.ScrambleKey = test::kSampleScrambleKey;
    // The setup program leaves its mark beside the work folder, which the close removes.
    w.server.pServe("/base/rob/ROB10_14015.zip", 200,
                    test::fZipArchive({test::fZipFile(
                        "setup.exe", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/../ran.txt\"\n", 0755)}));
    w.server.pServe("/base/rob/akt", 404, "");
    w.server.pServe("/base/QELWIN/DATA/akt_dat10_record_add.php", 200, "OK");
    // The work folder already exists with foreign content, and the installation has to cope with
    // that.
    w.dir.write("TEMP/TEMP-QEL/stale.txt", "from an earlier attempt");
    QVERIFY(w.fShowAndWait());

    // Clicked only after the error page has completed, which puts e01 before the i in the trail.
    w.window->bbImport->click();

    QTRY_VERIFY_WITH_TIMEOUT(!w.window->isVisible(), 20000);
    // The script writes one level above its own folder, into TEMP, so its mark outlives the
    // removal of TEMP/TEMP-QEL.
    QCOMPARE(w.dir.read("TEMP/ran.txt"), std::string("ran\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.window->yOdoRes.empty(), 20000);
    QVERIFY(!w.dir.exists("TEMP/TEMP-QEL"));
    const auto requests = w.server.fRequests();
    QVERIFY(!requests.empty());
    QCOMPARE(requests.back().method, std::string("POST"));
    // The notes page failed, then the setup program was started: both travel with the report.
    QVERIFY2(requests.back().body.find("&Nav=e01i&") != std::string::npos, requests.back().body.c_str());
    QVERIFY(fStamped(QStringLiteral("OK")).match(QString::fromStdString(w.window->yOdoRes)).hasMatch());
}

void TfFormInsTest::closingWhileTheSetupRunsLeavesTheWorkFolder() {
    TWindowOnServer w;
    // The setup runs until the test lets it end, or until its folder is gone.
    w.server.pServe("/base/rob/ROB10_14015.zip", 200,
                    test::fZipArchive({test::fZipFile(
                        "setup.exe",
                        "#!/bin/sh\nd=$(dirname \"$0\")\n"
                        "while [ -d \"$d\" ] && [ ! -e \"$d/../stop\" ]; do sleep 0.05; done\n",
                        0755)}));
    w.server.pServe("/base/rob/akt", 404, "");
    // Only the parent folder is prepared; TEMP-QEL is left to the installation.
    std::filesystem::create_directories(w.dir.path() / "TEMP");
    QVERIFY(w.fShowAndWait());
    w.window->bbImport->click();
    // The state matters: a close during Running is accepted, whereas one during Unpacking is
    // refused.
    QTRY_VERIFY_WITH_TIMEOUT(P::State(*w.window) == TInstallState::Running, 20000);

    QElapsedTimer closing;
    closing.start();
    w.window->close();
    const qint64 took = closing.elapsed();

    QVERIFY(!w.window->isVisible());
    QVERIFY2(took < test::kCancelBound.count(), qPrintable(QString::number(took)));
    QCOMPARE(w.window->StatusBarImpPanels[0]->text(),
             QStringLiteral("  Inštalácia ešte beží, dočasný adresár zostáva ..."));
    // The running script still sits in this folder, so the close must leave it. The script also
    // stops when its folder vanishes, so it does not linger even if this check fails.
    QVERIFY(w.dir.exists("TEMP/TEMP-QEL/setup.exe"));
    // The loop looks for this file every 0.05 seconds and then ends the script.
    w.dir.write("TEMP/stop", "");
}

void TfFormInsTest::closingWhileUnpackingIsRefusedAtOnce() {
    TWindowOnServer w;
    // Enough entries that the unpacking lasts well past the close.
    std::vector<test::TZipEntrySpec> entries{test::fZipFile("setup.exe", "#!/bin/sh\n", 0755)};
    for (int i = 0; i < 3000; ++i)
        entries.push_back(test::fZipFile("Rob-A14015/" + std::to_string(i) + ".txt", "agenda file"));
    w.server.pServe("/base/rob/ROB10_14015.zip", 200, test::fZipArchive(entries));
    w.server.pServe("/base/rob/akt", 404, "");
    std::filesystem::create_directories(w.dir.path() / "TEMP");
    QVERIFY(w.fShowAndWait());
    // From here on the installation runs by itself; the test only watches it and tries to close in
    // between.
    w.window->bbImport->click();
    // Disabled until the unpacking's end has reached the window.
    QVERIFY(QTest::qWaitFor([&] { return !w.window->isEnabled(); }, 20000));
    QCOMPARE(P::State(*w.window), TInstallState::Unpacking);

    QElapsedTimer closing;
    closing.start();
    w.window->close(); // as the window manager's close box does
    const qint64 took = closing.elapsed();

    // The refusal must come at once and not after waiting for the unpacking to finish.
    QVERIFY2(took < 1000, qPrintable(QString::number(took)));
    QVERIFY(w.window->isVisible());
    QCOMPARE(P::State(*w.window), TInstallState::Unpacking);
    // The installation goes on and closes the window when the setup has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!w.window->isVisible(), 20000);
    // The refused close leaves no mark: the trail has the failed notes page and the started setup,
    // as in an undisturbed run.
    QCOMPARE(P::Nav(*w.window), QStringLiteral("e01i"));
    // By now the setup has ended, so the folder goes, unlike when the window is closed during a
    // running setup.
    QVERIFY(!w.dir.exists("TEMP/TEMP-QEL"));
}

// Supplies main with a QApplication, which widgets need. The generated moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TfFormInsTest)
#include "TfFormIns_test.moc"

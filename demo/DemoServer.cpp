/*
 * Runs the demo's HTTPS server on a thread of its own, from construction to destruction. The
 * constructor binds a port, builds all resources for that address, registers the handlers and
 * returns once the server is running. GET requests are answered from the resource map, which is
 * not changed after that and so is read without a lock. Accepted reports and the log are written
 * by the request handlers and share one mutex.
 */
#include "DemoServer.h"

#include "DemoAgendas.h"
#include "DemoNotes.h"
#include "DemoPackage.h"
#include "DemoReport.h"
#include "install/ReportSend.h"
#include "support/CatalogueGenerator.h"
#include "support/RangeAnswer.h"

#include <chrono>
#include <functional>
#include <stdexcept>

namespace qel::demo {

TDemoServer::TDemoServer(const qel::test::TPemPair& identity, std::ostream* log)
    : server_([this, &identity](SSL_CTX& context) {
          // The callback runs while server_ is being constructed, so identity need not outlive the
          // constructor. protocols_ must stay declared before server_, as members are initialised
          // in that order.
          return qel::test::fSetUpServerTls(context, identity, protocols_);
      }),
      log_(log) {
    if (!server_.is_valid()) throw std::runtime_error("the demo server refuses its certificate");
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the demo server finds no free port on 127.0.0.1");
    // The pages link to the server itself, so they are made once its port is known.
    pResourcesBuild();
    server_.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { pServeResource(q, r); });
    // The library reads a route as a regular expression, so each dot of the report path is
    // escaped; a bare one would match any character.
    std::string reportRoute = "/";
    for (const char c : std::string(qel::kReportPath))
        reportRoute += c == '.' ? std::string("\\.") : std::string(1, c);
    server_.Post(reportRoute,
                 [this](const httplib::Request& q, httplib::Response& r) { pReceiveReport(q, r); });
    if (log_)
        server_.set_logger([this](const httplib::Request& q, const httplib::Response& r) {
            pLog(q.method + " " + q.path + " " + std::to_string(r.status));
        });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits until the server runs, so that a caller can connect at once and the destructor's
    // stop() meets a running server.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TDemoServer::~TDemoServer() {
    // stop() makes listen_after_bind return; joining first would wait forever, and destroying a
    // thread not yet joined ends the program.
    server_.stop();
    thread_.join();
}

std::string TDemoServer::fWebBase() const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<std::string> TDemoServer::fReports() const {
    const std::lock_guard lock(mutex_);
    return reports_;
}

void TDemoServer::pResourcesBuild() {
    const std::string base = fWebBase();
    for (const TDemoAgenda& a : fDemoAgendas()) {
        for (const bool older : {false, true}) {
            if (older && !fHasOlderPage(a)) continue;
            const TDemoPage page = fNotesPage(a, older, base);
            // Both spellings are stored, with and without the closing slash, because
            // pServeResource looks for the exact path.
            const std::string path = older ? fOlderNotesPath(a) : fNotesPath(a);
            // In-page anchors of the notes become links to path + "/#anchor".
            resources_[path] = resources_[path + "/"] = {page.contentType, page.bytes, {}};
        }
        for (const TDemoUpdate& u : a.updates) {
            std::string package = fUpdatePackage(a, u);
            // Each package's own tag: a rebuilt demo never continues an older one.
            const std::string etag = "\"" + std::to_string(std::hash<std::string>{}(package)) + "\"";
            const std::string path = fPackageFolder(a) + "/" + fPackageFile(u);
            // The signature has to be made before the next statement moves the package's bytes
            // away.
            resources_[path + ".sig"] = {"text/plain", signer_.fSignature(package), {}};
            resources_[path] = {"application/zip", std::move(package), etag};
            resources_[fChangeListPath(a, u)] = {"text/plain; charset=UTF-8", fChangeListText(a, u), {}};
        }
    }
}

void TDemoServer::pServeResource(const httplib::Request& request, httplib::Response& response) const {
    // The keys of the map have no leading slash, so "/subory/a.txt" is looked up as
    // "subory/a.txt".
    const auto found = resources_.find(request.path.substr(1));
    if (found == resources_.end()) {
        response.status = 404;
        response.set_content("<html><body><h1>404</h1><p>Stránka neexistuje.</p></body></html>",
                             "text/html; charset=UTF-8");
        return;
    }
    // A non-empty etag marks a package, which goes out by ranges; the other resources are sent
    // whole.
    if (!found->second.etag.empty()) {
        qel::test::pAnswerRanged(request, response, found->second.bytes, found->second.etag,
                                 found->second.contentType);
        return;
    }
    response.set_content(found->second.bytes, found->second.contentType);
}

void TDemoServer::pReceiveReport(const httplib::Request& request, httplib::Response& response) {
    const auto fields = fReportFields(request.body);
    // A parsed report holds all fields with "key" first, so front() is the access key. The test
    // for fields comes first because a body that did not parse has no value to read.
    if (!fields || fields->front().value != kDemoOdoKey) {
        response.status = 403;
        response.set_content(qel::test::fToWindows1250("Nesprávny prístupový kľúč"),
                             "text/plain; charset=windows-1250");
        pLog(fields ? "report refused: wrong access key" : "report refused: not the fields of a report");
        return;
    }
    std::size_t number = 0;
    {
        // The lock ends with this block because pLog takes the same mutex, which is not recursive;
        // calling it inside would deadlock. The number is taken under the lock, so parallel
        // reports get different ones.
        const std::lock_guard lock(mutex_);
        reports_.push_back(request.body);
        number = reports_.size();
    }
    pLog("report " + std::to_string(number) + " accepted:\n" + fReportText(*fields, kDemoScrambleKey));
    response.set_content("OK", "text/plain");
}

void TDemoServer::pLog(const std::string& line) const {
    if (!log_) return;
    const std::lock_guard lock(mutex_);
    *log_ << "demo server: " << line << std::endl;
}

} // namespace qel::demo

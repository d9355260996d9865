#include "install/gui/NotesFetcher.h"

#include "platform/HttpsClient.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace qel {

TNotesFetcher::TNotesFetcher(std::string caFile, QObject* parent)
    : QObject(parent), caFile_(std::move(caFile)) {
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &TNotesFetcher::pFinished);
}

TNotesFetcher::~TNotesFetcher() {
    pCancel();
}

void TNotesFetcher::pPageFetch(const std::string& url, std::function<void(TNotesFetched)> done) {
    auto fetched = std::make_shared<TNotesFetched>();
    pRun([url, fetched](THttpsClient& client) { *fetched = fNotesFetch(client, url); },
         [fetched, done = std::move(done)] { done(std::move(*fetched)); });
}

void TNotesFetcher::pImagesFetch(const std::vector<std::string>& urls, std::function<void(TImages)> done) {
    auto images = std::make_shared<TImages>();
    pRun(
        [urls, images](THttpsClient& client) {
            // Decoded here too: a large image must not hold up the window either.
            for (const auto& [url, bytes] : fImagesFetch(client, urls)) {
                QImage image;
                if (image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                       static_cast<int>(bytes.size())))
                    images->emplace(QString::fromStdString(url), std::move(image));
            }
        },
        [images, done = std::move(done)] { done(std::move(*images)); });
}

void TNotesFetcher::pRun(std::function<void(THttpsClient&)> work, std::function<void()> done) {
    pCancel();
    auto client = std::make_shared<THttpsClient>(THttpsTrust{caFile_, {}});
    client_ = client;
    done_ = std::move(done);
    watcher_.setFuture(QtConcurrent::run([client, work = std::move(work)] { work(*client); }));
}

void TNotesFetcher::pFinished() {
    // Cancelled (the result is dropped), or a late signal of a fetch that a new one replaced.
    if (!client_ || !watcher_.isFinished()) return;
    client_.reset();
    const std::function<void()> done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

void TNotesFetcher::pCancel() {
    if (!client_) return;
    client_->pCancel();
    watcher_.waitForFinished();
    client_.reset();
    done_ = nullptr;
}

} // namespace qel

#include "install/gui/NotesFetcher.h"

#include "platform/HttpsClient.h"

#include <QBuffer>
#include <QByteArray>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace qel {

namespace {

// The workers of the notes fetches. Never destroyed, so neither a closing window nor the end of
// the program waits for a worker it has abandoned; room for a few of them besides the running one.
QThreadPool& fNotesPool() {
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(8);
        return made;
    }();
    return *pool;
}

} // namespace

QImage fNotesImageDecode(const std::string& bytes, std::int64_t& pixelsLeft) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size a file declares is what decoding allocates: asked first, before any pixel is read.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    const std::int64_t pixels = std::int64_t{size.width()} * size.height();
    if (pixels > kNotesImagePixelsMax || pixels > pixelsLeft) return {};
    QImage image;
    if (!reader.read(&image) || image.size() != size) return {};
    pixelsLeft -= pixels;
    return image;
}

TNotesPageWork& fNotesPageWork() {
    static TNotesPageWork work = fNotesFetch;
    return work;
}

TNotesFetcher::TNotesFetcher(std::string caFile, QObject* parent)
    : QObject(parent), caFile_(std::move(caFile)), pageWork_(fNotesPageWork()) {}

TNotesFetcher::~TNotesFetcher() {
    pCancel();
}

void TNotesFetcher::pPageFetch(const std::string& url, QObject* context,
                               std::function<void(TNotesFetched)> done) {
    auto fetched = std::make_shared<TNotesFetched>();
    pRun([url, fetched, work = pageWork_](THttpsClient& client) { *fetched = work(client, url); }, context,
         [fetched, done = std::move(done)] { done(std::move(*fetched)); });
}

void TNotesFetcher::pImagesFetch(const std::vector<std::string>& urls, QObject* context,
                                 std::function<void(TImages)> done) {
    auto images = std::make_shared<TImages>();
    const std::vector<std::string> asked(urls.begin(),
                                         urls.begin() + std::min<std::size_t>(urls.size(), kNotesImagesMax));
    pRun(
        [asked, images](THttpsClient& client) {
            std::int64_t bytesLeft = kNotesImagesBytesMax;
            std::int64_t pixelsLeft = kNotesImagesPixelsMax;
            // One at a time, so that the bytes of all of them stay within their limit; decoded
            // here too: a large image must not hold up the window either.
            for (const std::string& url : asked) {
                for (const auto& [fetchedUrl, bytes] : fImagesFetch(client, {url})) {
                    bytesLeft -= static_cast<std::int64_t>(bytes.size());
                    if (bytesLeft < 0) return;
                    QImage image = fNotesImageDecode(bytes, pixelsLeft);
                    if (!image.isNull())
                        images->emplace(QString::fromStdString(fetchedUrl), std::move(image));
                }
            }
        },
        context, [images, done = std::move(done)] { done(std::move(*images)); });
}

void TNotesFetcher::pRun(std::function<void(THttpsClient&)> work, QObject* context,
                         std::function<void()> done) {
    pCancel();
    auto client = std::make_shared<THttpsClient>(THttpsTrust{caFile_, {}});
    client_ = client;
    // The worker owns what it works on; the watcher is where its end is told, and only while it lives.
    auto* watcher = new QFutureWatcher<void>(this);
    watcher_ = watcher;
    connect(watcher, &QFutureWatcher<void>::finished, this,
            [this, watcher, receiver = QPointer<QObject>(context), done = std::move(done)]() mutable {
                if (watcher != watcher_) return;
                watcher_ = nullptr;
                client_.reset();
                // done may end the window and this fetcher with it: nothing here is touched after it.
                watcher->setParent(nullptr);
                watcher->deleteLater();
                const std::function<void()> deliver = std::move(done);
                if (receiver) deliver();
            });
    watcher->setFuture(QtConcurrent::run(&fNotesPool(), [client, work = std::move(work)] { work(*client); }));
}

void TNotesFetcher::pCancel() {
    if (!watcher_) return;
    client_->pCancel();
    client_.reset();
    // Destroyed, the watcher takes the worker's end with it: nothing is waited for, nothing delivered.
    delete watcher_;
    watcher_ = nullptr;
}

} // namespace qel

// The notes fetcher: images are decoded only within their pixel limits, read from the size a file
// declares before any pixel; a cancelled fetch is abandoned at once, never waited for, and its
// result reaches nobody.
#include "install/gui/NotesFetcher.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace qel;

namespace {

// A PNG of that size, small on the disk however large it is decoded (one bit per pixel).
std::string fPng(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A page work that waits until it is released, as a parse of a hostile page does.
struct TSlowPage {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    std::atomic<bool> ended{false};

    TNotesPageWork fWork() {
        return [this](THttpsClient&, const std::string&) {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
            TNotesFetched fetched;
            fetched.loaded = true;
            ended = true;
            return fetched;
        };
    }
    bool fWaitStarted() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return started; });
    }
    void pRelease() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

} // namespace

class NotesFetcherTest : public QObject {
    Q_OBJECT
  private slots:
    void imagesWithinTheirPixels_data();
    void imagesWithinTheirPixels();
    void cancelAbandonsTheWorkerAndDropsItsResult();
    void resultReachesOnlyALivingContext();
};

void NotesFetcherTest::imagesWithinTheirPixels_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("pixelsLeft");
    QTest::addColumn<QSize>("decoded"); // empty: not decoded
    QTest::newRow("small") << QByteArray::fromStdString(fPng(4, 3)) << qint64(kNotesImagesPixelsMax)
                           << QSize(4, 3);
    QTest::newRow("at the limit of one")
        << QByteArray::fromStdString(fPng(4096, 4096)) << qint64(kNotesImagesPixelsMax) << QSize(4096, 4096);
    // 108 KB on the disk, 100 MB decoded.
    QTest::newRow("5000 x 5000") << QByteArray::fromStdString(fPng(5000, 5000))
                                 << qint64(kNotesImagesPixelsMax) << QSize();
    QTest::newRow("more than the page has left")
        << QByteArray::fromStdString(fPng(100, 100)) << qint64(9999) << QSize();
    QTest::newRow("not an image") << QByteArray("<html>") << qint64(kNotesImagesPixelsMax) << QSize();
    // A PNG cut off after its header declares a size it does not deliver.
    QTest::newRow("cut off") << QByteArray::fromStdString(fPng(64, 64)).left(60)
                             << qint64(kNotesImagesPixelsMax) << QSize();
}

void NotesFetcherTest::imagesWithinTheirPixels() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, pixelsLeft);
    QFETCH(QSize, decoded);
    std::int64_t left = pixelsLeft;
    const QImage image = fNotesImageDecode(bytes.toStdString(), left);
    QCOMPARE(image.size(), decoded.isEmpty() ? QSize(0, 0) : decoded);
    QCOMPARE(left, pixelsLeft - (decoded.isEmpty() ? 0 : std::int64_t{decoded.width()} * decoded.height()));
}

void NotesFetcherTest::cancelAbandonsTheWorkerAndDropsItsResult() {
    TSlowPage slow;
    fNotesPageWork() = slow.fWork();
    auto* fetcher = new TNotesFetcher({});
    fNotesPageWork() = fNotesFetch;
    int delivered = 0;
    QObject window;
    fetcher->pPageFetch("https://localhost:1/akt", &window, [&](TNotesFetched) { ++delivered; });
    QVERIFY(slow.fWaitStarted());
    QVERIFY(fetcher->fRunning());

    QElapsedTimer clock;
    clock.start();
    delete fetcher; // the window that owns it closes
    QVERIFY2(clock.elapsed() < 500, "the worker is not waited for");

    slow.pRelease();
    QTRY_VERIFY(slow.ended);
    QTest::qWait(50);
    QCOMPARE(delivered, 0);
}

void NotesFetcherTest::resultReachesOnlyALivingContext() {
    TNotesFetcher fetcher({});
    std::vector<bool> delivered; // whether each delivered fetch loaded
    {
        QObject closedWindow;
        fetcher.pPageFetch("https://localhost:1/akt", &closedWindow,
                           [&](TNotesFetched fetched) { delivered.push_back(fetched.loaded); });
    }
    QTRY_VERIFY(!fetcher.fRunning());
    QVERIFY(delivered.empty());

    QObject window;
    fetcher.pPageFetch("https://localhost:1/akt", &window,
                       [&](TNotesFetched fetched) { delivered.push_back(fetched.loaded); });
    QTRY_VERIFY(!fetcher.fRunning());
    QCOMPARE(delivered, std::vector<bool>{false});
}

QTEST_MAIN(NotesFetcherTest)
#include "NotesFetcher_test.moc"

#pragma once
// Runs the notes fetches of the installation window on a worker thread, one at a time, and hands
// each result back on the window's thread. A cancel ends the running request at once and abandons
// the worker: the window never waits for it (a parse of a hostile page may take long), and its
// result, delivered to an object that the cancel destroyed, reaches nobody.
#include "install/NotesFetch.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

template <typename T> class QFutureWatcher;

namespace qel {

class THttpsClient;

// Images of one page: how many are fetched, how many bytes they may bring together, how many
// pixels one may have and all of them together once decoded (4 bytes each).
inline constexpr int kNotesImagesMax = 32;
inline constexpr std::int64_t kNotesImagesBytesMax = 16 << 20;
inline constexpr std::int64_t kNotesImagePixelsMax = 4096 * 4096;
inline constexpr std::int64_t kNotesImagesPixelsMax = 2 * kNotesImagePixelsMax;

// How a page is fetched and parsed on the worker: fNotesFetch. Tests put a slow one in its place
// before a window is made.
using TNotesPageWork = std::function<TNotesFetched(THttpsClient&, const std::string& url)>;
TNotesPageWork& fNotesPageWork();

class TNotesFetcher final : public QObject {
    Q_OBJECT
  public:
    using TImages = std::map<QString, QImage>;

    // caFile: the private certificate authority of the settings; empty for none.
    explicit TNotesFetcher(std::string caFile, QObject* parent = nullptr);
    ~TNotesFetcher() override;

    // Each result goes to done on this thread only while context lives: whatever done works on
    // belongs to context, so a result never reaches an object that is gone.
    // A notes page; done gets what arrived (the empty document when the fetch failed).
    void pPageFetch(const std::string& url, QObject* context, std::function<void(TNotesFetched)> done);
    // Images the notes refer to, within the limits above; done gets those that arrived and could be
    // read, by address.
    void pImagesFetch(const std::vector<std::string>& urls, QObject* context,
                      std::function<void(TImages)> done);

    bool fRunning() const { return watcher_ != nullptr; }
    // Ends the running fetch without its result and without waiting for it; nothing when none runs.
    void pCancel();

  private:
    // Runs work on the worker with a client of its own, then done on this thread while context lives.
    void pRun(std::function<void(THttpsClient&)> work, QObject* context, std::function<void()> done);

    const std::string caFile_;
    const TNotesPageWork pageWork_;
    std::shared_ptr<THttpsClient> client_;    // of the running fetch
    QFutureWatcher<void>* watcher_ = nullptr; // of the running fetch: the one way its result comes back
};

// The image in bytes, when its format tells its size before decoding and it has at most
// pixelsLeft pixels (and at most kNotesImagePixelsMax); pixelsLeft then loses them. A null image
// otherwise.
QImage fNotesImageDecode(const std::string& bytes, std::int64_t& pixelsLeft);

} // namespace qel

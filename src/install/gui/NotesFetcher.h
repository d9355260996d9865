#pragma once
// Runs the notes fetches of the installation window on a worker thread, one at a time, and hands
// each result back on the window's thread. A cancel ends the running request at once, waits for the
// worker and drops its result, so nothing runs on a window that is closing.
#include "install/NotesFetch.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qel {

class THttpsClient;

class TNotesFetcher final : public QObject {
    Q_OBJECT
  public:
    using TImages = std::map<QString, QImage>;

    // caFile: the private certificate authority of the settings; empty for none.
    explicit TNotesFetcher(std::string caFile, QObject* parent = nullptr);
    ~TNotesFetcher() override;

    // A notes page; done gets what arrived (the empty document when the fetch failed).
    void pPageFetch(const std::string& url, std::function<void(TNotesFetched)> done);
    // Images the notes refer to; done gets those that arrived and could be read, by address.
    void pImagesFetch(const std::vector<std::string>& urls, std::function<void(TImages)> done);

    bool fRunning() const { return static_cast<bool>(client_); }
    // Ends the running fetch without its result; nothing when none runs.
    void pCancel();

  private:
    // Runs work on the worker with a client of its own, then done on this thread.
    void pRun(std::function<void(THttpsClient&)> work, std::function<void()> done);
    void pFinished();

    const std::string caFile_;
    QFutureWatcher<void> watcher_;
    std::shared_ptr<THttpsClient> client_; // of the running fetch
    std::function<void()> done_;
};

} // namespace qel

#pragma once
// The visible notes view: shows a local page from memory, follows no link itself (every click goes
// to the window's before-navigate rules) and reads nothing itself, neither from the network nor
// from the disk: a page names local files and devices as readily as images. Remote images are
// fetched beforehand, on a worker, and handed in; any other resource shows as missing.
#include <QImage>
#include <QString>
#include <QTextBrowser>

#include <map>
#include <string>
#include <vector>

namespace qel {

// How deep tables (and other frames) may nest in a page the view shows: 10 levels lay out in
// about 25 ms.
inline constexpr int kNotesTablesDepthMax = 10;

class TNotesView final : public QTextBrowser {
    Q_OBJECT
  public:
    explicit TNotesView(QWidget* parent = nullptr);

    // The https images of html that the view has not been given yet, each once, in page order.
    std::vector<std::string> fImagesMissing(const QString& html) const;
    // Images for the pages to come, by address; an address without image is not asked for again.
    void pImagesAdd(const std::map<QString, QImage>& images, const std::vector<std::string>& asked);
    // Shows html; relative addresses in it are taken relative to the file at path (may be empty).
    // False, and the view emptied, when its tables nest deeper than kNotesTablesDepthMax: Qt lays
    // out each level of nested tables twice, so 20 levels (300 bytes) take 20 s on the window's thread.
    bool fHtmlShow(const QString& html, const QString& path);

    // Images from those handed in; for everything else an empty resource, never nothing: given
    // nothing, the document would read a local file or decode a data: address on its own.
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    std::map<QString, QImage> images_; // a null image: fetched, but nothing came
};

} // namespace qel

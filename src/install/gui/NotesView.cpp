#include "install/gui/NotesView.h"

#include "common/gui/PlainText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace qel {

namespace {

// What the view gives a document for a resource it was not handed: an image that shows as broken,
// or an empty style sheet.
QVariant fMissingResource(int type) {
    if (type == QTextDocument::ImageResource) return QImage();
    return QByteArray();
}

// The document that tells which images a page asks for: parsing reads style sheets, so it must
// not read them from the disk either.
class TOfflineDocument final : public QTextDocument {
  public:
    QVariant loadResource(int type, const QUrl&) override { return fMissingResource(type); }
};

// The deepest nesting of frames (tables) below the root frame, walked without recursion.
int fFrameDepth(const QTextDocument& document) {
    int deepest = 0;
    std::vector<std::pair<const QTextFrame*, int>> open{{document.rootFrame(), 0}};
    while (!open.empty()) {
        const auto [frame, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (const QTextFrame* child : frame->childFrames())
            open.emplace_back(child, depth + 1);
    }
    return deepest;
}

} // namespace

TNotesView::TNotesView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // A title attribute of the page becomes a tip: shown as it is written.
    pPlainToolTips(*viewport(),
                   [this](const QPoint& at) { return cursorForPosition(at).charFormat().toolTip(); });
}

std::vector<std::string> TNotesView::fImagesMissing(const QString& html) const {
    TOfflineDocument probe;
    probe.setHtml(html);
    std::vector<std::string> urls;
    for (QTextBlock block = probe.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QString name = format.toImageFormat().name();
            if (!name.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) || images_.contains(name))
                continue;
            const std::string url = name.toStdString();
            if (std::find(urls.begin(), urls.end(), url) == urls.end()) urls.push_back(url);
        }
    }
    return urls;
}

void TNotesView::pImagesAdd(const std::map<QString, QImage>& images, const std::vector<std::string>& asked) {
    for (const std::string& url : asked) {
        const QString name = QString::fromStdString(url);
        const auto found = images.find(name);
        images_[name] = found == images.end() ? QImage() : found->second;
    }
}

bool TNotesView::fHtmlShow(const QString& html, const QString& path) {
    // Parsing is cheap; the layout that showing starts is what nesting makes expensive.
    TOfflineDocument probe;
    probe.setHtml(html);
    if (fFrameDepth(probe) > kNotesTablesDepthMax) {
        clear();
        return false;
    }
    document()->setBaseUrl(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    setHtml(html);
    return true;
}

QVariant TNotesView::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource) {
        const auto found = images_.find(name.toString());
        if (found != images_.end() && !found->second.isNull()) return found->second;
    }
    return fMissingResource(type);
}

} // namespace qel

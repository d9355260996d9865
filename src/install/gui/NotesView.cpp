#include "install/gui/NotesView.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

namespace qel {

TNotesView::TNotesView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

std::vector<std::string> TNotesView::fImagesMissing(const QString& html) const {
    // The document the view will build tells which images it asks for; building it loads nothing.
    QTextDocument probe;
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

void TNotesView::pHtmlShow(const QString& html, const QString& path) {
    document()->setBaseUrl(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    setHtml(html);
}

QVariant TNotesView::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource) {
        const auto found = images_.find(name.toString());
        if (found != images_.end()) return found->second.isNull() ? QVariant() : QVariant(found->second);
    }
    // Local files beside the page load as a browser loads them; nothing comes from the network.
    const QUrl target = name.isRelative() ? document()->baseUrl().resolved(name) : name;
    if (target.isLocalFile()) return QTextBrowser::loadResource(type, target);
    return {};
}

} // namespace qel

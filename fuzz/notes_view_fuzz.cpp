// Arbitrary bytes as the content of a notes section, along the whole road to the visible view: the
// page is parsed, the section taken, the notes page assembled in windows-1250 and read back, and the
// view asks for its images, takes the page and lays it out and paints it, offscreen. Qt's text
// layout recurses on nesting: what it cannot take must be caught on the way, not by a user.
#include "install/HtmlDecode.h"
#include "install/NotesDocument.h"
#include "install/NotesPage.h"
#include "install/NotesSections.h"
#include "install/gui/NotesView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

qel::TNotesValues fValues() {
    qel::TNotesValues v;
    v.webBase = "https://qel.test/";
    v.xWeb = "rob/akt";
    v.xWeo = "rob/old";
    v.xIde = v.xRei = v.xpIde = "ROB10";
    v.xRev = v.xpVer = "14010";
    v.xVer = "14015";
    v.xExc = "20";
    return v;
}

} // namespace

// Fontconfig keeps caches of its own for the life of the process; they are not this code's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "notes_view_fuzz";
    static char* argv[] = {name, nullptr};
    // Once for the whole run; widgets need it, and it is never destroyed.
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string page =
        "<!DOCTYPE html><html><body><div id=\"v14015\" class=\"section mcb-section mcb-section\">" +
        std::string(reinterpret_cast<const char*>(data), size) + "</div></body></html>";
    const qel::TNotesDocument document = qel::TNotesDocument::fParse(page, "utf-8");
    const qel::TNotesValues values = fValues();
    std::vector<std::string> buffer;
    qel::TSectionWalk walk(values, 0, buffer);
    walk.pDocumentWalk(document);
    if (buffer.empty()) return 0;
    // As the view gets it: the file's bytes read back.
    const QString html = QString::fromStdString(qel::fDecodeAs(qel::fNotesPageBytes(buffer), "windows-1250"));

    qel::TNotesView view;
    view.resize(640, 400);
    (void)view.fImagesMissing(html);
    if (!view.fHtmlShow(html, QStringLiteral("/nonexistent/qel_ver.html"))) return 0;
    // The width the view gives its document once it is on the screen; a hidden view gives none.
    view.document()->setTextWidth(view.viewport()->width());
    (void)view.document()->documentLayout()->documentSize();
    QImage canvas(320, 200, QImage::Format_RGB32);
    QPainter painter(&canvas);
    view.document()->drawContents(&painter, QRectF(0, 0, 320, 200));
    return 0;
}

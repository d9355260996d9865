// Arbitrary bytes as a fetched notes page: decoding, parsing, the walk over body.all and the
// serialization of elements must neither crash nor give text the notes page cannot be written from;
// and the estimate of the nesting, which keeps deep pages from the parser, must not fall far below
// the depth the parser builds.
#include "common/Text.h"
#include "install/HtmlDecode.h"
#include "install/NotesDocument.h"
#include "install/NotesNesting.h"
#include "install/NotesPage.h"
#include "install/NotesSections.h"
#include "support/ParsedDepth.h"

#include <gumbo.h>

#include <algorithm>
#include <limits>
#include <utility>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Serializing every element costs its depth each; a few show the serializer every node kind.
constexpr std::size_t kSerialized = 64;

// The first byte chooses the response charset and the update, so that sections get taken.
constexpr std::string_view kCharsets[] = {"", "utf-8", "windows-1250", "iso-8859-2", "nonsense"};

qel::TNotesValues fValues(std::uint8_t choice) {
    qel::TNotesValues v;
    v.webBase = "https://qel.test/";
    v.xWeb = "rob/akt";
    v.xWeo = "rob/old";
    v.xIde = v.xRei = v.xpIde = "ROB10";
    v.xRev = v.xpVer = "14010";
    v.xVer = "14015";
    v.xExc = (choice & 8) ? "30" : "20";
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const qel::TNotesDocument document =
        qel::TNotesDocument::fParse(bytes, kCharsets[choice % std::size(kCharsets)]);

    for (std::size_t i = 0; i < document.fLength() && i < kSerialized; ++i)
        if (!qel::fIsUtf8(document.fInnerHtml(i)) || !qel::fIsUtf8(document.fId(i))) __builtin_trap();

    // Implied elements and void leaves may add a few levels; more would let deep pages through.
    const std::string text = qel::fDecodeAs(bytes, "UTF-8");
    if (qel::test::fParsedDepth(text, qel::test::TDepthCount::BelowBody) >
        2 * qel::fNestingDepth(text, std::numeric_limits<std::size_t>::max()) + 8)
        __builtin_trap();

    const qel::TNotesValues values = fValues(choice);
    std::vector<std::string> buffer;
    qel::TSectionWalk walk(values, (choice >> 4) & 1, buffer);
    walk.pDocumentWalk(document);
    (void)qel::fNextAfterCurrentPage(values, walk, buffer.size());
    // Throws for text that is not UTF-8.
    (void)qel::fNotesPageBytes(buffer);
    return 0;
}

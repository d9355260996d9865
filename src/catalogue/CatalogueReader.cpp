#include "catalogue/CatalogueReader.h"

#include "catalogue/CatalogueWalker.h"
#include "catalogue/XmlErrorRoute.h"
#include "catalogue/XmlFirstError.h"
#include "catalogue/XmlParserCtxt.h"

#include "common/AsciiCase.h"
#include "common/Windows1250.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

namespace qel {

namespace {

// No network, no error output of the parser's own; entities stay references (never substituted), so
// neither an external entity nor an expansion bomb can reach the records. The tree options only
// concern the contents of entities, which the parser still builds to check them.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

// The parser gets the document in pieces of this size after a first one of four bytes to tell the
// encoding by: where it stops on a byte the encoding lacks depends on the pieces, and these are the
// ones the catalogue's messages have always been made with.
constexpr std::size_t kFirstPiece = 4;
constexpr std::size_t kPiece = 512;
// The one read buffer of the walk holds whole pieces (the first block the first piece besides), so
// that no piece is split between two blocks.
constexpr std::size_t kBlockSize = 128 * kPiece;

struct TFileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The catalogue's words for the first error; its messages break lines with a carriage return.
std::string fFirstErrorText(const TXmlFirstError& first) {
    if (!first.seen) return "The document could not be read as XML";
    if (first.message.empty()) return "Out of memory while reading the document";
    std::string message = first.message;
    for (char& c : message)
        if (c == '\n') c = '\r';
    if (first.line <= 0) return message;
    std::string where = "Line " + std::to_string(first.line);
    if (first.column > 0) where += ", column " + std::to_string(first.column);
    return where + ": " + message;
}

bool fIsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding name of the XML declaration at the start of text; empty when there is none or the
// declaration is too broken to tell (the parser then reports it).
std::string_view fDeclaredEncoding(std::string_view text) {
    constexpr std::string_view kOpen = "<?xml";
    if (text.substr(0, kOpen.size()) != kOpen || text.size() <= kOpen.size() ||
        !fIsXmlSpace(text[kOpen.size()]))
        return {};
    const std::size_t close = text.find("?>");
    if (close == std::string_view::npos) return {};
    const std::string_view declaration = text.substr(0, close);
    for (std::size_t at = declaration.find("encoding"); at != std::string_view::npos;
         at = declaration.find("encoding", at + 1)) {
        if (!fIsXmlSpace(declaration[at - 1])) continue;
        std::size_t i = at + std::string_view("encoding").size();
        while (i < declaration.size() && fIsXmlSpace(declaration[i]))
            ++i;
        if (i >= declaration.size() || declaration[i] != '=') continue;
        ++i;
        while (i < declaration.size() && fIsXmlSpace(declaration[i]))
            ++i;
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
        const std::size_t end = declaration.find(declaration[i], i + 1);
        return end == std::string_view::npos ? std::string_view() : declaration.substr(i + 1, end - i - 1);
    }
    return {};
}

bool fIsUtf8Name(std::string_view name) {
    return fSameIgnoringAsciiCase(name, "utf-8") || fSameIgnoringAsciiCase(name, "utf8");
}

// XML makes a byte-order mark that contradicts the declared encoding a fatal error. libxml2 lets the
// declaration win over a UTF-8 mark and decodes the UTF-8 text as the named code page, garbled.
void pByteOrderMarkCheck(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kUtf8Mark.size()) != kUtf8Mark) return;
    const std::string_view declared = fDeclaredEncoding(bytes.substr(kUtf8Mark.size()));
    if (!declared.empty() && !fIsUtf8Name(declared))
        throw std::runtime_error("Line 1: the document starts with a UTF-8 byte-order mark but its "
                                 "declaration names the encoding " +
                                 std::string(declared));
}

// The catalogue file: the first block, read beforehand for the byte-order mark check, then the rest
// block by block into the same buffer.
class TCatalogueInput {
  public:
    explicit TCatalogueInput(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "rb")) {
        if (!file_) throw fFailure();
        block_.resize(kFirstPiece + kBlockSize);
        pBlockRead(block_.size());
    }

    // Empty at the end of the file.
    std::string_view fBlock() const { return std::string_view(block_).substr(0, size_); }
    void pNext() { pBlockRead(kBlockSize); }
    std::runtime_error fFailure() const { return std::runtime_error("Unable to read " + path_); }

  private:
    std::string path_;
    std::unique_ptr<std::FILE, TFileClose> file_;
    std::string block_;
    std::size_t size_ = 0;

    void pBlockRead(std::size_t size) {
        size_ = std::fread(block_.data(), 1, size, file_.get());
        if (size_ == 0 && std::ferror(file_.get())) throw fFailure();
    }
};

} // namespace

std::string_view TCatalogueRecord::fText(std::size_t i) const {
    const TField& field = fields_.at(i);
    if (!field.found || field.nodes == 0) return {};
    if (field.nodes == 1 && field.last != TContent::Other) return field.text;
    throw std::runtime_error(TCatalogueWalker::fLinePrefix(field.line) + "the field " +
                             std::string(names_[i]) + " of " + std::string(name_) + " in " +
                             std::string(parent_) + " holds other content than a single text");
}

TCatalogueOutline fCatalogueWalk(const std::string& path, std::span<const std::string_view> paramsFields,
                                 std::span<const TCatalogueSection> sections, TCatalogueVisitor& visitor) {
    TCatalogueInput input(path);
    pByteOrderMarkCheck(input.fBlock());
    pWindows1250Register();
    xmlInitParser();
    TXmlFirstError first;
    if (input.fBlock().empty()) {
        // An empty stream is taken for a document with content missing at its end; the parser's own
        // word for an empty document says more.
        TXmlErrorRoute capture(&first, &pXmlFirstErrorKeep);
        xmlParserCtxt* ctxt = xmlNewParserCtxt();
        if (ctxt) {
            xmlFreeDoc(xmlCtxtReadMemory(ctxt, "", 0, nullptr, nullptr, kParseOptions));
            xmlFreeParserCtxt(ctxt);
        }
        first.failed = first.seen = true;
        throw std::runtime_error(fFirstErrorText(first));
    }
    TCatalogueWalker walker(paramsFields, sections, visitor);
    bool complete = false;
    {
        // Also around the parser's creation, whose failures would otherwise be printed.
        TXmlErrorRoute capture(&first, &pXmlFirstErrorKeep);
        xmlSAXHandler sax = TCatalogueWalker::fHandler();
        std::string_view block = input.fBlock();
        const std::size_t firstPiece = block.size() < kFirstPiece ? 0 : kFirstPiece;
        const TXmlParserCtxt ctxt(
            xmlCreatePushParserCtxt(&sax, nullptr, block.data(), static_cast<int>(firstPiece), nullptr));
        if (!ctxt) throw std::runtime_error("Out of memory while preparing the XML parser");
        block.remove_prefix(firstPiece);
        xmlCtxtUseOptions(ctxt.get(), kParseOptions);
        // As the entities' nodes have always been built.
        ctxt->linenumbers = 1;
        ctxt->dictNames = 1;
        walker.pAttach(ctxt.get());
        const auto fGoesOn = [&ctxt] { return ctxt->wellFormed && ctxt->instate != XML_PARSER_EOF; };
        while (fGoesOn()) {
            if (block.empty()) {
                input.pNext();
                block = input.fBlock();
                if (block.empty()) {
                    xmlParseChunk(ctxt.get(), nullptr, 0, 1);
                    complete = true;
                    break;
                }
            }
            const std::size_t piece = std::min(kPiece, block.size());
            xmlParseChunk(ctxt.get(), block.data(), static_cast<int>(piece), 0);
            block.remove_prefix(piece);
        }
        walker.pFailureRaise();
        complete = complete && ctxt->wellFormed;
        // The input is decoded ahead of the parser, so a byte the encoding lacks stops it without a
        // parser error that would give the place; the parser has stopped right where that byte is.
        if ((!complete || first.failed) && first.seen && first.line <= 0 && ctxt->input) {
            first.line = ctxt->input->line;
            first.column = ctxt->input->col;
        }
    }
    if (!complete && !first.seen) first.failed = first.seen = true; // the parser gave up without a word
    if (!complete || first.failed) throw std::runtime_error(fFirstErrorText(first));
    return std::move(walker.fOutline());
}

} // namespace qel

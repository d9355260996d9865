#include "catalogue/CatalogueReader.h"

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

bool fIsBlank(const xmlChar* text, int length) {
    for (int i = 0; i < length; ++i)
        if (!IS_BLANK_CH(text[i])) return false;
    return true;
}

std::string fLinePrefix(int line) {
    return line > 0 ? "Line " + std::to_string(line) + ": " : std::string();
}

} // namespace

// The walk over the parser's events. Only a few levels are looked at: the document element, the
// children of QEL, the children of a section, those of a record or PARAMS and of the fields asked
// for; everything else is passed over (and still parsed, so the whole document must be
// well-formed). The parser also checks the contents of entities with a parser of its own that calls
// the same handlers: those calls build the entity's nodes as the standard handlers do.
class TCatalogueWalker {
  public:
    TCatalogueWalker(std::span<const std::string_view> paramsFields,
                     std::span<const TCatalogueSection> sections, TCatalogueVisitor& visitor)
        : paramsFields_(paramsFields), sections_(sections), visitor_(visitor) {
        outline_.sectionFound.assign(sections.size(), false);
        outline_.sectionError.assign(sections.size(), std::string());
        params_.parent_ = "QEL";
        params_.names_ = paramsFields;
        params_.fields_.resize(paramsFields.size());
        records_.resize(sections.size());
        for (std::size_t i = 0; i < sections.size(); ++i) {
            records_[i].parent_ = sections[i].name;
            records_[i].names_ = sections[i].fields;
            records_[i].fields_.resize(sections[i].fields.size());
        }
    }

    static xmlSAXHandler fHandler() {
        xmlSAXHandler sax;
        // The standard handlers keep the document's DTD and entities, which the parser needs.
        xmlSAXVersion(&sax, 2);
        sax.startElementNs = &pStartThunk;
        sax.endElementNs = &pEndThunk;
        sax.characters = &pCharactersThunk;
        // The same handler for both, so that the parser does not spend time telling them apart.
        sax.ignorableWhitespace = &pCharactersThunk;
        sax.cdataBlock = &pCdataThunk;
        sax.comment = &pCommentThunk;
        sax.processingInstruction = &pInstructionThunk;
        sax.reference = &pReferenceThunk;
        return sax;
    }

    // Takes the parser over: its events come here from now on.
    void pAttach(xmlParserCtxt* ctxt) {
        ctxt_ = ctxt;
        ctxt->_private = this;
        const auto fIntern = [ctxt](std::string_view name) {
            const xmlChar* interned = xmlDictLookup(ctxt->dict, reinterpret_cast<const xmlChar*>(name.data()),
                                                    static_cast<int>(name.size()));
            if (!interned) throw std::runtime_error("Out of memory while preparing the XML parser");
            return interned;
        };
        qelName_ = fIntern("QEL");
        paramsName_ = fIntern("PARAMS");
        recName_ = fIntern("REC");
        for (std::string_view name : paramsFields_)
            params_.interned_.push_back(fIntern(name));
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            sectionNames_.push_back(fIntern(sections_[i].name));
            for (std::string_view name : sections_[i].fields)
                records_[i].interned_.push_back(fIntern(name));
        }
    }

    // An error of the program's own (such as running out of memory) inside a handler; the parser
    // was stopped.
    void pFailureRaise() const {
        if (failure_) std::rethrow_exception(failure_);
    }

    TCatalogueOutline& fOutline() { return outline_; }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::span<const std::string_view> paramsFields_;
    std::span<const TCatalogueSection> sections_;
    TCatalogueVisitor& visitor_;
    TCatalogueOutline outline_;
    xmlParserCtxt* ctxt_ = nullptr;
    std::exception_ptr failure_;

    const xmlChar* qelName_ = nullptr;
    const xmlChar* paramsName_ = nullptr;
    const xmlChar* recName_ = nullptr;
    std::vector<const xmlChar*> sectionNames_;

    int depth_ = 0; // elements open
    bool inQel_ = false;
    std::size_t section_ = kNone; // the section whose children are being read (depth 2)
    // A CDATA section or entity reference among the records is placed on the section's line: the
    // line its node has always been reported with.
    int sectionLine_ = 0;
    bool recordsStarted_ = false;

    // Text among the records: its run of characters becomes one node once something else follows.
    bool textOpen_ = false;
    bool textBlank_ = true;
    int textLine_ = 0;

    TCatalogueRecord params_;
    std::vector<TCatalogueRecord> records_;
    TCatalogueRecord* record_ = nullptr; // the record being read
    int recordDepth_ = 0;
    std::size_t recordPart_ = kNone; // kNone for PARAMS
    std::string recordName_;
    TCatalogueRecord::TField* field_ = nullptr; // the field asked for being read

    // The walker for events of its own parser; null for those of a parser checking an entity.
    static TCatalogueWalker* fWalker(void* ctx) {
        auto* walker = static_cast<TCatalogueWalker*>(static_cast<xmlParserCtxt*>(ctx)->_private);
        return walker && walker->ctxt_ == ctx ? walker : nullptr;
    }
    int fLine() const { return ctxt_->input ? ctxt_->input->line : 0; }

    // No exception may cross the C library: it stops the parser and is raised once it has returned.
    template <typename TAction> void pGuarded(TAction&& action) {
        if (failure_) return;
        try {
            action();
        } catch (...) {
            failure_ = std::current_exception();
            xmlStopParser(ctxt_);
        }
    }

    static void pStartThunk(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                            int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int nbDefaulted,
                            const xmlChar** attributes) {
        TCatalogueWalker* self = fWalker(ctx);
        if (!self) {
            xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes,
                                  nbDefaulted, attributes);
            return;
        }
        self->pGuarded([&] { self->pStart(localname, prefix, uri); });
    }
    static void pEndThunk(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
        TCatalogueWalker* self = fWalker(ctx);
        if (!self) {
            xmlSAX2EndElementNs(ctx, localname, prefix, uri);
            return;
        }
        self->pGuarded([&] { self->pEnd(); });
    }
    static void pCharactersThunk(void* ctx, const xmlChar* text, int length) {
        TCatalogueWalker* self = fWalker(ctx);
        if (!self) {
            xmlSAX2Characters(ctx, text, length);
            return;
        }
        self->pGuarded([&] { self->pText(text, length); });
    }
    static void pCdataThunk(void* ctx, const xmlChar* text, int length) {
        TCatalogueWalker* self = fWalker(ctx);
        if (!self) {
            xmlSAX2CDataBlock(ctx, text, length);
            return;
        }
        self->pGuarded([&] { self->pCdata(text, length); });
    }
    static void pCommentThunk(void* ctx, const xmlChar* text) {
        TCatalogueWalker* self = fWalker(ctx);
        if (!self) {
            xmlSAX2Comment(ctx, text);
            return;
        }
        self->pGuarded([&] { self->pOther("a comment", self->fLine()); });
    }
    static void pInstructionThunk(void* ctx, const xmlChar* target, const xmlChar* data) {
        TCatalogueWalker* self = fWalker(ctx);
        if (!self) {
            xmlSAX2ProcessingInstruction(ctx, target, data);
            return;
        }
        self->pGuarded([&] { self->pOther("a processing instruction", self->fLine()); });
    }
    static void pReferenceThunk(void* ctx, const xmlChar* name) {
        TCatalogueWalker* self = fWalker(ctx);
        if (!self) {
            xmlSAX2Reference(ctx, name);
            return;
        }
        self->pGuarded([&] { self->pOther("an entity reference", self->sectionLine_); });
    }

    // Where the next node stands among the records of a section, the section's error so far.
    bool fAmongRecords() const { return depth_ == 2 && section_ != kNone && recordsStarted_; }
    std::string& fSectionError() { return outline_.sectionError[section_]; }
    void pSectionFail(const std::string& error) {
        if (fSectionError().empty()) fSectionError() = error;
    }

    // The text among the records ends where the next node begins.
    void pTextClose() {
        if (!textOpen_) return;
        textOpen_ = false;
        if (!textBlank_)
            pSectionFail(fLinePrefix(textLine_) + "text stands among the records of " +
                         std::string(sections_[section_].name) + ", where only elements may stand");
    }

    void pStart(const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
        const int depth = ++depth_;
        const bool plain = prefix == nullptr;
        if (depth == 1) {
            inQel_ = plain && localname == qelName_;
            outline_.qelFound = inQel_;
        } else if (depth == 2 && inQel_) {
            pQelChild(localname, plain);
        } else if (depth == 3 && section_ != kNone) {
            pTextClose();
            if (!recordsStarted_ && !(plain && localname == recName_)) return;
            recordsStarted_ = true;
            if (!fSectionError().empty()) return;
            // An unbound prefix stays part of the name.
            recordName_ =
                prefix && !uri ? std::string(reinterpret_cast<const char*>(prefix)) + ":" : std::string();
            recordName_ += reinterpret_cast<const char*>(localname);
            pRecordOpen(records_[section_], section_, depth);
        } else if (record_ && depth == recordDepth_ + 1) {
            field_ = nullptr;
            if (!plain) return;
            for (std::size_t i = 0; i < record_->interned_.size(); ++i) {
                TCatalogueRecord::TField& field = record_->fields_[i];
                if (field.found || localname != record_->interned_[i]) continue;
                field.found = true;
                field.line = fLine();
                field_ = &field;
                break;
            }
        } else if (field_ && depth == recordDepth_ + 2) {
            pFieldNode(TCatalogueRecord::TContent::Other, nullptr, 0);
        }
    }

    void pQelChild(const xmlChar* localname, bool plain) {
        if (!plain) return;
        if (!outline_.paramsFound && localname == paramsName_) {
            outline_.paramsFound = true;
            recordName_ = "PARAMS";
            pRecordOpen(params_, kNone, 2);
            return;
        }
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            if (outline_.sectionFound[i] || localname != sectionNames_[i]) continue;
            outline_.sectionFound[i] = true;
            section_ = i;
            sectionLine_ = fLine();
            recordsStarted_ = false;
            return;
        }
    }

    void pRecordOpen(TCatalogueRecord& record, std::size_t part, int depth) {
        record_ = &record;
        recordPart_ = part;
        recordDepth_ = depth;
        record.name_ = recordName_;
        for (TCatalogueRecord::TField& field : record.fields_) {
            field.found = false;
            field.nodes = 0;
            field.last = TCatalogueRecord::TContent::Empty;
            field.text.clear();
        }
    }

    void pEnd() {
        const int depth = depth_--;
        if (record_ && depth == recordDepth_ + 1) {
            field_ = nullptr;
        } else if (record_ && depth == recordDepth_) {
            pRecordClose();
        } else if (depth == 2 && section_ != kNone) {
            pTextClose();
            section_ = kNone;
        } else if (depth == 1) {
            inQel_ = false;
        }
    }

    void pRecordClose() {
        TCatalogueRecord& record = *record_;
        const std::size_t part = recordPart_;
        record_ = nullptr;
        field_ = nullptr;
        try {
            if (part == kNone)
                visitor_.pParams(record);
            else
                visitor_.pRecord(part, record);
        } catch (const std::exception& e) {
            if (part == kNone)
                outline_.paramsError = e.what();
            else
                pSectionFail(e.what());
        }
    }

    // A node directly inside the field being read: a run of text, or of CDATA, is one node.
    void pFieldNode(TCatalogueRecord::TContent kind, const xmlChar* text, int length) {
        TCatalogueRecord::TField& field = *field_;
        const bool continues = kind != TCatalogueRecord::TContent::Other && field.last == kind;
        if (!continues) {
            ++field.nodes;
            field.last = kind;
        }
        if (field.nodes == 1 && text)
            field.text.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }

    void pText(const xmlChar* text, int length) {
        if (field_ && depth_ == recordDepth_ + 1) {
            pFieldNode(TCatalogueRecord::TContent::Text, text, length);
        } else if (fAmongRecords() && fSectionError().empty()) {
            if (!textOpen_) {
                textOpen_ = true;
                textBlank_ = true;
                textLine_ = fLine();
            }
            if (textBlank_) textBlank_ = fIsBlank(text, length);
        }
    }

    void pCdata(const xmlChar* text, int length) {
        if (field_ && depth_ == recordDepth_ + 1) {
            pFieldNode(TCatalogueRecord::TContent::Cdata, text, length);
        } else if (fAmongRecords()) {
            pTextClose();
            pSectionFail(fLinePrefix(sectionLine_) + "a CDATA section stands among the records of " +
                         std::string(sections_[section_].name) + ", where only elements may stand");
        }
    }

    void pOther(const char* kind, int line) {
        if (field_ && depth_ == recordDepth_ + 1) {
            pFieldNode(TCatalogueRecord::TContent::Other, nullptr, 0);
        } else if (fAmongRecords()) {
            pTextClose();
            pSectionFail(fLinePrefix(line) + kind + " stands among the records of " +
                         std::string(sections_[section_].name) + ", where only elements may stand");
        }
    }
};

std::string_view TCatalogueRecord::fText(std::size_t i) const {
    const TField& field = fields_.at(i);
    if (!field.found || field.nodes == 0) return {};
    if (field.nodes == 1 && field.last != TContent::Other) return field.text;
    throw std::runtime_error(fLinePrefix(field.line) + "the field " + std::string(names_[i]) + " of " +
                             std::string(name_) + " in " + std::string(parent_) +
                             " holds other content than a single text");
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

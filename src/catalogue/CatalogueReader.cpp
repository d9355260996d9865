#include "catalogue/CatalogueReader.h"

#include "catalogue/XmlErrorRoute.h"

#include "catalogue/Windows1250.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace qel {

namespace {

// No network, no error output of the parser's own; entities stay references (never substituted), so
// neither an external entity nor an expansion bomb can reach the subtrees. Element line numbers
// above 65535 are kept through their text, for messages on large catalogues. The subtrees are only
// read, so short texts (most field values) may be kept inside their nodes.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

constexpr std::size_t kMaxFields = 16;

// The one read buffer of the walk; the parser keeps about as much of the document again.
constexpr std::size_t kBlockSize = 65536;

struct TReaderFree {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
struct TFileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The first error the parser raised: later ones mostly follow from it and say less.
struct TFirstError {
    bool seen = false;
    // Set by any fatal error and by running out of memory, which libxml2 raises as a plain error and
    // answers by stopping the parse, so that it hands back the part of the document read so far as
    // if it were the whole.
    bool failed = false;
    std::string message;
    int line = 0;
    int column = 0;

    std::string fText() const {
        if (!seen) return "The document could not be read as XML";
        if (message.empty()) return "Out of memory while reading the document";
        if (line <= 0) return message;
        std::string where = "Line " + std::to_string(line);
        if (column > 0) where += ", column " + std::to_string(column);
        return where + ": " + message;
    }
};

#if LIBXML_VERSION >= 21200
void pFirstErrorKeep(void* data, const xmlError* error) {
#else
void pFirstErrorKeep(void* data, xmlErrorPtr error) {
#endif
    auto* first = static_cast<TFirstError*>(data);
    if (!error || error->level < XML_ERR_ERROR) return;
    if (error->level == XML_ERR_FATAL || error->code == XML_ERR_NO_MEMORY) first->failed = true;
    if (first->seen) {
        // An encoding error carries no place; the parser's error that follows it does.
        if (first->line <= 0 && error->line > 0) {
            first->line = error->line;
            first->column = error->int2;
        }
        return;
    }
    first->seen = true;
    // Without memory libxml2 may have no room for the message either.
    std::string message = error->message ? error->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    // Messages break lines with a carriage return.
    for (char& c : message)
        if (c == '\n') c = '\r';
    first->message = std::move(message);
    first->line = error->line;
    first->column = error->int2;
}

const char* fName(const xmlNode* node) {
    return node && node->name ? reinterpret_cast<const char*>(node->name) : "?";
}

std::string fLinePrefix(const xmlNode* node) {
    const long line = xmlGetLineNo(node);
    return line > 0 ? "Line " + std::to_string(line) + ": " : std::string();
}

const char* fNodeKind(const xmlNode* node) {
    switch (node->type) {
    case XML_TEXT_NODE:
        return "text";
    case XML_CDATA_SECTION_NODE:
        return "a CDATA section";
    case XML_COMMENT_NODE:
        return "a comment";
    case XML_PI_NODE:
        return "a processing instruction";
    case XML_ENTITY_REF_NODE:
        return "an entity reference";
    default:
        return "a node that is not an element";
    }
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
    std::string lower;
    for (char c : name)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower == "utf-8" || lower == "utf8";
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

// The catalogue file as libxml2 reads it: the first block, read beforehand for the byte-order mark
// check, then the rest of the file block by block.
class TCatalogueInput {
  public:
    explicit TCatalogueInput(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "rb")) {
        if (!file_) throw fFailure();
        first_.resize(kBlockSize);
        first_.resize(std::fread(first_.data(), 1, first_.size(), file_.get()));
        if (std::ferror(file_.get())) throw fFailure();
    }

    std::string_view fFirstBlock() const { return first_; }
    bool fFailed() const { return failed_; }
    std::runtime_error fFailure() const { return std::runtime_error("Unable to read " + path_); }

    static int fRead(void* context, char* buffer, int length) {
        auto& self = *static_cast<TCatalogueInput*>(context);
        if (length <= 0) return 0;
        const auto wanted = static_cast<std::size_t>(length);
        if (self.firstDone_ < self.first_.size()) {
            const std::size_t n = std::min(wanted, self.first_.size() - self.firstDone_);
            std::memcpy(buffer, self.first_.data() + self.firstDone_, n);
            self.firstDone_ += n;
            return static_cast<int>(n);
        }
        const std::size_t n = std::fread(buffer, 1, wanted, self.file_.get());
        if (n == 0 && std::ferror(self.file_.get())) {
            self.failed_ = true;
            return -1;
        }
        return static_cast<int>(n);
    }

  private:
    std::string path_;
    std::unique_ptr<std::FILE, TFileClose> file_;
    std::string first_;
    std::size_t firstDone_ = 0;
    bool failed_ = false;
};

bool fIsNamed(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && (!node->ns || !node->ns->prefix) && node->name &&
           name == reinterpret_cast<const char*>(node->name);
}

// The walk over the reader's nodes. Only three levels are looked at: the document element, the
// children of QEL and the children of a section; everything deeper comes in expanded subtrees, and
// everything else is skipped (and still parsed, so the whole document must be well-formed).
class TCatalogueWalker {
  public:
    TCatalogueWalker(xmlTextReader* reader, std::span<const std::string_view> sections,
                     TCatalogueVisitor& visitor)
        : reader_(reader), sections_(sections), visitor_(visitor) {
        outline_.sectionFound.assign(sections.size(), false);
        outline_.sectionError.assign(sections.size(), std::string());
    }

    // 0 at the end of the document, -1 on a parser error.
    int fRun() {
        int ret = xmlTextReaderRead(reader_);
        while (ret == 1) {
            switch (fStep()) {
            case TMove::Into:
                ret = xmlTextReaderRead(reader_);
                break;
            case TMove::Over:
                ret = xmlTextReaderNext(reader_);
                break;
            case TMove::Fail:
                return -1;
            }
        }
        return ret;
    }

    TCatalogueOutline& fOutline() { return outline_; }

  private:
    enum class TMove { Into, Over, Fail };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    xmlTextReader* reader_;
    std::span<const std::string_view> sections_;
    TCatalogueVisitor& visitor_;
    TCatalogueOutline outline_;
    std::size_t section_ = kNone; // the section whose children are being read
    bool recordsStarted_ = false;

    TMove fStep() {
        const int depth = xmlTextReaderDepth(reader_);
        const xmlNode* node = xmlTextReaderCurrentNode(reader_);
        if (!node) return TMove::Fail;
        if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_END_ELEMENT) {
            if (depth == 1) section_ = kNone;
            return TMove::Into;
        }
        if (depth == 0) {
            if (!fIsNamed(node, "QEL")) return TMove::Over;
            outline_.qelFound = true;
            return TMove::Into;
        }
        if (depth == 1) return fQelChild(node);
        if (depth == 2 && section_ != kNone) return fSectionChild(node);
        return TMove::Over;
    }

    TMove fQelChild(const xmlNode* node) {
        if (node->type != XML_ELEMENT_NODE) return TMove::Over;
        if (!outline_.paramsFound && fIsNamed(node, "PARAMS")) {
            outline_.paramsFound = true;
            const xmlNode* params = xmlTextReaderExpand(reader_);
            if (!params) return TMove::Fail;
            try {
                visitor_.pParams(params);
            } catch (const std::exception& e) {
                outline_.paramsError = e.what();
            }
            return TMove::Over;
        }
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            if (outline_.sectionFound[i] || !fIsNamed(node, sections_[i])) continue;
            outline_.sectionFound[i] = true;
            if (xmlTextReaderIsEmptyElement(reader_) == 1) return TMove::Over;
            section_ = i;
            recordsStarted_ = false;
            return TMove::Into;
        }
        return TMove::Over;
    }

    TMove fSectionChild(const xmlNode* node) {
        if (!recordsStarted_ && !fIsNamed(node, "REC")) return TMove::Over;
        recordsStarted_ = true;
        std::string& error = outline_.sectionError[section_];
        if (!error.empty()) return TMove::Over;
        // Expanded also for text, so that the whole of it is there to be judged.
        const xmlNode* expanded = xmlTextReaderExpand(reader_);
        if (!expanded) return TMove::Fail;
        try {
            if (expanded->type == XML_ELEMENT_NODE)
                visitor_.pRecord(section_, expanded);
            else if (expanded->type != XML_TEXT_NODE || !xmlIsBlankNode(expanded))
                error = fLinePrefix(expanded) + fNodeKind(expanded) + " stands among the records of " +
                        std::string(sections_[section_]) + ", where only elements may stand";
        } catch (const std::exception& e) {
            error = e.what();
        }
        return TMove::Over;
    }
};

} // namespace

TCatalogueOutline fCatalogueWalk(const std::string& path, std::span<const std::string_view> sections,
                                 TCatalogueVisitor& visitor) {
    TCatalogueInput input(path);
    pByteOrderMarkCheck(input.fFirstBlock());
    pWindows1250Register();
    TFirstError first;
    if (input.fFirstBlock().empty()) {
        // The reader takes an empty stream for a document with content missing at its end; the
        // parser's own word for it says more.
        TXmlErrorRoute capture(&first, &pFirstErrorKeep);
        xmlParserCtxt* ctxt = xmlNewParserCtxt();
        if (ctxt) {
            xmlFreeDoc(xmlCtxtReadMemory(ctxt, "", 0, nullptr, nullptr, kParseOptions));
            xmlFreeParserCtxt(ctxt);
        }
        first.failed = first.seen = true;
        throw std::runtime_error(first.fText());
    }
    int ret = -1;
    TCatalogueOutline outline;
    {
        // Also around the reader's creation, whose failures would otherwise be printed.
        TXmlErrorRoute capture(&first, &pFirstErrorKeep);
        const std::unique_ptr<xmlTextReader, TReaderFree> reader(
            xmlReaderForIO(&TCatalogueInput::fRead, nullptr, &input, nullptr, nullptr, kParseOptions));
        if (!reader) {
            if (input.fFailed()) throw input.fFailure();
            throw std::runtime_error("Out of memory while preparing the XML parser");
        }
        TCatalogueWalker walker(reader.get(), sections, visitor);
        ret = walker.fRun();
        outline = std::move(walker.fOutline());
        // The reader decodes ahead of the parser, so a byte the encoding lacks stops it without a
        // parser error that would give the place; the parser has stopped right where that byte is.
        if (ret != 0 && first.seen && first.line <= 0) {
            first.line = xmlTextReaderGetParserLineNumber(reader.get());
            first.column = xmlTextReaderGetParserColumnNumber(reader.get());
        }
    }
    if (input.fFailed()) throw input.fFailure();
    if (ret != 0 && !first.seen) first.failed = first.seen = true; // the reader gave up without a word
    if (ret != 0 || first.failed) throw std::runtime_error(first.fText());
    return outline;
}

const xmlNode* fElementFind(const xmlNode* first, std::string_view name) {
    for (const xmlNode* node = first; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && (!node->ns || !node->ns->prefix) && node->name &&
            name == reinterpret_cast<const char*>(node->name))
            return node;
    return nullptr;
}

std::string fFieldText(const xmlNode* field) {
    if (!field || !field->children) return {};
    const xmlNode* only = field->children;
    if (!only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
        return only->content ? reinterpret_cast<const char*>(only->content) : "";
    const xmlNode* record = field->parent;
    const xmlNode* section = record ? record->parent : nullptr;
    throw std::runtime_error(fLinePrefix(field) + "the field " + fName(field) + " of " + fName(record) +
                             " in " + fName(section) + " holds other content than a single text");
}

void pFieldsRead(const xmlNode* record, std::span<const std::string_view> names,
                 std::span<std::string> values) {
    if (names.size() > kMaxFields || values.size() != names.size())
        throw std::logic_error("pFieldsRead: unsupported field list");
    std::array<const xmlNode*, kMaxFields> found{};
    std::size_t missing = names.size();
    for (const xmlNode* child = record->children; child && missing > 0; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || (child->ns && child->ns->prefix) || !child->name) continue;
        const std::string_view name(reinterpret_cast<const char*>(child->name));
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!found[i] && names[i] == name) {
                found[i] = child;
                --missing;
                break;
            }
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        values[i] = fFieldText(found[i]);
}

} // namespace qel

#include "catalogue/DatapacketReader.h"

#include "catalogue/XmlErrorRoute.h"
#include "catalogue/XmlFirstError.h"
#include "catalogue/XmlParserCtxt.h"

#include "common/AsciiCase.h"
#include "common/Text.h"
#include "common/Windows1250.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlversion.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace qel {

namespace {

std::string_view fView(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// One attribute as the SAX2 parser hands it: five pointers (name, prefix, URI, value, value end).
// The value is UTF-8 with character and predefined entity references replaced, except that the
// parser, which leaves entities to its tree builder, hands every ampersand as "&#38;".
struct TAttribute {
    std::string_view name;
    bool prefixed;
    std::string value;
};

std::string fAmpersandsDecoded(std::string_view raw) {
    constexpr std::string_view kAmpersand = "&#38;";
    std::string value;
    std::size_t start = 0;
    for (std::size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', start)) {
        value.append(raw, start, at - start);
        value += '&';
        start = at + (raw.substr(at, kAmpersand.size()) == kAmpersand ? kAmpersand.size() : 1);
    }
    value.append(raw, start);
    return value;
}

// Into a string that is kept from row to row, so that its room is reused.
void pValueRead(const xmlChar* const* a, std::string& value) {
    const std::string_view raw(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
    if (raw.find('&') == std::string_view::npos)
        value.assign(raw);
    else
        value = fAmpersandsDecoded(raw);
}

TAttribute fAttribute(const xmlChar** attributes, int i) {
    const xmlChar* const* a = attributes + 5 * i;
    std::string value;
    pValueRead(a, value);
    return {fView(a[0]), a[1] != nullptr, std::move(value)};
}

// Takes the rows as the walk reads them; values holds one text per field, valid during the call.
class TRowSink {
  public:
    virtual ~TRowSink() = default;
    virtual void pRow(std::span<const std::string_view> values) = 0;
};

// Reads the file in blocks of this size: the one buffer of the file besides the parser's own.
constexpr std::size_t kBlockSize = 65536;

// Walks the document as a stream: the fields of DATAPACKET/METADATA/FIELDS and the rows of
// DATAPACKET/ROWDATA, without building a tree. Errors found in the callbacks stop the parser and
// are raised once it has returned, since no exception may cross the C library.
class TDatapacketSax {
  public:
    TDatapacketSax(std::string sourceName, std::vector<TFieldDef>& fields, TRowSink& rows)
        : sourceName_(std::move(sourceName)), fields_(fields), rows_(rows) {}

    // A document held in memory.
    void pParse(std::string_view bytes) {
        xmlSAXHandler sax = fSaxHandler();
        pWindows1250Register();
        TXmlParserCtxt ctxt(xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())));
        pContextPrepare(ctxt.get(), sax);
        {
            TXmlErrorRoute route(this, &TDatapacketSax::pErrorThunk);
            xmlParseDocument(ctxt.get());
        }
        pFinish(ctxt.get());
    }

    // A file, pushed to the parser block by block.
    void pParseFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("Cannot open " + path + ": " + std::strerror(errno));
        std::vector<char> block(kBlockSize);
        const auto fRead = [&]() {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            if (in.bad()) throw std::runtime_error("Cannot read " + path);
            return static_cast<int>(in.gcount());
        };
        int n = fRead();
        if (n == 0) throw std::runtime_error(sourceName_ + ": the document is empty");
        xmlSAXHandler sax = fSaxHandler();
        pWindows1250Register();
        TXmlParserCtxt ctxt(xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr));
        pContextPrepare(ctxt.get(), sax);
        {
            TXmlErrorRoute route(this, &TDatapacketSax::pErrorThunk);
            for (;;) {
                const bool last = n < static_cast<int>(block.size()) || in.eof();
                if (xmlParseChunk(ctxt.get(), block.data(), n, last ? 1 : 0) != 0 || last ||
                    ctxt->instate == XML_PARSER_EOF)
                    break;
                n = fRead();
            }
        }
        pFinish(ctxt.get());
    }

  private:
    static xmlSAXHandler fSaxHandler() {
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &TDatapacketSax::pStartThunk;
        sax.endElementNs = &TDatapacketSax::pEndThunk;
        sax.internalSubset = &TDatapacketSax::pDoctypeThunk;
        sax.serror = &TDatapacketSax::pErrorThunk;
        return sax;
    }

    void pContextPrepare(xmlParserCtxt* ctxt, xmlSAXHandler& sax) {
        if (!ctxt) throw std::runtime_error("Out of memory while reading " + sourceName_);
        *ctxt->sax = sax;
        ctxt->userData = this;
        ctxt_ = ctxt;
        datapacketName_ = fInterned("DATAPACKET");
        metadataName_ = fInterned("METADATA");
        fieldsName_ = fInterned("FIELDS");
        fieldName_ = fInterned("FIELD");
        rowdataName_ = fInterned("ROWDATA");
        rowName_ = fInterned("ROW");
        // No network, no messages on stderr; no entity is expanded and no DTD is loaded. The files
        // are the program's own, and a catalogue value of a few megabytes outgrows libxml2's default
        // limits once written as character references: without the huge-input option every later
        // refresh would fail on a file the program wrote itself.
        xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    }

    // The parser's own copy of name, the one its events carry.
    const xmlChar* fInterned(std::string_view name) const {
        const xmlChar* interned = xmlDictLookup(ctxt_->dict, reinterpret_cast<const xmlChar*>(name.data()),
                                                static_cast<int>(name.size()));
        if (!interned) throw std::runtime_error("Out of memory while reading " + sourceName_);
        return interned;
    }

    void pFinish(xmlParserCtxt* ctxt) {
        const bool wellFormed = ctxt->wellFormed != 0;
        ctxt_ = nullptr;

        if (!error_.empty()) throw std::runtime_error(sourceName_ + ": " + error_);
        if (!wellFormed) throw std::runtime_error(fParserErrorText());
        if (!rootSeen_) throw std::runtime_error(sourceName_ + ": the document is empty");
        if (!fieldsSeen_)
            throw std::runtime_error(sourceName_ + ": not a datapacket (METADATA/FIELDS is missing)");
        if (!rowdataSeen_) throw std::runtime_error(sourceName_ + ": not a datapacket (ROWDATA is missing)");
    }

  private:
    // Where the walk stands; elements anywhere else are passed over with everything in them.
    enum class TPlace { Document, Datapacket, Metadata, Fields, Rowdata, Skipped };

    std::string sourceName_;
    std::vector<TFieldDef>& fields_;
    TRowSink& rows_;
    // The row being read: views of the parser's attribute values, or of decoded_ where a value had
    // to be decoded; both reused from row to row.
    std::vector<std::string_view> row_;
    std::vector<std::string> decoded_;
    xmlParserCtxt* ctxt_ = nullptr;
    std::vector<TPlace> places_{TPlace::Document};
    bool rootSeen_ = false, metadataSeen_ = false, fieldsSeen_ = false, rowdataSeen_ = false;
    // Names as the parser's dictionary holds them, so that they compare by address: the elements
    // looked for, and the fields in field order with their columns.
    const xmlChar* datapacketName_ = nullptr;
    const xmlChar* metadataName_ = nullptr;
    const xmlChar* fieldsName_ = nullptr;
    const xmlChar* fieldName_ = nullptr;
    const xmlChar* rowdataName_ = nullptr;
    const xmlChar* rowName_ = nullptr;
    std::vector<const xmlChar*> fieldNames_;
    std::unordered_map<const xmlChar*, std::size_t> columnOf_;
    std::string error_;
    // The first fatal error says what is wrong; the parser goes on to report its consequences (such
    // as a premature end of data), which only repeat it.
    TXmlFirstError firstError_ = fFatalOnly();

    static TXmlFirstError fFatalOnly() {
        TXmlFirstError first;
        first.minimum = XML_ERR_FATAL;
        return first;
    }

    static TDatapacketSax& fSelf(void* ctx) { return *static_cast<TDatapacketSax*>(ctx); }

    static void pStartThunk(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int,
                            const xmlChar**, int count, int, const xmlChar** attributes) {
        TDatapacketSax& self = fSelf(ctx);
        if (!self.error_.empty()) return;
        try {
            self.pStart(prefix ? nullptr : localname, prefix, localname, count, attributes);
        } catch (const std::exception& error) {
            self.pFail(error.what());
        }
    }
    static void pEndThunk(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        TDatapacketSax& self = fSelf(ctx);
        if (self.places_.size() > 1) self.places_.pop_back();
    }
    static void pDoctypeThunk(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        fSelf(ctx).pFail("not a datapacket (a document type declaration is not accepted)");
    }
    static void pErrorThunk(void* ctx, TXmlErrorArg error) { fSelf(ctx).firstError_.pKeep(error); }

    void pFail(const std::string& text) {
        if (error_.empty()) error_ = text;
        if (ctxt_) xmlStopParser(ctxt_);
    }

    std::string fParserErrorText() const {
        const std::string& first = firstError_.message;
        const std::string message = first.empty() ? "the document is not well-formed" : first;
        if (firstError_.line <= 0) return sourceName_ + ": " + message;
        std::string where = "line " + std::to_string(firstError_.line);
        if (firstError_.column > 0) where += ", column " + std::to_string(firstError_.column);
        return sourceName_ + " (" + where + "): " + message;
    }

    // name is the element's name when it has no prefix, null otherwise.
    void pStart(const xmlChar* name, const xmlChar* prefix, const xmlChar* localname, int count,
                const xmlChar** attributes) {
        const auto fShown = [&] {
            return prefix ? std::string(fView(prefix)) + ":" + std::string(fView(localname))
                          : std::string(fView(localname));
        };
        TPlace next = TPlace::Skipped;
        switch (places_.back()) {
        case TPlace::Document:
            if (name != datapacketName_)
                throw std::runtime_error("not a datapacket (the document element is '" + fShown() +
                                         "', expected 'DATAPACKET')");
            rootSeen_ = true;
            next = TPlace::Datapacket;
            break;
        case TPlace::Datapacket:
            if (name == metadataName_ && !metadataSeen_) {
                metadataSeen_ = true;
                next = TPlace::Metadata;
            } else if (name == rowdataName_ && !rowdataSeen_) {
                if (!fieldsSeen_)
                    throw std::runtime_error("not a datapacket (ROWDATA comes before METADATA/FIELDS)");
                rowdataSeen_ = true;
                next = TPlace::Rowdata;
            }
            break;
        case TPlace::Metadata:
            if (name == fieldsName_ && !fieldsSeen_) {
                fieldsSeen_ = true;
                next = TPlace::Fields;
            }
            break;
        case TPlace::Fields:
            if (name != fieldName_)
                throw std::runtime_error("unexpected element '" + fShown() + "' in FIELDS");
            pFieldAdd(count, attributes);
            break;
        case TPlace::Rowdata:
            if (name != rowName_)
                throw std::runtime_error("unexpected element '" + fShown() + "' in ROWDATA");
            pRowAdd(count, attributes);
            break;
        case TPlace::Skipped:
            break;
        }
        places_.push_back(next);
    }

    void pFieldAdd(int count, const xmlChar** attributes) {
        std::string name;
        std::string width;
        bool widthGiven = false;
        // Attribute names of the field declarations are matched ignoring letter case: the writers of
        // this program spell "width", other datapacket writers "WIDTH".
        for (int i = 0; i < count; ++i) {
            const TAttribute attribute = fAttribute(attributes, i);
            if (attribute.prefixed) continue;
            if (fSameIgnoringAsciiCase(attribute.name, "attrname")) name = attribute.value;
            if (fSameIgnoringAsciiCase(attribute.name, "width")) {
                width = attribute.value;
                widthGiven = true;
            }
        }
        if (name.empty())
            throw std::runtime_error("FIELD " + std::to_string(fields_.size() + 1) + " has no attrname");
        // Rows carry a field as an attribute of that name; any other name could never be read back.
        if (xmlValidateNCName(reinterpret_cast<const xmlChar*>(name.c_str()), 0) != 0)
            throw std::runtime_error("the field name '" + name + "' is not a valid attribute name");
        const xmlChar* interned = fInterned(name);
        if (!columnOf_.emplace(interned, fields_.size()).second)
            throw std::runtime_error("the field '" + name + "' is declared twice");
        TFieldDef field{name, 0};
        if (widthGiven) {
            const auto [end, ec] = std::from_chars(width.data(), width.data() + width.size(), field.width);
            if (ec != std::errc() || end != width.data() + width.size() || field.width < 0)
                throw std::runtime_error("the field '" + name + "' has the invalid width '" +
                                         std::string(width) + "'");
        }
        fields_.push_back(std::move(field));
        fieldNames_.push_back(interned);
    }

    void pRowAdd(int count, const xmlChar** attributes) {
        const std::size_t fieldCount = fieldNames_.size();
        row_.assign(fieldCount, std::string_view());
        decoded_.resize(fieldCount);
        for (int i = 0; i < count; ++i) {
            const xmlChar* const* a = attributes + 5 * i;
            if (a[1] != nullptr) continue; // prefixed
            // Writers put the attributes in field order, so the field at the same place is tried first.
            auto at = static_cast<std::size_t>(i);
            if (at >= fieldCount || fieldNames_[at] != a[0]) {
                const auto column = columnOf_.find(a[0]);
                if (column == columnOf_.end()) continue;
                at = column->second;
            }
            const std::string_view raw(reinterpret_cast<const char*>(a[3]),
                                       static_cast<std::size_t>(a[4] - a[3]));
            if (raw.find('&') == std::string_view::npos) {
                row_[at] = raw;
            } else {
                decoded_[at] = fAmpersandsDecoded(raw);
                row_[at] = decoded_[at];
            }
        }
        rows_.pRow(row_);
    }
};

} // namespace

namespace {

class TContentRows final : public TRowSink {
  public:
    explicit TContentRows(TDatapacketContent& content) : content_(content) {}
    void pRow(std::span<const std::string_view> values) override {
        content_.rows.emplace_back(values.begin(), values.end());
    }

  private:
    TDatapacketContent& content_;
};

class TStoreRows final : public TRowSink {
  public:
    TStoreRows(TDatapacketTable& table, std::uintmax_t fileSize) : table_(table), fileSize_(fileSize) {}
    void pRow(std::span<const std::string_view> values) override {
        if (table_.rows.fFieldCount() != values.size()) {
            table_.rows = TRowStore(values.size());
            // Room from the file's size: a ROW that carries every field takes at least "<ROW/>" and
            // ' X=""' per field, and the values' text is about as long as the file or shorter.
            const auto size = static_cast<std::size_t>(fileSize_);
            table_.rows.pReserve(size / (6 + 5 * values.size()), size);
        }
        table_.rows.pAppend(values);
    }

  private:
    TDatapacketTable& table_;
    std::uintmax_t fileSize_;
};

} // namespace

TDatapacketContent fDatapacketParse(std::string_view bytes, const std::string& sourceName) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error(sourceName + ": the file is too large");
    if (bytes.empty()) throw std::runtime_error(sourceName + ": the document is empty");
    xmlInitParser();
    TDatapacketContent content;
    TContentRows rows(content);
    TDatapacketSax(sourceName, content.fields, rows).pParse(bytes);
    return content;
}

TDatapacketTable fDatapacketTableLoad(const std::string& path) {
    xmlInitParser();
    TDatapacketTable table;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    TStoreRows rows(table, ec ? 0 : size);
    TDatapacketSax(path, table.fields, rows).pParseFile(path);
    if (table.rows.fFieldCount() != table.fields.size()) table.rows = TRowStore(table.fields.size());
    return table;
}

} // namespace qel

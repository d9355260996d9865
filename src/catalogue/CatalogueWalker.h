#pragma once
// The catalogue walk's handler of the parser's events; only the reader of the catalogue includes it.
#include "catalogue/CatalogueReader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstddef>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The walk over the parser's events. Only a few levels are looked at: the document element, the
// children of QEL, the children of a section, those of a record or PARAMS and of the fields asked
// for; everything else is passed over (and still parsed, so the whole document must be
// well-formed). The parser also checks the contents of entities with a parser of its own that calls
// the same handlers: those calls build the entity's nodes as the standard handlers do.
class TCatalogueWalker {
  public:
    // "Line L: " for a known line, nothing otherwise: the start of the walk's error texts.
    static std::string fLinePrefix(int line) {
        return line > 0 ? "Line " + std::to_string(line) + ": " : std::string();
    }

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

    static bool fIsBlank(const xmlChar* text, int length) {
        for (int i = 0; i < length; ++i)
            if (!IS_BLANK_CH(text[i])) return false;
        return true;
    }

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

} // namespace qel

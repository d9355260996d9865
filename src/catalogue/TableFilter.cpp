/*
 * Turns a filter expression into a list of terms and tests rows against it. fParse runs a one-pass
 * parser that resolves field names to indexes through the caller's lookup, so testing a row needs
 * no names. A row passes when every term holds, and testing stops at the first that fails. Both
 * forms of fPasses share one template and differ only in how they fetch a value.
 */
#include "catalogue/TableFilter.h"

#include "common/Text.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace qel {

namespace {

struct TOperatorSpelling {
    std::string_view text;
    TCompareOp op;
};

// Two-character spellings first, so that "<=" is not read as "<" followed by "=".
constexpr std::array<TOperatorSpelling, 6> kOperators{{{"<=", TCompareOp::LessOrEqual},
                                                       {">=", TCompareOp::GreaterOrEqual},
                                                       {"<>", TCompareOp::NotEqual},
                                                       {"<", TCompareOp::Less},
                                                       {">", TCompareOp::Greater},
                                                       {"=", TCompareOp::Equal}}};

bool fIsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Field names are made of letters, digits and underscores; bytes of non-ASCII letters count too.
bool fIsNameChar(char c) {
    // Where char is signed, bytes from 0x80 up are negative, and the last comparison would fail
    // without this cast.
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' ||
           b >= 0x80;
}

// Reads the text from left to right with pos_ as its only moving state. It keeps a view of the
// text and a reference to the lookup, so it must not outlive either; fParse uses it as a
// temporary.
class TFilterParser {
  public:
    TFilterParser(std::string_view text, const TTableFilter::TFieldLookup& fieldIndex)
        : text_(text), fieldIndex_(fieldIndex) {}

    // Blank text gives no terms. Otherwise a term must follow each AND, so an expression ending in
    // AND fails in fTermRead for want of a field name.
    std::vector<TFilterTerm> fTermsRead() {
        std::vector<TFilterTerm> terms;
        pBlanksSkip();
        if (fAtEnd()) return terms;
        for (;;) {
            terms.push_back(fTermRead());
            pBlanksSkip();
            if (fAtEnd()) return terms;
            if (!fKeywordAnd()) pFail("expected AND at position " + fPosition());
            pos_ += 3;
            pBlanksSkip();
        }
    }

  private:
    std::string_view text_;
    const TTableFilter::TFieldLookup& fieldIndex_;
    std::size_t pos_ = 0;

    bool fAtEnd() const { return pos_ >= text_.size(); }
    void pBlanksSkip() {
        while (!fAtEnd() && fIsBlank(text_[pos_]))
            ++pos_;
    }
    // Counts characters rather than bytes, from 1, so a letter of several bytes before the error
    // moves the reported position by one.
    std::string fPosition() const { return std::to_string(fCharCount(text_.substr(0, pos_)) + 1); }
    [[noreturn]] static void pFail(const std::string& what) { throw std::runtime_error("Filter: " + what); }

    // Tests without moving pos_. Clearing bit 0x20 turns a lower-case ASCII letter into upper
    // case, and the check on the next character keeps a word such as Android from being read as
    // AND. pos_ never passes the end of the text, so the subtraction cannot wrap.
    bool fKeywordAnd() const {
        if (text_.size() - pos_ < 3) return false;
        for (std::size_t i = 0; i < 3; ++i)
            if ((text_[pos_ + i] & ~0x20) != "AND"[i]) return false;
        return pos_ + 3 == text_.size() || !fIsNameChar(text_[pos_ + 3]);
    }

    // Reads one field, operator and quoted text, with blanks allowed between them. It expects pos_
    // on the first character of the name and leaves it just after the closing quote.
    TFilterTerm fTermRead() {
        TFilterTerm term;
        const std::size_t nameStart = pos_;
        while (!fAtEnd() && fIsNameChar(text_[pos_]))
            ++pos_;
        if (pos_ == nameStart) pFail("expected a field name at position " + fPosition());
        const std::string_view name = text_.substr(nameStart, pos_ - nameStart);
        term.field = fieldIndex_(name);
        if (term.field < 0) pFail("unknown field '" + std::string(name) + "'");

        pBlanksSkip();
        const TOperatorSpelling* spelling = nullptr;
        for (const TOperatorSpelling& candidate : kOperators)
            if (text_.substr(pos_, candidate.text.size()) == candidate.text) {
                spelling = &candidate;
                break;
            }
        if (!spelling)
            pFail("expected an operator (<=, >, <>, <, >=, =) after '" + std::string(name) +
                  "' at position " + fPosition());
        term.op = spelling->op;
        pos_ += spelling->text.size();

        pBlanksSkip();
        if (fAtEnd() || text_[pos_] != '\'')
            pFail("expected a quoted text after '" + std::string(spelling->text) + "' at position " +
                  fPosition());
        term.text = fQuotedRead();
        return term;
    }

    // Starts on the opening quote. Two quotes in a row give one and reading goes on; a single
    // quote ends the text, so 'it''s' yields it's and '' yields an empty text.
    std::string fQuotedRead() {
        // Taken before reading on, so that a missing closing quote is reported where the text
        // began, not at the end of the expression.
        const std::string start = fPosition();
        ++pos_;
        std::string value;
        for (;;) {
            if (fAtEnd()) pFail("the text starting at position " + start + " has no closing quote");
            const char c = text_[pos_++];
            if (c != '\'') {
                value.push_back(c);
            } else if (!fAtEnd() && text_[pos_] == '\'') {
                value.push_back('\'');
                ++pos_;
            } else {
                return value;
            }
        }
    }
};

// order is the result of a three-way comparison of value with text: negative, zero or positive, of
// which only the sign counts.
bool fHolds(TCompareOp op, int order) {
    switch (op) {
    case TCompareOp::Less:
        return order < 0;
    case TCompareOp::LessOrEqual:
        return order <= 0;
    case TCompareOp::Equal:
        return order == 0;
    case TCompareOp::NotEqual:
        return order != 0;
    case TCompareOp::GreaterOrEqual:
        return order >= 0;
    case TCompareOp::Greater:
        return order > 0;
    }
    return false;
}

} // namespace

TTableFilter TTableFilter::fParse(std::string_view expression, const TFieldLookup& fieldIndex) {
    TTableFilter filter;
    filter.terms_ = TFilterParser(expression, fieldIndex).fTermsRead();
    return filter;
}

// Values compare as text, not as numbers: a field holding 10 passes < '9', because 1 sorts before
// 9. With no terms the loop does not run and the row passes.
template <class TValueOf> bool TTableFilter::fPassesBy(const TValueOf& valueOf) const {
    for (const TFilterTerm& term : terms_)
        if (!fHolds(term.op, fCodePointCompare(valueOf(static_cast<std::size_t>(term.field)), term.text)))
            return false;
    return true;
}

bool TTableFilter::fPasses(const TRow& row) const {
    return fPassesBy([&row](std::size_t field) { return std::string_view(row[field]); });
}

bool TTableFilter::fPasses(const TRowStore& rows, std::size_t row) const {
    return fPassesBy([&rows, row](std::size_t field) { return rows.fValue(row, field); });
}

// Lets pPostEdit skip rebuilding the view when no changed field takes part in the filter.
bool TTableFilter::fUsesField(int field) const {
    for (const TFilterTerm& term : terms_)
        if (term.field == field) return true;
    return false;
}

} // namespace qel

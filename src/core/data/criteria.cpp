#include "data/criteria.h"

#include <charconv>

#include "common/errors.h"

namespace zorvel::data {
namespace {

// Reads the text in place: the field names are handed on as views into it.
class CriterionParser {
  public:
    explicit CriterionParser(std::string_view text) : text_(text) {}

    // Calls add(field, value) for each condition in order, the value a std::int64_t or a Date.
    template <typename Add>
    void parse(Add add) {
        skipBlanks();
        condition(add);
        skipBlanks();
        while (pos_ < text_.size()) {
            if (!keyword("and"))
                fail();
            condition(add);
            skipBlanks();
        }
    }

  private:
    [[noreturn]] static void fail() { throw RuntimeError(err::kSyntaxInExpression); }

    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }

    // `word` is lower-case ASCII; only the ASCII capitals fold onto it, as with toLowerRu.
    bool keyword(std::string_view word) {
        if (text_.size() - pos_ < word.size() + 1)
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = text_[pos_ + i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != word[i])
                return false;
        }
        const char after = text_[pos_ + word.size()];
        if (after != ' ' && after != '\t' && after != '[')
            return false;
        pos_ += word.size();
        skipBlanks();
        return true;
    }

    template <typename Add>
    void condition(Add& add) {
        if (pos_ >= text_.size() || text_[pos_] != '[')
            fail();
        const std::size_t close = text_.find(']', pos_);
        if (close == std::string_view::npos || close == pos_ + 1)
            fail();
        const std::string_view field = text_.substr(pos_ + 1, close - pos_ - 1);
        if (field.find('[') != std::string_view::npos)
            fail();
        pos_ = close + 1;
        skipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '=')
            fail();
        ++pos_;
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '#')
            add(field, dateLiteral());
        else
            add(field, number());
    }

    std::int64_t number() {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-')
            ++pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
        if (ec != std::errc() || end != text_.data() + pos_)
            fail();
        return value;
    }

    Date dateLiteral() {
        const std::size_t close = text_.find('#', pos_ + 1);
        if (close == std::string_view::npos)
            fail();
        const std::string_view literal = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        int parts[3] = {0, 0, 0};
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            const std::size_t start = at;
            while (at < literal.size() && literal[at] >= '0' && literal[at] <= '9' &&
                   at - start < 4) {
                ++at;
            }
            if (at == start)
                fail();
            std::from_chars(literal.data() + start, literal.data() + at, parts[i]);
            if (i < 2) {
                if (at >= literal.size() || literal[at] != '-')
                    fail();
                ++at;
            }
        }
        if (at != literal.size())
            fail();
        const Date date{parts[2], parts[1], parts[0]};
        if (!isValidDate(date))
            fail();
        return date;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::vector<Condition> parseCriterion(std::string_view criterion) {
    std::vector<Condition> conditions;
    CriterionParser(criterion).parse([&conditions](std::string_view field, auto value) {
        conditions.push_back(Condition{std::string(field), Value(value)});
    });
    return conditions;
}

void parseCriterion(std::string_view criterion, ConditionRefs& conditions) {
    CriterionParser(criterion).parse([&conditions](std::string_view field, auto value) {
        conditions.push_back(ConditionRef{field, value});
    });
}

bool valuesEqual(const Value& stored, const Value& wanted) {
    const auto& s = stored.storage();
    const auto& w = wanted.storage();
    if (const auto* date = std::get_if<Date>(&w)) {
        const auto* storedDate = std::get_if<Date>(&s);
        return storedDate != nullptr && *storedDate == *date;
    }
    if (const auto* number = std::get_if<std::int64_t>(&w)) {
        if (const auto* storedNumber = std::get_if<std::int64_t>(&s))
            return *storedNumber == *number;
        if (const auto* storedBool = std::get_if<bool>(&s))
            return (*storedBool ? -1 : 0) == *number;
        return false;
    }
    return s == w;
}

}  // namespace zorvel::data

#include "data/criteria.h"

#include <charconv>

#include "common/cp1251.h"
#include "common/errors.h"

namespace zorvel::data {
namespace {

class CriterionParser {
  public:
    explicit CriterionParser(std::string_view text) : text_(text) {}

    std::vector<Condition> parse() {
        std::vector<Condition> conditions;
        skipBlanks();
        conditions.push_back(condition());
        skipBlanks();
        while (pos_ < text_.size()) {
            if (!keyword("and"))
                fail();
            conditions.push_back(condition());
            skipBlanks();
        }
        return conditions;
    }

  private:
    [[noreturn]] static void fail() { throw RuntimeError(err::kSyntaxInExpression); }

    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }

    bool keyword(std::string_view word) {
        if (text_.size() - pos_ < word.size() + 1)
            return false;
        if (toLowerRu(text_.substr(pos_, word.size())) != word)
            return false;
        const char after = text_[pos_ + word.size()];
        if (after != ' ' && after != '\t' && after != '[')
            return false;
        pos_ += word.size();
        skipBlanks();
        return true;
    }

    Condition condition() {
        if (pos_ >= text_.size() || text_[pos_] != '[')
            fail();
        const std::size_t close = text_.find(']', pos_);
        if (close == std::string_view::npos || close == pos_ + 1)
            fail();
        Condition result;
        result.field = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
        if (result.field.find('[') != std::string::npos)
            fail();
        pos_ = close + 1;
        skipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '=')
            fail();
        ++pos_;
        skipBlanks();
        result.value = pos_ < text_.size() && text_[pos_] == '#' ? dateLiteral() : number();
        return result;
    }

    Value number() {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-')
            ++pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
        if (ec != std::errc() || end != text_.data() + pos_)
            fail();
        return Value(value);
    }

    Value dateLiteral() {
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
        return Value(date);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::vector<Condition> parseCriterion(std::string_view criterion) {
    return CriterionParser(criterion).parse();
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

// Any text given to FindFirst parses or raises the syntax error; nothing else may happen.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/errors.h"
#include "data/criteria.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto conditions = zorvel::data::parseCriterion(text);
        if (conditions.empty())
            std::abort();  // a parsed criterion has at least one condition
        for (const auto& condition : conditions) {
            if (condition.field.empty() || condition.value.isNull())
                std::abort();
        }
    } catch (const zorvel::RuntimeError& e) {
        if (e.number() != zorvel::err::kSyntaxInExpression)
            std::abort();
    }
    return 0;
}

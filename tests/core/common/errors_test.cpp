#include "common/errors.h"
#include "param_name.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

struct ErrorTextCase {
    int number;
    const char* text;
};

class ErrorTexts : public ::testing::TestWithParam<ErrorTextCase> {};

// The log and the message boxes print these texts; a number without its own text falls back
// to the application-defined one.
TEST_P(ErrorTexts, NumberHasItsRussianText) {
    EXPECT_EQ(errorDescription(GetParam().number), GetParam().text);
    EXPECT_EQ(RuntimeError(GetParam().number).description(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ErrorTexts,
    ::testing::Values(ErrorTextCase{err::kOutOfMemory, "Недостаточно памяти"},
                      ErrorTextCase{err::kInvalidUseOfNull, "Недопустимое использование Null"},
                      ErrorTextCase{err::kInvalidPropertyValue, "Недопустимое значение свойства"},
                      ErrorTextCase{err::kNoCurrentRecord, "Нет текущей записи"},
                      ErrorTextCase{
                          err::kReadOnly,
                          "Не удается обновить. База данных или объект доступны только для чтения"},
                      ErrorTextCase{err::kLocked, "Не удается обновить; объект заблокирован"},
                      ErrorTextCase{err::kObjectClosed, "Объект недопустим или больше не задан"},
                      ErrorTextCase{err::kTypeConversion, "Ошибка преобразования типа данных"},
                      ErrorTextCase{12345, "Ошибка, определяемая приложением или объектом"}));

// Exceptions that are no run-time error still reach the log with a number.
TEST(ErrorTexts, ForeignExceptionsMapToRunTimeErrors) {
    EXPECT_EQ(toRuntimeError(std::bad_alloc()).number(), err::kOutOfMemory);
    EXPECT_EQ(toRuntimeError(std::bad_alloc()).description(), "Недостаточно памяти");
    EXPECT_EQ(toRuntimeError(std::logic_error("x")).number(), err::kInvalidCall);
}

}  // namespace
}  // namespace zorvel

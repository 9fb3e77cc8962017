/*
 * Turns failures into numbered errors with Russian descriptions and formats them for the log. An
 * errno or a caught exception is first reduced to an error number; the one-argument constructor
 * then looks up its text in a constant table. The line builders use the description stored in the
 * error, so a text given by the caller is printed instead of the one in the table.
 */
#include "common/errors.h"

#include <cerrno>
#include <string_view>
#include <utility>

namespace zorvel {
namespace {

struct ErrorText {
    int number;
    std::string_view text;
};

// Each number appears once, so the order of rows does not affect the lookup. The views point to
// string literals and stay valid for the whole run.
constexpr ErrorText kErrorTexts[] = {
    {err::kInvalidCall, "Недопустимый вызов процедуры или аргумент"},
    {err::kOverflow, "Переполнение"},
    {err::kOutOfMemory, "Недостаточно памяти"},
    {err::kSubscript, "Индекс вне допустимого диапазона"},
    {err::kTypeMismatch, "Несоответствие типа"},
    {err::kBadFileNameOrNumber, "Недопустимое имя или номер файла"},
    {err::kFileNotFound, "Файл не найден"},
    {err::kIoError, "Ошибка ввода-вывода"},
    {err::kDiskFull, "Диск заполнен"},
    {err::kDeviceUnavailable, "Устройство недоступно"},
    {err::kPermissionDenied, "Отказано в доступе"},
    {err::kPathFileAccess, "Ошибка доступа к пути или файлу"},
    {err::kPathNotFound, "Путь не найден"},
    {err::kObjectNotSet, "Объектная переменная не задана"},
    {err::kInvalidUseOfNull, "Недопустимое использование Null"},
    {err::kInvalidPropertyValue, "Недопустимое значение свойства"},
    {err::kCannotCreateObject, "Невозможно создать объект"},
    {err::kInvalidPicture, "Недопустимый рисунок"},
    {err::kDialogCancelled, "Нажата кнопка отмены"},
    {err::kUpdateWithoutEdit, "Update или CancelUpdate без AddNew или Edit"},
    {err::kNoCurrentRecord, "Нет текущей записи"},
    {err::kDbFileNotFound, "Не удается найти файл"},
    {err::kReadOnly, "Не удается обновить. База данных или объект доступны только для чтения"},
    {err::kWorkgroupMissing, "Файл рабочей группы отсутствует или поврежден"},
    {err::kBadAccount, "Недопустимое имя учетной записи или пароль"},
    {err::kNoPermission, "Нет разрешения на использование объекта"},
    {err::kDiskOrNetwork, "Ошибка диска или сети"},
    {err::kCannotOpenFile, "Не удается открыть файл"},
    {err::kSyntaxInExpression, "Синтаксическая ошибка в выражении"},
    {err::kSyntaxInFrom, "Синтаксическая ошибка в предложении FROM"},
    {err::kRecordDeleted, "Запись удалена"},
    {err::kLocked, "Не удается обновить; объект заблокирован"},
    {err::kItemNotFound, "Элемент не найден в этой коллекции"},
    {err::kValueRequired, "Необходимо ввести значение в поле"},
    {err::kUnrecognizedFormat, "Нераспознанный формат базы данных"},
    {err::kObjectClosed, "Объект недопустим или больше не задан"},
    {err::kTypeConversion, "Ошибка преобразования типа данных"},
};

}  // namespace

std::string errorDescription(int number) {
    for (const auto& entry : kErrorTexts) {
        if (entry.number == number)
            return std::string(entry.text);
    }
    // A number without a row still gets a text, so the description is not empty.
    return "Ошибка, определяемая приложением или объектом";
}

RuntimeError::RuntimeError(int number) : RuntimeError(number, errorDescription(number)) {}

// The base class is initialized before the members, so it copies the text before std::move empties
// the parameter.
RuntimeError::RuntimeError(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

// Several errno values share one number, so the original cause cannot be recovered from the
// result. Pass the saved errno value, since later library calls may change errno itself.
RuntimeError errorFromErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            // A missing file also arrives as ENOENT and is therefore reported as 76, not 53.
            return RuntimeError(err::kPathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
            return RuntimeError(err::kPermissionDenied);
        case ENOSPC:
        case EDQUOT:
            return RuntimeError(err::kDiskFull);
        case ENAMETOOLONG:
        case EINVAL:
            return RuntimeError(err::kBadFileNameOrNumber);
        case EISDIR:
        case ENOTDIR:
            return RuntimeError(err::kPathFileAccess);
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return RuntimeError(err::kDeviceUnavailable);
        default:
            // Values not listed above, 0 included, become a general input-output error.
            return RuntimeError(err::kIoError);
    }
}

}  // namespace zorvel

#include <filesystem>
#include <new>

namespace zorvel {

// The tests look at the dynamic type, so the exception must come by reference and not as a sliced
// copy. A RuntimeError is returned with its own number and description.
RuntimeError toRuntimeError(const std::exception& e) {
    if (const auto* runtime = dynamic_cast<const RuntimeError*>(&e))
        return *runtime;
    if (const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
        // The code's category is not checked: its value is taken to be an errno.
        return errorFromErrno(fsError->code().value());
    }
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) {
        return RuntimeError(err::kOutOfMemory);
    }
    return RuntimeError(err::kInvalidCall);
}

// The description goes in unchanged and no line break is added; ending the line is left to the
// caller.
std::string errorLine(const RuntimeError& e, std::string_view tag) {
    return std::to_string(e.number()) + ": " + e.description() + " (блок " + std::string(tag) +
           ").";
}

std::string numberedErrorLine(const RuntimeError& e, std::string_view tag) {
    return "Ошибка № " + errorLine(e, tag);
}

}  // namespace zorvel

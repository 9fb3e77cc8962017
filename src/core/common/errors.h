#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zorvel {

// Run-time error numbers the procedures catch and log.
namespace err {
constexpr int kInvalidCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscript = 9;
constexpr int kTypeMismatch = 13;
constexpr int kBadFileNameOrNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccess = 75;
constexpr int kPathNotFound = 76;
constexpr int kObjectNotSet = 91;
constexpr int kInvalidUseOfNull = 94;
constexpr int kInvalidPropertyValue = 380;
constexpr int kCannotCreateObject = 429;
constexpr int kInvalidPicture = 481;
constexpr int kDialogCancelled = 32755;
// Database engine errors.
constexpr int kUpdateWithoutEdit = 3020;
constexpr int kNoCurrentRecord = 3021;
constexpr int kDbFileNotFound = 3024;
constexpr int kReadOnly = 3027;
constexpr int kWorkgroupMissing = 3028;
constexpr int kBadAccount = 3029;
constexpr int kNoPermission = 3033;
constexpr int kDiskOrNetwork = 3043;
constexpr int kCannotOpenFile = 3051;
constexpr int kSyntaxInExpression = 3075;
constexpr int kInputTableNotFound = 3078;
constexpr int kSyntaxInFrom = 3131;
constexpr int kRecordDeleted = 3167;
constexpr int kLocked = 3260;
constexpr int kItemNotFound = 3265;
constexpr int kValueRequired = 3314;
constexpr int kUnrecognizedFormat = 3343;
constexpr int kObjectClosed = 3420;
constexpr int kTypeConversion = 3421;
}  // namespace err

// The Russian description of an error number, as the run log prints it.
std::string errorDescription(int number);

// A run-time error: ends the procedure that meets it through its error exit.
class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(int number);
    RuntimeError(int number, std::string description);

    int number() const { return number_; }
    const std::string& description() const { return description_; }

  private:
    int number_;
    std::string description_;
};

// Maps a C errno of a failed file operation to the run-time error a user would see.
RuntimeError errorFromErrno(int errnoValue);

}  // namespace zorvel

namespace zorvel {

// The run-time error a caught exception stands for: a RuntimeError as it is, a file-system
// error by its errno, anything else as an invalid call.
RuntimeError toRuntimeError(const std::exception& e);

// Error lines of the log: "5: text (блок Tag)." and "Ошибка № 5: text (блок Tag).".
std::string errorLine(const RuntimeError& e, std::string_view tag);
std::string numberedErrorLine(const RuntimeError& e, std::string_view tag);

}  // namespace zorvel

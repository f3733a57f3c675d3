// Error codes and origins: the closed set of answers every operation of the
// runtime gives. 0 is success; 1 to 121 are small answers between
// operations; 122 to 127 are warnings; 128 and above are errors, recorded as
// the pending error together with the origin that raised them.
#pragma once

#include <cstdint>

namespace vtl::core {

using ErrCode = std::uint16_t;

namespace err {
inline constexpr ErrCode kOk = 0;
inline constexpr ErrCode kLastAnswer = 121;     // highest code that is not shown
inline constexpr ErrCode kCancelled = 122;      // "Cancelado por el usuario"
inline constexpr ErrCode kNullExpression = 123;
inline constexpr ErrCode kBadData = 126;        // "Datos incorrectos"
inline constexpr ErrCode kNoData = 127;
inline constexpr ErrCode kFirstError = 128;     // first code recorded as pending
inline constexpr ErrCode kTypeMismatch = 128;
inline constexpr ErrCode kLoopFailure = 129;
inline constexpr ErrCode kDiskIo = 130;
inline constexpr ErrCode kFileIo = 131;
inline constexpr ErrCode kReadError = 136;
inline constexpr ErrCode kWriteError = 137;
inline constexpr ErrCode kOpenError = 138;
inline constexpr ErrCode kBadExpression = 140;
inline constexpr ErrCode kInternal = 141;
inline constexpr ErrCode kOutOfMemory = 145;
inline constexpr ErrCode kStringTooLong = 146;
inline constexpr ErrCode kSyntaxError = 147;
inline constexpr ErrCode kDimStructError = 149;
inline constexpr ErrCode kBadStringType = 150;
inline constexpr ErrCode kBadFileNumber = 151;
inline constexpr ErrCode kFormatFailure = 152;
inline constexpr ErrCode kStrConcatError = 153;
inline constexpr ErrCode kMemoryAllocError = 154;
inline constexpr ErrCode kExpCalcError = 155;
inline constexpr ErrCode kLoadStrError = 156;
inline constexpr ErrCode kVarNameError = 157;
inline constexpr ErrCode kBadCommandLine = 158;
inline constexpr ErrCode kStrOutBound = 159;
inline constexpr ErrCode kFileOutBound = 161;
inline constexpr ErrCode kNotHandled = 163;     // "de Datos"; also "hook does not handle it"
inline constexpr ErrCode kFileNotFound = 164;
inline constexpr ErrCode kFileExists = 165;
inline constexpr ErrCode kFileOpening = 166;
inline constexpr ErrCode kDataOutBound = 168;
inline constexpr ErrCode kFileNotInit = 169;
inline constexpr ErrCode kPermissionDenied = 175;
inline constexpr ErrCode kMemoryOverflow = 180;
inline constexpr ErrCode kNullValue = 0xFFFF;   // the null value read as an error
}  // namespace err

// Where the pending error was raised: the 1-based position of its name in
// the origin list shown after an error's text.
enum class Origin : std::int16_t {
    None = 0,
    StringInit = 1,
    StringAssign = 2,
    StrConcat = 3,
    VarNmAssign = 4,
    SqlConnect = 5,
    SqlExec = 6,
    ExecCompiler = 7,
    MallocMemAcums = 8,
    ExecRunTime = 9,
    VarStruct = 10,
    ExpExec = 11,
    Sort = 12,
    BufferFld = 13,
    DynStrings = 14,
    StructFuncs = 15,
    FormatStrings = 16,
    Streams = 17,
    DataFile = 18,
    LocalLists = 19,
    Screens = 20,
    Devices = 21,
    HtmlScan = 22,
};

inline constexpr int kOriginCount = 22;

}  // namespace vtl::core

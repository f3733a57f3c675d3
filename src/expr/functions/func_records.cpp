// The record-file functions FILEFIND, FILEREL, FILELOCATE, KEY$ and IER:
// they read their arguments and ask the installed provider; without one no
// record file is open.
#include "expr/functions/func_records.h"

#include "core/arena.h"
#include "expr/functions/context.h"
#include "expr/functions/func_library.h"
#include "expr/values/numbers.h"

namespace vtl::expr {

// Stores the pointer in the shared function context. Each function below reads it back through
// func_records when it is called, so installing or removing a provider applies from the next call
// on.
void func_set_records(const RecordFunctions* provider) { func_context().records = provider; }

const RecordFunctions* func_records() { return func_context().records; }

namespace fn {

namespace {

namespace err = core::err;

constexpr int kRelationEvaluated = 4;   // FILEREL: file, target, relation, flags
constexpr int kRelationUpdateText = 5;  // the fifth argument, read as written
constexpr std::int64_t kDefaultKeyBuffer = 1;
constexpr std::string_view kDefaultAction = "NXT";

// Clamps to ±0x7FFF so that a 64-bit argument fits the provider's int parameters without wrapping.
// For example, 100000 becomes 32767 and -40000 becomes -32767.
int small(std::int64_t v) {
    if (v > 0x7FFF) return 0x7FFF;
    if (v < -0x7FFF) return -0x7FFF;
    return static_cast<int>(v);
}

// A positioning status below 122 is a value, not a failure.
ErrCode status_value(ErrCode status) {
    // A status that stops evaluation is returned unchanged. Any other status, such as 1 for
    // nearest, becomes the call's numeric result.
    if (stops(status)) return status;
    return push_integer(status);
}

}  // namespace

ErrCode file_find(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t mode = 0, index = kRecordCurrent, file = kRecordCurrentFile;
    // The integers are read before the key text. expr_arg_int releases its scratch mark, while the
    // text from arg_as_text stays as the arena's current entry. mode defaults to 0, index to the
    // current key and file to the current file.
    if (ErrCode e = expr_arg_int(a, 4, 0, &mode)) return e;
    if (ErrCode e = expr_arg_int(a, 3, kRecordCurrent, &index)) return e;
    if (ErrCode e = expr_arg_int(a, 2, kRecordCurrentFile, &file)) return e;
    StrVal key;
    if (ErrCode e = arg_as_text(a, 1, &key)) return e;
    const RecordFunctions* records = func_records();
    // With no provider, or no find hook, the answer is the out-of-bounds failure.
    if (records == nullptr || records->find == nullptr) return err::kFileOutBound;
    return status_value(records->find(key, small(file), small(index), small(mode)));
}

ErrCode file_relation(const FuncCall& call) {
    // Counts the arguments as they are written in the call token, not as they are evaluated.
    const int count = written_count(call);
    const RecordFunctions* records = func_records();
    if (records == nullptr || records->relation == nullptr) return err::kFileOutBound;
    // The fifth argument is handed over as its written text. When fewer than five arguments are
    // written, the empty text is passed.
    const StrVal update = count >= kRelationUpdateText ? argument_text(call, kRelationUpdateText) : core::strval_empty();
    // Keeps the update text's position just after the evaluated arguments.
    static_assert(kRelationEvaluated + 1 == kRelationUpdateText);
    return status_value(records->relation(call.args, update));
}

ErrCode file_locate(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t file = kRecordCurrentFile;
    if (ErrCode e = expr_arg_int(a, 2, kRecordCurrentFile, &file)) return e;
    StrVal action;
    // With no action given, the move is "NXT".
    if (ErrCode e = expr_arg_text(a, 1, core::strval_of(kDefaultAction), &action)) return e;
    const RecordFunctions* records = func_records();
    if (records == nullptr || records->locate == nullptr) return err::kFileOutBound;
    return status_value(records->locate(action, small(file)));
}

ErrCode key_value(const FuncCall& call) {
    const ExprArgs& a = call.args;
    // Defaults: length 0, key buffer 1, the current key and the current file.
    std::int64_t length = 0, buffer = kDefaultKeyBuffer, index = kRecordCurrent, file = kRecordCurrentFile;
    if (ErrCode e = expr_arg_int(a, 4, 0, &length)) return e;
    if (ErrCode e = expr_arg_int(a, 3, kDefaultKeyBuffer, &buffer)) return e;
    if (ErrCode e = expr_arg_int(a, 2, kRecordCurrent, &index)) return e;
    if (ErrCode e = expr_arg_int(a, 1, kRecordCurrentFile, &file)) return e;
    const RecordFunctions* records = func_records();
    if (records == nullptr || records->key == nullptr) {
        // No record file is open: the current file is none.
        if (file == kRecordCurrentFile) return push_text(core::strval_empty());
        return err::kFileOutBound;
    }
    // The provider pushes the key text itself, so its code is returned as is and not turned into a
    // number.
    return records->key(small(file), small(index), small(buffer), small(length));
}

ErrCode file_status(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t file = kRecordCurrentFile;
    if (ErrCode e = expr_arg_int(a, 1, kRecordCurrentFile, &file)) return e;
    const RecordFunctions* records = func_records();
    // A file that is not open has the status of a closed file.
    if (records == nullptr || records->status == nullptr) return push_integer(kClosedFileStatus);
    // The provider's int is pushed as the status. Only the push itself can fail.
    return push_integer(records->status(small(file)));
}

}  // namespace fn

}  // namespace vtl::expr

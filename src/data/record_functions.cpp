/*
 * Adapts the data layer's record operations to the expression layer's table of record functions.
 * Small wrappers reshape the table's calls, and the table is built once as a constant. Install
 * hands the table to the expression layer and then installs the field operands; remove undoes both
 * in the reverse order.
 */
#include "data/record_functions.h"

#include <cstdint>

#include "core/errcode.h"
#include "data/context.h"
#include "data/dictionary.h"
#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/open_set.h"
#include "data/record_actions.h"
#include "data/relations.h"
#include "expr/functions/func_records.h"

namespace vtl::data {

namespace {

namespace err = core::err;

ErrCode find(StrVal value, int file, int index, int mode) {
    // The expression layer's marker for the current key is passed on as kKeepKey; any other index
    // goes through as the key number.
    const int key = index == expr::kRecordCurrent ? kKeepKey : index;
    return dat_find(file, key, value, static_cast<std::uint8_t>(mode));
}

ErrCode locate(StrVal action, int file) { return dat_locate_action(file, action); }

ErrCode key(int file, int index, int buffer, int length) {
    return dat_key_text(file, index == expr::kRecordCurrent ? kKeepKey : index, buffer, length);
}

ErrCode select(StrVal list) { return dat_open_set(list); }

int status(int file) { return dat_status(file); }

ErrCode record_count(StrVal name, std::int64_t* count) {
    const int file = dict_file_named(name);
    // A name that no declared file carries answers kNotHandled and leaves count untouched.
    if (file == 0) return err::kNotHandled;
    std::uint32_t n = 0;
    if (ErrCode e = dat_record_count(file, n)) return e;
    *count = n;
    return err::kOk;
}

bool record_handle(int handle) {
    const DataContext& c = data_context();
    // A handle counts as a record file's when it is the data handle or the index handle of an open
    // file, checked from file 1 to the last declared; closed files are skipped.
    for (int file = 1; file <= decl_file_count(); ++file) {
        const DataFileCtrl& ctrl = c.ctrl[file - 1];
        if (!ctrl.is_open()) continue;
        if (ctrl.data_handle == handle || c.index[file - 1].index_handle == handle) return true;
    }
    return false;
}

constexpr expr::RecordFunctions kRecordFunctions = [] {
    expr::RecordFunctions f;
    f.find = &find;
    f.relation = &rel_function;
    f.locate = &locate;
    f.select = &select;
    f.key = &key;
    f.status = &status;
    f.record_count = &record_count;
    f.record_handle = &record_handle;
    f.field_attribute = &field_attribute;
    return f;
}();

}  // namespace

void record_functions_install() {
    expr::func_set_records(&kRecordFunctions);
    field_operands_install();
}

void record_functions_remove() {
    field_operands_remove();
    expr::func_set_records(nullptr);
}

}  // namespace vtl::data

/*
 * Implements FILEREL. A relation is a "key=value" pair in the source file's option text. Its
 * expression is evaluated to a value, which is found in the target file by the pair's key number.
 * The record found is then deleted, range-updated, rewritten, inserted or stepped past, as chosen
 * by the flags and system variables. rel_definition feeds both rel_key and rel_find. rel_function
 * unpacks the built-in's arguments and either hands the call to a hook or narrows them into
 * rel_find.
 */
#include "data/relations.h"

#include <string_view>

#include "core/arena.h"
#include "core/hooks.h"
#include "data/dictionary.h"
#include "data/file_ref.h"
#include "data/navigation.h"
#include "data/record_edit.h"
#include "data/selections.h"
#include "expr/language/arguments.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {

namespace {

namespace err = core::err;

constexpr char kPairSeparator = ':';
constexpr char kPairAssign = '=';
constexpr std::uint8_t kStepNext = 0x10;
constexpr std::uint8_t kStepPrevious = 0x14;

// Statuses below kFirstError, such as find results, are answers rather than failures; a cancel
// counts as a failure whatever its value.
bool failed(ErrCode e) { return e >= err::kFirstError || e == err::kCancelled; }

void set_relres(std::int16_t v) { expr::sysvar_set(expr::SysVar::RelRes, v); }

bool sysvar_bit(expr::SysVar v, std::int16_t bit) { return (expr::sysvar_get(v) & bit) != 0; }

// Calls f(key, value) for each "key=value" pair of an option text; pairs
// are separated by ":" outside quotes. Stops when f answers true.
template <class F>
bool each_pair(std::string_view text, F f) {
    // For "a=1:b='x:y'" the walk yields ("a","1") and then ("b","'x:y'"). The colon inside quotes
    // does not split, and the position one past the end acts as a final separator, so the last
    // pair is handled.
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : kPairSeparator;
        if (quote != 0) {
            if (c == quote) quote = 0;
            // Inside quotes only the matching quote matters. At the end position the loop falls
            // through, so an unclosed quote still ends the last pair.
            if (i < text.size()) continue;
        } else if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c != kPairSeparator) continue;
        const std::string_view pair = text.substr(start, i - start);
        start = i + 1;
        const std::size_t eq = pair.find(kPairAssign);
        // A piece with no "=" is ignored and the walk goes on.
        if (eq == std::string_view::npos) continue;
        if (f(pair.substr(0, eq), pair.substr(eq + 1))) return true;
    }
    return false;
}

ErrCode evaluate(std::string_view expression, std::string& value) {
    core::ScratchScope scope;
    // v is read only inside the scratch scope, and value receives its own copy of the text.
    const StrVal v = expr::expr_eval_text(core::strval_of(expression));
    if (ErrCode e = core::strval_error_of(v)) return e;
    value.assign(v.view());
    return err::kOk;
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

ErrCode rel_definition(int file, int target, int relation, std::string& expression, int& key) {
    const int f = dat_resolve(file);
    // For target 2 and relation 3 the head is "2R3K". The key must be that head followed by one to
    // four digits after trimming spaces, so "2R3K1" gives key 1, while "12R3K1" and a bare "2R3K"
    // do not match.
    const std::string head = std::to_string(target) + "R" + std::to_string(relation) + "K";
    const bool found = f != 0 && each_pair(dict_options(f).view(), [&](std::string_view k, std::string_view v) {
        while (!k.empty() && k.front() == ' ') k.remove_prefix(1);
        while (!k.empty() && k.back() == ' ') k.remove_suffix(1);
        if (k.size() <= head.size() || k.substr(0, head.size()) != head) return false;
        const std::string_view digits = k.substr(head.size());
        if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        key = 0;
        for (char c : digits) key = key * 10 + (c - '0');
        expression.assign(v);
        return true;
    });
    // The failure text is the asked file number and the head, for example "5:2R3K". A file that
    // does not resolve fails the same way.
    if (!found) return dat_fail(err::kNotHandled, std::to_string(file) + ":" + head);
    return err::kOk;
}

ErrCode rel_key(int file, int target, int relation, std::string& value) {
    std::string expression;
    int key = 0;
    if (ErrCode e = rel_definition(file, target, relation, expression, key)) return e;
    return evaluate(expression, value);
}

ErrCode rel_find(int file, int target, int relation, int flags, StrVal update) {
    set_relres(0);
    std::string expression;
    int key = 0;
    if (ErrCode e = rel_definition(file, target, relation, expression, key)) return e;
    std::string value;
    if (ErrCode e = evaluate(expression, value)) return e;
    // An expression giving empty text ends the call with 0, with _RELRES already cleared; a value
    // of spaces is not empty and goes on.
    if (value.empty()) return err::kOk;
    // An update that is not text counts as no update.
    const StrVal update_text = update.is_text() ? update : core::strval_empty();
    const bool has_update = update_text.len != 0;

    // Delete needs both the insert and no-write bits. Only an exact match is deleted; a nearest or
    // end status is answered unchanged.
    if ((flags & rel_flag::kDelete) == rel_flag::kDelete) {
        const ErrCode s = dat_find(target, key, core::strval_of(value), 0);
        if (failed(s) || s != status_code(Status::Found)) return s;
        if (ErrCode e = dat_delete(target, 0)) return e;
        set_relres(kRelResDeleted);
        return err::kOk;
    }

    // In range mode the near, no-write and stepping rules below are skipped, and only the insert
    // bit is passed on.
    if (sysvar_bit(expr::SysVar::UpStat, kUpStatRanges))
        return dat_update_range(target, key, core::strval_of(value), flags & rel_flag::kInsert, update_text);

    std::uint8_t find_flags = 0;
    const bool step = (flags & rel_flag::kNear) != 0 && sysvar_bit(expr::SysVar::ScrStat, kScrStatStep);
    // A near find is made only with flag 2 and a value that is not all spaces, unless a step is
    // pending; value "   " without _SCRSTAT bit 64 gets an exact find.
    if ((flags & rel_flag::kNear) != 0 && (!blank(value) || step)) find_flags = find_flag::kNear;
    ErrCode result = dat_find(target, key, core::strval_of(value), find_flags);
    if (failed(result)) return result;
    const ErrCode found = result;
    if ((flags & rel_flag::kNoWrite) == 0) {
        if (found == status_code(Status::Found) && has_update) {
            // The update goes through expr_check first, and a failure there returns before
            // anything is written.
            if (ErrCode e = expr::expr_check(update_text)) return e;
            result = dat_rewrite(target);
        } else if (found != status_code(Status::Found) && (flags & rel_flag::kInsert) != 0) {
            if (has_update)
                if (ErrCode e = expr::expr_check(update_text)) return e;
            result = dat_insert(target);
            if (failed(result)) return result;
            // _RELRES 4 marks only inserts made after a find past the end, not after a nearest
            // find.
            if (found == status_code(Status::End)) set_relres(kRelResInserted);
        }
    }
    if (failed(result)) return result;
    if (step) {
        // Stepping starts where the find left the target. Without no-write exactly one step is
        // made; with it, steps continue until the update condition is true or the end status
        // comes.
        const std::uint8_t move = expr::sysvar_get(expr::SysVar::LastKey) == kLastKeyBack ? kStepPrevious : kStepNext;
        ErrCode s = err::kOk;
        do {
            s = dat_move(target, move);
            if (failed(s)) return s;
            if ((flags & rel_flag::kNoWrite) == 0 || s >= status_code(Status::End)) break;
            const ErrCode truth = expr::expr_condition(update_text);
            if (failed(truth)) return truth;
            if (truth == 1) break;
        } while (true);
        set_relres(kRelResStepped);
        // The step request is used up, so a later call does not step again on its own.
        expr::sysvar_flag(static_cast<int>(expr::SysVar::ScrStat), kScrStatStep, false);
        result = s;
    }
    return result;
}

ErrCode rel_function(const expr::ExprArgs& args, StrVal update) {
    std::int64_t file = 0, target = 0, relation = 0, flags = 0;
    if (ErrCode e = expr::expr_arg_int(args, 1, 0, &file)) return e;
    if (ErrCode e = expr::expr_arg_int(args, 2, 0, &target)) return e;
    if (ErrCode e = expr::expr_arg_int(args, 3, 0, &relation)) return e;
    if (ErrCode e = expr::expr_arg_int(args, 4, 0, &flags)) return e;
    // The hook is consulted only with the insert bit and _UPSTAT bit 4; when no hook is installed
    // the call goes on normally.
    if (sysvar_bit(expr::SysVar::UpStat, kUpStatHooked) && (flags & rel_flag::kInsert) != 0)
        if (auto* hook = core::hook_get_as<std::remove_pointer_t<RelationHook>>(core::hook::kFileRelation))
            return hook(args, update);
    // Arguments outside 0..0x7FFF become 0, so flags 0x10000 drop every flag.
    const auto small = [](std::int64_t v) { return v < 0 || v > 0x7FFF ? 0 : static_cast<int>(v); };
    return rel_find(small(file), small(target), small(relation), small(flags), update);
}

}  // namespace vtl::data

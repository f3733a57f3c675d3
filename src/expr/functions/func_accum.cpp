// The accumulators "_#": the number array "_#(" read by position or by a
// name of the comma list _ACUMX$, sized with 'DIM' and cleared with 'CLS'.
// Assigning "_#(i)=v" is the array store's (it creates the array with 257
// elements); reports and record scans add into it directly.
#include <array>

#include "core/arena.h"
#include "core/lists.h"
#include "expr/stores/arrays.h"
#include "expr/functions/func_library.h"
#include "expr/values/numbers.h"
#include "expr/values/vars.h"

namespace vtl::expr::fn {

namespace {

namespace err = core::err;

constexpr std::string_view kDimension = "DIM";
constexpr std::string_view kClear = "CLS";
constexpr std::string_view kNames = "_ACUMX$";

StrVal accumulators() { return core::strval_of(kAccumulatorArray); }

// Element i, the array created with i + 1 elements when it does not exist.
// Accumulator 0 of an array that does not exist reads 0 without creating
// one: an array of one element is no array.
ErrCode read_element(std::int64_t i) {
    if (i < 0 || i > INT32_MAX) return err::kDataOutBound;
    const std::array<std::int32_t, 1> index{static_cast<std::int32_t>(i)};
    if (array_find(accumulators()) < 0) {
        if (i == 0) return push_number(0);
        if (ErrCode e = array_create(accumulators(), index)) return e;
    }
    const StrVal element = array_element(array_find(accumulators()), index);
    if (ErrCode e = core::strval_error_of(element)) return e;
    return push_number(num_load(element));
}

// 'CLS' with an end (0: the last element) and a start: elements start to
// end - 1 back to 0, held to the array; nothing when start passes end.
ErrCode clear(const ExprArgs& a) {
    std::int64_t start = 0, end = 0;
    if (ErrCode e = expr_arg_int(a, 3, 0, &start)) return e;
    if (ErrCode e = expr_arg_int(a, 2, 0, &end)) return e;
    ArrayDesc desc;
    const int at = array_find(accumulators());
    if (at < 0 || !array_desc(at, &desc) || desc.total == 0) return push_number(0);
    const std::int64_t last = static_cast<std::int64_t>(desc.total) - 1;
    std::int64_t to = end == 0 ? last : end - 1;
    if (to > last) to = last;
    if (start < 0) start = 0;
    if (start <= to) {
        if (ErrCode e = array_clear(accumulators(), static_cast<std::int32_t>(start), static_cast<std::int32_t>(to)))
            return e;
    }
    return push_number(0);
}

}  // namespace

ErrCode accumulator(const FuncCall& call) {
    const ExprArgs& a = call.args;
    Value first;
    if (ErrCode e = arg_any(a, 1, &first)) return e;
    if (first.text && first.s.view() == kClear) return clear(a);
    std::int64_t k = 0;
    if (ErrCode e = expr_arg_int(a, 2, 0, &k)) return e;
    if (first.text && first.s.view() == kDimension) return read_element(k);
    std::int64_t i = 0;
    if (first.text) {
        Value names;
        if (ErrCode e = var_fetch(core::strval_of(kNames), &names)) return e;
        const int at = core::list_index(names.s, first.s, core::kListSeparator);
        if (at == 0) return push_number(0);
        i = at - 1;
    } else {
        i = num_div_rounded(first.n, num_unit());
    }
    return read_element(i + k);
}

}  // namespace vtl::expr::fn

#include "expr/language/engine.h"

#include <limits>
#include <span>

#include "core/arena.h"
#include "core/context.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "expr/language/context.h"
#include "expr/language/fields.h"
#include "expr/language/functions.h"
#include "expr/values/numbers.h"
#include "expr/language/operators.h"
#include "expr/values/vars.h"

namespace vtl::expr::engine {

namespace {

using core::ScratchMark;
namespace err = core::err;

// The kind of the current token once it stands for an operation's result
// rather than an operand as written: it is no assignment target and no
// field.
constexpr std::uint16_t kResult = 0x8000;

// The current token of the precedence loop: which token, its kind, and its
// status.
struct Cur {
    std::uint16_t i = 0;
    std::uint16_t kind = 0;
    ErrCode status = 0;
};

bool failed(ErrCode s) { return s >= err::kFirstError; }

// The status, unless the step after it failed.
ErrCode first_code(ErrCode status, ErrCode after) { return after != err::kOk ? after : status; }
bool stops_sequence(ErrCode s) { return s == err::kCancelled || failed(s); }

const ExprToken& tok(const Program& p, std::uint16_t i) { return p.tokens[i].tok; }

inline core::ScratchArena& arena() { return core::context().arena; }
inline ExprContext& ctx() { return expr_context(); }

ScratchMark mark_now() { return arena().current; }

void release_to(ScratchMark mark) {
    if (arena().current != mark) core::arena_release(mark);
}

// _PRECIS as numbers read it, taken again after every step that may have
// changed it (a store, a function, an element, a field, a group).
void refresh_decimals() { ctx().decimals = num_decimals(); }
int decimals() { return ctx().decimals; }

void note_failure(StrVal text) { core::env_set_error_text(err::kOk, text, true); }

// True when the bytes lie in the arena above `mark`, where releasing to the
// mark would drop them.
bool above(StrVal s, ScratchMark mark) {
    const core::ScratchArena& a = arena();
    const StrVal& e = a.entries[mark];
    const char* top = e.ptr + core::pad4(e.len);
    return s.ptr >= top && s.ptr < a.base + a.size;
}

// Releases to `mark` keeping the value: a text above the mark comes down to
// the entry just above it.
ErrCode keep(Value& v, ScratchMark mark) {
    if (v.text && above(v.s, mark)) {
        const core::ScratchArena& a = arena();
        if (a.current == mark + 1 && a.entries[a.current].ptr == v.s.ptr) return err::kOk;
        const StrVal kept = core::arena_copy_out(mark, v.s);
        if (ErrCode e = core::strval_error_of(kept)) return e;
        v.s = kept;
        return err::kOk;
    }
    release_to(mark);
    return err::kOk;
}

// Inside the precedence loop a text result may stay where it was built as
// long as what lies above the loop's mark is small; the loop's caller
// brings it down at the end. This spares a copy per operator in short
// chains while long ones stay within the arena.
constexpr int kLooseEntries = 8;
constexpr std::int64_t kLooseBytes = 4096;

ErrCode keep_loosely(Value& v, ScratchMark mark) {
    if (!v.text) {
        release_to(mark);
        return err::kOk;
    }
    const core::ScratchArena& a = arena();
    const StrVal& e = a.entries[mark];
    const char* mark_top = e.ptr + core::pad4(e.len);
    if (a.current - mark <= kLooseEntries && a.top - mark_top <= kLooseBytes) return err::kOk;
    return keep(v, mark);
}

// The value a variable, function, element or field pushed above `mark`.
// Nothing pushed reads as the empty text (or 0).
ErrCode take_pushed(ScratchMark mark, bool as_text, Value& v) {
    const bool pushed = mark_now() != mark;
    const StrVal top = pushed ? core::arena_current() : core::strval_empty();
    v.text = as_text;
    if (as_text) {
        v.s = top;
        return keep(v, mark);
    }
    v.n = num_load(top);
    release_to(mark);
    return err::kOk;
}

Value number(std::int64_t n) { return Value::number(n); }

const Program& child_expression(const Program& p, const ProgramToken& pt) { return program_child_expression(p, pt); }

const Program& child_arguments(const Program& p, const ProgramToken& pt) { return program_child_arguments(p, pt); }

StrVal name_with_paren(const ExprToken& t) {
    return StrVal{t.text.ptr + t.start, static_cast<std::uint16_t>(t.length + 1)};
}

ErrCode indices_of(const Program& p, const ProgramToken& pt, Indices& out) {
    return indices(child_arguments(p, pt), out);
}

Cur loop(const Program& p, Cur cur, Value& v, int m);
ErrCode run_nested(const Program& p, Value& v);

ErrCode read_field(const ExprToken& t, ScratchMark mark, Value& v, std::uint16_t& k) {
    const FieldProvider* fields = expr_fields();
    if (fields == nullptr || fields->read == nullptr) return err::kFileOutBound;
    char type = 0;
    const ErrCode s = fields->read(t.name(), &type);
    if (failed(s)) return s;
    const bool text = type != 0 && kTextFieldTypes.find(type) != std::string_view::npos;
    k = static_cast<std::uint16_t>(kind::kField | (text ? kind::kText : 0));
    if (text) return first_code(s, take_pushed(mark, true, v));
    // Every other field is a number, read from its text.
    std::int64_t n = 0;
    const ErrCode e = num_from_text(mark_now() != mark ? core::arena_current() : core::strval_empty(), &n);
    release_to(mark);
    if (e != err::kOk) return e;
    v = number(n);
    return s;
}

// A variable's place is found once and kept with the token while the
// store's generation holds.
const VarHandle& handle_of(const ProgramToken& pt) {
    if (pt.var.place == nullptr || pt.var.generation != vars_generation()) pt.var = var_handle(pt.tok.name());
    return pt.var;
}

ErrCode fetch_variable(const ProgramToken& pt, Value* out) {
    const VarHandle& h = handle_of(pt);
    return h.place != nullptr ? var_fetch_at(h, out) : var_fetch(pt.tok.name(), out);
}

ErrCode read_number(const Program& p, const ProgramToken& pt, Value& v) {
    const int d = decimals();
    if (pt.is_key) {
        v = number(static_cast<std::int64_t>(pt.key_value) * num_pow10(d));
        return err::kOk;
    }
    if (pt.number_decimals != d) {
        std::int64_t n = 0;
        pt.number_status = num_from_text_at(p.number_text(pt), d, &n);
        pt.number = n;
        pt.number_decimals = static_cast<std::int8_t>(d);
    }
    v = number(pt.number);
    return pt.number_status;
}

// Evaluates operand i into v and answers its status; k receives its kind
// (with the text bit telling the value's type).
ErrCode operand(const Program& p, std::uint16_t i, Value& v, std::uint16_t& k) {
    const ProgramToken& pt = p.tokens[i];
    const ExprToken& t = pt.tok;
    k = t.kind;
    if (pt.var_kind != VarKind::None)
        k = static_cast<std::uint16_t>((k & ~kind::kText) | (pt.var_kind == VarKind::Text ? kind::kText : 0));
    // An assignment target is not evaluated: the current value stays.
    if (t.op == Op::Assign) return err::kOk;
    const ScratchMark mark = mark_now();
    ErrCode s = err::kOk;
    if ((t.kind & kind::kGroup) != 0) {
        s = run_nested(child_expression(p, pt), v);
        refresh_decimals();
        if (s < err::kCancelled) s = err::kOk;
        k = v.text ? kind::kText : 0;
        if (!failed(s)) s = first_code(s, keep(v, mark));
    } else if (t.length == 0) {
        v = number(0);
        return err::kNullExpression;
    } else if ((t.kind & kind::kElement) != 0) {
        Indices ix;
        s = indices_of(p, pt, ix);
        if (s == err::kOk) s = array_read(name_with_paren(t), ix.span());
        refresh_decimals();
        // The element's answer is its type.
        if (!failed(s)) {
            k = static_cast<std::uint16_t>((k & ~kind::kText) | (s == kTypeText ? kind::kText : 0));
            s = take_pushed(mark, s == kTypeText, v);
        }
    } else if ((t.kind & kind::kCall) != 0) {
        s = func_call(t);
        refresh_decimals();
        if (!failed(s)) s = first_code(s, take_pushed(mark, (t.kind & kind::kText) != 0, v));
    } else if ((t.kind & kind::kField) != 0) {
        s = read_field(t, mark, v, k);
        refresh_decimals();
    } else if (t.kind == kind::kVariable || t.kind == (kind::kVariable | kind::kText) ||
               t.kind == (kind::kVariable | kind::kNumberVar)) {
        s = fetch_variable(pt, &v);
        // A name beginning with "_" may be answered by the application.
        if (t.text.ptr[t.start] == '_') refresh_decimals();
        // A text's bytes move with the next store: keep a copy.
        if (!failed(s) && v.text && v.s.len != 0) {
            if (ErrCode e = core::arena_copy_in(v.s)) s = e;
            v.s = core::arena_current();
        }
    } else if (t.kind == kind::kText) {
        v.text = true;
        v.s = p.literal(pt);
    } else if (t.kind == 0) {
        s = read_number(p, pt, v);
    } else {
        s = err::kSyntaxError;
    }
    if (failed(s)) {
        release_to(mark);
        note_failure(t.operand_text());
    }
    return s;
}

// Both sides are values; v holds the right one and receives the result.
ErrCode apply(Op op, const Cur& left_cur, const Value& left, Value& v) {
    const Value right = v;
    const bool numeric_field = (left_cur.kind & (kind::kField | kind::kText | kind::kElement | kind::kCall |
                                                 kind::kGroup | kResult)) == kind::kField;
    std::int64_t b = right.n;
    if (left.text && right.text) {
        if (op == Op::Add) {
            if (ErrCode e = core::arena_concat(left.s, right.s)) return e;
            v.s = core::arena_current();
            return err::kOk;
        }
        bool truth = false;
        const bool wildcards = (sysvar_get(kSysVarAuxStat) & kAuxNoWildcards) == 0;
        if (ErrCode e = op_text_compare(op, left.s, right.s, wildcards, &truth)) return e;
        v = number(truth ? num_pow10(decimals()) : 0);
        return err::kOk;
    }
    if (left.text || right.text) {
        // A numeric field on the left reads a text on the right as a number.
        if (!numeric_field || left.text) return err::kTypeMismatch;
        if (ErrCode e = num_from_text(right.s, &b)) return e;
    }
    std::int64_t out = 0;
    if (ErrCode e = op_numeric(op, left.n, b, decimals(), &out)) return e;
    v = number(out);
    return err::kOk;
}

// The assignment of v to the target token; v stays the current value.
ErrCode assign(const Program& p, const Cur& target, const Value& v) {
    if (target.kind == kResult) return err::kSyntaxError;
    const ProgramToken& pt = p.tokens[target.i];
    const ExprToken& t = pt.tok;
    if ((t.kind & kind::kGroup) != 0 || t.length == 0) return err::kSyntaxError;
    if ((t.kind & (kind::kCall | kind::kElement)) != 0) {
        if ((t.kind & kind::kCall) != 0 && t.function != kFuncAccumulator) return err::kSyntaxError;
        // An element's type is its name's: "A$(" holds texts, "_#(" numbers.
        if (v.text != ((t.kind & kind::kText) != 0)) return err::kTypeMismatch;
        Indices ix;
        const core::ScratchScope scope;
        if (ErrCode e = indices_of(p, pt, ix)) return e;
        return array_store(name_with_paren(t), ix.span(), v);
    }
    if ((t.kind & kind::kField) != 0) {
        const FieldProvider* fields = expr_fields();
        if (fields == nullptr || fields->write == nullptr) return err::kFileOutBound;
        const core::ScratchScope scope;
        const StrVal text = v.text ? v.s : num_to_text_p(v.n);
        if (ErrCode e = core::strval_error_of(text)) return e;
        return fields->write(t.name(), text);
    }
    if ((t.kind & kind::kVariable) == 0) return err::kSyntaxError;
    if (pt.var_kind == VarKind::None || pt.var_kind == VarKind::Array) return err::kSyntaxError;
    if (v.text != (pt.var_kind == VarKind::Text)) return err::kTypeMismatch;
    const VarHandle& h = handle_of(pt);
    return h.place != nullptr ? var_store_at(h, v) : var_store(t.name(), v);
}

// The precedence loop from the current token `cur` (whose value is v) with
// minimum precedence m; answers the last token it consumed.
Cur loop(const Program& p, Cur cur, Value& v, int m) {
    if (tok(p, cur.i).op == Op::None || failed(cur.status)) {
        cur.kind = kResult;
        return cur;
    }
    ExprContext& c = ctx();
    if (++c.depth > kNestingMax) {
        --c.depth;
        cur.status = err::kOutOfMemory;
        return cur;
    }
    const ScratchMark mark = mark_now();
    while (!failed(cur.status)) {
        const ExprToken& ct = tok(p, cur.i);
        if (ct.op == Op::None || m > ct.prec) break;
        const Op op = ct.op;
        const Value left = v;
        Cur right{static_cast<std::uint16_t>(cur.i + 1), 0, 0};
        right.status = operand(p, right.i, v, right.kind);
        if (op == Op::Assign && right.status == kBadType) right.status = err::kTypeMismatch;
        // The left operand's type: as written for an operand (so that a
        // target on the left of "=" counts by its name), else its value's.
        const bool left_text = cur.kind == kResult ? left.text : (cur.kind & kind::kText) != 0;
        if (right.status == err::kNullExpression && (left_text || tok(p, right.i).op == Op::None)) {
            right.status = err::kSyntaxError;
        } else {
            while (!failed(right.status) &&
                   (ct.prec < tok(p, right.i).prec || right.status == err::kNullExpression)) {
                if (tok(p, right.i).op == Op::None) {
                    right.status = err::kSyntaxError;
                    break;
                }
                right = loop(p, right, v, tok(p, right.i).prec);
            }
        }
        if (right.status == err::kOk) {
            if (op == Op::Assign) {
                // A chain assigns from the right: the target on the right
                // takes its value first.
                if (tok(p, right.i).op == Op::Assign) right = loop(p, right, v, 0);
                if (right.status == err::kOk) right.status = assign(p, cur, v);
                refresh_decimals();
            } else {
                right.status = apply(op, cur, left, v);
            }
            right.kind = kResult;
        }
        if (ErrCode e = keep_loosely(v, mark); e != err::kOk && !failed(right.status)) right.status = e;
        cur = right;
    }
    --c.depth;
    cur.kind = kResult;
    return cur;
}

ErrCode run_nested(const Program& p, Value& v) {
    ExprContext& c = ctx();
    if (c.depth + 1 > kNestingMax) {
        core::err_raise(vtl::core::kRaiseIfFirst, core::Origin::ExpExec, err::kOutOfMemory);
        return err::kOutOfMemory;
    }
    return run(p, v);
}

}  // namespace

ErrCode indices(const Program& args, Indices& out) {
    out.count = 0;
    if (args.text.empty()) return err::kOk;
    const ScratchMark mark = mark_now();
    std::uint16_t i = 0;
    for (;;) {
        Value v;
        const ErrCode s = run_argument(args, &i, v);
        release_to(mark);
        if (stops_sequence(s)) return s;
        if (s != err::kNullExpression && v.text) return err::kTypeMismatch;
        out.at[out.count++] = s == err::kNullExpression ? 0 : index_of(v.n);
        if (out.count == kMaxArgs || !args.more_after(i)) return err::kOk;
        ++i;
    }
}

ErrCode place_text(Value& v, ScratchMark mark) {
    if (above(v.s, mark)) return keep(v, mark);
    const StrVal placed = core::arena_copy_out(mark, v.s);
    if (ErrCode e = core::strval_error_of(placed)) return e;
    v.s = placed;
    return err::kOk;
}

std::int32_t index_of(std::int64_t n) {
    const std::int64_t i = num_div_rounded(n, num_unit());
    if (i > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (i < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(i);
}

ErrCode run(const Program& p, Value& v) {
    v = Value::empty_text();
    if (p.prepared.status != err::kOk) {
        if (!p.prepared.error_text.empty()) note_failure(core::strval_of(p.prepared.error_text));
        core::err_raise(vtl::core::kRaiseIfFirst, core::Origin::ExpExec, p.prepared.status);
        return p.prepared.status;
    }
    ExprContext& c = ctx();
    ++c.depth;
    refresh_decimals();
    const ScratchMark mark = mark_now();
    std::uint16_t i = 0;
    std::uint16_t from = 0;
    Cur cur;
    for (;;) {
        from = tok(p, i).start;
        cur = Cur{i, 0, 0};
        cur.status = operand(p, i, v, cur.kind);
        cur = loop(p, cur, v, 0);
        if (ErrCode e = keep(v, mark); e != err::kOk && !failed(cur.status)) cur.status = e;
        if (stops_sequence(cur.status) || !p.more_after(cur.i)) break;
        i = static_cast<std::uint16_t>(cur.i + 1);
    }
    --c.depth;
    const ErrCode s = cur.status;
    if (s == kBadType && v.text) v = Value::empty_text();
    if (s >= err::kCancelled && s != err::kNullExpression) {
        core::err_raise(vtl::core::kRaiseIfFirst, core::Origin::ExpExec, s);
        if (failed(s)) note_failure(StrVal{p.text.data() + from, static_cast<std::uint16_t>(p.text.size() - from)});
    }
    if (s != err::kOk && s != err::kNullExpression) return s;
    return v.text ? kTypeText : kTypeNumber;
}

ErrCode run_argument(const Program& args, std::uint16_t* i, Value& v) {
    refresh_decimals();
    Cur cur{*i, 0, 0};
    cur.status = operand(args, *i, v, cur.kind);
    cur = loop(args, cur, v, 0);
    *i = cur.i;
    return cur.status;
}

}  // namespace vtl::expr::engine

// Scans kept by text. An expression text is preprocessed and cut into its
// tokens once; every later evaluation of the same text walks the kept
// tokens and gives exactly the results a fresh scan would, because a scan
// depends only on the text (and on the list of function names, whose
// changes empty the store). Values are never kept: variables, fields,
// functions and _PRECIS are read at every evaluation.
//
// A program is either an expression (preprocessed, as expr_eval reads it)
// or the argument list of a call (the text between its parentheses, scanned
// as it stands). The programs of the groups, calls and elements inside a
// program belong to it and go with it.
//
// The store is bounded: past kProgramsMax texts (or kProgramBytesMax bytes)
// the quarter of them that was used least recently is dropped, and only
// those texts are scanned again when they come back. This happens only
// between evaluations, never while one is running; a change of the function
// list empties the store.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/strval.h"
#include "expr/language/preprocess.h"
#include "expr/language/token.h"
#include "expr/values/vars.h"

namespace vtl::expr {

struct Program;

// One operand and its operator, with what can be prepared from the text.
struct ProgramToken {
    ExprToken tok;                      // text points into the program's own copy
    VarKind var_kind = VarKind::None;   // for variable operands
    bool is_key = false;                // a "." constant key...
    std::int32_t key_value = 0;         // ...and its unscaled value
    std::uint16_t literal_at = 0;       // text literal: bytes in Program::literals
    std::uint16_t literal_len = 0;
    std::uint16_t number_at = 0;        // number literal: the text to read (without a key's ".")
    std::uint16_t number_len = 0;
    // The number literal as last read, and the decimals it was read at.
    mutable std::int8_t number_decimals = -1;
    mutable core::ErrCode number_status = 0;
    mutable std::int64_t number = 0;
    // The program of the text between the parentheses: an expression for a
    // group, an argument list for a call or element; scanned on first use
    // and owned by this token.
    mutable std::unique_ptr<Program> child;
    // A variable operand's place in the store, found on first use.
    mutable VarHandle var;
};

struct Program {
    bool arguments = false;
    std::string_view source;   // the text as given (the store's key)
    std::string text;          // as scanned (preprocessed for an expression)
    Preprocessed prepared;     // status and error text of the preprocessing
    std::vector<ProgramToken> tokens;
    std::string literals;
    std::uint32_t functions = 0;  // func_generation() when scanned
    // For a program the store keeps by its text: the store's clock at its
    // last use, and the bytes it and the programs inside it take.
    mutable std::uint64_t last_used = 0;
    mutable std::size_t bytes = 0;
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // The program the store keeps by its text: this one, or the one this
    // program lies inside.
    const Program* root = this;

    StrVal view() const { return StrVal{text.data(), static_cast<std::uint16_t>(text.size())}; }
    StrVal literal(const ProgramToken& t) const { return StrVal{literals.data() + t.literal_at, t.literal_len}; }
    StrVal number_text(const ProgramToken& t) const { return StrVal{text.data() + t.number_at, t.number_len}; }
    // True when the text goes on after token i.
    bool more_after(std::size_t i) const { return tokens[i].tok.next < text.size(); }
};

// Limits of the store; past either, the least recently used quarter of the
// texts is dropped before the next evaluation starts.
inline constexpr std::size_t kProgramsMax = 16384;
inline constexpr std::size_t kProgramBytesMax = 32u << 20;

// A quick hash for short texts, eight bytes at a time.
inline std::size_t text_hash(std::string_view s) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    const char* p = s.data();
    std::size_t n = s.size();
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return text_hash(s); }
};

// The last program found for each of a few places where texts are kept:
// a text seen again at the same address is recognised by comparing its
// bytes, without hashing it.
inline constexpr std::size_t kRecentSlots = 256;
struct RecentProgram {
    const char* at = nullptr;
    std::uint16_t len = 0;
    const Program* program = nullptr;
};

struct ProgramStore {
    std::unordered_map<std::string, std::unique_ptr<Program>, TextHash, std::equal_to<>> expressions;
    std::unordered_map<std::string, std::unique_ptr<Program>, TextHash, std::equal_to<>> argument_lists;
    RecentProgram recent_expressions[kRecentSlots];
    RecentProgram recent_argument_lists[kRecentSlots];
    std::size_t bytes = 0;
    std::uint64_t clock = 0;   // one tick per evaluation from outside
    std::uint32_t functions = 0;
    bool over_limit = false;   // grown past a limit: trimmed before the next evaluation
};

// The store of the running process (it lives in the evaluator's context).
ProgramStore& program_store();

const Program& program_for_expression(StrVal text);
const Program& program_for_arguments(StrVal inner);

// The programs inside a program (`pt` one of the owner's tokens), scanned
// on first use.
const Program& program_child_expression(const Program& owner, const ProgramToken& pt);
const Program& program_child_arguments(const Program& owner, const ProgramToken& pt);

// Before an evaluation from outside: ticks the clock, trims the store when
// it has grown past its limits and empties it when the function list
// changed. Called only where no evaluation is running.
void program_store_check(ProgramStore& store);
void program_store_clear();
std::size_t program_store_count();

}  // namespace vtl::expr

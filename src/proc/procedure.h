// Compiled procedures and the table that holds them. A procedure file is
// compiled once into a statement table (opcode and resolved target per
// statement), the statements' texts, and its named entry points; the record
// also carries the running position and the return stack of GOSUB. Records
// are kept in load order and found again by their entry names, newest first.
//
// A record is referred to by its index in load order while it is loaded;
// a record stays at the same address until it is unloaded (later loads and
// unloads never move it), so a run may hold on to it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/errcode.h"
#include "proc/keywords.h"

namespace vtl::proc {

using core::ErrCode;

// Limits of one file.
inline constexpr int kMaxLabels = 128;
inline constexpr int kMaxEntries = 128;
inline constexpr int kMaxBlockDepth = 16;
inline constexpr int kReturnStackSize = 64;
inline constexpr std::uint32_t kMaxStatements = 65535;
inline constexpr std::uint32_t kMaxTextBytes = 65535;   // all texts, one separator between each

// Loaded procedures at most: an index is an answer below 122.
inline constexpr int kMaxProcedures = core::err::kLastAnswer + 1;

struct Statement {
    Opcode opcode = op::kExpression;
    std::uint16_t target = 0;   // 0-based statement number a jump goes to
};

struct Procedure {
    std::string name;                     // the file name as given
    std::uint16_t line_count = 0;         // lines queued for the compiler
    std::vector<Statement> statements;
    std::vector<std::string> texts;       // one per statement, in order
    std::vector<std::string> entry_names;
    std::vector<std::uint16_t> entry_positions;
    std::uint16_t position = 0;           // 0-based statement to run next
    std::array<std::uint16_t, kReturnStackSize> return_stack{};
    std::uint16_t depth = 0;
    ErrCode status = 0;

    std::uint16_t count() const { return static_cast<std::uint16_t>(statements.size()); }
};

// The loaded procedures, oldest first.
std::vector<std::unique_ptr<Procedure>>& procedures();

// The record at an index, or null.
Procedure* procedure_at(int index);

// The index of a loaded record, or -1.
int procedure_index(const Procedure* p);

}  // namespace vtl::proc

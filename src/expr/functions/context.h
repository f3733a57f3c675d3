// The process-wide state of the function library: the registered
// functions, the sorted lists of SORT$, and the installed record-file
// provider. Everything runs on the user-interface thread;
// nothing here is synchronised.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "expr/language/functions.h"

namespace vtl::expr {

struct RecordFunctions;   // expr/functions/func_records.h

// SORT$ keeps at most this many lists at a time; a list holds at most
// kSortListBytesMax bytes of items.
inline constexpr int kSortListsMax = 64;
inline constexpr std::size_t kSortListBytesMax = std::size_t{16} << 20;

struct SortList {
    bool used = false;
    std::uint32_t generation = 0;   // changes at every NEW and KILL of the slot
    std::uint16_t item_size = 0;    // max(item size, key length)
    std::uint16_t compared = 0;     // min(item size, key length): the key bytes
    bool unique = false;
    bool descending = false;
    std::uint32_t count = 0;
    std::vector<char> items;        // count x item_size bytes, in order
};

struct RegisteredFunction {
    std::string name;
    FuncEntry entry = nullptr;
};


struct FuncContext {
    std::vector<RegisteredFunction> registered;   // at most kFuncRegisteredMax
    std::uint32_t generation = 0;
    std::array<SortList, kSortListsMax> sort_lists;
    const RecordFunctions* records = nullptr;
};

// The one function-library context of the process. Constant-initialised,
// so it is ready before any other static object might use it.
extern FuncContext g_func_context;
inline FuncContext& func_context() { return g_func_context; }

}  // namespace vtl::expr

// The hook table: 25 slots through which the application and late-starting
// subsystems plug behaviour into the runtime (the provider of "_" variables,
// the procedure runner, the application's window programs and actions).
// Each slot's role fixes the signature of its function; callers store and
// fetch it through the typed helpers.
#pragma once

#include <cstdint>

namespace vtl::core {

inline constexpr int kHookSlots = 25;
inline constexpr int kHookRefused = 255;

using HookFn = void (*)();

struct HookTable {
    HookFn slots[kHookSlots] = {};
};

namespace hook {
inline constexpr int kFieldVars = 0;      // "_" variables: read (mode 1), write (mode 5)
inline constexpr int kProcRunner = 1;     // EXEC$ of a procedure by name
inline constexpr int kLineFunctions = 2;  // "_name(...)" functions of document windows
inline constexpr int kFileRelation = 3;
inline constexpr int kFieldHelp = 22;
inline constexpr int kLowLevel = 23;
}  // namespace hook

// The slot number, or 255 when the slot is above 24.
int hook_set(HookFn fn, int slot);
// The function, or null when the slot is empty or out of range.
HookFn hook_get(int slot);

template <class F>
int hook_set_as(F* fn, int slot) {
    return hook_set(reinterpret_cast<HookFn>(fn), slot);
}

template <class F>
F* hook_get_as(int slot) {
    return reinterpret_cast<F*>(hook_get(slot));
}

// A function in a slot for as long as the object lives; the one there
// before is put back however the scope is left.
class HookInstalled {
public:
    template <class F>
    HookInstalled(F* fn, int slot) : slot_(slot), previous_(hook_get(slot)) {
        hook_set_as(fn, slot);
    }
    ~HookInstalled() { hook_set(previous_, slot_); }
    HookInstalled(const HookInstalled&) = delete;
    HookInstalled& operator=(const HookInstalled&) = delete;

private:
    int slot_;
    HookFn previous_;
};

}  // namespace vtl::core

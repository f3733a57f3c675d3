// A window runtime: what the screens above this layer attach to a window
// (an Accept form, a maintenance or document window) so that actions reach
// them. Handlers are plain functions given the runtime's index:
//
//   action      the window's action handler; its result is read by the
//               dispatch (below 122 an answer whose bits close the window,
//               122 and up an error shown to the person)
//   follow_up   asked for the next action while the handler answers 0 or 2,
//               given the first option byte, the mode and the last action;
//               -1 ends the rounds
//   navigation  runs instead of the action handler when there is none or
//               the runtime is locked (option 0x80)
//   store       stores an input control's text into its field
//   check       checks the field being left (its ALARM$); non-zero fails
//   grid        a list view's click, double click, right click or Enter
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::screens {

using core::ErrCode;

using ActionHandler = ErrCode (*)(int runtime, int action);
using FollowUpHandler = int (*)(int runtime, int options, int mode, int action);
using NavigationHandler = ErrCode (*)(int runtime, int action);
using StoreHandler = ErrCode (*)(int runtime, int control, std::string_view text);
using CheckHandler = ErrCode (*)(int runtime, int control);
using GridHandler = ErrCode (*)(int runtime, int control, platform::GridEvent event, int row);

namespace runtime_option {
inline constexpr std::uint8_t kLocked = 0x80;
}

struct WindowRuntime {
    bool used = false;
    ActionHandler action = nullptr;
    FollowUpHandler follow_up = nullptr;
    NavigationHandler navigation = nullptr;
    StoreHandler store = nullptr;
    CheckHandler check = nullptr;
    GridHandler grid = nullptr;
    std::uint8_t options = 0;
    int mode = 0;
    int keymap = 0;        // KEYMAP%: becomes _KEYMAP whenever its window is current
    bool form = true;      // shows a form (its activation is action 95)
    platform::WindowId window = platform::kNoWindow;
};

inline constexpr int kNoRuntime = -1;

// A free slot of the runtime table holding `runtime`; kNoRuntime when all
// are taken.
int runtime_add(const WindowRuntime& runtime);
void runtime_remove(int index);
// nullptr for kNoRuntime or a free slot.
WindowRuntime* runtime_at(int index);

}  // namespace vtl::screens

// A plain form from a screen file: a modal Dialogx window over the current
// one, sized for the grid with two extra rows for the "Ok" button, its
// labels, one input control per field in line order and the button; the
// caption line of a "<?>" label, else the given title. The first field has
// the focus.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "platform/window_layer.h"
#include "screens/screen_file.h"

namespace vtl::screens {

inline constexpr int kOkRows = 2;

core::ErrCode form_open(const ScreenFile& screen, std::string_view title, int runtime,
                        std::span<const std::string> texts, platform::WindowId* window);

// The texts of the form's input controls, in field order.
std::vector<std::string> form_texts(platform::WindowId window, int fields);

}  // namespace vtl::screens

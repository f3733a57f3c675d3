// The program's own logo, drawn on the main window: a small picture made
// by the program itself (a blue field with a white "V" and a red bar under
// it, edges blended) and handed to the window layer as the bytes of a BMP
// file.
#pragma once

#include <string>

namespace vtl::shell {

inline constexpr int kLogoWidth = 320;
inline constexpr int kLogoHeight = 200;

// A 24-bit BMP file of kLogoWidth x kLogoHeight pixels.
std::string logo_bitmap();

}  // namespace vtl::shell

#include "shell/logo.h"

#include <cstdint>
#include <cmath>
#include <cstdlib>

namespace vtl::shell {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kField{0x1F, 0x4E, 0x8C};
constexpr Rgb kLetter{0xFF, 0xFF, 0xFF};
constexpr Rgb kBar{0xC8, 0x30, 0x30};

// Samples per pixel along each axis: edges are blended, not stepped.
constexpr int kSamples = 4;

// What covers the point (x, y) of the picture, y counted from the top.
enum class Ink { Field, Letter, Bar };

Ink ink_at(double x, double y) {
    // The "V": two strokes from the top corners of its box to the middle
    // of its bottom edge.
    constexpr double kTop = 0.12 * kLogoHeight;
    constexpr double kBottom = 0.72 * kLogoHeight;
    constexpr double kHalfWidth = 0.25 * kLogoWidth;
    constexpr double kStroke = 0.055 * kLogoWidth;
    const double centre = kLogoWidth / 2.0;
    if (y >= kTop && y <= kBottom) {
        const double from_centre = std::abs(x - centre);
        // Where the stroke's middle stands on this row.
        const double stroke_at = kHalfWidth * (kBottom - y) / (kBottom - kTop);
        if (std::abs(from_centre - stroke_at) <= kStroke / 2) return Ink::Letter;
    }
    if (y >= 0.80 * kLogoHeight && y <= 0.86 * kLogoHeight && x >= 0.19 * kLogoWidth && x < 0.81 * kLogoWidth)
        return Ink::Bar;
    return Ink::Field;
}

// The colour of pixel (x, y): the inks over its samples, mixed.
Rgb pixel(int x, int y) {
    int r = 0;
    int g = 0;
    int b = 0;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            const Ink ink = ink_at(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples);
            const Rgb c = ink == Ink::Letter ? kLetter : ink == Ink::Bar ? kBar : kField;
            r += c.r;
            g += c.g;
            b += c.b;
        }
    }
    constexpr int kAll = kSamples * kSamples;
    return {static_cast<std::uint8_t>(r / kAll), static_cast<std::uint8_t>(g / kAll),
            static_cast<std::uint8_t>(b / kAll)};
}

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::string logo_bitmap() {
    constexpr std::uint32_t kHeaders = 14 + 40;
    const std::uint32_t row_bytes = (kLogoWidth * 3 + 3) / 4 * 4;
    const std::uint32_t image_bytes = row_bytes * kLogoHeight;
    std::string out;
    out.reserve(kHeaders + image_bytes);
    out += "BM";
    put32(out, kHeaders + image_bytes);
    put32(out, 0);
    put32(out, kHeaders);
    put32(out, 40);
    put32(out, kLogoWidth);
    put32(out, kLogoHeight);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, image_bytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // Rows bottom up, pixels as blue, green, red.
    for (int y = kLogoHeight - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < kLogoWidth; ++x) {
            const Rgb c = pixel(x, y);
            out += static_cast<char>(c.b);
            out += static_cast<char>(c.g);
            out += static_cast<char>(c.r);
            written += 3;
        }
        for (; written < row_bytes; ++written) out += '\0';
    }
    return out;
}

}  // namespace vtl::shell

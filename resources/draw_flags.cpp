// Draws the flag pictures of the shipped languages into the folder given as
// the first argument: <language>.bmp for each, and DefaultFlag.bmp for a
// language without a picture of its own. 48 x 32 pixels, 24-bit BMP.
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <span>
#include <vector>

#include "common/atomic_file.h"
#include "common/le_bytes.h"

namespace {

constexpr int kWidth = 48;
// Width and height are the size of the picture in pixels; any_language also uses them to measure
// in pixels.
constexpr int kHeight = 32;
constexpr int kSamples = 4;  // per pixel and axis, to smooth the edges

// Channels run from 0 to 255 but are kept as doubles, so that bmp_of can add up the samples of a
// pixel and round only once, at the end.
struct Colour {
    double r, g, b;
};

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBorder{96, 96, 96};

// A flag: the colour at (x, y), both from 0 to 1, y downwards.
using Flag = Colour (*)(double x, double y);

Colour german(double, double y) {
    if (y < 1.0 / 3)
        return kBlack;
    if (y < 2.0 / 3)
        return {221, 0, 0};
    return {255, 206, 0};
}

Colour italian(double x, double) {
    if (x < 1.0 / 3)
        return {0, 146, 70};
    if (x < 2.0 / 3)
        return {244, 245, 240};
    return {206, 43, 55};
}

// The union flag on its 60 x 30 grid, its diagonals simplified to centred
// bands.
Colour british(double x, double y) {
    constexpr Colour kBlue{1, 33, 105};
    constexpr Colour kRed{200, 16, 46};
    // Moves the origin to the centre of the grid: u runs from -30 to 30 and v from -15 to 15, so
    // the absolute values below treat all four quarters alike.
    const double u = x * 60 - 30;
    const double v = y * 30 - 15;
    const double to_diagonal =
        std::min(std::abs(30 * u - 60 * v), std::abs(30 * u + 60 * v)) / std::hypot(60.0, 30.0);
    const double to_cross = std::min(std::abs(u), std::abs(v));
    // The order of the tests is the order of the layers: the upright cross with its white edge
    // covers the diagonals, and each red band is tested before the wider white one that contains
    // it.
    if (to_cross < 3)
        return kRed;
    if (to_cross < 5)
        return kWhite;
    if (to_diagonal < 1)
        return kRed;
    if (to_diagonal < 3)
        return kWhite;
    return kBlue;
}

// A language without a flag of its own: a pale globe.
Colour any_language(double x, double y) {
    constexpr Colour kField{236, 240, 244};
    constexpr Colour kLine{70, 110, 150};
    // Measured in pixels from the centre, so that the globe is round although the picture is wider
    // than it is high.
    const double u = (x - 0.5) * kWidth;
    const double v = (y - 0.5) * kHeight;
    const double radius = 12;
    const double from_centre = std::hypot(u, v);
    if (std::abs(from_centre - radius) < 0.9)
        return kLine;
    if (from_centre < radius) {
        // Dividing u by 0.45 turns the circle into an ellipse 12 * 0.45 = 5.4 pixels to either
        // side: at u = 5.4, v = 0 the distance is exactly the radius and the result 0.
        const double meridian = std::abs(std::hypot(u / 0.45, v) - radius);
        // Besides that ellipse, the lines are the equator, the upright axis and two parallels 6
        // pixels above and below the centre.
        if (std::abs(v) < 0.6 || std::abs(u) < 0.6 || meridian < 1.2 ||
            std::abs(std::abs(v) - 6) < 0.6)
            return kLine;
        return {200, 220, 238};
    }
    return kField;
}

// Returns the whole file in memory: the header, then the rows, each pixel being the average of a 4
// x 4 grid of samples of the flag.
std::vector<std::uint8_t> bmp_of(Flag flag) {
    constexpr std::size_t kHeaderBytes = 54;
    // BMP rows are padded to a multiple of four bytes. At 48 pixels a row takes 144 bytes and
    // needs no padding, but another width may.
    constexpr std::size_t kRowBytes = (kWidth * 3 + 3) / 4 * 4;
    // The vector starts as zeros, so the header fields not stored below, such as the compression,
    // are 0. The size is 54 + 144 * 32 = 4662 bytes.
    std::vector<std::uint8_t> bytes(kHeaderBytes + kRowBytes * kHeight);
    const std::span<std::uint8_t> out(bytes);
    out[0] = 'B';
    out[1] = 'M';
    plexor::store_u32(out, 2, static_cast<std::uint32_t>(bytes.size()));
    plexor::store_u32(out, 10, kHeaderBytes);
    plexor::store_u32(out, 14, 40);  // BITMAPINFOHEADER
    plexor::store_u32(out, 18, kWidth);
    plexor::store_u32(out, 22, kHeight);  // positive: the bottom row first
    plexor::store_u16(out, 26, 1);
    plexor::store_u16(out, 28, 24);
    plexor::store_u32(out, 34, static_cast<std::uint32_t>(kRowBytes * kHeight));
    plexor::store_u32(out, 38, 2835);  // 72 dpi
    plexor::store_u32(out, 42, 2835);

    for (int row = 0; row < kHeight; ++row) {
        // The flags count y downwards while the file starts at the bottom, so row 0 holds y = 31.
        const int y = kHeight - 1 - row;
        for (int x = 0; x < kWidth; ++x) {
            Colour sum{0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples lie in the middle of their sub-cells: across the picture x runs from
                    // 0.125 / 48 to 47.875 / 48 and never reaches 0 or 1.
                    const Colour c = flag((x + (sx + 0.5) / kSamples) / kWidth,
                                          (y + (sy + 0.5) / kSamples) / kHeight);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            constexpr double kCount = kSamples * kSamples;
            // In the German flag the first band ends at y = 10.67 pixels, so in pixel row 10 three
            // of four sample rows are black and one is red: red becomes 4 * 221 / 16 = 55.25,
            // stored as 55.
            Colour pixel{sum.r / kCount, sum.g / kCount, sum.b / kCount};
            // The frame replaces the average, so the outermost pixels show nothing of the flag.
            if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1)
                pixel = kBorder;
            const std::size_t at = kHeaderBytes + row * kRowBytes + x * 3;
            // A 24-bit BMP stores blue first. An average of values from 0 to 255 stays in that
            // range, so the cast loses nothing.
            out[at] = static_cast<std::uint8_t>(std::lround(pixel.b));
            out[at + 1] = static_cast<std::uint8_t>(std::lround(pixel.g));
            out[at + 2] = static_cast<std::uint8_t>(std::lround(pixel.r));
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: draw_flags FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::array<std::pair<const char*, Flag>, 4> flags{{
        {"Deutsch.bmp", german},
        {"English.bmp", british},
        {"Italiano.bmp", italian},
        {"DefaultFlag.bmp", any_language},
    }};
    for (const auto& [name, flag] : flags) {
        const std::vector<std::uint8_t> bytes = bmp_of(flag);
        const plexor::WriteResult written = plexor::write_file_atomically(
            folder / name, std::span<const unsigned char>(bytes.data(), bytes.size()));
        // The first failure ends the run with 1, and pictures written before it stay in the
        // folder. Wrong usage ends with 2.
        if (!written.ok) {
            std::cerr << written.reason << '\n';
            return 1;
        }
    }
    return 0;
}

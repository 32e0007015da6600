#pragma once

// One look at the panel window's pixels, as the benchmark compares them: the
// window's content in grey at half its size (each value the mean of a 2 × 2
// block), so that a look is small enough to keep every one taken during an
// opening.
//
// Without a compositing manager the panel fades in by its content's opacity
// over a black window, so a look taken during the fade is the finished
// picture dimmed, and not evenly: each translucent layer (the surface, a
// row's background, the text on it) is blended on the one under it, so a
// pixel under two layers dims differently from one under one. What the fade
// keeps is where the picture's edges are. `showsContentOf` compares those: a
// look shows the finished content when it has the finished picture's edges
// (each within a pixel) and no others, its contrast taken at its own
// brightness, wherever the fade stands. A blinking text cursor or a changed
// digit are let through; a missing row, a missing month, dots missing from
// the grid or a different layout are not. Early in the fade, below about
// half the opacity, text on a dimmed row on the dimmed surface is a few grey
// levels off its background: such a look does not count yet, as its words
// cannot be read yet either.

#include <QImage>
#include <cstdint>
#include <vector>

namespace quillet::bench {

struct PanelFrame {
    int width = 0;   // half the window's width
    int height = 0;  // half the window's height
    std::vector<std::uint8_t> grey;

    bool isEmpty() const { return grey.empty(); }
    bool operator==(const PanelFrame&) const = default;

    // Halves `image` (any RGB format, alpha ignored: the server shows a
    // window's colour channels only) into grey.
    static PanelFrame fromImage(const QImage& image);
    // Halves 32-bit pixels as the X server hands them out (blue, green, red,
    // unused, `stride` bytes a line).
    static PanelFrame fromPixels(const std::uint8_t* pixels, int width, int height, int stride);
};

// Nothing drawn yet: every value near black.
bool isBlank(const PanelFrame& frame);

// `a` and `b` differ in more pixels than a text cursor covers.
bool differs(const PanelFrame& a, const PanelFrame& b);

// `look` has the edges of `finished`, and no others, give or take a cursor's
// worth. Frames of different sizes never match, nor does a blank look.
bool showsContentOf(const PanelFrame& look, const PanelFrame& finished);

}  // namespace quillet::bench

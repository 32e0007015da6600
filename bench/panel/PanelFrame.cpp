#include "PanelFrame.h"

#include <algorithm>
#include <cstdlib>

namespace quillet::bench {
namespace {

// A value this far from the expected one counts as a different pixel: more
// than rounding and anti-aliasing move a value, less than text on its
// background.
constexpr double kPixelTolerance = 20;
// A frame may differ in this many pixels and still count as the same
// picture: a text cursor at half size covers about 10.
constexpr int kMinimumAllowance = 24;
constexpr double kAllowedShare = 0.0008;
// Darker than this is black (a window that has not drawn yet).
constexpr int kBlankLevel = 12;

// Edges: a step to the next pixel right or below of more than `kStrongStep`
// grey levels is an edge; one of more than `kWeakStep` is enough to match an
// edge of the other picture (the fade dims layers unevenly, so a step may
// shrink more than the look's brightness says).
constexpr double kStrongStep = 24;
constexpr double kWeakStep = 8;
constexpr double kFaintestStep = 3;
// A look dimmer than this share of the finished picture shows too little to
// judge.
constexpr double kFaintestLook = 0.08;
// The finished picture's edges a look may lack, or add, and still show it.
constexpr double kAllowedEdgeShare = 0.02;

double meanOf(const PanelFrame& frame) {
    double sum = 0;
    for (const std::uint8_t v : frame.grey) sum += v;
    return frame.grey.empty() ? 0 : sum / double(frame.grey.size());
}

std::vector<std::uint8_t> stepsOf(const PanelFrame& frame) {
    std::vector<std::uint8_t> steps(frame.grey.size(), 0);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(frame.width) + std::size_t(x);
            int step = 0;
            if (x + 1 < frame.width) step = std::abs(int(frame.grey[i + 1]) - int(frame.grey[i]));
            if (y + 1 < frame.height) step = std::max(step, std::abs(int(frame.grey[i + std::size_t(frame.width)]) - int(frame.grey[i])));
            steps[i] = std::uint8_t(step);
        }
    }
    return steps;
}

// Whether `steps` has a step above `level` at (x, y) or next to it.
bool edgeNear(const std::vector<std::uint8_t>& steps, int width, int height, int x, int y, double level) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            if (steps[std::size_t(ny) * std::size_t(width) + std::size_t(nx)] > level) return true;
        }
    }
    return false;
}

int allowance(const PanelFrame& frame) {
    return std::max(kMinimumAllowance, int(double(frame.grey.size()) * kAllowedShare));
}

std::uint8_t greyOf(int red, int green, int blue) { return std::uint8_t((red * 299 + green * 587 + blue * 114) / 1000); }

}  // namespace

PanelFrame PanelFrame::fromPixels(const std::uint8_t* pixels, int width, int height, int stride) {
    PanelFrame frame;
    frame.width = width / 2;
    frame.height = height / 2;
    frame.grey.resize(std::size_t(frame.width) * std::size_t(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* top = pixels + std::size_t(2 * y) * std::size_t(stride);
        const std::uint8_t* bottom = top + stride;
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p[4] = {top + 8 * x, top + 8 * x + 4, bottom + 8 * x, bottom + 8 * x + 4};
            int sum = 0;
            for (const std::uint8_t* q : p) sum += greyOf(q[2], q[1], q[0]);
            frame.grey[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)] = std::uint8_t(sum / 4);
        }
    }
    return frame;
}

PanelFrame PanelFrame::fromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    return fromPixels(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()));
}

bool isBlank(const PanelFrame& frame) {
    return std::all_of(frame.grey.begin(), frame.grey.end(), [](std::uint8_t v) { return v < kBlankLevel; });
}

bool differs(const PanelFrame& a, const PanelFrame& b) {
    if (a.width != b.width || a.height != b.height) return true;
    const int allowed = allowance(a);
    int different = 0;
    for (std::size_t i = 0; i < a.grey.size(); ++i) {
        if (std::abs(int(a.grey[i]) - int(b.grey[i])) > kPixelTolerance && ++different > allowed) return true;
    }
    return false;
}

bool showsContentOf(const PanelFrame& look, const PanelFrame& finished) {
    if (look.width != finished.width || look.height != finished.height || finished.isEmpty() || isBlank(look)) {
        return false;
    }
    const double finishedMean = meanOf(finished);
    if (finishedMean <= 0) return false;
    // The fade dims the look's steps with its brightness.
    const double brightness = std::clamp(meanOf(look) / finishedMean, 0.0, 1.0);
    if (brightness < kFaintestLook) return false;
    const std::vector<std::uint8_t> finishedSteps = stepsOf(finished);
    const std::vector<std::uint8_t> lookSteps = stepsOf(look);
    const double lookStrong = std::max(kFaintestStep, kStrongStep * brightness);
    const double lookWeak = std::max(kFaintestStep, kWeakStep * brightness);
    int finishedEdges = 0;
    int missing = 0;  // strong edges of the finished picture the look lacks
    int extra = 0;    // strong edges of the look the finished picture lacks
    for (int y = 0; y < finished.height; ++y) {
        for (int x = 0; x < finished.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(finished.width) + std::size_t(x);
            if (finishedSteps[i] > kStrongStep) {
                ++finishedEdges;
                if (!edgeNear(lookSteps, finished.width, finished.height, x, y, lookWeak)) ++missing;
            }
            if (lookSteps[i] > lookStrong && !edgeNear(finishedSteps, finished.width, finished.height, x, y, kWeakStep)) {
                ++extra;
            }
        }
    }
    const int allowed = std::max(kMinimumAllowance, int(finishedEdges * kAllowedEdgeShare));
    return missing <= allowed && extra <= allowed;
}

}  // namespace quillet::bench

#pragma once

// The panel's window on the benchmark's X server, seen from outside: found
// by its title, asked whether it is mapped, and its pixels read as the
// server holds them (what a user sees on a desktop without a compositing
// manager). One X connection of its own.

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "PanelFrame.h"

struct xcb_connection_t;

namespace quillet::bench {

class PanelWindow {
public:
    explicit PanelWindow(const QString& display);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    bool isConnected() const;

    // The mapped windows titled `title`, the largest first (the panel and
    // the meeting pill carry the same title; the pill is far smaller).
    std::vector<std::uint32_t> mappedWindows(const QString& title) const;

    // The window the other calls look at.
    void follow(std::uint32_t window) { window_ = window; }
    bool isFollowing() const { return window_ != 0; }

    // The followed window is mapped (viewable).
    bool isMapped() const;

    // The followed window's pixels at half size, grey; empty when it is not
    // mapped or went away.
    PanelFrame look() const;
    // The followed window's pixels in colour (for a picture of the result).
    QImage image() const;

private:
    std::optional<QImage> grab() const;
    // Adds the mapped windows titled `title` under `parent`, `depth` levels
    // down, with their areas.
    void collect(std::uint32_t parent, const QByteArray& title, int depth,
                 std::vector<std::pair<std::uint32_t, std::uint32_t>>& found) const;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t window_ = 0;
    std::uint32_t utf8String_ = 0;
    std::uint32_t netWmName_ = 0;
};

}  // namespace quillet::bench

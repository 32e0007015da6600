#pragma once

// One opening and one closing of the panel of a running Quillet with the
// toggle hot key, timed from outside as a user sees them.
//
// An opening presses the hot key and then looks at the panel's window as
// fast as the X server hands out its pixels (every 3–6 ms), keeping every
// look that differs from the one before. It ends once the panel has settled:
// nothing changed on screen for a second and the program used less than a
// quarter of a core over the last half second (so a panel that waits blank
// while its content is built does not count as settled). The last look is
// the finished panel; the opening's figures are then read off the kept
// looks:
//   mapped          the window is mapped (the window manager has shown it),
//   first drawn     the first look that is not all black,
//   complete        the first look that shows everything the finished panel
//                   shows, wherever its fade-in stands (PanelFrame's
//                   `showsContentOf`: the same edges, none missing or added),
//   settled         the last change on screen.
// All times count from just before the hot key is pressed (xdotool's start,
// 2–4 ms, is in them).

#include <QString>
#include <optional>
#include <vector>

#include "PanelFrame.h"

namespace quillet::test {
class QuilletProcess;
}

namespace quillet::bench {

class PanelWindow;

struct Opening {
    std::optional<double> mappedMs;
    std::optional<double> firstDrawnMs;
    std::optional<double> completeMs;
    std::optional<double> settledMs;
    double cpuMs = 0;      // processor time of the program from the key to the last change on screen
    bool settled = false;  // false: still changing when the time ran out
    bool busyWhenSettled = false;  // the program still used a quarter of a core or more
    double restingCoreShare = 0;   // the share of a core it used over the last half second
    int presses = 1;       // more than one when a press went nowhere
    PanelFrame finished;   // the last look
};

struct Closing {
    std::optional<double> fadeStartsMs;  // the first look that differs from the open panel
    std::optional<double> unmappedMs;    // the window is off screen
    std::optional<double> idleMs;        // the program is idle again
};

class PanelOpener {
public:
    PanelOpener(test::QuilletProcess& app, PanelWindow& window);

    // Presses the hot key and follows the opening; `limitMs` bounds the wait.
    Opening open(int limitMs = 60000);
    // Presses the hot key and follows the closing of the panel that `opened`
    // showed.
    Closing close(const Opening& opened, int limitMs = 30000);

    // Waits until the program uses less than 5 % of a core over 300 ms; the
    // time waited, or none when `limitMs` ran out first.
    std::optional<double> waitUntilIdle(int limitMs);

    // Saves every kept look of every opening into `folder`, named by
    // the opening and its time (to check what the figures were read off).
    void keepLooksIn(const QString& folder) { lookFolder_ = folder; }

private:
    bool pressHotKey();
    int panelShows();

    test::QuilletProcess& app_;
    PanelWindow& window_;
    QString lookFolder_;
    int openings_ = 0;
};

}  // namespace quillet::bench

#pragma once

// One step of the welcome checklist, as the program last read its state:
// its texts, its symbol and tint, whether it is done, the progress of its
// running work, and the action that performs it. The action is handed the
// function to call once it has finished (at once or much later, as after a
// permission request); it cannot fail.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

namespace quillet {

struct WelcomeStep {
    using Finished = std::function<void()>;
    using Action = std::function<void(Finished finished)>;

    QString id;
    QString title;
    QString detail;
    QString actionTitle;
    QString systemImage;
    QColor tint;
    bool isDone = false;
    std::optional<double> progress;
    Action action;
};

}  // namespace quillet

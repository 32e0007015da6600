#pragma once

// The hero icon's celebration: a dip to 92 %, an overshoot to 110 % and a
// settle back, as three spring keyframes of 0.14 s, 0.24 s and 0.5 s, each
// starting from where the one before left the scale and how fast it moved.
// Under reduced motion every target is 1 and the icon does not move.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillet {

namespace HeroPulse {

inline constexpr double kDuration = 0.88;  // seconds, the three keyframes together

// The icon's scale `t` seconds into the pulse; 1 before it and after it.
double scale(double t, bool reduceMotion);

}  // namespace HeroPulse

// The pulse in QML: animate `time` from 0 to `duration` and read `scale`.
class HeroPulseState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HeroPulse)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY scaleChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY scaleChanged)
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)

public:
    explicit HeroPulseState(QObject* parent = nullptr) : QObject(parent) {}

    double time() const { return time_; }
    void setTime(double time);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    double scale() const { return HeroPulse::scale(time_, reduceMotion_); }
    int durationMs() const { return int(HeroPulse::kDuration * 1000); }

signals:
    void scaleChanged();

private:
    double time_ = HeroPulse::kDuration;
    bool reduceMotion_ = false;
};

}  // namespace quillet

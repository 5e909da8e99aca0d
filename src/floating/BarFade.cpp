/*
 * Drives the fade with a QVariantAnimation that belongs to the BarFade. Each value the animation
 * reports becomes the window's opacity level. Its finished signal leads to ended, which settles on
 * the target level and runs the stored follow-up once. start, finish and cancel all work on that
 * one animation, so only one fade and one follow-up exist at a time.
 */
#include "floating/BarFade.h"

#include "floating/FloatingWindow.h"

#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

BarFade::BarFade(QWidget& window)
    : QObject(&window)
    , m_window(window)
    , m_animation(new QVariantAnimation(this)) {
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showLevel(value.toInt()); });
    connect(m_animation, &QAbstractAnimation::finished, this, &BarFade::ended);
}

void BarFade::start(Direction direction, int from, int to, std::function<void()> then) {
    // Cancelling first drops the previous fade's follow-up instead of running it.
    cancel();
    m_direction = direction;
    m_to = to;
    m_then = std::move(then);
    showLevel(from);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    // One millisecond per level, e.g. 20 to 80 takes 60 ms; never zero when the two levels are
    // equal.
    m_animation->setDuration(std::max(1, std::abs(to - from)));
    m_animation->start();
}

bool BarFade::running() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void BarFade::finish() {
    if (!running())
        return;
    m_animation->stop();
    ended();
}

void BarFade::cancel() {
    m_then = nullptr;
    m_animation->stop();
}

void BarFade::showLevel(int level) {
    FloatingWindow::applyOpacity(m_window, true, level);
}

void BarFade::ended() {
    showLevel(m_to);
    // Taken out first: what follows may start the next fade.
    const std::function<void()> then = std::exchange(m_then, nullptr);
    if (then)
        then();
}

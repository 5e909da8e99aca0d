#pragma once

#include <QObject>

#include <functional>

class QVariantAnimation;
class QWidget;

// Runs a window's opacity from one level to another, about a millisecond per level, on the
// event loop, so the program keeps answering meanwhile; then runs what was to follow.
class BarFade : public QObject {
    Q_OBJECT
public:
    enum class Direction { In, Out };

    explicit BarFade(QWidget& window);

    // Starts a fade; a running one is dropped together with what was to follow it.
    void start(Direction direction, int from, int to, std::function<void()> then);
    bool running() const;
    Direction direction() const { return m_direction; }
    // Jumps a running fade to its last level and runs what was to follow.
    void finish();
    // Stops a running fade where it is; what was to follow does not happen.
    void cancel();

private:
    void showLevel(int level);
    void ended();

    QWidget& m_window;
    QVariantAnimation* m_animation;
    Direction m_direction = Direction::In;
    int m_to = 0;
    std::function<void()> m_then;
};

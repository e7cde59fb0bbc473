#pragma once
#include <QtGlobal>

#include <algorithm>

// How far a file has really been played. Positions count when they follow one another at
// about the speed of playback, from where an open or a seek landed; a position that leaps
// past that was never played (on a stream that broke, mpv can show the file's end).
class PlayedSpan
{
public:
    // A new file, opened at startMs.
    void open(qint64 startMs)
    {
        m_reached = 0;
        m_landing = true;
        m_ceiling = std::max<qint64>(startMs, 0);
    }
    // A seek asked for: its landing may stand up to there.
    void aimAt(qint64 targetMs)
    {
        m_landing = true;
        m_ceiling = std::max(m_ceiling, targetMs);
    }
    // Playback starts again after a seek of any kind: the next position is where it landed.
    void restarted()
    {
        if (!m_landing) {
            m_landing = true;
            m_ceiling = m_reached;
        }
    }
    // A position shown while playing, at nowMs of a steady clock, at the given speed.
    void offer(qint64 positionMs, qint64 nowMs, double rate)
    {
        if (m_landing) {
            m_landing = false;
            const qint64 ceiling = m_ceiling;
            m_ceiling = 0;
            if (positionMs > ceiling + slackMs)
                return;
        } else if (positionMs > m_reached) {
            const double elapsed = double(std::max<qint64>(nowMs - m_at, 0));
            if (double(positionMs - m_reached) > elapsed * std::max(rate, 1.0) * 1.5 + double(slackMs))
                return;
        }
        m_reached = positionMs;
        m_at = nowMs;
    }
    qint64 reached() const { return m_reached; }

private:
    static constexpr qint64 slackMs = 2000;
    qint64 m_reached = 0;
    qint64 m_at = 0;
    qint64 m_ceiling = 0;
    bool m_landing = true;
};

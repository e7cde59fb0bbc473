#pragma once
#include "data/local/database/model/watch_data.h"
#include "data/remote/model/videos/movie_type.h"
#include "screen/player/bloc/player_calls.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <optional>

class PlayerBackend;
class PlayerMenus;
class PlayerSource;
class PlayerWatchProgress;

// How a file comes into the player: the first opening (the stored record, the file, the
// wait for its duration, the resume prompt and the seek), a switch to another quality at
// the same position, and another episode from its start.
class PlayerOpening : public QObject
{
    Q_OBJECT

public:
    struct Waits
    {
        std::chrono::milliseconds open; // for the first duration of a file
        std::chrono::milliseconds switched; // for the duration after a quality switch
        std::chrono::milliseconds seek; // for a seek of the opening to land
    };

    PlayerOpening(PlayerSource *source, PlayerBackend *player, PlayerCalls calls, PlayerWatchProgress *progress,
                  PlayerMenus *menus, Waits waits, QObject *parent = nullptr);

    QCoro::Task<> initPlayback();
    // The resume prompt's answer (a dismissal is false).
    void answerResume(bool resume);
    // The prompt closed by Escape: played from the start, the record left as it is.
    void setResumeAside();
    QCoro::Task<> onQualityChosen(int index, bool wasPlaying);
    // Plays another episode from its start, in the file of the default quality, without the
    // resume question.
    void openEpisode(int season, int episode, MovieType type);

    // The player's position reports: a switch while the player reads 0 starts from the last.
    void onPosition(qint64 position) { m_position = position; }

    // Where a stored record resumes: seconds when time < duration / 1000, else milliseconds;
    // never at or past the duration.
    static qint64 resumePositionFromWatchData(const WatchData &record);

Q_SIGNALS:
    void resumePromptRequested();
    void episodeChanged();
    // The opening sought to this position: the page shows it.
    void timeShown(qint64 ms);

private:
    enum class ResumeAnswer { Continue, Restart, Aside };
    // Whether the opening offers to resume: an online file with a stored time.
    bool hasPositionToResume() const;
    QCoro::Task<ResumeAnswer> askResume();
    QCoro::Task<bool> waitForDuration(std::chrono::milliseconds limit);
    QCoro::Task<> waitForPositionNear(qint64 target, std::chrono::milliseconds limit);
    void finishOpening();

    PlayerSource *m_source;
    PlayerBackend *m_player;
    PlayerCalls m_calls;
    PlayerWatchProgress *m_progress;
    PlayerMenus *m_menus;
    Waits m_waits;
    std::optional<ResumeAnswer> m_resumeAnswer;
    qint64 m_position = 0;
};

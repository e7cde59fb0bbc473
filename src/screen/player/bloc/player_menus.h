#pragma once
#include "platform/player_backend.h"
#include "screen/player/bloc/player_state.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class PlayerBloc;
class PlayerSource;

// The player page's menus: speed, audio, subtitles and quality, with the subtitle look and
// the subtitle text the page draws. The stored speed and look are read once at start and
// written back on every choice.
class PlayerMenus : public QObject
{
    Q_OBJECT

public:
    PlayerMenus(PlayerSource *source, PlayerBackend *player, PlayerBloc *bloc, QObject *parent = nullptr);

    // A menu pauses the picture while it is open: the first reports whether it was playing,
    // the second plays again if so.
    bool pauseForMenu();
    void resumeAfterMenu(bool wasPlaying);

    // Speed: a speed of the menu by its index; the five stored speeds are also kept as the
    // setting. A stored speed index (the settings panel's chips).
    double rate() const { return m_rate; }
    int speedIndex() const { return m_speedIndex; }
    void chooseSpeed(int menuIndex);
    void chooseStoredSpeed(int index);
    QStringList speedMenuLabels() const;
    int speedMenuIndex() const;

    // Audio and subtitle tracks: labels of the usable tracks, the entry to highlight, and a
    // choice by position. The default ones are chosen once per file.
    void onTracks(const QList<PlayerTrack> &audio, const QList<PlayerTrack> &subtitles);
    // A new file: its tracks get their default choice again.
    void newFile() { m_defaultTracksChosen = false; }
    bool tracksReady() const { return m_tracksReady; }
    int usableAudioCount() const;
    QStringList audioMenuLabels() const;
    int audioMenuIndex() const;
    void chooseAudioTrack(int index);
    QStringList subtitleMenuLabels() const;
    int subtitleMenuIndex() const;
    void chooseSubtitleTrack(int index);
    // A subtitle file the user picked on this machine; anything but a local file is refused.
    bool loadSubtitleFile(const QUrl &file);
    QStringList subtitleFileFilters() const;

    // Quality: empty for a downloaded file. A choice is one of the labels.
    QStringList qualityLabels() const;
    int qualityMenuIndex() const;
    bool isQualityChoice(int index) const;

    // The subtitle look: a negative value keeps that setting as it is; all five are stored.
    void updateSubtitleView(int textColor, int bgColor, int font, int size, int margin);
    void resetSubtitleSettings();
    int subTextColor() const { return m_subTextColor; }
    int subBgColor() const { return m_subBgColor; }
    int subFont() const { return m_subFont; }
    double subSize() const { return m_subSize; }
    double subMargin() const { return m_subMargin; }
    QColor subTextColorValue() const;
    QColor subBgColorValue() const;
    QString subFontFamily() const;
    // The lines the player shows now, as the page draws them (PlayerSubtitles::subtitleText).
    void onSubtitleLines(const QStringList &lines);
    QString subtitleText() const { return m_subtitleText; }

Q_SIGNALS:
    void trackListChanged();
    void speedChanged();
    void subtitleStyleChanged();
    void subtitleTextChanged();

private:
    void onBlocState();
    void setRate(double rate);
    void applySubtitleStyle(const PlayerSubDefaults &values);

    PlayerSource *m_source;
    PlayerBackend *m_player;
    PlayerBloc *m_bloc;

    double m_rate = 1.0;
    int m_speedIndex = 1;
    bool m_defaultTracksChosen = false;
    bool m_tracksReady = false;
    QList<PlayerTrack> m_audioTracks;
    QList<PlayerTrack> m_subtitleTracks;
    int m_subTextColor = 0;
    int m_subBgColor = 2;
    int m_subFont = 1;
    double m_subSize = 30;
    double m_subMargin = 69;
    QString m_subtitleText;
};

#pragma once
#include "data/remote/model/videos/post_details.h"
#include "screen/player/player_args.h"
#include "screen/post_details/chooser/chooser_filter_state.h"
#include "screen/post_details/chooser/download_box_actions.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Router;
class DownloadManagerBloc;

// What a chooser's actions reach beyond its window: the way out of the gate and the queue.
struct TitleChooserCalls
{
    // Replaces the current location.
    std::function<void(const QString &location)> go;
    std::function<void(const DownloadManagerEnqueuedEvent &event)> enqueue;

    static TitleChooserCalls over(Router *router, DownloadManagerBloc *downloads);
};

// One open chooser for QML: the online-play picker or the download box of one title. It
// holds the filter state and hands the view its rows, built afresh on every change.
class TitleChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the title page's flows")
    Q_PROPERTY(bool isSeries READ isSeries CONSTANT)
    Q_PROPERTY(bool isPlay READ isPlay CONSTANT)
    Q_PROPERTY(QStringList seasonOptions READ seasonOptions NOTIFY changed)
    Q_PROPERTY(QString seasonPill READ seasonPill NOTIFY changed)
    Q_PROPERTY(QStringList qualityOptions READ qualityOptions NOTIFY changed)
    Q_PROPERTY(QString qualityPill READ qualityPill NOTIFY changed)
    Q_PROPERTY(bool subtitleOnly READ subtitleOnly WRITE setSubtitleOnly NOTIFY changed)
    Q_PROPERTY(bool dubbedOnly READ dubbedOnly WRITE setDubbedOnly NOTIFY changed)
    // Film: [{type, title, icon, accent, open, files: [{label, meta: [{label, value}], index}]}]
    Q_PROPERTY(QVariantList movieSections READ movieSections NOTIFY changed)
    // Series: [{position, title, open, sections: [{type, title, icon, accent, open,
    //           episodes: [{label, position, index, watched, hasLink}]}]}]
    Q_PROPERTY(QVariantList seasonSections READ seasonSections NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)

public:
    enum class Mode { play, download };

    TitleChooser(Mode mode, PostDetails details, bool isSeries, TitleChooserCalls calls = {},
                 QObject *parent = nullptr);

    bool isSeries() const { return m_isSeries; }
    bool isPlay() const { return m_mode == Mode::play; }
    const ChooserFilterState &filters() const { return m_filters; }
    const PostDetails &details() const { return m_details; }

    QStringList seasonOptions() const;
    QString seasonPill() const;
    QStringList qualityOptions() const;
    QString qualityPill() const;
    bool subtitleOnly() const { return m_filters.subtitleOnly; }
    bool dubbedOnly() const { return m_filters.dubbedOnly; }
    void setSubtitleOnly(bool on);
    void setDubbedOnly(bool on);
    QVariantList movieSections() const;
    QVariantList seasonSections() const;
    bool isEmpty() const;

    // The picker's default filter from the preference (0: 720, 1: 1080, 2: 480); the
    // preference is not written back.
    void applyDefaultQuality(int preference);
    // Keys "season:episode" of the watched episodes.
    void setWatchedEpisodes(QSet<QString> keys);
    bool isEpisodeWatched(int season, int episode) const;

    Q_INVOKABLE void selectSeason(int optionIndex);
    Q_INVOKABLE void cycleSeason(int step);
    Q_INVOKABLE void chooseQuality(const QString &value);
    Q_INVOKABLE void toggleSeasonCard(int position);
    Q_INVOKABLE void toggleTypeCard(const QString &scope, int position);
    // The season and quality pills open a menu (none with fewer than two season options).
    Q_INVOKABLE void pickSeason();
    Q_INVOKABLE void pickQuality();

    // The picker's choice: the gate, then the chooser closes with the arguments.
    Q_INVOKABLE void playFilm(int type, int index);
    Q_INVOKABLE void playEpisode(int season, int type, int position);
    // The download box's actions.
    Q_INVOKABLE void downloadFile(int type, int index);
    Q_INVOKABLE void downloadEpisode(int season, int type, int position);
    Q_INVOKABLE void copyEpisode(int season, int type, int position);
    Q_INVOKABLE void downloadAll(int season, int type);
    Q_INVOKABLE void copyAll(int season, int type);

    // The download box's title text and poster, as the page shows them.
    void setBoxTitle(DownloadBoxTitle title) { m_boxTitle = std::move(title); }

    // The popup showing this chooser; its view context for dialogs.
    void setPopup(QObject *popup);
    // From creation until its popup starts to close: a read that lands while the popup is
    // still being made or slides in counts, since the sheet shows what it finds.
    bool isOpen() const;
    // The picker's result once it closed.
    const std::optional<PlayerArgs> &result() const { return m_result; }
    // The picker's arguments for a choice; none when the indexes name nothing.
    std::optional<PlayerArgs> filmArgs(MovieType type, int index) const;
    std::optional<PlayerArgs> episodeArgs(int season, MovieType type, int position) const;
    // The one quality of a season's version card as shown.
    std::optional<QualityInfo> shownQuality(int season, MovieType type) const;

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onPopupHiding() { m_hiding = true; }

private:
    QCoro::Task<> openPlayer(std::optional<PlayerArgs> args, QString link);
    QCoro::Task<> pickFrom(QStringList labels, std::function<void(int)> apply);
    DownloadBoxCalls downloadCalls();
    const QList<Season> &seasons() const;
    void close();

    Mode m_mode;
    PostDetails m_details;
    bool m_isSeries;
    ChooserFilterState m_filters;
    QSet<QString> m_watched;
    QPointer<QObject> m_popup;
    bool m_hadPopup = false;
    bool m_hiding = false;
    std::optional<PlayerArgs> m_result;
    TitleChooserCalls m_calls;
    DownloadBoxTitle m_boxTitle;
};

// Shows a chooser over the context's window and resolves when it closed.
QCoro::Task<> showChooser(DialogHost host, TitleChooser *chooser);
// The bottom menu: the index chosen, none when dismissed.
QCoro::Task<std::optional<int>> showDarkMenu(DialogHost host, QStringList labels, int current = -1);

/*
 * Holds the filters and open cards of one title's chooser, gives QML the rows they lead to, and
 * turns taps on those rows into downloads, copies or arguments for the player. Rows are rebuilt
 * from the title's boxes on each read, and changed tells the view to read again. An episode tap
 * comes back as season, version and position and is resolved through the same filters again, so a
 * position holds only while the filters stay as they were. showChooser opens the popup, hands it
 * to the chooser and waits until it closes; playing stores its result before that close.
 */
#include "screen/post_details/chooser/title_chooser.h"

#include "core/router.h"
#include "core/widgets/awaited_dialog.h"
#include "core/widgets/snackbar_service.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Lets seasons() return a reference even when the title has no series box.
const QList<Season> noSeasons;

// The version travels as an int because QML hands it back to playFilm, downloadEpisode and the
// like, which cast it to MovieType again.
QVariantMap sectionHead(MovieType type, const QString &title, const QString &icon, bool accent, bool open)
{
    return {{QStringLiteral("type"), int(type)},
            {QStringLiteral("title"), title},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("accent"), accent},
            {QStringLiteral("open"), open}};
}

// The position of a file in its version's full list; files are values, so the first equal one.
int fullIndexOf(const QList<MovieInfo> &files, const MovieInfo &file)
{
    // Needed because a filtered section numbers its files anew: when only the third file passes,
    // it is first in the section but 2 here. Entries equal in these seven fields cannot be told
    // apart, and the first one's index is given; -1 means no match.
    for (qsizetype at = 0; at < files.size(); ++at) {
        const MovieInfo &f = files.at(at);
        if (f.link == file.link && f.name == file.name && f.quality == file.quality && f.mainQuality == file.mainQuality
            && f.qualityCode == file.qualityCode && f.encoder == file.encoder && f.size == file.size)
            return int(at);
    }
    return -1;
}

} // namespace

TitleChooserCalls TitleChooserCalls::over(Router *router, DownloadManagerBloc *downloads)
{
    TitleChooserCalls calls;
    calls.go = routerGo(router);
    // The guarded pointer covers a bloc that is destroyed before the chooser; the event is then
    // dropped.
    calls.enqueue = [downloads = QPointer<DownloadManagerBloc>(downloads)](const DownloadManagerEnqueuedEvent &event) {
        if (downloads)
            downloads->add(event);
    };
    return calls;
}

TitleChooser::TitleChooser(Mode mode, PostDetails details, bool isSeries, TitleChooserCalls calls, QObject *parent)
    : QObject(parent), m_mode(mode), m_details(std::move(details)), m_isSeries(isSeries), m_calls(std::move(calls))
{ }

// The reference points into m_details or to the shared empty list, so it must not be kept longer
// than the chooser.
const QList<Season> &TitleChooser::seasons() const
{
    return m_isSeries && m_details.seriesDlbox ? *m_details.seriesDlbox : noSeasons;
}

QStringList TitleChooser::seasonOptions() const { return ChooserFilterState::seasonOptions(seasons()); }

QString TitleChooser::seasonPill() const { return m_filters.seasonPillLabel(seasonOptions()); }

QStringList TitleChooser::qualityOptions() const
{
    // A series passes a null film and its seasons, a film passes its box and an empty season list.
    // A film without a box has no options at all.
    const MovieDownloadBox *film = !m_isSeries && m_details.moviesDlbox ? &*m_details.moviesDlbox : nullptr;
    if (!m_isSeries && !film)
        return {};
    return m_filters.qualityOptions(film, seasons());
}

QString TitleChooser::qualityPill() const { return m_filters.qualityPillLabel(qualityOptions()); }

// A quality choice that this toggle removes from the options stays stored; it is ignored meanwhile
// and counts again when the option returns.
void TitleChooser::setSubtitleOnly(bool on)
{
    m_filters.subtitleOnly = on;
    Q_EMIT changed();
}

void TitleChooser::setDubbedOnly(bool on)
{
    m_filters.dubbedOnly = on;
    Q_EMIT changed();
}

QVariantList TitleChooser::movieSections() const
{
    QVariantList list;
    if (m_isSeries || !m_details.moviesDlbox)
        return list;
    const MovieDownloadBox &box = *m_details.moviesDlbox;
    const QStringList options = qualityOptions();
    // Counts the sections left after filtering, and open cards are looked up by this number, not
    // by version.
    int position = 0;
    for (const auto &section : m_filters.filteredMovieSections(box, options)) {
        QVariantMap row = sectionHead(section.type, section.title, section.icon, section.accent,
                                      m_filters.isTypeCardOpen(QStringLiteral("movie"), position));
        row.insert(QStringLiteral("position"), position);
        QVariantList files;
        for (const MovieInfo &file : section.items) {
            QVariantList meta;
            for (const MetaLine &line : ChooserFilterState::fileMetaLines(file, section.type))
                meta.append(QVariantMap{{QStringLiteral("label"), line.label}, {QStringLiteral("value"), line.value}});
            // The index refers to the version's unfiltered list because filmArgs and downloadFile
            // read from that list.
            files.append(QVariantMap{
                {QStringLiteral("label"), ChooserFilterState::qualityLabel(file.mainQuality, file.quality)},
                {QStringLiteral("meta"), meta},
                {QStringLiteral("index"), fullIndexOf(box.list(section.type), file)},
            });
        }
        row.insert(QStringLiteral("files"), files);
        list.append(row);
        ++position;
    }
    return list;
}

QVariantList TitleChooser::seasonSections() const
{
    QVariantList list;
    const QList<Season> &all = seasons();
    const QStringList options = qualityOptions();
    // season is the place in the full list, not among the listed ones: with only the third season
    // listed, its row carries position 2, which at() and the tap handlers expect.
    for (int season : m_filters.listedSeasons(all, options)) {
        const SeriesDownloadBox &box = all.at(season).items;
        const QString scope = ChooserFilterState::seasonScope(season);
        QVariantList sections;
        int position = 0;
        for (const auto &section : m_filters.filteredSeriesSections(box, options)) {
            QVariantMap row = sectionHead(section.type, section.title, section.icon, section.accent,
                                          m_filters.isTypeCardOpen(scope, position));
            row.insert(QStringLiteral("position"), position);
            QVariantList episodes;
            // first() relies on the filter's promise that each section holds exactly one quality.
            const QList<MovieInfo> &items = section.items.first().episodes;
            for (qsizetype at = 0; at < items.size(); ++at) {
                const MovieInfo &episode = items.at(at);
                // The shown list may be merged or filtered, so its positions can differ from the
                // episode's index in the version. Taps hand back the position, while watched marks
                // and the player use the index; an episode not found falls back to its position.
                int index = box.indexOfEpisode(section.type, episode);
                if (index < 0)
                    index = int(at);
                episodes.append(QVariantMap{
                    {QStringLiteral("label"), episode.episodeLabel(at + 1)},
                    {QStringLiteral("position"), int(at)},
                    {QStringLiteral("index"), index},
                    {QStringLiteral("watched"), isEpisodeWatched(season, index)},
                    {QStringLiteral("hasLink"), !episode.link.isEmpty()},
                });
            }
            row.insert(QStringLiteral("episodes"), episodes);
            sections.append(row);
            ++position;
        }
        // expandedSeasonIndex is optional and an empty one equals no number, so without an open
        // season each row gets false.
        list.append(QVariantMap{
            {QStringLiteral("position"), season},
            {QStringLiteral("title"), QStringLiteral("فصل ") + all.at(season).name},
            {QStringLiteral("open"), m_filters.expandedSeasonIndex == season},
            {QStringLiteral("sections"), sections},
        });
    }
    return list;
}

// Builds the rows to find out, so it is true both for a title without a box and when the filters
// leave nothing.
bool TitleChooser::isEmpty() const { return m_isSeries ? seasonSections().isEmpty() : movieSections().isEmpty(); }

// Maps 0 to 720, 1 to 1080 and 2 to 480; other values leave the choice alone.
void TitleChooser::applyDefaultQuality(int preference)
{
    QString height;
    switch (preference) {
        case 0:
            height = QStringLiteral("720");
            break;
        case 1:
            height = QStringLiteral("1080");
            break;
        case 2:
            height = QStringLiteral("480");
            break;
        default:
            return;
    }
    // The options come best first, so the first label containing the height wins. It is stored
    // exactly as listed, since a choice that is not one of the options is ignored. Without a match
    // nothing changes and nothing is emitted.
    for (const QString &option : qualityOptions()) {
        if (option.contains(height)) {
            m_filters.selectedQuality = option;
            Q_EMIT changed();
            return;
        }
    }
}

void TitleChooser::setWatchedEpisodes(QSet<QString> keys)
{
    m_watched = std::move(keys);
    Q_EMIT changed();
}

// Both numbers count from 0, so the fifth episode of the first season is "0:4". The keys given to
// setWatchedEpisodes must have this form.
bool TitleChooser::isEpisodeWatched(int season, int episode) const
{
    return m_watched.contains(QString::number(season) + QLatin1Char(':') + QString::number(episode));
}

// Option 0 stands for all seasons, so the valid range is one longer than the season list. Anything
// outside it is ignored without a signal.
void TitleChooser::selectSeason(int optionIndex)
{
    if (optionIndex < 0 || optionIndex >= seasonOptions().size())
        return;
    m_filters.selectSeason(optionIndex);
    Q_EMIT changed();
}

void TitleChooser::cycleSeason(int step)
{
    // The count includes the "all seasons" entry, so stepping can land on it too.
    m_filters.cycleSeason(step, int(seasonOptions().size()));
    Q_EMIT changed();
}

void TitleChooser::chooseQuality(const QString &value)
{
    m_filters.chooseQuality(value);
    Q_EMIT changed();
}

void TitleChooser::toggleSeasonCard(int position)
{
    m_filters.toggleSeasonCard(position);
    Q_EMIT changed();
}

void TitleChooser::toggleTypeCard(const QString &scope, int position)
{
    m_filters.toggleTypeCard(scope, position);
    Q_EMIT changed();
}

// pickSeason and pickQuality drop the returned task, so this runs on after they return and the
// chooser may be gone when the menu closes. apply captures a raw this, so it may run only after
// self has been tested.
QCoro::Task<> TitleChooser::pickFrom(QStringList labels, std::function<void(int)> apply)
{
    QPointer<TitleChooser> self(this);
    QCoro::Task<std::optional<int>> menu = downloadCalls().menu(labels);
    const std::optional<int> chosen = co_await std::move(menu);
    if (!self || !chosen || !self->isOpen())
        co_return;
    apply(*chosen);
}

void TitleChooser::pickSeason()
{
    const QStringList options = seasonOptions();
    // A single option is just "all seasons", which leaves nothing to choose.
    if (options.size() < 2)
        return;
    pickFrom(options, [this](int index) { selectSeason(index); });
}

void TitleChooser::pickQuality()
{
    const QStringList options = qualityOptions();
    // The extra first entry shifts the options by one: index 0 clears the choice and index 2 means
    // options[1].
    QStringList labels{QStringLiteral("همه کیفیت\u200cها")};
    for (const QString &option : options)
        labels.append(QStringLiteral("کیفیت ") + option);
    // Captures the options by value so that the index is read against the list the menu showed,
    // even if the filters have changed since.
    pickFrom(labels, [this, options](int index) {
        chooseQuality(index == 0 ? ChooserFilterState::allQualities : options.value(index - 1));
    });
}

// index counts in the version's full list, as in the rows of movieSections. The -1 fills the place
// where an episode passes its index.
std::optional<PlayerArgs> TitleChooser::filmArgs(MovieType type, int index) const
{
    if (!m_details.moviesDlbox || index < 0 || index >= m_details.moviesDlbox->list(type).size())
        return std::nullopt;
    return PlayerArgs(m_details, type, index, -1, std::nullopt, false);
}

std::optional<PlayerArgs> TitleChooser::episodeArgs(int season, MovieType type, int position) const
{
    const std::optional<QualityInfo> quality = shownQuality(season, type);
    if (!quality || position < 0 || position >= quality->episodes.size())
        return std::nullopt;
    // The same lookup and fallback as in seasonSections, so the player gets the index that the
    // watched mark was checked with. shownQuality has already ruled out a bad season, so at()
    // holds.
    int index = seasons().at(season).items.indexOfEpisode(type, quality->episodes.at(position));
    if (index < 0)
        index = position;
    return PlayerArgs(m_details, type, season, index, std::nullopt, false);
}

// Returns a copy because the filtered sections are temporaries. Empty when the season is out of
// range or the filters leave this version out.
std::optional<QualityInfo> TitleChooser::shownQuality(int season, MovieType type) const
{
    const QList<Season> &all = seasons();
    if (season < 0 || season >= all.size())
        return std::nullopt;
    for (const auto &section : m_filters.filteredSeriesSections(all.at(season).items, qualityOptions()))
        if (section.type == type)
            return section.items.first();
    return std::nullopt;
}

void TitleChooser::playFilm(int type, int index)
{
    const auto version = MovieType(type);
    const std::optional<PlayerArgs> args = filmArgs(version, index);
    // args is set only if the box exists and the index is in range, so the link is read only then.
    // A bad index still goes to openPlayer, which stops after the gate.
    openPlayer(args, args ? m_details.moviesDlbox->list(version).at(index).link : QString());
}

void TitleChooser::playEpisode(int season, int type, int position)
{
    const std::optional<QualityInfo> quality = shownQuality(season, MovieType(type));
    const QString link = quality && position >= 0 && position < quality->episodes.size()
                             ? quality->episodes.at(position).link
                             : QString();
    openPlayer(episodeArgs(season, MovieType(type), position), link);
}

QCoro::Task<> TitleChooser::openPlayer(std::optional<PlayerArgs> args, QString link)
{
    QPointer<TitleChooser> self(this);
    DownloadBoxCalls calls = downloadCalls();
    MediaAccessRoute route;
    route.confirm = calls.gateConfirm;
    route.closeCaller = calls.closeBox;
    route.go = calls.go;
    QCoro::Task<bool> gate = ensureMediaAccess(std::move(route), QStringLiteral("پخش آنلاین"));
    const bool allowed = co_await std::move(gate);
    // The gate can take long enough for the chooser to be destroyed or closed, so self is tested
    // before any member is touched. A missing link or missing args also ends here, leaving the
    // popup open and no result.
    if (!allowed || !self || !self->isOpen() || link.isEmpty() || !args)
        co_return;
    // Stored before closing, because the close is what lets the wait in showChooser end.
    self->m_result = std::move(args);
    self->close();
}

void TitleChooser::downloadFile(int type, int index)
{
    if (!m_details.moviesDlbox || index < 0 || index >= m_details.moviesDlbox->list(MovieType(type)).size())
        return;
    // The task is dropped on purpose of the flow: the action owns copies of its arguments and runs
    // on after this returns.
    DownloadBoxActions::onDownloadOptionSelected(downloadCalls(), m_boxTitle,
                                                 m_details.moviesDlbox->list(MovieType(type)).at(index));
}

void TitleChooser::downloadEpisode(int season, int type, int position)
{
    const std::optional<QualityInfo> shown = shownQuality(season, MovieType(type));
    if (!shown || position < 0 || position >= shown->episodes.size())
        return;
    // Uses the choice that still is among the options, not the stored one. It narrows the
    // candidates and also decides whether a quality menu is needed.
    const std::optional<QString> effective = m_filters.effectiveSelectedQuality(qualityOptions());
    // Actions count episodes from 1, hence position + 1.
    DownloadBoxActions::onEpisodeDownload(
        downloadCalls(), m_boxTitle, *shown, shown->episodes.at(position), position + 1,
        DownloadBoxActions::allQualitiesForType(seasons().at(season).items, MovieType(type), effective),
        effective.has_value(), seasons().at(season).name);
}

void TitleChooser::copyEpisode(int season, int type, int position)
{
    const std::optional<QualityInfo> shown = shownQuality(season, MovieType(type));
    if (!shown || position < 0 || position >= shown->episodes.size())
        return;
    const std::optional<QString> effective = m_filters.effectiveSelectedQuality(qualityOptions());
    // Takes no title, since a copy makes no queue entry.
    DownloadBoxActions::onEpisodeCopy(
        downloadCalls(), *shown, shown->episodes.at(position), position + 1,
        DownloadBoxActions::allQualitiesForType(seasons().at(season).items, MovieType(type), effective),
        effective.has_value());
}

void TitleChooser::downloadAll(int season, int type)
{
    const std::optional<QualityInfo> shown = shownQuality(season, MovieType(type));
    if (!shown)
        return;
    const std::optional<QString> effective = m_filters.effectiveSelectedQuality(qualityOptions());
    // Passes the whole quality; episodes without a link are sorted out by the action, not here.
    DownloadBoxActions::onDownloadAllEpisodes(
        downloadCalls(), m_boxTitle, *shown,
        DownloadBoxActions::allQualitiesForType(seasons().at(season).items, MovieType(type), effective),
        effective.has_value(), seasons().at(season).name);
}

void TitleChooser::copyAll(int season, int type)
{
    // Nothing to copy when the filters no longer show this version, for instance after a toggle.
    const std::optional<QualityInfo> shown = shownQuality(season, MovieType(type));
    if (!shown)
        return;
    const std::optional<QString> effective = m_filters.effectiveSelectedQuality(qualityOptions());
    DownloadBoxActions::onCopyAllEpisodes(
        downloadCalls(), *shown,
        DownloadBoxActions::allQualitiesForType(seasons().at(season).items, MovieType(type), effective),
        effective.has_value());
}

void TitleChooser::setPopup(QObject *popup)
{
    m_popup = popup;
    // Separates a chooser that never had a popup, which counts as open, from one whose popup is
    // gone or failed to open, which counts as closed.
    m_hadPopup = true;
    // The popup's "opened" stays false while it slides in; its closing starts here.
    if (popup)
        connect(popup, SIGNAL(aboutToHide()), this, SLOT(onPopupHiding()));
}

bool TitleChooser::isOpen() const
{
    // Comes first because a popup can still report itself visible while it slides out; actions
    // waiting on a menu must already see it as closed.
    if (m_hiding)
        return false;
    return m_hadPopup ? m_popup != nullptr && m_popup->property("visible").toBool() : true;
}

void TitleChooser::close()
{
    if (m_popup)
        Dialogs::close(m_popup);
}

DownloadBoxCalls TitleChooser::downloadCalls()
{
    // Dialogs go over the popup while there is one, else over the chooser's own host.
    const DialogHost host = DialogHost::of(m_popup ? m_popup.data() : this);
    QPointer<TitleChooser> self(this);
    DownloadBoxCalls calls;
    calls.gateConfirm = Dialogs::confirmOver(host);
    // These callbacks live in coroutines that may outlast the chooser, so they hold a guarded
    // pointer: once it is gone, closing does nothing and isOpen answers false.
    calls.closeBox = [self] {
        if (self)
            self->close();
    };
    calls.go = m_calls.go;
    calls.isOpen = [self] { return self && self->isOpen(); };
    calls.menu = [host](QStringList labels) { return showDarkMenu(host, std::move(labels)); };
    calls.downloadOrCopy = [host] { return showDownloadOrCopyDialog(host); };
    calls.copy = [](const QString &text) { QGuiApplication::clipboard()->setText(text); };
    // Copies the function itself, so queuing does not need the chooser to be alive, and an unset
    // one is skipped.
    calls.enqueue = [enqueue = m_calls.enqueue](const DownloadManagerEnqueuedEvent &event) {
        if (enqueue)
            enqueue(event);
    };
    calls.snackbar = [](const QString &message) { showPlainSnackbar(nullptr, message); };
    return calls;
}

QCoro::Task<> showChooser(DialogHost host, TitleChooser *chooser)
{
    const QString file =
        chooser->isPlay() ? QStringLiteral("PostOnlinePlayOverlay.qml") : QStringLiteral("PostDownloadOverlay.qml");
    QObject *popup =
        Dialogs::open(host, QUrl(QStringLiteral("qrc:/qt/qml/Velmora/screen/post_details/chooser/") + file),
                      {{QStringLiteral("chooser"), QVariant::fromValue<QObject *>(chooser)}});
    // Called before the null test so that a chooser whose popup failed to open reports itself
    // closed. After the wait below the chooser is not touched again, so it may be destroyed
    // meanwhile.
    chooser->setPopup(popup);
    if (!popup)
        co_return;
    QCoro::Task<> closed = awaitDialogClosed(popup);
    co_await std::move(closed);
}

QCoro::Task<std::optional<int>> showDarkMenu(DialogHost host, QStringList labels, int current)
{
    // The keys must match the property names in DarkMenu.qml. This is no coroutine itself: it
    // passes on the task of awaitDialogChoice, which the caller awaits.
    QVariantMap properties;
    properties.insert(QStringLiteral("labels"), labels);
    properties.insert(QStringLiteral("current"), current);
    return awaitDialogChoice(host, Dialogs::componentUrl("DarkMenu.qml"), std::move(properties));
}

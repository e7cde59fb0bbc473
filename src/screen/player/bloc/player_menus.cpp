/*
 * Turns choices in the player's menus into calls on the player and, for speed and subtitle look,
 * into events that have the bloc store them. Stored values come back through the bloc's state and
 * are applied without being sent again, so reading never triggers a write. Track menus work on
 * positions among the usable tracks: labels, highlight and choice filter the same stored lists, so
 * one index means the same track in all three. Quality is only read here, from the source; the
 * switch itself belongs to PlayerOpening.
 */
#include "screen/player/bloc/player_menus.h"

#include "screen/player/bloc/player_bloc.h"
#include "screen/player/bloc/player_source.h"
#include "screen/player/bloc/player_subtitles.h"
#include "screen/player/bloc/player_tracks.h"

#include <algorithm>

namespace {

// Gives one label per track in the order received, so a label's position is also the index the
// choose methods accept.
QStringList trackLabels(const QList<PlayerTrack> &tracks)
{
    QStringList labels;
    for (const PlayerTrack &track : tracks)
        labels << PlayerTracks::trackDisplayName(track.title, track.language, track.id);
    return labels;
}

} // namespace

PlayerMenus::PlayerMenus(PlayerSource *source, PlayerBackend *player, PlayerBloc *bloc, QObject *parent)
    : QObject(parent), m_source(source), m_player(player), m_bloc(bloc)
{
    // Without a bloc nothing is read or stored, and the initial values from the header hold until
    // a choice changes them.
    if (m_bloc)
        connect(m_bloc, &BlocBase::stateChanged, this, &PlayerMenus::onBlocState);
}

void PlayerMenus::onBlocState()
{
    const PlayerState &state = m_bloc->state();
    if (state.kind == PlayerKinds::GetSubDefaultsSuccess) {
        // Shown as read; nothing is written back.
        applySubtitleStyle(state.subDefaults);
        // The index is kept beside the rate because updateSubtitleView has to send it along with
        // each change of the look.
        m_speedIndex = state.subDefaults.videoSpeed;
        setRate(PlayerTracks::storedSpeed(m_speedIndex));
    }
}

bool PlayerMenus::pauseForMenu()
{
    // A video that was already paused reports false, so closing the menu does not start it.
    if (!m_player || !m_player->isPlaying())
        return false;
    m_player->pause();
    return true;
}

void PlayerMenus::resumeAfterMenu(bool wasPlaying)
{
    if (wasPlaying && m_player)
        m_player->play();
}

// --- speed -----------------------------------------------------------------------------

void PlayerMenus::setRate(double rate)
{
    // Kept even when there is no player: the speed menu's highlight is derived from it, and a
    // quality switch reads it to set the rate again on the new file.
    m_rate = rate;
    if (m_player)
        m_player->setRate(rate);
    Q_EMIT speedChanged();
}

void PlayerMenus::chooseSpeed(int menuIndex)
{
    const QList<double> &speeds = PlayerTracks::menuSpeeds();
    if (menuIndex < 0 || menuIndex >= speeds.size())
        return;
    const double rate = speeds[menuIndex];
    // A menu speed without a stored counterpart changes only the current rate. m_speedIndex then
    // still holds the last storable choice, and that is what a later subtitle change sends.
    if (const auto stored = PlayerTracks::storedIndexOf(rate)) {
        m_speedIndex = *stored;
        // The five empty values leave the subtitle settings unwritten; the speed is the one value
        // this event always stores.
        if (m_bloc)
            m_bloc->add(PlayerSetSubDefaultsEvent{{}, {}, {}, {}, {}, *stored});
    }
    setRate(rate);
}

void PlayerMenus::chooseStoredSpeed(int index)
{
    // The stored speeds have indexes 0 to 4. Anything else is dropped before the event is sent, so
    // it never reaches the settings.
    if (index < 0 || index > 4)
        return;
    m_speedIndex = index;
    if (m_bloc)
        m_bloc->add(PlayerSetSubDefaultsEvent{{}, {}, {}, {}, {}, index});
    setRate(PlayerTracks::storedSpeed(index));
}

QStringList PlayerMenus::speedMenuLabels() const { return PlayerTracks::menuSpeedLabels(); }

// Looked up from the rate and not from m_speedIndex, so a speed that has no stored index can be
// highlighted too.
int PlayerMenus::speedMenuIndex() const { return PlayerTracks::speedMenuIndex(m_rate); }

// --- audio and subtitle tracks -----------------------------------------------------------

void PlayerMenus::onTracks(const QList<PlayerTrack> &audio, const QList<PlayerTrack> &subtitles)
{
    m_audioTracks = audio;
    m_subtitleTracks = subtitles;
    // Becomes true with the first report, even one with empty lists, and newFile does not clear
    // it.
    m_tracksReady = true;
    Q_EMIT trackListChanged();
    // Once per file, so a track the user picked (or a subtitle file added) stays selected.
    if (m_defaultTracksChosen || (PlayerTracks::usable(audio).isEmpty() && PlayerTracks::usable(subtitles).isEmpty()))
        return;
    // Reached once a usable track of either kind is known; a report with none leaves the default
    // choice open for the next one. The flag is set before the calls below, so a track report
    // caused by them would return above.
    m_defaultTracksChosen = true;
    // No default id means no call, and the player's own selection stands.
    if (const auto id = PlayerTracks::defaultTrackId(subtitles))
        m_player->setSubtitleTrack(*id);
    if (const auto id = PlayerTracks::defaultTrackId(audio))
        m_player->setAudioTrack(*id);
}

int PlayerMenus::usableAudioCount() const { return int(PlayerTracks::usable(m_audioTracks).size()); }

QStringList PlayerMenus::audioMenuLabels() const { return trackLabels(PlayerTracks::usable(m_audioTracks)); }

int PlayerMenus::audioMenuIndex() const
{
    const QList<PlayerTrack> usable = PlayerTracks::usable(m_audioTracks);
    const QString current = m_player ? m_player->audioTrack() : QString();
    for (int i = 0; i < usable.size(); ++i)
        if (usable[i].id == current)
            return i;
    // None of the usable tracks is the player's current one: the first entry is highlighted, or -1
    // is returned for an empty menu.
    return usable.isEmpty() ? -1 : 0;
}

void PlayerMenus::chooseAudioTrack(int index)
{
    const QList<PlayerTrack> usable = PlayerTracks::usable(m_audioTracks);
    // Picking the track that is already playing does nothing, so the player is not made to select
    // it again.
    if (!m_player || index < 0 || index >= usable.size() || usable[index].id == m_player->audioTrack())
        return;
    m_player->setAudioTrack(usable[index].id);
}

QStringList PlayerMenus::subtitleMenuLabels() const { return trackLabels(PlayerTracks::usable(m_subtitleTracks)); }

int PlayerMenus::subtitleMenuIndex() const
{
    const int count = int(PlayerTracks::usable(m_subtitleTracks).size());
    const int index = m_player ? PlayerTracks::usableTrackIndex(m_subtitleTracks, m_player->subtitleTrack()) : -1;
    // With three usable tracks and no match the result is 0; with no usable track it is -1.
    return index >= 0 ? index : (count > 0 ? 0 : -1);
}

void PlayerMenus::chooseSubtitleTrack(int index)
{
    const QList<PlayerTrack> usable = PlayerTracks::usable(m_subtitleTracks);
    if (!m_player || index < 0 || index >= usable.size() || usable[index].id == m_player->subtitleTrack())
        return;
    m_player->setSubtitleTrack(usable[index].id);
}

bool PlayerMenus::loadSubtitleFile(const QUrl &file)
{
    if (!m_player || !file.isLocalFile())
        return false;
    const QString path = file.toLocalFile();
    if (!PlayerSubtitles::isSubtitleFileName(path))
        return false;
    // The player gets the full path and, as the second argument, the bare file name: /a/b/film.srt
    // gives film.srt.
    m_player->addSubtitleFile(path, QUrl::fromLocalFile(path).fileName());
    return true;
}

QStringList PlayerMenus::subtitleFileFilters() const { return PlayerSubtitles::subtitleFileFilters(); }

// --- quality -----------------------------------------------------------------------------

QStringList PlayerMenus::qualityLabels() const { return m_source->qualityLabels(); }

int PlayerMenus::qualityMenuIndex() const
{
    const int count = int(qualityLabels().size());
    // The source's index is -1 until a quality is fixed. With four labels, -1 is shown as 0 and 7
    // as 3. The count is tested first because std::clamp needs an upper bound that is not below
    // the lower one, which an empty list would break.
    return count > 0 ? std::clamp(m_source->qualityIndex(), 0, count - 1) : -1;
}

// PlayerOpening::onQualityChosen passes its index straight to the source, so a caller needs this
// check first.
bool PlayerMenus::isQualityChoice(int index) const { return index >= 0 && index < qualityLabels().size(); }

// --- the subtitle look and text ----------------------------------------------------------

void PlayerMenus::applySubtitleStyle(const PlayerSubDefaults &values)
{
    m_subTextColor = values.subTextColor;
    m_subBgColor = values.subBgColor;
    m_subFont = values.subFont;
    m_subSize = values.subSize;
    m_subMargin = values.subMargin;
    // Emitted after all five values are set, so a listener that reads them gets the complete new
    // look.
    Q_EMIT subtitleStyleChanged();
}

QColor PlayerMenus::subTextColorValue() const { return PlayerSubtitles::subTextColor(m_subTextColor); }

QColor PlayerMenus::subBgColorValue() const { return PlayerSubtitles::subBgColor(m_subBgColor); }

QString PlayerMenus::subFontFamily() const { return PlayerSubtitles::subFontFamily(m_subFont); }

void PlayerMenus::updateSubtitleView(int textColor, int bgColor, int font, int size, int margin)
{
    // Zero counts as a given value, since 0 is a valid index; only negatives keep the current one.
    // Size and margin are held as doubles and cut to whole numbers here: -1 with a current size of
    // 30.0 gives 30.
    auto keep = [](int given, auto current) { return given >= 0 ? given : int(current); };
    PlayerSubDefaults values;
    values.subTextColor = keep(textColor, m_subTextColor);
    values.subBgColor = keep(bgColor, m_subBgColor);
    values.subFont = keep(font, m_subFont);
    values.subSize = keep(size, m_subSize);
    values.subMargin = keep(margin, m_subMargin);
    applySubtitleStyle(values);
    // The speed index must go along because the event always stores a speed; left out, the event's
    // default of 1 would replace the user's stored choice.
    if (m_bloc)
        m_bloc->add(PlayerSetSubDefaultsEvent{values.subTextColor, values.subBgColor, values.subFont, values.subSize,
                                              values.subMargin, m_speedIndex});
}

void PlayerMenus::resetSubtitleSettings()
{
    const PlayerSubDefaults reset; // white, transparent, vazir, 30, 69, 1.0x
    if (m_bloc)
        m_bloc->add(PlayerSetSubDefaultsEvent{reset.subTextColor, reset.subBgColor, reset.subFont, reset.subSize,
                                              reset.subMargin, reset.videoSpeed});
    applySubtitleStyle(reset);
    m_speedIndex = reset.videoSpeed;
    // Written as a number, so it has to agree with the speed that reset.videoSpeed stands for if
    // that default ever changes.
    setRate(1.0);
}

void PlayerMenus::onSubtitleLines(const QStringList &lines)
{
    const QString text = PlayerSubtitles::subtitleText(lines);
    // The finished text is compared, not the raw lines, so a repeated report that yields the same
    // text causes no signal.
    if (text != m_subtitleText) {
        m_subtitleText = text;
        Q_EMIT subtitleTextChanged();
    }
}

/*
 * Drives the download box actions without a user interface. A Recorder hands out a
 * DownloadBoxCalls bundle whose callbacks log what they receive or return a preset answer;
 * QCoro::waitFor runs an action to its end and the logs are then compared. Access is judged from
 * the account held in TempDb, state shared by the whole process, so signIn must run before the
 * action that depends on it. The helpers that build queue events, labels and candidate lists need
 * none of this and are checked with plain values.
 */
#include "data/local/temp_db.h"
#include "screen/post_details/chooser/download_box_actions.h"

#include <QCoroTask>
#include <QTest>

namespace {

// Leaving the link out gives an episode with nothing to download; the bulk, menu and copy tests
// count on such entries being skipped.
MovieInfo episode(const QString &name, const QString &link = QString())
{
    MovieInfo info;
    info.name = name;
    info.link = link;
    return info;
}

// The label fills both quality and mainQuality, so a test may compare either one. Empty encoders
// or size drop out of the menu labels.
QualityInfo quality(const QString &label, QList<MovieInfo> episodes, const QString &encoders = QString(),
                    const QString &size = QString())
{
    QualityInfo info;
    info.quality = label;
    info.mainQuality = label;
    info.encoders = encoders;
    info.size = size;
    info.episodes = std::move(episodes);
    return info;
}

// Refuses each question and counts it, so a gated action gets through only when the gate has no
// need to ask.
struct FakeGate
{
    int asked = 0;
    Dialogs::Confirm confirm()
    {
        // The closure holds this, so the gate must stay at its address for as long as the returned
        // callback is in use.
        return [this](Dialogs::Question) -> QCoro::Task<std::optional<bool>> {
            ++asked;
            // An explicit no, which is not the same value as the empty optional of a dismissed
            // dialog.
            co_return false;
        };
    }
};

// Records what the actions do; the menu and the download-or-copy dialog answer as set.
struct Recorder
{
    FakeGate gate;
    // What isOpen reports; closeBox turns it false, and a test can start with false to act as if
    // the box had already gone.
    bool open = true;
    // Position in the offered labels, counted from 0; empty means the menu was dismissed.
    std::optional<int> menuAnswer;
    // Empty means the dialog was dismissed without a choice.
    std::optional<DownloadOrCopyAction> action;
    QList<QStringList> menus;
    QStringList copied;
    QList<DownloadManagerEnqueuedEvent> enqueued;
    QStringList snackbars;

    // The callbacks write into this Recorder through this, so it must outlive the action and must
    // not be moved meanwhile.
    DownloadBoxCalls calls()
    {
        DownloadBoxCalls c;
        c.gateConfirm = gate.confirm();
        c.closeBox = [this] { open = false; };
        // Navigation is dropped: FakeGate never says yes, so there is no destination to check.
        c.go = [](const QString &) {};
        c.isOpen = [this] { return open; };
        c.menu = [this](QStringList labels) -> QCoro::Task<std::optional<int>> {
            // Logged before the answer is given, so the labels can be checked even when the menu
            // is dismissed, and an empty log proves that no menu opened.
            menus.append(labels);
            co_return menuAnswer;
        };
        c.downloadOrCopy = [this]() -> QCoro::Task<std::optional<DownloadOrCopyAction>> { co_return action; };
        c.copy = [this](const QString &text) { copied.append(text); };
        c.enqueue = [this](const DownloadManagerEnqueuedEvent &event) { enqueued.append(event); };
        c.snackbar = [this](const QString &message) { snackbars.append(message); };
        return c;
    }
};

// Moves login and subscription together: false leaves a signed-out user without a subscription,
// the case in which the gate has to ask.
void signIn(bool subscribed)
{
    TempDb::setIsLoggedIn(subscribed);
    VipInfo vip;
    vip.haveVip = subscribed;
    TempDb::setVipInfo(vip);
}

// The post id 42 and the poster address must come back unchanged in the queued event, while "T"
// becomes the start of its title.
const DownloadBoxTitle title{QStringLiteral("T"), 42, QStringLiteral("https://img/p.jpg")};

} // namespace

class TestDownloadBoxActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test function and each data row, so a case that signs out
    // cannot affect the next one.
    void init() { signIn(true); }

    void enqueuedFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number"); // 0: none
        QTest::addColumn<QString>("season");
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownQuality");
        // With no name, number or season the title stands alone, without separators.
        QTest::newRow("film file") << "" << 0 << ""
                                   << ""
                                   << "T"
                                   << "1080p";
        QTest::newRow("film file with an encoder") << "" << 0 << ""
                                                   << "x265"
                                                   << "T"
                                                   << "1080p - x265";
        // A name is enough for the episode part, even without a number or a season.
        QTest::newRow("named film file") << "Director's cut" << 0 << ""
                                         << ""
                                         << "T - قسمت Director's cut"
                                         << "1080p";
        // A name of blanks counts as none, so the number 4 takes its place.
        QTest::newRow("blank episode name") << "  " << 4 << "2"
                                            << ""
                                            << "T - فصل 2 - قسمت 4"
                                            << "1080p";
        // The name is trimmed and wins over the number: " E04 " with number 4 shows E04.
        QTest::newRow("named episode") << " E04 " << 4 << "2"
                                       << ""
                                       << "T - فصل 2 - قسمت E04"
                                       << "1080p";
        // Without a season its part is left out whole, and the episode follows the title directly.
        QTest::newRow("no season name") << "" << 3 << ""
                                        << ""
                                        << "T - قسمت 3"
                                        << "1080p";
    }
    void enqueuedFields()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, season);
        QFETCH(QString, encoder);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownQuality);
        MovieInfo file = episode(name, QStringLiteral("http://h/f.mkv"));
        file.quality = QStringLiteral("1080p");
        file.encoder = encoder;
        file.size = QStringLiteral("1.2GB");
        // The table writes a missing number as 0 and a missing season as an empty string; both
        // turn into empty optionals here.
        const DownloadManagerEnqueuedEvent event =
            DownloadBoxActions::enqueuedFor(title, file, number ? std::optional<int>(number) : std::nullopt,
                                            season.isEmpty() ? std::nullopt : std::optional<QString>(season));
        QCOMPARE(event.title, shownTitle);
        QCOMPARE(event.quality, shownQuality);
        QCOMPARE(event.url, QStringLiteral("http://h/f.mkv"));
        QCOMPARE(event.postId, 42);
        QCOMPARE(event.posterUrl, title.posterUrl);
        QCOMPARE(event.sizeLabel, QStringLiteral("1.2GB"));
    }

    void enrichAndLabels()
    {
        QualityInfo q = quality(QStringLiteral("720p"), {}, QStringLiteral("x264"), QStringLiteral("300MB"));
        q.qualityCode = QStringLiteral("c720");
        MovieInfo file = episode(QStringLiteral("E1"), QStringLiteral("http://h/1"));
        file.size = QStringLiteral("310MB");
        // Only blanks are filled from the quality: the file has no quality, encoder or code and
        // takes them over, but its own 310MB stays although the quality says 300MB.
        const MovieInfo enriched = DownloadBoxActions::enrichEpisode(file, q);
        QCOMPARE(enriched.quality, QStringLiteral("720p"));
        QCOMPARE(enriched.encoder, QStringLiteral("x264"));
        QCOMPARE(enriched.size, QStringLiteral("310MB"));
        QCOMPARE(enriched.qualityCode, QStringLiteral("c720"));
        // The file's own size is preferred in the label too: 310MB, not 300MB.
        QCOMPARE(DownloadBoxActions::qualityPickLabel(q, file), QStringLiteral("کیفیت 720p · x264 · 310MB"));
        // Empty encoders and size vanish together with their separators.
        QCOMPARE(DownloadBoxActions::bulkQualityPickLabel(quality(QStringLiteral("480p"), {})),
                 QStringLiteral("کیفیت 480p"));
    }

    void candidatesBestFirst()
    {
        SeriesDownloadBox box;
        // Deliberately out of order, so the result cannot pass by keeping the box's own order.
        box.subtitle = {quality(QStringLiteral("480p"), {}), quality(QStringLiteral("1080p"), {}),
                        quality(QStringLiteral("720p"), {})};
        QStringList order;
        for (const QualityInfo &q : DownloadBoxActions::allQualitiesForType(box, MovieType::subtitle, std::nullopt))
            order.append(q.mainQuality);
        QCOMPARE(order, (QStringList{"1080p", "720p", "480p"}));
        // A given quality narrows the list to its match instead of only moving it to the front.
        QCOMPARE(DownloadBoxActions::allQualitiesForType(box, MovieType::subtitle, QStringLiteral("720p")).size(), 1);
        QVERIFY(DownloadBoxActions::allQualitiesForType(box, MovieType::dubbed, std::nullopt).isEmpty());
    }

    // The whole chosen quality goes to the queue in episode order, linkless ones skipped,
    // behind one gate question.
    void wholeSeason()
    {
        QList<MovieInfo> episodes;
        // Episodes 3 and 7 get no link, which leaves 8 of the 10 to queue.
        for (int n = 1; n <= 10; ++n)
            episodes.append(episode(QString(), n == 3 || n == 7 ? QString() : QStringLiteral("http://h/e%1").arg(n)));
        const QualityInfo chosen = quality(QStringLiteral("1080p"), episodes);
        Recorder r;
        // The temporary from r.calls() lives until the full expression ends, thus until waitFor
        // has seen the action finish.
        QCoro::waitFor(
            DownloadBoxActions::onDownloadAllEpisodes(r.calls(), title, chosen, {chosen}, true, QStringLiteral("1")));
        QCOMPARE(r.enqueued.size(), 8);
        QCOMPARE(r.enqueued.first().title, QStringLiteral("T - فصل 1 - قسمت 1"));
        // Numbers follow the place in the full list, not in the queue: the queue runs 1, 2, 4, so
        // its third entry is episode 4.
        QCOMPARE(r.enqueued.at(2).title, QStringLiteral("T - فصل 1 - قسمت 4"));
        QCOMPARE(r.enqueued.last().url, QStringLiteral("http://h/e10"));
        QCOMPARE(r.snackbars, QStringList{QStringLiteral("8 قسمت به دانلود اضافه شد")});
        QVERIFY(r.menus.isEmpty());
        // A subscribed user passes without a question.
        QCOMPARE(r.gate.asked, 0);

        // Refused at the gate: asked once, nothing queued.
        signIn(false);
        Recorder refused;
        QCoro::waitFor(
            DownloadBoxActions::onDownloadAllEpisodes(refused.calls(), title, chosen, {chosen}, true, QString()));
        // One question covers the whole batch rather than one per episode.
        QCOMPARE(refused.gate.asked, 1);
        QVERIFY(refused.enqueued.isEmpty());
        QVERIFY(refused.snackbars.isEmpty());
    }

    void bulkQualityMenu()
    {
        const QualityInfo high = quality(QStringLiteral("1080p"), {episode("E1", "http://h/h1")}, "x265", "2GB");
        const QualityInfo low = quality(QStringLiteral("480p"), {episode("E1", "http://h/l1")});
        // No episode here has a link, so this quality must not be offered; the menu keeps two
        // entries.
        const QualityInfo bare = quality(QStringLiteral("360p"), {episode("E1")});
        Recorder r;
        // Picks the second label, 480p, although high is the quality passed in; the queued link
        // must therefore be l1.
        r.menuAnswer = 1;
        QCoro::waitFor(
            DownloadBoxActions::onDownloadAllEpisodes(r.calls(), title, high, {high, low, bare}, false, QString()));
        QCOMPARE(r.menus, (QList<QStringList>{{"کیفیت 1080p · x265 · 2GB", "کیفیت 480p"}}));
        QCOMPARE(r.enqueued.size(), 1);
        QCOMPARE(r.enqueued.first().url, QStringLiteral("http://h/l1"));

        // With menuAnswer left empty the menu counts as dismissed, and the action ends without
        // queueing.
        Recorder dismissed;
        QCoro::waitFor(
            DownloadBoxActions::onDownloadAllEpisodes(dismissed.calls(), title, high, {high, low}, false, QString()));
        QVERIFY(dismissed.enqueued.isEmpty());
    }

    void episodeFromOneCandidate()
    {
        const QualityInfo a = quality(QStringLiteral("1080p"), {episode("E1", "http://h/a1")});
        // Holds E1 too, but without a link, so it is no candidate for that episode.
        const QualityInfo b = quality(QStringLiteral("720p"), {episode("E2", "http://h/b2"), episode("E1")});
        Recorder r;
        // " E1 " is matched by its trimmed name. Only a has a link for it, and with one candidate
        // left there is nothing to ask.
        QCoro::waitFor(DownloadBoxActions::onEpisodeDownload(r.calls(), title, a, episode(" E1 "), 1, {a, b}, false,
                                                             QStringLiteral("2")));
        QVERIFY(r.menus.isEmpty());
        QCOMPARE(r.enqueued.size(), 1);
        QCOMPARE(r.enqueued.first().url, QStringLiteral("http://h/a1"));
        // Neither episode entry names a quality, so the value comes from the QualityInfo that
        // holds the file.
        QCOMPARE(r.enqueued.first().quality, QStringLiteral("1080p"));
    }

    // "لینک کپی شد" only when something reached the clipboard.
    void copyLink_data()
    {
        QTest::addColumn<bool>("subscribed");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<QStringList>("snackbars");
        QTest::newRow("a link") << true << "http://h/f" << QStringList{"http://h/f"} << QStringList{"لینک کپی شد"};
        // The user has access, so no question is asked; the empty link alone ends the action,
        // without a message.
        QTest::newRow("no link") << true << "" << QStringList{} << QStringList{};
        // Here the link is fine, but the refused question stops the copy.
        QTest::newRow("signed out") << false << "http://h/f" << QStringList{} << QStringList{};
    }
    void copyLink()
    {
        QFETCH(bool, subscribed);
        QFETCH(QString, link);
        QFETCH(QStringList, copied);
        QFETCH(QStringList, snackbars);
        signIn(subscribed);
        Recorder r;
        QCoro::waitFor(DownloadBoxActions::copyLink(r.calls(), link));
        QCOMPARE(r.copied, copied);
        QCOMPARE(r.snackbars, snackbars);
        QCOMPARE(r.gate.asked, subscribed ? 0 : 1);
    }

    void copyAll()
    {
        const QualityInfo q =
            quality(QStringLiteral("720p"), {episode("E1", "http://h/1"), episode("E2"), episode("E3", "http://h/3")});
        Recorder r;
        QCoro::waitFor(DownloadBoxActions::onCopyAllEpisodes(r.calls(), q, {q}, true));
        // Links are joined with line breaks, and E2 leaves no blank line behind.
        QCOMPARE(r.copied, QStringList{QStringLiteral("http://h/1\nhttp://h/3")});
        // The escape is a zero-width non-joiner, invisible in an editor; the comparison fails
        // without it.
        QCOMPARE(r.snackbars, QStringList{QStringLiteral("همه لینک\u200cها کپی شدند")});
    }

    void downloadOrCopyChoice()
    {
        MovieInfo file = episode(QString(), QStringLiteral("http://h/f"));
        file.quality = QStringLiteral("720p");
        // No action is set, so the dialog counts as dismissed and neither queue nor clipboard is
        // touched.
        Recorder dismissed;
        QCoro::waitFor(DownloadBoxActions::onDownloadOptionSelected(dismissed.calls(), title, file));
        QVERIFY(dismissed.enqueued.isEmpty() && dismissed.copied.isEmpty());

        Recorder download;
        download.action = DownloadOrCopyAction::download;
        QCoro::waitFor(DownloadBoxActions::onDownloadOptionSelected(download.calls(), title, file));
        QCOMPARE(download.enqueued.size(), 1);
        // A single download brings no message, unlike the bulk action with its count.
        QVERIFY(download.snackbars.isEmpty());

        Recorder closed;
        closed.action = DownloadOrCopyAction::copy;
        // The box is gone by the time the dialog answers, so the chosen copy must not reach the
        // clipboard.
        closed.open = false;
        QCoro::waitFor(DownloadBoxActions::onDownloadOptionSelected(closed.calls(), title, file));
        QVERIFY(closed.copied.isEmpty());
    }
};

// Starts a QCoreApplication, enough for the event loop that waitFor needs. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDownloadBoxActions)
#include "test_download_box_actions.moc"

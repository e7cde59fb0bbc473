/*
 * Exercises the pure helpers behind the post details page with Qt Test: vote texts, poster file
 * names, cast labels, titles, images, genres, comment threads, error messages and watch-status
 * choices. Most tests are tables, in which a slot ending in _data fills rows and the slot of the
 * same base name runs once per row, fetching its columns by name. The remaining tests build a
 * small state and change it step by step, so each check there depends on the assignments above it.
 * No data is shared between slots, as each builds its own input from plain structs.
 */
#include "screen/post_details/bloc/post_details_state.h"
#include "screen/post_details/post_details_rules.h"
#include "screen/post_details/post_details_rules.h"

#include <QTest>

using namespace PostDetailsView;

namespace {
// Fills in just the two fields that threading looks at. A parentId of 0 marks a top-level comment.
Comment comment(qint64 id, qint64 parentId)
{
    Comment c;
    c.id = id;
    c.parentId = parentId;
    return c;
}
} // namespace

class TestPostDetailsRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The format depends on the count before rounding: plain digits below 1000, one decimal below
    // 10000, whole thousands from there on. The qint64 casts are needed because a row value must
    // have exactly its column's type, and a bare literal would be an int.
    void voteCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("below a thousand") << qint64(999) << "999";
        QTest::newRow("a thousand") << qint64(1000) << "1.0k";
        QTest::newRow("one decimal") << qint64(1234) << "1.2k";
        // 1.25 is exact in binary, so this is a true tie. Rounding half to even would give 1.2k
        // instead.
        QTest::newRow("a tie goes away from zero") << qint64(1250) << "1.3k";
        // 9960 is still below 10000, so it keeps its decimal: 9.96 rounds to 10.0 and the text is
        // 10.0k, while 10000 itself gives 10k.
        QTest::newRow("rounds up to ten") << qint64(9960) << "10.0k";
        QTest::newRow("ten thousand") << qint64(10000) << "10k";
        QTest::newRow("whole thousands") << qint64(12500) << "13k";
    }
    void voteCount()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(formatVoteCount(count), text);
    }

    // A missing count and a count of zero give the same bare suffix. Otherwise the count goes in
    // brackets in the short form, so 15230 becomes 15k.
    void voteSuffix_data()
    {
        QTest::addColumn<std::optional<qint64>>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<qint64>() << "/10";
        QTest::newRow("zero") << std::optional<qint64>(0) << "/10";
        QTest::newRow("votes") << std::optional<qint64>(15230) << "/10  (15k)";
    }
    void voteSuffix()
    {
        QFETCH(std::optional<qint64>, count);
        QFETCH(QString, text);
        // The namespace has to be spelled out, because inside this class the plain name finds the
        // test slot and not the function under test.
        QCOMPARE(PostDetailsView::voteSuffix(count), text);
    }

    // The name joins a cleaned title with an extension taken from the address. Characters unfit
    // for a file name become one underscore each, and a title with nothing left after trimming
    // becomes "poster".
    void posterFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // The extension is matched without regard to case, and jpeg is shortened to jpg.
        QTest::newRow("upper-case jpeg") << "a"
                                         << "http://h/img/a.JPEG"
                                         << "a.jpg";
        // An extension outside the accepted ones falls back to jpg, as does a missing one in the
        // next row.
        QTest::newRow("bmp") << "a"
                             << "http://h/img/a.bmp"
                             << "a.jpg";
        QTest::newRow("no extension") << "a"
                                      << "http://h/img/a"
                                      << "a.jpg";
        // The extension must come from the path alone. Taking everything after the last dot of the
        // address would give "png?x=1".
        QTest::newRow("query after png") << "a"
                                         << "http://h/img/a.png?x=1"
                                         << "a.png";
        QTest::newRow("webp") << "a"
                              << "http://h/a.webp"
                              << "a.webp";
        QTest::newRow("slash and colon") << "a/b: c"
                                         << "http://h/a.jpg"
                                         << "a_b_ c.jpg";
        // Replacement characters count as content, so this title stays "___" and does not fall
        // back to "poster".
        QTest::newRow("question marks") << "???"
                                        << "http://h/a.jpg"
                                        << "___.jpg";
        QTest::newRow("blanks") << "   "
                                << "http://h/a.jpg"
                                << "poster.jpg";
        QTest::newRow("empty") << ""
                               << "http://h/a.jpg"
                               << "poster.jpg";
        // A leading dot would hide the file on Unix-like systems, so it is replaced too.
        QTest::newRow("hidden file") << ".x"
                                     << "http://h/a.png"
                                     << "_x.png";
        // U+202E makes the text after it display reversed, so "gnp" would read as "png" and
        // disguise the real name.
        QTest::newRow("right-to-left override") << QString(QChar(0x202E)) + "gnp"
                                                << "http://h/a.png"
                                                << "_gnp.png";
        QTest::newRow("control") << QString(QChar(0x0001)) + "a"
                                 << "http://h/a.png"
                                 << "_a.png";
        // A tab is also a control character, yet here it must end up as part of a single space.
        // White space therefore has to be collapsed before control characters turn into
        // underscores.
        QTest::newRow("white space runs") << " باغ \t  خاموش "
                                          << "http://h/a.gif"
                                          << "باغ خاموش.gif";
    }
    void posterFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(suggestedPosterFileName(title, address), name);
    }

    // Each row checks two results for one cast member: the label shown and the taxonomy used for
    // the click. An empty taxonomy means there is nothing to open.
    void castEntry_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("taxonomy");
        QTest::newRow("actor") << qint64(5) << "actor"
                               << "بازیگر"
                               << "actor";
        QTest::newRow("director") << qint64(5) << "Director"
                                  << "کارگردان"
                                  << "director";
        // The label compares the untrimmed text; the click trims.
        QTest::newRow("capitals and a blank") << qint64(5) << "ACTOR "
                                              << "ACTOR "
                                              << "actor";
        QTest::newRow("other type") << qint64(5) << "writer"
                                    << "writer"
                                    << "writer";
        // An id of 0 leaves the label as it is but yields no taxonomy, even though the type is a
        // known one.
        QTest::newRow("id 0") << qint64(0) << "actor"
                              << "بازیگر"
                              << "";
        // The label keeps the two blanks, while the taxonomy is trimmed down to nothing.
        QTest::newRow("blank type") << qint64(5) << "  "
                                    << "  "
                                    << "";
    }
    void castEntry()
    {
        QFETCH(qint64, id);
        QFETCH(QString, type);
        QFETCH(QString, label);
        QFETCH(QString, taxonomy);
        Metadata agent;
        agent.id = id;
        agent.type = type;
        QCOMPARE(localizedType(type), label);
        QCOMPARE(castTaxonomy(agent), taxonomy);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initial");
        QTest::newRow("persian") << "مریم"
                                 << "م";
        // Empty text has no first letter, so the fallback passed by the caller is returned.
        QTest::newRow("empty") << ""
                               << "?";
        // A letter with its combining mark is one grapheme; so is a surrogate pair.
        QTest::newRow("combining mark") << QStringLiteral("e\u0301x") << QStringLiteral("e\u0301");
        // The emoji takes two UTF-16 units in a QString. Taking the first QChar would return half
        // of it, which is not a valid character.
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600a") << QStringLiteral("\U0001F600");
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, initial);
        QCOMPARE(initialOf(text, QStringLiteral("?")), initial);
    }

    // The main title is the plain title, or the Persian one when that is empty. The second line is
    // filled only if a Persian title exists and differs from the main one, so the same text is not
    // shown twice.
    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("faTitle");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("second");
        QTest::newRow("both") << "The Orchard"
                              << "باغ"
                              << "The Orchard"
                              << "باغ";
        QTest::newRow("only persian") << ""
                                      << "باغ"
                                      << "باغ"
                                      << "";
        QTest::newRow("equal") << "باغ"
                               << "باغ"
                               << "باغ"
                               << "";
        QTest::newRow("only latin") << "Orchard"
                                    << ""
                                    << "Orchard"
                                    << "";
    }
    void titles()
    {
        QFETCH(QString, title);
        QFETCH(QString, faTitle);
        QFETCH(QString, main);
        QFETCH(QString, second);
        Post post;
        post.title = title;
        post.faTitle = faTitle;
        QCOMPARE(mainTitle(post, nullptr), main);
        QCOMPARE(subTitle(post, nullptr), second);
        PostDetails details;
        details.title = title;
        details.faTitle = faTitle;
        // The same row is repeated with the plain title held by the details alone. For "both", the
        // details' "The Orchard" must still win over the Persian title already present in the
        // post.
        Post bare;
        bare.faTitle = faTitle;
        QCOMPARE(mainTitle(bare, &details), main);
        QCOMPARE(subTitle(bare, &details), second);
    }

    // The hero image prefers the details' background, then the post's background, then the
    // thumbnail. The steps add these sources from the weakest to the strongest, so their order
    // matters.
    void images()
    {
        Post post;
        post.thumbnail = QStringLiteral("http://h/poster.jpg");
        PostDetails details;
        QCOMPARE(heroUrl(post, nullptr), post.thumbnail);
        post.bgThumbnail = QStringLiteral("http://h/bg.jpg");
        // Details are present here but their background is empty, so the post's own background is
        // used.
        QCOMPARE(heroUrl(post, &details), post.bgThumbnail);
        details.bgThumbnail = QStringLiteral("http://h/details-bg.jpg");
        QCOMPARE(heroUrl(post, &details), details.bgThumbnail);
        // The poster starts from the other end: the thumbnail wins even when backgrounds exist,
        // and clearing it below makes the details' background the substitute.
        QCOMPARE(posterUrl(post, &details), post.thumbnail);
        post.thumbnail.clear();
        QCOMPARE(posterUrl(post, &details), details.bgThumbnail);

        // Only http and https reach the page.
        PostDetailsState state = PostDetailsState::loading(post);
        state.details = details;
        // The post still has a valid http background, but the expected result is empty: a rejected
        // address is dropped and not replaced by the next candidate.
        state.details->bgThumbnail = QStringLiteral("file:///etc/passwd");
        QCOMPARE(state.heroUrl(), QString());
    }

    // Results follow the order of the ids and not that of the known genres. Ids without a known
    // genre, or whose genre has an empty name, are left out, and the list stops at four names.
    void genreNames_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("in the ids' order") << QList<qint64>{3, 1} << QStringList{"سه", "یک دوباره"};
        QTest::newRow("unknown and unnamed dropped") << QList<qint64>{9, 4, 1} << QStringList{"یک دوباره"};
        QTest::newRow("at most four") << QList<qint64>{1, 2, 3, 5, 6, 7} << QStringList{"یک دوباره", "دو", "سه", "پنج"};
        QTest::newRow("none") << QList<qint64>{} << QStringList{};
    }
    void genreNames()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, names);
        QList<Genre> known;
        // Id 1 appears twice on purpose: the later entry must win, which is why the rows expect
        // its second name. Id 4 has an empty name and id 9 is absent.
        for (const auto &[id, name] : QList<std::pair<qint64, QString>>{
                 {1, "یک"}, {2, "دو"}, {3, "سه"}, {4, ""}, {5, "پنج"}, {6, "شش"}, {7, "هفت"}, {1, "یک دوباره"}}) {
            Genre genre;
            genre.id = id;
            genre.name = name;
            known.append(genre);
        }
        QStringList got;
        for (const auto &pair : genres(ids, known))
            got.append(pair.second);
        QCOMPARE(got, names);
        // With no known genres, no id can be resolved, so each row must give an empty list.
        QVERIFY(genres(ids, {}).isEmpty());
    }

    // Replies show one level deep, under a held top-level parent, in list order.
    void threading()
    {
        // Comments 1 and 3 are top-level. 2, 6 and 7 answer 1, while 4 answers the reply 2 and 5
        // answers the absent 99, so those two appear nowhere.
        const QList<Comment> comments{comment(1, 0),  comment(2, 1), comment(3, 0), comment(4, 2),
                                      comment(5, 99), comment(6, 1), comment(7, 1)};
        const QList<CommentThread> top = threads(comments);
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0].comment.id, 1);
        QList<qint64> replies;
        for (const Comment &reply : top[0].replies)
            replies.append(reply.id);
        // The extra brackets keep the commas of the braced list from being read as separate macro
        // arguments.
        QCOMPARE(replies, (QList<qint64>{2, 6, 7}));
        QVERIFY(top[1].replies.isEmpty());
        // Without a top-level comment there is no thread to hang replies on, so neither of these
        // is promoted to one.
        QVERIFY(threads({comment(2, 1), comment(4, 2)}).isEmpty());
    }

    // A message is due when an error is present and differs from the one in the previous state.
    // The vote error is looked at before the watchlist error, and at most one text is returned.
    void errorSnackbars_data()
    {
        QTest::addColumn<bool>("previousIsView");
        QTest::addColumn<QString>("previousLike");
        QTest::addColumn<QString>("previousWatchlist");
        QTest::addColumn<QString>("like");
        QTest::addColumn<QString>("watchlist");
        QTest::addColumn<QString>("shown");
        // "" stands for none in the table.
        QTest::newRow("new vote error") << true << ""
                                        << ""
                                        << "a"
                                        << ""
                                        << "a";
        QTest::newRow("same vote error") << true << "a"
                                         << ""
                                         << "a"
                                         << ""
                                         << "";
        QTest::newRow("changed vote error") << true << "a"
                                            << ""
                                            << "b"
                                            << ""
                                            << "b";
        // The unchanged vote error "a" must not block the new watchlist error "w".
        QTest::newRow("new watchlist error") << true << "a"
                                             << ""
                                             << "a"
                                             << "w"
                                             << "w";
        QTest::newRow("both new: the vote") << true << ""
                                            << ""
                                            << "a"
                                            << "w"
                                            << "a";
        // The previous state is the initial one here, and the error still has to be reported.
        QTest::newRow("from a non-view state") << false << ""
                                               << ""
                                               << ""
                                               << "w"
                                               << "w";
        QTest::newRow("error cleared") << true << "a"
                                       << ""
                                       << ""
                                       << ""
                                       << "";
    }
    void errorSnackbars()
    {
        QFETCH(bool, previousIsView);
        QFETCH(QString, previousLike);
        QFETCH(QString, previousWatchlist);
        QFETCH(QString, like);
        QFETCH(QString, watchlist);
        QFETCH(QString, shown);
        // Turns the table's empty text into a missing value, for the inputs and for the expected
        // result alike.
        const auto opt = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
        PostDetailsState previous = previousIsView ? PostDetailsState::loading(Post()) : PostDetailsState::initial();
        previous.likeError = opt(previousLike);
        previous.watchlistError = opt(previousWatchlist);
        PostDetailsState current = PostDetailsState::loading(Post());
        current.likeError = opt(like);
        current.watchlistError = opt(watchlist);
        QCOMPARE(errorSnackbar(previous, current), opt(shown));
    }

    // Two seasons: 3 episodes, then 1.
    void watchStatusClamps_data()
    {
        QTest::addColumn<qint64>("season");
        QTest::addColumn<qint64>("episode");
        QTest::addColumn<int>("clampedSeason");
        QTest::addColumn<int>("clampedEpisode");
        QTest::newRow("inside") << qint64(1) << qint64(2) << 1 << 2;
        QTest::newRow("season 0") << qint64(0) << qint64(2) << 1 << 2;
        // The season is clamped first, from 9 to 2. Episode 3 is then limited by season 2, which
        // has a single episode, so the result is 1.
        QTest::newRow("season past the end") << qint64(9) << qint64(3) << 2 << 1;
        QTest::newRow("episode 0") << qint64(1) << qint64(0) << 1 << 1;
        QTest::newRow("episode past the end") << qint64(1) << qint64(7) << 1 << 3;
    }
    void watchStatusClamps()
    {
        QFETCH(qint64, season);
        QFETCH(qint64, episode);
        QFETCH(int, clampedSeason);
        QFETCH(int, clampedEpisode);
        const auto seasonWith = [](int episodes) {
            Season s;
            QualityInfo quality;
            for (int e = 1; e <= episodes; ++e) {
                MovieInfo file;
                file.name = QStringLiteral("E%1").arg(e);
                quality.episodes.append(file);
            }
            // The episodes are placed under one quality of the subtitle items, which is enough for
            // the season's episode count to be found.
            s.items.subtitle = {quality};
            return s;
        };
        const QList<Season> seasons{seasonWith(3), seasonWith(1)};
        const int s = WatchStatusChoice::clampSeason(seasons, season);
        QCOMPARE(s, clampedSeason);
        // The clamped season is passed on, not the raw one, since the upper limit for the episode
        // depends on it.
        QCOMPARE(WatchStatusChoice::clampEpisode(seasons, s, episode), clampedEpisode);
        // With no seasons at all, both the season and the episode count fall back to 1, so neither
        // can become 0.
        QCOMPARE(WatchStatusChoice::clampSeason({}, 4), 1);
        QCOMPARE(WatchStatusChoice::episodeCountForSeason({}, 4), 1);
        // A season and an episode are asked for when there are seasons and the status is
        // "watching". The next two checks take away one of these conditions at a time.
        QVERIFY(WatchStatusChoice::needsSeasonEpisode(true, seasons, QStringLiteral("watching")));
        QVERIFY(!WatchStatusChoice::needsSeasonEpisode(true, {}, QStringLiteral("watching")));
        QVERIFY(!WatchStatusChoice::needsSeasonEpisode(true, seasons, QStringLiteral("watched")));
        // A status that is not recognised is treated as not watched.
        QCOMPARE(WatchStatusChoice::normalizeStatus(QStringLiteral("later")), QStringLiteral("not_watched"));
        QCOMPARE(WatchStatusChoice::statusLabel(QStringLiteral("watching")),
                 QStringLiteral("دارم می‌بینم"));
    }

    // An outcome is read from the difference between two states, so equal states give none.
    // Copying after into before moves the comparison forward, as happens between two successive
    // updates.
    void watchStatusOutcomes()
    {
        PostDetailsState before = PostDetailsState::loading(Post());
        PostDetailsState after = before;
        QVERIFY(!watchStatusOutcome(before, after));
        // A changed tick signals a successful save. A counter lets a repeated save of the same
        // status still be noticed, which comparing the status could not do.
        after.watchStatusSavedTick = 1;
        QCOMPARE(watchStatusOutcome(before, after)->first, true);
        before = after;
        // The tick is now equal on both sides, so the new error alone decides the outcome, and its
        // text is passed on as the message.
        after.watchStatusError = QStringLiteral("نشد");
        QCOMPARE(watchStatusOutcome(before, after)->second, QStringLiteral("نشد"));
        before = after;
        // An error that was already there is not reported a second time.
        QVERIFY(!watchStatusOutcome(before, after));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPostDetailsRules)
#include "test_post_details_rules.moc"

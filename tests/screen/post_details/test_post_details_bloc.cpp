/*
 * Drives PostDetailsBloc through a fake repository whose calls stay open until the test answers
 * them, so replies can come in any order, fail, throw or arrive after the close. Each call is
 * logged under a text such as "comments 7 2"; named() finds the open one, and its ok, fail or
 * raise method stores the reply and wakes the waiting coroutine. Checks then read the bloc's
 * state, its signals or the list of calls sent. Each test starts with a new repository and a new
 * bloc.
 */
#include "screen/post_details/bloc/post_details_bloc.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using Ids = QList<qint64>;

namespace {

// One call of the fake repository; the test answers it when it chooses.
class PendingCall : public QObject
{
    Q_OBJECT
public:
    // The kind of call and its arguments, for example "status 7 watching 2 5"; tests look calls up
    // by this text.
    QString name;
    // Tells a coroutine that starts waiting late that the signal has already been sent.
    bool done = false;
    bool throws = false;
    // One slot for each reply type. A call reads only the slot it was bound to, which must be
    // filled before finish() unless the call throws.
    std::optional<DataState<PostDetails>> details;
    std::optional<DataState<QList<Comment>>> comments;
    std::optional<DataState<NoData>> nothing;
    std::optional<DataState<LikeInfo>> like;
    std::optional<DataState<WatchData>> watch;

    void finish()
    {
        // Set before the signal, so code resumed by it already sees the call as answered, and
        // named() no longer finds it.
        done = true;
        Q_EMIT finished();
        // Resumed code can post further events, so a few passes let that follow-up work run before
        // the test reads the state.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
    void okDetails(PostDetails value)
    {
        details = DataSuccess<PostDetails>(std::move(value));
        finish();
    }
    // Comments with these ids; an id above 1000 is a reply to id - 1000.
    void okComments(const Ids &ids)
    {
        QList<Comment> list;
        for (qint64 id : ids) {
            Comment comment;
            comment.id = id;
            // Id 1003 becomes a reply to 3, while id 3 gets parent 0 and is a top-level comment.
            comment.parentId = id > 1000 ? id - 1000 : 0;
            comment.content = QStringLiteral("c%1").arg(id);
            list.append(comment);
        }
        comments = DataSuccess<QList<Comment>>(list);
        finish();
    }
    void ok()
    {
        nothing = DataSuccess<NoData>(NoData{});
        finish();
    }
    void okLike(LikeInfo value)
    {
        like = DataSuccess<LikeInfo>(value);
        finish();
    }
    void okWatch(std::optional<WatchData> value)
    {
        // An empty value is still a success: the read worked and found no record, which differs
        // from the error that fail() stores.
        watch = DataSuccess<WatchData>(std::move(value));
        finish();
    }
    void fail(const QString &message)
    {
        // The call does not know which reply type is awaited, so the error goes into all five
        // slots.
        details = DataError<PostDetails>(message);
        comments = DataError<QList<Comment>>(message);
        nothing = DataError<NoData>(message);
        like = DataError<LikeInfo>(message);
        watch = DataError<WatchData>(message);
        finish();
    }
    void raise()
    {
        // Leaves the slots empty; answerOf throws before it would read one.
        throws = true;
        finish();
    }

Q_SIGNALS:
    void finished();
};

// The shared pointer is taken by value, so the call stays alive in the coroutine even after the
// repository's list is cleared. The member pointer picks the slot and with it the reply type T.
template<class T>
QCoro::Task<DataState<T>> answerOf(std::shared_ptr<PendingCall> call, std::optional<DataState<T>> PendingCall::*slot)
{
    // A call that is already answered must not be awaited: its signal will not come again and the
    // coroutine would hang.
    if (!call->done)
        co_await qCoro(call.get(), &PendingCall::finished);
    if (call->throws)
        throw std::runtime_error("database is locked");
    co_return *((*call).*slot);
}

struct FakeRepository
{
    // In the order they were made. Ownership is shared with the coroutines that wait on them.
    QList<std::shared_ptr<PendingCall>> calls;

    std::shared_ptr<PendingCall> record(QString name)
    {
        auto call = std::make_shared<PendingCall>();
        call->name = std::move(name);
        calls.append(call);
        return call;
    }

    // The callbacks hold this, so the repository must stay at its address while a bloc uses them.
    PostDetailsCalls bind()
    {
        PostDetailsCalls c;
        c.getPostDetails = [this](qint64 id) {
            // record() is evaluated before the coroutine starts, so the call is listed as soon as
            // the bloc makes it, not when it is answered.
            return answerOf(record(QStringLiteral("details %1").arg(id)), &PendingCall::details);
        };
        c.getComments = [this](qint64 id, int page) {
            return answerOf(record(QStringLiteral("comments %1 %2").arg(id).arg(page)), &PendingCall::comments);
        };
        c.addComment = [this](qint64 id, QString text) {
            return answerOf(record(QStringLiteral("add %1 %2").arg(id).arg(text)), &PendingCall::nothing);
        };
        c.likePost = [this](qint64 id, QString action) {
            return answerOf(record(QStringLiteral("like %1 %2").arg(id).arg(action)), &PendingCall::like);
        };
        c.updateWatchList = [this](qint64 id, QString action) {
            return answerOf(record(QStringLiteral("watchlist %1 %2").arg(id).arg(action)), &PendingCall::nothing);
        };
        c.saveWatchStatus = [this](qint64 id, QString status, qint64 season, qint64 episode) {
            // The order is id, status, season, episode, so "status 7 watching 2 5" means season 2
            // and episode 5.
            return answerOf(record(QStringLiteral("status %1 %2 %3 %4").arg(id).arg(status).arg(season).arg(episode)),
                            &PendingCall::nothing);
        };
        c.getLatestWatchData = [this](qint64 id) {
            return answerOf(record(QStringLiteral("watch %1").arg(id)), &PendingCall::watch);
        };
        return c;
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto &call : calls)
            list.append(call->name);
        return list;
    }
    PendingCall &named(const QString &name)
    {
        // Newest first and open calls only, because the same name can occur twice: a second vote
        // or a reload repeats an earlier text whose call is already answered.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if ((*it)->name == name && !(*it)->done)
                return **it;
        }
        // Ends the test program, so a wrong expectation shows the missing name at once and no
        // return value is needed.
        qFatal("no pending call %s", qPrintable(name));
    }
};

// Appears as the 7 in the call names that the tests spell out.
constexpr qint64 postId = 7;

Post routePost()
{
    Post post;
    post.id = postId;
    // Differs from the title in the details, so a test can tell which of the two is shown.
    post.title = QStringLiteral("Route title");
    return post;
}

PostDetails detailsRecord(bool inWatchlist = false)
{
    PostDetails details;
    details.id = postId;
    details.title = QStringLiteral("Details title");
    details.isInWatchlist = inWatchlist;
    // 10 likes out of 12 votes make 83.3 percent; the later reply with 11 out of 13 makes 84.6.
    details.likeInfo = LikeInfo{10, 2, 83.3};
    return details;
}

WatchData record(qint64 time)
{
    WatchData data;
    data.id = postId;
    data.time = time;
    // -1 marks a record without season and episode, as for a film.
    data.season = -1;
    data.episode = -1;
    return data;
}

Ids idsOf(const QList<Comment> &comments)
{
    Ids ids;
    for (const Comment &comment : comments)
        ids.append(comment.id);
    return ids;
}

// Every state the controller emitted, in order.
struct Recorder
{
    QList<PostDetailsState> states;
    explicit Recorder(PostDetailsBloc &bloc)
    {
        // The state is copied at each signal, so later changes do not alter earlier entries. The
        // connection lasts as long as the bloc, so nothing may be emitted once the recorder is
        // gone.
        QObject::connect(&bloc, &PostDetailsBloc::stateChanged, &bloc, [this, &bloc] { states.append(bloc.state()); });
    }
};

} // namespace

class TestPostDetailsBloc : public QObject
{
    Q_OBJECT

private:
    FakeRepository repo;
    std::unique_ptr<PostDetailsBloc> bloc;

    // A loaded page: details, no watch record, and the first comments page given.
    void open(const Ids &firstPage = {1, 2}, bool inWatchlist = false)
    {
        bloc->loadPostDetails(routePost());
        repo.named(QStringLiteral("details 7")).okDetails(detailsRecord(inWatchlist));
        repo.named(QStringLiteral("watch 7")).okWatch(std::nullopt);
        repo.named(QStringLiteral("comments 7 1")).okComments(firstPage);
        // Forgets the calls of the load, so names() afterwards lists only what the test itself set
        // off.
        repo.calls.clear();
    }

private Q_SLOTS:
    void init()
    {
        // Assigned in place: the member keeps its address, which the callbacks from bind() rely
        // on.
        repo = FakeRepository();
        bloc = std::make_unique<PostDetailsBloc>(repo.bind());
    }
    void cleanup()
    {
        // Closed before it is destroyed, so replies still outstanding find a bloc that has stopped
        // emitting. The test that destroys the bloc early keeps the same order.
        bloc->close();
        bloc.reset();
        repo.calls.clear();
    }

    void loadStartsThreeCallsAndFoldsInFixedOrder_data()
    {
        QTest::addColumn<QStringList>("arrival");
        // Only the order of arrival changes between the rows; the expected states are the same for
        // all three.
        QTest::newRow("as asked") << QStringList{"details", "comments", "watch"};
        QTest::newRow("reversed") << QStringList{"watch", "comments", "details"};
        QTest::newRow("comments first") << QStringList{"comments", "watch", "details"};
    }
    void loadStartsThreeCallsAndFoldsInFixedOrder()
    {
        QFETCH(QStringList, arrival);
        Recorder recorder(*bloc);
        bloc->loadPostDetails(routePost());
        // All three calls go out before a single reply is there, so none waits for another.
        QCOMPARE(repo.names(), (QStringList{"details 7", "comments 7 1", "watch 7"}));
        // One state carries both loading flags, rather than one state for each.
        QCOMPARE(recorder.states.size(), 1);
        QVERIFY(recorder.states[0].isDetailsLoading && recorder.states[0].isCommentsLoading);

        for (const QString &which : arrival) {
            if (which == QLatin1String("details"))
                repo.named(QStringLiteral("details 7")).okDetails(detailsRecord());
            else if (which == QLatin1String("comments"))
                repo.named(QStringLiteral("comments 7 1")).okComments({1, 2});
            else
                repo.named(QStringLiteral("watch 7")).okWatch(record(5000));
        }
        // The loading state plus one for each reply. Even when the watch record arrives first, it
        // is held back until the details are in.
        QCOMPARE(recorder.states.size(), 4);
        const PostDetailsState &afterDetails = recorder.states[1];
        QVERIFY(afterDetails.details && !afterDetails.isDetailsLoading);
        // In the reversed row the record had already arrived here, yet it must not show in this
        // state.
        QVERIFY(!afterDetails.continueWatchData);
        QVERIFY(afterDetails.isCommentsLoading);
        const PostDetailsState &afterWatch = recorder.states[2];
        QCOMPARE(afterWatch.continueWatchData->time, 5000);
        QVERIFY(afterWatch.comments.isEmpty());
        const PostDetailsState &afterComments = recorder.states[3];
        QCOMPARE(idsOf(afterComments.comments), (Ids{1, 2}));
        QCOMPARE(afterComments.commentsPage, 1);
        // A page with entries keeps paging open; only an empty or failed page ends it.
        QVERIFY(afterComments.hasMoreComments);
        QVERIFY(!afterComments.isCommentsLoading);
    }

    void failedDetailsKeepThePostAndIgnoreActions()
    {
        bloc->loadPostDetails(routePost());
        repo.named(QStringLiteral("details 7")).fail(QStringLiteral("خطا"));
        // The details failed, but the other two replies are still folded in, so the comments do
        // not stay in loading.
        repo.named(QStringLiteral("watch 7")).okWatch(std::nullopt);
        repo.named(QStringLiteral("comments 7 1")).okComments({});
        const PostDetailsState &state = bloc->state();
        QCOMPARE(state.detailsErrorText(), QStringLiteral("خطا"));
        QVERIFY(!state.details && !state.isDetailsLoading);
        QVERIFY(!state.hasMoreComments && !state.isCommentsLoading);
        // Without details the title comes from the post that was passed in when the page opened.
        QCOMPARE(state.mainTitle(), QStringLiteral("Route title"));

        // Cleared so that the check below sees only what the three actions send.
        repo.calls.clear();
        bloc->likePost(postId, QStringLiteral("like"));
        bloc->toggleWatchlist(postId);
        bloc->saveWatchStatus(postId, QStringLiteral("watched"), 0, 0);
        QVERIFY(repo.names().isEmpty());
    }

    void actionsBeforeTheDetailsSendNothing()
    {
        bloc->loadPostDetails(routePost());
        // The details are still open here; dropping the list does not cancel them, since the
        // coroutine holds its own pointer.
        repo.calls.clear();
        bloc->likePost(postId, QStringLiteral("like"));
        bloc->toggleWatchlist(postId);
        bloc->saveWatchStatus(postId, QStringLiteral("watching"), 1, 2);
        QVERIFY(repo.names().isEmpty());
    }

    // A broken watch database must not leave the comments loading for good.
    void unreadableWatchRecordStillLoadsComments_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("error result") << false;
        QTest::newRow("exception") << true;
    }
    void unreadableWatchRecordStillLoadsComments()
    {
        QFETCH(bool, throws);
        bloc->loadPostDetails(routePost());
        // Puts a record in place first, so the test can show that it is gone once the load ends
        // with an unreadable one.
        bloc->setContinueWatch(record(1));
        repo.named(QStringLiteral("details 7")).okDetails(detailsRecord());
        PendingCall &watch = repo.named(QStringLiteral("watch 7"));
        if (throws)
            watch.raise();
        else
            watch.fail(QStringLiteral("database is locked"));
        repo.named(QStringLiteral("comments 7 1")).okComments({1});
        QVERIFY(!bloc->state().isCommentsLoading);
        QCOMPARE(idsOf(bloc->state().comments), (Ids{1}));
        QVERIFY(!bloc->state().continueWatchData);
    }

    // A comment sent while the details load keeps its busy flag when they arrive.
    void detailsArrivalKeepsASubmissionsFlag()
    {
        bloc->loadPostDetails(routePost());
        // Unlike votes, watchlist and status, a comment can be sent before the details are there.
        bloc->submitComment(postId, QStringLiteral("hi"));
        QVERIFY(bloc->state().isSubmittingComment);
        repo.named(QStringLiteral("details 7")).okDetails(detailsRecord());
        QVERIFY(bloc->state().details);
        QVERIFY(bloc->state().isSubmittingComment);
        // The first comment is still being sent, so this one must be dropped without a call.
        bloc->submitComment(postId, QStringLiteral("again"));
        QCOMPARE(repo.names().count(QStringLiteral("add 7 again")), 0);
    }

    void aSecondVoteWhileOneIsSentIsIgnored()
    {
        open();
        bloc->likePost(postId, QStringLiteral("like"));
        QCOMPARE(bloc->state().likeActionText(), QStringLiteral("like"));
        bloc->likePost(postId, QStringLiteral("like"));
        // The opposite vote is dropped as well; the lock covers the action, not just an equal
        // value.
        bloc->likePost(postId, QStringLiteral("dislike"));
        QCOMPARE(repo.names(), (QStringList{"like 7 like"}));

        repo.named(QStringLiteral("like 7 like")).okLike(LikeInfo{11, 2, 84.6});
        const PostDetailsState &state = bloc->state();
        QVERIFY(!state.likeActionLoading);
        QCOMPARE(state.details->likeInfo->likes, 11);
        // The reply carries counts only, so the user's own vote is taken from the action that was
        // sent.
        QCOMPARE(state.userRate(), QStringLiteral("like"));
    }

    // Each action's error is cleared when it starts again, so an equal message shows again.
    void repeatedVoteFailuresRaiseTwoSnackbars()
    {
        open();
        QSignalSpy snackbars(bloc.get(), &PostDetailsBloc::errorSnackbar);
        for (int round = 0; round < 2; ++round) {
            bloc->likePost(postId, QStringLiteral("dislike"));
            QVERIFY(!bloc->state().likeError);
            repo.named(QStringLiteral("like 7 dislike")).fail(QStringLiteral("ابتدا وارد شوید"));
        }
        QCOMPARE(snackbars.size(), 2);
        QCOMPARE(snackbars.at(1).at(0).toString(), QStringLiteral("ابتدا وارد شوید"));
        // The failed vote leaves counts and own vote untouched, so nothing has to be rolled back.
        QCOMPARE(bloc->state().details->likeInfo->likes, 10);
        QVERIFY(!bloc->state().details->userRate);
    }

    void watchlistSendsTheOppositeAndFlips_data()
    {
        QTest::addColumn<bool>("inWatchlist");
        QTest::addColumn<QString>("sent");
        // The action is derived from the flag in the details: false sends add, true sends remove.
        QTest::newRow("not in it") << false << "watchlist 7 add";
        QTest::newRow("in it") << true << "watchlist 7 remove";
    }
    void watchlistSendsTheOppositeAndFlips()
    {
        QFETCH(bool, inWatchlist);
        QFETCH(QString, sent);
        open({1}, inWatchlist);
        QSignalSpy snackbars(bloc.get(), &PostDetailsBloc::errorSnackbar);
        bloc->toggleWatchlist(postId);
        // Dropped while the first is open; otherwise two calls would be listed below.
        bloc->toggleWatchlist(postId);
        QCOMPARE(repo.names(), QStringList{sent});
        QVERIFY(bloc->state().isWatchlistLoading);
        repo.named(sent).ok();
        QCOMPARE(bloc->state().isInWatchlist(), !inWatchlist);
        QVERIFY(!bloc->state().isWatchlistLoading);

        bloc->toggleWatchlist(postId);
        // Taken by position, because the name differs by row: after the flip the action is the
        // opposite of the first one.
        repo.calls.last()->fail(QStringLiteral("نشد"));
        // The failure keeps the flag that the first, successful call had set.
        QCOMPARE(bloc->state().isInWatchlist(), !inWatchlist);
        // Exactly one, from the failure; the success before it stays silent.
        QCOMPARE(snackbars.size(), 1);
    }

    void watchStatusWritesTheDetailsAndTicks()
    {
        open();
        for (int round = 1; round <= 2; ++round) {
            bloc->saveWatchStatus(postId, QStringLiteral("watching"), 2, 5);
            // Ignored while the first save is open, so the status stays at "watching".
            bloc->saveWatchStatus(postId, QStringLiteral("watched"), 0, 0);
            QCOMPARE(repo.names().size(), 1);
            repo.named(QStringLiteral("status 7 watching 2 5")).ok();
            // Needed for the next round, which again expects a single call in the list.
            repo.calls.clear();
            // Counts successful saves, 1 and then 2, so saving the same status again is still
            // noticeable.
            QCOMPARE(bloc->state().watchStatusSavedTick, round);
        }
        const PostDetails &details = *bloc->state().details;
        QCOMPARE(details.watchStatus, QStringLiteral("watching"));
        QCOMPARE(details.watchSeasonId, 2);
        QCOMPARE(details.watchEpisodeId, 5);

        bloc->saveWatchStatus(postId, QStringLiteral("watched"), 0, 0);
        repo.named(QStringLiteral("status 7 watched 0 0")).fail(QStringLiteral("نشد"));
        QCOMPARE(bloc->state().watchStatusErrorText(), QStringLiteral("نشد"));
        // A failed save does not count, and the details keep the last stored status.
        QCOMPARE(bloc->state().watchStatusSavedTick, 2);
        QCOMPARE(bloc->state().details->watchStatus, QStringLiteral("watching"));
    }

    void anEmptyFirstPageEndsPaging()
    {
        open({});
        QVERIFY(!bloc->state().hasMoreComments);
        QCOMPARE(bloc->state().commentsPage, 1);
        // With paging ended, the request is dropped before it reaches the repository.
        bloc->loadMoreComments(postId);
        QVERIFY(repo.names().isEmpty());
    }

    void laterPagesAppendNewIdsOnly()
    {
        open({1, 2});
        bloc->loadMoreComments(postId);
        // Sent while page 2 is open, so it must not ask for page 2 again or skip ahead to page 3.
        bloc->loadMoreComments(postId);
        QCOMPARE(repo.names(), (QStringList{"comments 7 2"}));
        QVERIFY(bloc->state().isLoadingMoreComments);

        // Only repeats: nothing added, but the page counts and paging goes on.
        repo.named(QStringLiteral("comments 7 2")).okComments({2, 1});
        QCOMPARE(idsOf(bloc->state().comments), (Ids{1, 2}));
        QCOMPARE(bloc->state().commentsPage, 2);
        QVERIFY(bloc->state().hasMoreComments);

        bloc->loadMoreComments(postId);
        repo.named(QStringLiteral("comments 7 3")).okComments({2, 3, 1003});
        // Of 2, 3 and 1003 only the 2 is already held; the other two are appended in the order
        // received, the reply included.
        QCOMPARE(idsOf(bloc->state().comments), (Ids{1, 2, 3, 1003}));
        QCOMPARE(bloc->state().commentsPage, 3);

        bloc->loadMoreComments(postId);
        repo.named(QStringLiteral("comments 7 4")).okComments({});
        QVERIFY(!bloc->state().hasMoreComments);
        QVERIFY(!bloc->state().isLoadingMoreComments);
        // The empty page 4 does not count as loaded, so the counter stays at 3.
        QCOMPARE(bloc->state().commentsPage, 3);
    }

    void aFailedLaterPageEndsAndKeepsTheList()
    {
        open({1, 2});
        bloc->loadMoreComments(postId);
        repo.named(QStringLiteral("comments 7 2")).fail(QStringLiteral("offline"));
        QCOMPARE(idsOf(bloc->state().comments), (Ids{1, 2}));
        // A failed page ends paging just like an empty one, but the counter stays at the last page
        // that loaded.
        QVERIFY(!bloc->state().hasMoreComments);
        QVERIFY(!bloc->state().isLoadingMoreComments);
        QCOMPARE(bloc->state().commentsPage, 1);
    }

    void aSubmissionReloadsTheFirstPage()
    {
        open({1, 2});
        bloc->loadMoreComments(postId);
        // Brings the list to 1, 2, 3 and the counter to 2, so the reload has something to replace.
        repo.named(QStringLiteral("comments 7 2")).okComments({3});
        bloc->submitComment(postId, QStringLiteral("hi"));
        QVERIFY(bloc->state().isSubmittingComment);
        repo.named(QStringLiteral("add 7 hi")).ok();
        // Asked for only after the comment was accepted. The result replaces the list instead of
        // being merged: 2 and 3 are gone.
        repo.named(QStringLiteral("comments 7 1")).okComments({9, 1});
        QCOMPARE(idsOf(bloc->state().comments), (Ids{9, 1}));
        QCOMPARE(bloc->state().commentsPage, 1);
        QVERIFY(bloc->state().hasMoreComments);
        QVERIFY(!bloc->state().isSubmittingComment);
    }

    // The held list stays, the counter goes back to 1, and the next page's repeats are dropped.
    void aFailedReloadKeepsTheHeldList()
    {
        open({1, 2});
        bloc->loadMoreComments(postId);
        repo.named(QStringLiteral("comments 7 2")).okComments({3});
        bloc->submitComment(postId, QStringLiteral("hi"));
        repo.named(QStringLiteral("add 7 hi")).ok();
        // The comment itself was accepted; only the reload that follows it fails.
        repo.named(QStringLiteral("comments 7 1")).fail(QStringLiteral("offline"));
        QCOMPARE(idsOf(bloc->state().comments), (Ids{1, 2, 3}));
        QCOMPARE(bloc->state().commentsPage, 1);
        // Unlike a failed later page, a failed reload leaves paging open.
        QVERIFY(bloc->state().hasMoreComments);

        repo.calls.clear();
        bloc->loadMoreComments(postId);
        QCOMPARE(repo.names(), (QStringList{"comments 7 2"}));
        repo.named(QStringLiteral("comments 7 2")).okComments({3, 4});
        // The counter at 1 makes the bloc ask for page 2 again; 3 is already held and only 4 is
        // new.
        QCOMPARE(idsOf(bloc->state().comments), (Ids{1, 2, 3, 4}));
        QCOMPARE(bloc->state().commentsPage, 2);
    }

    // A refusal is reported once per submission, with the text to put back.
    void aRefusedCommentIsReported()
    {
        open({1});
        QSignalSpy failures(bloc.get(), &PostDetailsBloc::commentFailed);
        for (int round = 0; round < 2; ++round) {
            // The second round sends the same text again, which works only because the refusal
            // cleared the busy flag.
            bloc->submitComment(postId, QStringLiteral("hi"));
            QVERIFY(!bloc->state().commentError);
            repo.named(QStringLiteral("add 7 hi")).fail(QStringLiteral("ابتدا وارد شوید"));
            QVERIFY(!bloc->state().isSubmittingComment);
        }
        QCOMPARE(failures.size(), 2);
        QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("ابتدا وارد شوید"));
        QCOMPARE(failures.at(0).at(1).toString(), QStringLiteral("hi"));
        QCOMPARE(idsOf(bloc->state().comments), (Ids{1}));
        // A refused comment changes nothing on the server side, so the first page is not loaded
        // again.
        QVERIFY(!repo.names().contains(QStringLiteral("comments 7 1")));
    }

    void refreshKeepsTheHeldRecordWhenNoneIsStored()
    {
        open();
        Recorder recorder(*bloc);
        bloc->setContinueWatch(record(42));
        QCOMPARE(recorder.states.size(), 1);
        bloc->refreshContinueWatch(postId);
        repo.named(QStringLiteral("watch 7")).okWatch(std::nullopt);
        // The empty reply still causes one state, although the record in it stays the same.
        QCOMPARE(recorder.states.size(), 2);
        QCOMPARE(bloc->state().continueWatchData->time, 42);

        // A record that is found replaces the held one, 42 by 99.
        bloc->refreshContinueWatch(postId);
        repo.named(QStringLiteral("watch 7")).okWatch(record(99));
        QCOMPARE(bloc->state().continueWatchData->time, 99);
    }

    void nothingIsEmittedAfterTheClose()
    {
        bloc->loadPostDetails(routePost());
        // Attached after the load began, so the loading state is not counted and 0 is the right
        // number.
        QSignalSpy emissions(bloc.get(), &PostDetailsBloc::stateChanged);
        bloc->close();
        // The replies still arrive and resume their coroutines; the closed bloc has to swallow
        // them.
        repo.named(QStringLiteral("details 7")).okDetails(detailsRecord());
        repo.named(QStringLiteral("watch 7")).okWatch(record(1));
        repo.named(QStringLiteral("comments 7 1")).okComments({1});
        QCOMPARE(emissions.size(), 0);
    }

    void destroyedWhilePendingIsSilent()
    {
        bloc->loadPostDetails(routePost());
        bloc->close();
        bloc.reset();
        // The bloc no longer exists, so a resumed coroutine must notice this before it touches a
        // member.
        repo.named(QStringLiteral("details 7")).okDetails(detailsRecord());
        repo.named(QStringLiteral("watch 7")).okWatch(std::nullopt);
        repo.named(QStringLiteral("comments 7 1")).okComments({1});
        // cleanup() calls close() on the bloc, so there has to be one again.
        bloc = std::make_unique<PostDetailsBloc>(repo.bind());
    }
};

// The moc include that follows covers both Q_OBJECT classes here, PendingCall and the test class.
QTEST_GUILESS_MAIN(TestPostDetailsBloc)
#include "test_post_details_bloc.moc"

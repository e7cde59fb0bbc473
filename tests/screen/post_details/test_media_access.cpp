/*
 * Checks ensureMediaAccess, which decides whether a media action may go on and otherwise asks the
 * user to sign in or subscribe. Each case writes the account to TempDb, lets FakeDialogs answer
 * the question, and collects the route's callbacks in one list so that their order can be
 * compared. The account must be set before the call, because it is read while the call runs.
 */
#include "data/local/temp_db.h"
#include "screen/post_details/media_access.h"

#include <QCoroTask>
#include <QTest>

namespace {

// Answers every question with what the test set, and keeps the questions.
struct FakeDialogs
{
    // Empty stands for a dismissed dialog; false is a pressed cancel.
    std::optional<bool> answer;
    QList<Dialogs::Question> asked;

    Dialogs::Confirm confirm()
    {
        // Holds this, so the FakeDialogs object must outlive the callback.
        return [this](Dialogs::Question question) -> QCoro::Task<std::optional<bool>> {
            asked.append(question);
            co_return answer;
        };
    }
};

// Blocks until the task is done and returns its value, which lets the tests stay plain functions.
// The task is moved because it cannot be copied.
template<class T> T run(QCoro::Task<T> task) { return QCoro::waitFor(std::move(task)); }

} // namespace

class TestMediaAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gate_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("haveVip");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("answer"); // -1 dismissed, 0 cancel, 1 confirm
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirmLabel");
        QTest::addColumn<QString>("location");

        const QString sub = QStringLiteral("خرید اشتراک");
        const QString auth = QStringLiteral("ورود / ثبت\u200cنام");
        // The empty message marks a case in which no question may appear, so the answer 1 goes
        // unused.
        QTest::newRow("subscribed") << true << true << "دانلود" << 1 << true << ""
                                    << ""
                                    << "";
        // A yes still gives false: it leads to the subscription page, and the media action itself
        // does not go on.
        QTest::newRow("no subscription, buys") << true << false << "دانلود" << 1 << false
                                               << "برای دانلود نیاز به اشتراک فعال دارید" << sub << "/subscription";
        QTest::newRow("no subscription, cancels")
            << true << false << "پخش آنلاین" << 0 << false << "برای پخش آنلاین نیاز به اشتراک فعال دارید" << sub << "";
        QTest::newRow("no subscription, dismissed")
            << true << false << "دانلود" << -1 << false << "برای دانلود نیاز به اشتراک فعال دارید" << sub << "";
        // A stale subscription of a signed-out user does not count.
        QTest::newRow("signed out, stale vip") << false << true << "ادامه تماشا" << 1 << false
                                               << "برای ادامه تماشا ابتدا وارد حساب کاربری شوید" << auth << "/auth";
        QTest::newRow("signed out, dismissed")
            << false << false << "دانلود" << -1 << false << "برای دانلود ابتدا وارد حساب کاربری شوید" << auth << "";
    }
    void gate()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, haveVip);
        QFETCH(QString, label);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QFETCH(QString, confirmLabel);
        QFETCH(QString, location);

        TempDb::setIsLoggedIn(signedIn);
        VipInfo vip;
        vip.haveVip = haveVip;
        TempDb::setVipInfo(vip);

        FakeDialogs dialogs;
        // -1 leaves the optional empty, 0 becomes false and 1 becomes true.
        if (answer >= 0)
            dialogs.answer = answer == 1;
        QStringList steps;
        MediaAccessRoute route;
        route.confirm = dialogs.confirm();
        // Both callbacks write to the same list, so a swapped order would show as a difference.
        route.closeCaller = [&steps] { steps.append(QStringLiteral("close")); };
        route.go = [&steps](const QString &to) { steps.append(to); };

        QCOMPARE(run(ensureMediaAccess(route, label)), result);
        if (message.isEmpty()) {
            QVERIFY(dialogs.asked.isEmpty());
        } else {
            QCOMPARE(dialogs.asked.size(), 1);
            QCOMPARE(dialogs.asked[0].message, message);
            QCOMPARE(dialogs.asked[0].confirmLabel, confirmLabel);
            QCOMPARE(dialogs.asked[0].cancelLabel, QStringLiteral("انصراف"));
        }
        // The chooser closes first, then the location is replaced; nothing without a yes.
        QCOMPARE(steps, (location.isEmpty() ? QStringList() : QStringList{"close", location}));
    }

    // Values are read on every call: a subscription bought meanwhile opens the gate.
    void readsTheAccountFreshly()
    {
        TempDb::setIsLoggedIn(true);
        TempDb::setVipInfo(VipInfo());
        FakeDialogs dialogs;
        MediaAccessRoute route;
        // closeCaller and go stay unset: the question is dismissed, and neither is called without
        // a yes.
        route.confirm = dialogs.confirm();
        QVERIFY(!run(ensureMediaAccess(route, QStringLiteral("دانلود"))));
        VipInfo vip;
        vip.haveVip = true;
        TempDb::setVipInfo(vip);
        QVERIFY(run(ensureMediaAccess(route, QStringLiteral("دانلود"))));
        // Still one: only the first call had to ask.
        QCOMPARE(dialogs.asked.size(), 1);
    }
};

// No window is needed, since the dialogs are replaced by callbacks.
QTEST_GUILESS_MAIN(TestMediaAccess)
#include "test_media_access.moc"

#pragma once
// One row per service operation: the call, the answer's "result", and what must go out and
// come back. Shared by the per-service contract tables.
#include "repository_fixture.h"

#include <QStringList>
#include <functional>

// Runs the operation and describes its DataState ("ok: ..." or "error: <message>").
using ContractCall = std::function<QCoro::Task<QString>(RepositoryFixture &)>;
Q_DECLARE_METATYPE(ContractCall)

template<class T, class Describe> QString describeState(const DataState<T> &state, Describe describe)
{
    if (state.isError())
        return QStringLiteral("error: ") + state.message();
    if (!state.data())
        return QStringLiteral("ok: none");
    return QStringLiteral("ok: ") + describe(*state.data());
}

inline QString describeNothing(const DataState<NoData> &state)
{
    return describeState(state, [](const NoData &) { return QStringLiteral("data"); });
}

// The chosen field of every element, joined by ",".
template<class T, class Field> QString joined(const QList<T> &list, Field field)
{
    QStringList parts;
    for (const T &item : list)
        parts.append(QVariant::fromValue(std::invoke(field, item)).toString());
    return parts.join(QLatin1Char(','));
}

// Adds the columns of a contract table.
inline void contractColumns()
{
    QTest::addColumn<ContractCall>("call");
    QTest::addColumn<QByteArray>("result"); // the answer's "result" (JSON)
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path"); // as on the request line, under "/api"
    QTest::addColumn<QByteArray>("query"); // raw, in order
    QTest::addColumn<QStringList>("form"); // multipart fields "name=value", in order
    QTest::addColumn<QByteArray>("json"); // the JSON body; "" for none
    QTest::addColumn<QString>("converted"); // describeState of the outcome
}

// Checks one row: the service answers every request with the row's result. A sign-in goes on
// to load the user data; every request after the first must be that load.
inline void checkContract(RepositoryFixture &f)
{
    QFETCH(ContractCall, call);
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    QFETCH(QStringList, form);
    QFETCH(QByteArray, json);
    QFETCH(QString, converted);

    const FakeAnswer answer = FakeAnswer::result(result);
    f.api->setFallback([answer](const FakeRequest &) { return answer; });
    const QString outcome = QCoro::waitFor(call(f));
    QVERIFY(!f.api->requests().isEmpty());
    for (const FakeRequest &later : f.api->requests().mid(1))
        QCOMPARE(later.method + ' ' + later.path, QByteArray("GET /api/user/data"));
    const FakeRequest request = f.api->requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, QByteArray("/api") + path);
    QCOMPARE(request.rawQuery, query);
    QCOMPARE(formFields(request), form);
    const QByteArray contentType = request.header("Content-Type").value_or(QByteArray());
    if (!form.isEmpty())
        QVERIFY2(contentType.startsWith("multipart/form-data"), contentType.constData());
    if (json.isEmpty()) {
        if (form.isEmpty())
            QCOMPARE(request.body, QByteArray());
    } else {
        QVERIFY2(contentType.startsWith("application/json"), contentType.constData());
        QCOMPARE(QByteArray::fromStdString(request.json().dump()),
                 QByteArray::fromStdString(Json::parse(json.toStdString()).dump()));
    }
    QCOMPARE(outcome, converted);
}

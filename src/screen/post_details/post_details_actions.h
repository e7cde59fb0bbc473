#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

struct SearchLaunchArgs;
class AppRepository;
class ReportBloc;

// What the title page's small actions reach: the report form's controller.
struct PostDetailsActionsCalls
{
    // Empty without the service.
    std::function<std::unique_ptr<ReportBloc>(qint64 postId)> makeReportCubit;

    static PostDetailsActionsCalls over(AppRepository *app);
};

// The title page's small actions for QML: the route arguments its links open with, and the
// clipboard. Its calls are BoundCalls<PostDetailsActionsCalls>, bound in app/.
class PostDetailsActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PostDetailsActions(QObject *parent = nullptr) : QObject(parent) { }
    static PostDetailsActions *create(QQmlEngine *, QJSEngine *);

    // The list of one taxonomy term (a genre, a cast member); every other field empty.
    Q_INVOKABLE QVariant taxonomyArgs(const QString &taxonomy, qint64 id, const QString &title) const;
    // The search the language tags open: dubbed titles, or the plain search titled for subtitles.
    Q_INVOKABLE QVariant searchArgs(bool dubbed) const;
    static SearchLaunchArgs languageSearch(bool dubbed);
    // Puts the trimmed text on the clipboard; false (and the clipboard untouched) when blank.
    Q_INVOKABLE bool copyText(const QString &text) const;
    // The report form about one title, over the context's window, with its own controller.
    Q_INVOKABLE QObject *showPostReportDialog(QObject *context, qint64 postId) const;
};

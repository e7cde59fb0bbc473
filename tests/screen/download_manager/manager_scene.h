/*
 * Opens the shell at /download-manager and finds the page's items by object name and its tasks by
 * title. The page's controller is a second one beside the fixture's own, over the same engine and
 * notifier; bloc() returns the page's. The Downloads must outlive the scene, and its open() must
 * not be called meanwhile, since that would replace the engine this controller uses.
 */
#pragma once
// The shell on the download manager page, with the registry's downloads controller over
// the fixture's engine.
#include "../main/shell_scene.h"
#include "downloads_fixture.h"

#include <functional>

struct ManagerScene
{
    Downloads &d;
    ShellScene scene;

    // more fills the rest of the registry (the player's parts, say).
    explicit ManagerScene(Downloads &downloads, const std::function<void(Locator &)> &more = {})
        : d(downloads), scene(
                            [&downloads, &more](Locator &registry) {
                                // This runs first, so a downloads controller set by more is
                                // replaced by the one below.
                                if (more)
                                    more(registry);
                                registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(
                                    DownloadManagerCalls::over(downloads.engine.get()), nullptr, &downloads.notifier);
                                registry.downloadManagerBloc->start();
                            },
                            QSize(1440, 1000))
    {
        scene.router().go(QStringLiteral("/download-manager"));
        scene.settle();
        QTRY_VERIFY(page());
    }
    DownloadManagerBloc *bloc() { return scene.registry.downloadManagerBloc.get(); }
    // Gives null while the page is not shown, which is what the constructor's retry waits on.
    QQuickItem *page() { return QuickItems::findShown(scene.root(), QStringLiteral("downloadManagerScreen")).value(0); }
    QQuickItem *item(const char *name) { return QuickItems::find(page(), QString::fromLatin1(name)); }
    QList<QQuickItem *> shown(const char *name) { return QuickItems::findShown(page(), QString::fromLatin1(name)); }
    QQuickItem *tileOf(const QString &title)
    {
        for (QQuickItem *tile : shown("downloadItemTile"))
            if (tile->property("title").toString() == title)
                return tile;
        return nullptr;
    }
    bool hasStatus(const QString &title, DownloadTaskStatus status)
    {
        // The first task with the title decides, so titles should be unique within a test. An
        // unknown title gives false.
        for (const DownloadTask &task : bloc()->state().tasks)
            if (task.title() == title)
                return task.status() == status;
        return false;
    }
};

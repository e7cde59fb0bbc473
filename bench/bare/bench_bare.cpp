// The floor of this stack: one QQuickView with a Rectangle and a Persian Text, drawn the
// way the client draws (OpenGL, right to left, same size). Prints the first frame as the
// render thread swaps it and the resident memory then, and leaves.
//   bench_bare           (VELMORA_BENCH_SMAPS as in bench/hooks/bench_hooks.h)
#include "hooks/memory_snapshot.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>

#include <atomic>
#include <cstdio>

namespace {
const char kScene[] = R"(
import QtQuick
Rectangle {
    color: "#101010"
    Text {
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 24
        text: "در حال بارگذاری"
    }
}
)";
} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickView view;
    QQmlComponent component(view.engine());
    component.setData(kScene, QUrl::fromLocalFile(QStringLiteral("/bench/bare.qml")));
    QObject *item = component.create();
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &component, item);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    std::atomic<bool> seen{false};
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            if (seen.exchange(true))
                return;
            std::fprintf(stdout, "first-frame-ms %.1f\nfirst-frame-rss-kib %ld\n", double(clock.nsecsElapsed()) / 1e6,
                         BenchMemory::residentKiB());
            std::fflush(stdout);
            BenchMemory::snapshotOnce();
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    view.show();
    return app.exec();
}

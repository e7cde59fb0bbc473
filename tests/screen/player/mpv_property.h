#pragma once
// Helpers of the tests that play through real libmpv.
#include "platform/mpv_loader.h"
#include "platform/mpv_player.h"
#include "support/quick_items.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QString>
#include <clocale>

// Views on OpenGL, the numeric locale mpv needs, and libmpv loaded.
inline void prepareMpvViews()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    std::setlocale(LC_NUMERIC, "C");
    QuickItems::prepareViews();
    MpvLoader::load();
}

// Reads one of mpv's own properties of a player, as text (empty when mpv has none).
inline QString mpvProperty(MpvPlayer *player, const char *name)
{
    const MpvApi &api = MpvLoader::api();
    char *value = api.get_property_string(player->core()->handle(), name);
    const QString text = value ? QString::fromUtf8(value) : QString();
    if (value)
        api.free(value);
    return text;
}

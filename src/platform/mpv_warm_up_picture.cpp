#include "platform/mpv_warm_up_picture.h"

#include "platform/mpv_core.h"
#include "platform/mpv_loader.h"

// mpv compiles its shaders, tests its framebuffer formats and makes its textures on the first
// picture it draws, which on a software renderer costs more than the decoding. That first
// picture is drawn here, before the page has a file, and nothing of it reaches the page:
// properties are observed only once it is over, and an open meanwhile waits for its end.

const char *MpvWarmUpPicture::source()
{
    // One black 4:2:0 frame, the layout nearly every stream decodes to.
    return "av://lavfi:color=c=black:s=64x64:d=0.04,format=yuv420p";
}

void MpvWarmUpPicture::start(const MpvCore &core)
{
    m_core = &core;
    m_running = true;
    m_started = false;
    m_cut = false;
    if (core.loadFile(source(), "pause=yes", reply) < 0)
        finish();
}

void MpvWarmUpPicture::handle(const mpv_event &event)
{
    switch (event.event_id) {
        case MPV_EVENT_COMMAND_REPLY:
            if (event.reply_userdata == reply && event.error < 0)
                finish();
            break;
        case MPV_EVENT_START_FILE:
            m_started = true;
            if (m_cut)
                m_core->command({"stop"});
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            // The renderer holds the frame by now; its draw ends without the file.
            cut();
            break;
        case MPV_EVENT_END_FILE:
            finish();
            break;
        default:
            break;
    }
}

void MpvWarmUpPicture::cut()
{
    if (m_cut)
        return;
    m_cut = true;
    // A stop before the file has started could leave it unstarted with no end reported.
    if (m_started)
        m_core->command({"stop"});
}

void MpvWarmUpPicture::finish()
{
    m_running = false;
    m_finished();
}

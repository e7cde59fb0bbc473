#pragma once
#include <QtGlobal>
#include <functional>

class MpvCore;
struct mpv_event;

// The first picture a handle draws, drawn before the page has a file so that the page's own
// first picture is cheap (see the .cpp). While it runs, the handle's events are its own and an
// open waits; `finished` runs once its file has ended or could not start.
class MpvWarmUpPicture
{
public:
    explicit MpvWarmUpPicture(std::function<void()> finished) : m_finished(std::move(finished)) { }

    // The picture: a constant made inside the engine, never an outside address.
    static const char *source();
    // The command reply of its load, apart from every other the handle's owner asks for.
    static constexpr quint64 reply = 2;

    bool isRunning() const { return m_running; }
    void start(const MpvCore &core);
    // An event of the handle while it runs (log messages aside).
    void handle(const mpv_event &event);
    // Ends it as soon as its file allows: an open or a stop came meanwhile.
    void cut();

private:
    void finish();

    std::function<void()> m_finished;
    const MpvCore *m_core = nullptr;
    bool m_running = false;
    bool m_started = false;
    bool m_cut = false;
};

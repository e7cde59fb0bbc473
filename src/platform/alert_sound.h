#pragma once

// The desktop's alert sound, behind a small interface the tests replace.
class AlertSound
{
public:
    virtual ~AlertSound() = default;
    // Starts the sound and returns at once; a failure is silent.
    virtual void play() = 0;
};

struct ca_context;

// The sound theme's "complete" event through libcanberra (the desktop's own sound
// settings apply), "bell" when the theme has no "complete", and the window system's bell
// when no sound can be played at all.
class CanberraAlertSound : public AlertSound
{
public:
    CanberraAlertSound() = default;
    ~CanberraAlertSound() override;
    CanberraAlertSound(const CanberraAlertSound &) = delete;
    CanberraAlertSound &operator=(const CanberraAlertSound &) = delete;

    void play() override;

private:
    bool open();

    ca_context *m_context = nullptr;
    bool m_failed = false;
};

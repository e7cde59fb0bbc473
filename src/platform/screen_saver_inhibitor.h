#pragma once
#include <QString>
#include <memory>

// Keeps the screen awake while something plays.
class ScreenSaverInhibitor
{
public:
    virtual ~ScreenSaverInhibitor() = default;
    // Idempotent; the destructor releases a held inhibition.
    virtual void setInhibited(bool inhibited) = 0;
};

// org.freedesktop.ScreenSaver on the session bus. Without a bus or a daemon it does nothing.
class DBusScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    explicit DBusScreenSaverInhibitor(QString reason = QStringLiteral("Playing a video"));
    ~DBusScreenSaverInhibitor() override;
    void setInhibited(bool inhibited) override;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

#pragma once
#include <QObject>

class SharedPreferenceHelper;

// The download engine: queue file, concurrency limit, byte-range resume. Only its place in
// the registry exists so far; it reads and writes nothing yet.
class DownloadRepository : public QObject
{
    Q_OBJECT

public:
    explicit DownloadRepository(SharedPreferenceHelper *preferences, QObject *parent = nullptr)
        : QObject(parent), m_preferences(preferences)
    {
    }

private:
    SharedPreferenceHelper *m_preferences;
};

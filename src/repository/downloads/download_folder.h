#pragma once
#include <QString>

#include <optional>

class SharedPreferenceHelper;

// Where downloads are written: the folder chosen in the settings, else Documents/velmora,
// made with its parents before it is used or stored; and its opening in the file manager.
class DownloadFolder
{
public:
    explicit DownloadFolder(SharedPreferenceHelper *preferences) : m_preferences(preferences) { }

    // The stored choice (or the default) made and taken as the folder in use; none when it
    // cannot be made.
    std::optional<QString> resolve();
    // The folder in use, resolved first when there is none yet.
    std::optional<QString> current();
    // "" goes back to the default. Stored and used only once the folder exists, so a bad
    // choice cannot hide the queue at the next start; false when it cannot be made.
    bool choose(const QString &path);
    // The documents folder the default folder lies in; tests point it elsewhere.
    void setDocumentsDirectory(const QString &path) { m_documentsOverride = path; }

    // Opens the folder the file lies in with xdg-open. True also when there is nothing to
    // open (no path, or the file is gone); false when xdg-open cannot be started.
    static bool reveal(const QString &filePath);

private:
    QString defaultFolder() const;
    // The folder made (with its parents) and as an absolute path; nothing when it cannot be.
    static std::optional<QString> makeFolder(const QString &path);

    SharedPreferenceHelper *m_preferences;
    QString m_documentsOverride;
    QString m_folder;
};

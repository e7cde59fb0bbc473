/*
 * Keeps the download queue in a JSON file and sets an unreadable one aside instead of losing it.
 * load() reads and decodes the file, and on failure renames it to the ".bad" path. If that rename
 * fails, m_badFileInPlace stays set and makes save() retry it before writing. Both reset m_error
 * first, so it describes the latest call only.
 */
#include "data/local/download_queue_file.h"

#include "utils/checked_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

DownloadQueueFile::DownloadQueueFile(QString path) : m_path(path.isEmpty() ? defaultPath() : std::move(path)) { }

QString DownloadQueueFile::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QLatin1String(fileName));
}

QString DownloadQueueFile::badPath() const { return m_path + QStringLiteral(".bad"); }

QList<DownloadTask> DownloadQueueFile::load()
{
    m_error.clear();
    m_badFileInPlace = false;
    QFile file(m_path);
    if (!file.exists())
        return {};
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        // readAll() can return the bytes it got before a failure, so the error is checked before
        // they are decoded.
        if (file.error() != QFileDevice::NoError) {
            problem = file.errorString();
        } else {
            try {
                return decode(bytes);
            } catch (const std::exception &e) {
                problem = QString::fromUtf8(e.what());
            }
        }
    }
    m_error = QStringLiteral("%1: %2").arg(m_path, problem);
    // Set before the move, because keepBadFile() clears it only when the rename succeeds.
    m_badFileInPlace = true;
    keepBadFile();
    return {};
}

bool DownloadQueueFile::keepBadFile()
{
    // rename(2) replaces an older kept file in one step.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(m_path).toStdString()),
                            std::filesystem::path(QFile::encodeName(badPath()).toStdString()), ec);
    if (ec) {
        // load() has already put the read problem in m_error, so the rename failure is added after
        // it; from save() the text is still empty.
        if (!m_error.isEmpty())
            m_error += QStringLiteral("; ");
        m_error += QStringLiteral("could not keep it as %1: %2").arg(badPath(), QString::fromStdString(ec.message()));
        return false;
    }
    m_badFileInPlace = false;
    return true;
}

bool DownloadQueueFile::save(const QList<DownloadTask> &tasks)
{
    m_error.clear();
    if (m_badFileInPlace && !keepBadFile()) {
        // The m_error on the right holds the reason keepBadFile() has just stored.
        m_error = QStringLiteral("%1 is unreadable and was left as it is; %2").arg(m_path, m_error);
        return false;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("could not create %1").arg(folder);
        return false;
    }
    // The queue names what the user downloads: owner-only, also over an older file.
    return CheckedSave::write(m_path, encode(tasks), &m_error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray DownloadQueueFile::encode(const QList<DownloadTask> &tasks)
{
    OrderedJson list = OrderedJson::array();
    for (const DownloadTask &task : tasks)
        list.push_back(task.toJson());
    // An indent of -1 gives one line without spaces, and non-ASCII text is not escaped. With the
    // replace handler, invalid UTF-8 becomes U+FFFD instead of making dump() throw.
    return QByteArray::fromStdString(list.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
}

QList<DownloadTask> DownloadQueueFile::decode(const QByteArray &bytes)
{
    Json list;
    try {
        list = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::parse_error &e) {
        // Converted so that malformed JSON and wrong types reach callers as the same exception
        // type.
        throw JsonTypeError(QString::fromUtf8(e.what()));
    }
    if (!list.is_array())
        throw JsonTypeError(QStringLiteral("queue"), QStringLiteral("list"), list);
    QList<DownloadTask> tasks;
    tasks.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json &item = list[i];
        const QString key = QStringLiteral("[%1]").arg(i);
        if (!item.is_object())
            throw JsonTypeError(key, QStringLiteral("object"), item);
        try {
            tasks.append(DownloadTask::fromJson(item));
        } catch (const JsonTypeError &e) {
            // The index goes in front of the message, so an error in the third task starts with
            // "[2].". One bad task rejects the whole list.
            throw JsonTypeError(key + QLatin1Char('.') + e.text());
        }
    }
    return tasks;
}

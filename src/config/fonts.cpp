#include "config/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QStringList>

namespace {
// A face's bytes as the program holds them: added by file name, the font database and then the
// font engine would each read a copy of their own onto the heap.
QByteArray embeddedFace(const char *path)
{
    const QResource resource(QString::fromLatin1(path));
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    return resource.uncompressedData();
}
} // namespace

void registerVelmoraFonts()
{
    QString family;
    for (const char *face :
         {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Medium.ttf", ":/fonts/Vazirmatn-Bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFontFromData(embeddedFace(face));
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (family.isEmpty())
        return;
    const QStringList installed = QFontDatabase::families();
    for (const char *name : {"dana", "vazir", "iransans"}) {
        const QString wanted = QString::fromLatin1(name);
        if (!installed.contains(wanted, Qt::CaseInsensitive))
            QFont::insertSubstitution(wanted, family);
    }
    QFont base(QStringLiteral("dana"));
    base.setPixelSize(14);
    QGuiApplication::setFont(base);
}

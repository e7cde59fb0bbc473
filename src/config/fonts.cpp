#include "config/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

void registerVelmoraFonts()
{
    QString family;
    for (const char *face : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Medium.ttf",
                             ":/fonts/Vazirmatn-Bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(face));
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

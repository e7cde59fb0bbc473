/*
 * Loads Qt's Persian catalogues from Qt's own translations folder and installs each one that
 * loads; a missing catalogue does not stop the other.
 */
#include "app/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTexts {
bool installPersian(QCoreApplication *application)
{
    if (!application)
        return false;
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char *catalogue : {"qtbase", "qtdeclarative"}) {
        // The application is the parent, so an installed translator lives as long as it does.
        auto *translator = new QTranslator(application);
        if (translator->load(persian, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            any = true;
        } else {
            // A translator that loaded nothing is not kept.
            delete translator;
        }
    }
    return any;
}
} // namespace QtTexts

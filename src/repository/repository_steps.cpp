#include "repository/repository_steps.h"

QString RepositorySteps::errorText(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("خطایی رخ داده است") : text;
}

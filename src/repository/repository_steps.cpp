#include "repository/repository_steps.h"

#include "config/dio_helper.h"

QString RepositorySteps::errorText(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("خطایی رخ داده است") : text;
}

bool RepositorySteps::namesNoSegment(const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..");
}

QString RepositorySteps::invalidPathText()
{
    return DioHelper::refusedPathText();
}

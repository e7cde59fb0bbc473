/*
 * Supplies the error texts of the repositories' steps and the test for values unfit as a path
 * segment.
 */
#include "repository/repository_steps.h"

#include "config/dio_helper.h"
#include "config/generic_error.h"

QString RepositorySteps::errorText(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? genericErrorText() : text;
}

bool RepositorySteps::namesNoSegment(const QString &value)
{
    const QString trimmed = value.trimmed();
    // Compared after trimming, so " .. " counts too, while "..." does not.
    return trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..");
}

QString RepositorySteps::invalidPathText() { return DioHelper::refusedPathText(); }

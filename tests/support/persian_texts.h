#pragma once
#include <QString>

// The shown form of a Persian text as written without its half-spaces: the half-spaces
// restored from persian-texts.tsv beside this file; any other text as it is.
QString shownText(const QString &writtenText);

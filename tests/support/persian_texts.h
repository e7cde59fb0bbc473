#pragma once
#include <QString>

// The shown form of a Persian text of the specification: its restored half-spaces, from
// persian-texts.tsv beside this file; any other text as it is.
QString shownText(const QString &specText);

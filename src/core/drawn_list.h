#pragma once
#include <QList>

// A list from the service that a page draws whole, every entry an item of its own (not a
// scrolling view that makes only what is seen), draws at most its first entries: however
// long the answer, the page stays quick to build.
namespace DrawnList {
constexpr qsizetype kMaxEntries = 100;

template<class T> QList<T> firstEntries(QList<T> list)
{
    if (list.size() > kMaxEntries)
        list.resize(kMaxEntries);
    return list;
}
} // namespace DrawnList

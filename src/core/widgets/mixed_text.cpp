#include "core/widgets/mixed_text.h"

#include <QList>

namespace {
constexpr char16_t rlm = 0x200F;
constexpr char16_t lri = 0x2066;
constexpr char16_t pdi = 0x2069;

struct Unit
{
    qsizetype at;
    qsizetype size;
    char32_t code;
    QChar::Direction dir;
};

QList<Unit> unitsOf(const QString &text)
{
    QList<Unit> units;
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text.at(at);
        qsizetype size = 1;
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(at + 1));
            size = 2;
        }
        units.append({at, size, code, QChar::direction(code)});
        at += size;
    }
    return units;
}

// A letter or digit that belongs to a left-to-right run.
bool runCore(const Unit &u) { return u.dir == QChar::DirL || u.dir == QChar::DirEN || u.dir == QChar::DirAN; }

bool isolateOpen(const Unit &u) { return u.dir == QChar::DirLRI || u.dir == QChar::DirRLI || u.dir == QChar::DirFSI; }

// What ends a run: right-to-left letters, a paragraph or segment end, explicit embeddings.
bool runBreak(const Unit &u)
{
    switch (u.dir) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirB:
        case QChar::DirS:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            return false;
    }
}

bool blank(const Unit &u) { return u.dir == QChar::DirWS || u.dir == QChar::DirB || u.dir == QChar::DirS; }

char32_t closerOf(char32_t open)
{
    switch (open) {
        case '(':
            return ')';
        case '[':
            return ']';
        case '{':
            return '}';
        case '<':
            return '>';
        default:
            return 0;
    }
}

bool closing(char32_t c) { return c == ')' || c == ']' || c == '}' || c == '>'; }

struct Span
{
    int from; // first unit
    int to; // one past the last unit
};

// Splits [from, to) at brackets that are not closed inside it, so a bracket whose partner
// stands in the Persian text stays with the Persian text.
void splitAtLoneBrackets(const QList<Unit> &units, Span span, QList<Span> &out)
{
    QList<bool> lone(span.to - span.from, false);
    QList<int> open;
    for (int i = span.from; i < span.to; ++i) {
        const char32_t c = units[i].code;
        if (closerOf(c) != 0) {
            open.append(i);
        } else if (closing(c)) {
            if (!open.isEmpty() && closerOf(units[open.last()].code) == c)
                open.removeLast();
            else
                lone[i - span.from] = true;
        }
    }
    for (int i : open)
        lone[i - span.from] = true;
    int start = span.from;
    for (int i = span.from; i <= span.to; ++i) {
        if (i < span.to && !lone[i - span.from])
            continue;
        // Trim the spaces before, and after the last letter, digit, "%" or closed bracket.
        int a = start;
        int b = i;
        while (a < b && blank(units[a]))
            ++a;
        while (b > a && !runCore(units[b - 1]) && !closing(units[b - 1].code) && units[b - 1].dir != QChar::DirET)
            --b;
        bool hasCore = false;
        for (int k = a; k < b; ++k)
            hasCore = hasCore || runCore(units[k]);
        if (hasCore)
            out.append({a, b});
        start = i + 1;
    }
}

QList<Span> runsOf(const QList<Unit> &units)
{
    QList<Span> runs;
    const int n = int(units.size());
    int i = 0;
    while (i < n) {
        if (isolateOpen(units[i])) {
            // Already isolated: skip to its end.
            int depth = 0;
            for (; i < n; ++i) {
                if (isolateOpen(units[i]))
                    ++depth;
                else if (units[i].dir == QChar::DirPDI && --depth == 0)
                    break;
            }
            ++i;
            continue;
        }
        if (!runCore(units[i])) {
            ++i;
            continue;
        }
        int from = i;
        int last = i;
        int j = i + 1;
        for (; j < n && !runBreak(units[j]); ++j)
            if (runCore(units[j]))
                last = j;
        int to = last + 1;
        // Signs and marks written against the run's start ("/tmp", "+18", "(15k)") belong to
        // it when nothing but a space or the line's start stands before them.
        int lead = from;
        while (lead > 0 && !runBreak(units[lead - 1]) && !blank(units[lead - 1]) && !runCore(units[lead - 1])
               && !closing(units[lead - 1].code))
            --lead;
        const bool leadFree = lead == 0 || blank(units[lead - 1]) || units[lead - 1].dir == QChar::DirB;
        if (leadFree && (runs.isEmpty() || runs.last().to <= lead))
            from = lead;
        // A "%" or a bracket closed after the run's last letter or digit.
        while (to < n && (units[to].dir == QChar::DirET || closing(units[to].code)))
            ++to;
        splitAtLoneBrackets(units, {from, to}, runs);
        i = std::max(j, to);
    }
    return runs;
}
} // namespace

namespace MixedText {

QString isolate(const QString &run) { return QChar(lri) + run + QChar(pdi); }

QString line(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QList<Unit> units = unitsOf(text);
    const QList<Span> runs = runsOf(units);
    QString out;
    out.reserve(text.size() + 1 + 2 * runs.size());
    out += QChar(rlm);
    qsizetype copied = 0;
    for (const Span &span : runs) {
        const qsizetype a = units[span.from].at;
        const qsizetype b = units[span.to - 1].at + units[span.to - 1].size;
        out += QStringView(text).mid(copied, a - copied);
        out += QChar(lri);
        out += QStringView(text).mid(a, b - a);
        out += QChar(pdi);
        copied = b;
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace MixedText
